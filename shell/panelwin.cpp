// The shell's windows of controls, their modal run and the `_headless win` words; the enabling
// group box.
#include "shell/panelwin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/hlwords.h"
#include "shell/kvutil.h"
#include "winsys/headless/headless.h"

namespace dorir::shell {

using winsys::Rect;

// Panels in the order they were opened, not owned here. Both constructors add a panel once it has
// a window, and close() takes it out, so no pointer outlives its panel.
static std::vector<PanelWindow*> open_panels;
static const resetter reset_here({open_panels});

void panel_say(const std::string& line) {
    spout21(line.c_str());
    newline();
}
int panel_fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }

PanelWindow::PanelWindow(const std::string& name, const std::string& title, double w, double h,
                         winsys::WindowKind kind)
    : name_(name) {
    winsys::App* a = winsys::app();
    // Without an application win_ and root_ stay null: add, button and root() then give null, and
    // runModal returns its cancel code at once.
    if (!a) return;
    const Rect s = menubar_screen();
    // Centred across the screen and 80 below its top: on a screen 1440 wide, a panel of 360 starts
    // 540 from the left edge. A panel wider than the screen starts at that edge instead of before
    // it.
    win_ = create_content_window(title, kind, {s.x + std::max(0.0, (s.w - w) / 2), s.y + 80, w, h});
    win_->setCanBecome(true, false);
    // Escape that no button takes answers as the close box does.
    win_->setEscapeCloses(true);
    root_ = winsys::createRootControl(win_);
    root_->setFrame({0, 0, w, h});
    // Returning false keeps the window from closing by itself. The handler only ends the modal
    // run, and the window stays until close() or the destructor.
    win_->shouldClose = [this] {
        if (onCloseBox)
            onCloseBox();
        else
            stop(cancel_);
        return false;
    };
    open_panels.push_back(this);
}

PanelWindow::PanelWindow(const std::string& name, winsys::Window* host, Control* hostRoot, const Rect& r)
    : name_(name) {
    // The window belongs to the host here: root_ stays empty, and root() gives the container
    // instead.
    if (!host || !hostRoot) return;
    win_ = host;
    host_root_ = hostRoot;
    inner_ = hostRoot->add(ControlKind::container, r);
    open_panels.push_back(this);
}

PanelWindow::~PanelWindow() { close(); }

void PanelWindow::close() {
    // Done before the test of win_, so the panel leaves the list in any case. A second call, such
    // as the destructor's after an explicit close, then stops at the null win_.
    open_panels.erase(std::remove(open_panels.begin(), open_panels.end(), this), open_panels.end());
    if (!win_) return;
    if (inner_) {
        // The members are cleared before the container is removed, so the panel no longer refers
        // to it while the host takes it apart.
        Control* c = inner_;
        inner_ = nullptr;
        win_ = nullptr;
        host_root_->remove(c);
        return;
    }
    winsys::Window* w = win_;
    win_ = nullptr;
    // The controls go before the window they were made for, and shouldClose is cleared because it
    // captures this panel.
    root_.reset();
    w->shouldClose = nullptr;
    w->close();
}

Control* PanelWindow::add(Control* parent, ControlKind kind, const Rect& r, const std::string& cname,
                          const std::string& title) {
    // Callers must expect null when the panel has no window. Named controls are recorded in the
    // order they are added, which is also the order of a dump; the pointers are not owned.
    if (!root()) return nullptr;
    Control* c = (parent ? parent : root())->add(kind, r);
    if (!title.empty()) c->setTitle(title);
    // A dark-panel control always gets its own drawing, whatever laid it out.
    if (kind == ControlKind::hudbutton || kind == ControlKind::hudpopup) c->setHudPictures(hud_pictures(kind == ControlKind::hudpopup));
    if (!cname.empty()) named_.emplace_back(cname, c);
    return c;
}

Control* PanelWindow::button(const Rect& r, const std::string& cname, const std::string& title,
                             std::function<void()> action, winsys::Key key) {
    Control* b = add(nullptr, ControlKind::pushbutton, r, cname, title);
    if (!b) return nullptr;
    b->onAction = std::move(action);
    if (key != winsys::Key::none) b->setKeyEquivalent(key);
    return b;
}

// When a name was given twice, the control added first is found.
Control* PanelWindow::find(const std::string& cname) const {
    for (const auto& [n, c] : named_)
        if (n == cname) return c;
    return nullptr;
}

// Only sets flags: runModal sees them once the running handler has returned. A stop before
// runModal has no effect, since the run begins by clearing stopped_.
void PanelWindow::stop(int code) {
    code_ = code;
    stopped_ = true;
}

// One `_headless` line of a headless session while a window runs modally.
static void run_headless_line(const std::string& line) {
    const size_t b = line.find_first_not_of(" \t");
    // 9 is the length of "_headless". From "  _headless win notes dump", b is 2 and args is " win
    // notes dump".
    const std::string args = line.substr(b + 9);
    // Shown as the window's own input, since the engine echoes nothing meanwhile.
    panel_say("win> " + line.substr(b));
    // The command that opened the window is still under way, so its tokens and cmd are set aside
    // while this line is parsed and are put back afterwards.
    tokguard saved;
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    copyz(cmd, "_headless");
    settok(args.c_str());
    int rc = 0;
    if (frontend.command) frontend.command(&rc);
    std::memcpy(cmd, savedcmd, sizeof cmd);
    saved.restore();
    if (rc) panel_say("r(" + std::to_string(rc) + ");");
}

int PanelWindow::runModal(int cancel) {
    winsys::App* a = winsys::app();
    if (!a || !win_) return cancel;
    cancel_ = cancel;
    stopped_ = false;
    running_ = true;
    // A window may open from within another modal run; the outer one is remembered here and made
    // modal again after endModal.
    winsys::Window* before = a->modalWindow();
    a->beginModal(win_);
    // The program waits for the panel: input for its other windows is refused meanwhile.
    winsys::ModalWait wait(a, win_);
    a->makeKeyAndFront(win_);
    // win_ is tested too because a handler may close the panel without calling stop(); the run
    // then ends with the cancel code.
    while (!stopped_ && win_) {
        if (a->modalEnds()) {
            stop(cancel_);
            break;
        }
        if (winsys::headless_app()) {
            std::string line;
            // With no user to wait for, the end of the input has to end the run, or the loop would
            // never finish.
            if (!headless_next_line(line)) {
                panel_say("win: " + name_ + " closed at the end of input");
                stop(cancel_);
                break;
            }
            const modalline kind = modal_line_kind(line);
            // A command waits for the Command window, and the window, which no one answers,
            // closes as its close box closes it.
            if (kind == modalline::command) {
                headless_keep_line(line);
                panel_say("win: " + name_ + " closed: no answer queued");
                stop(cancel_);
                break;
            }
            // A line that is neither a command nor a `_headless` word is passed over, and the next
            // one is read.
            if (kind == modalline::word) run_headless_line(line);
        } else {
            a->pumpOnce(100);
        }
    }
    a->endModal();
    if (before) a->beginModal(before);
    running_ = false;
    return stopped_ ? code_ : cancel_;
}

PanelWindow* panel_window(const std::string& name) {
    for (PanelWindow* p : open_panels)
        if (p->name() == name) return p;
    return nullptr;
}

// ---- the enabling group box ----------------------------------------------------------------------

void KVBox::setEnabled(bool flag) {
    // A repeated call must do nothing: disabling twice would empty the list and find no enabled
    // control to put in it, so enabling could give none back.
    if (flag == enabled_) return;
    enabled_ = flag;
    if (flag) {
        if (held_)
            for (Control* c : disabled_) c->setEnabled(true);
        disabled_.clear();
        held_ = false;
        return;
    }
    disabled_.clear();
    held_ = true;
    // With A enabled and B already disabled, only A is recorded and switched off, and only A comes
    // back later. The pointers are kept until then, so the box's controls must not be removed
    // meanwhile.
    for (const auto& c : box_->children())
        if (c->enabled()) {
            disabled_.push_back(c.get());
            c->setEnabled(false);
        }
}

// ---- `_headless win NAME VERB ...` ----------------------------------------------------------------

// The value a control shows in a dump.
static std::string shown(const Control* c) {
    switch (c->kind()) {
    case ControlKind::checkbox:
    case ControlKind::checkgroup:
    case ControlKind::radio: return c->checked() ? "1" : "0";
    // Tells whether a password is set without writing it into the output.
    case ControlKind::password: return c->text().empty() ? "" : "(set)";
    case ControlKind::listbox:
    case ControlKind::hudpopup:
    case ControlKind::outline:
    case ControlKind::dropdownlist: {
        std::string s;
        // Row numbers from 0 with spaces between: rows 0 and 2 show as "0 2", no selection as
        // nothing.
        for (int r : c->selected()) s += (s.empty() ? "" : " ") + std::to_string(r);
        return s;
    }
    case ControlKind::colorwell:
        return std::to_string(c->red()) + " " + std::to_string(c->green()) + " " + std::to_string(c->blue());
    case ControlKind::tabview: return c->tabCount() && c->currentTab() >= 0 ? c->tabLabel(c->currentTab()) : "";
    case ControlKind::pushbutton:
    case ControlKind::hudbutton:
    case ControlKind::statictext:
    case ControlKind::textbox:
    case ControlKind::groupbox: return c->title();
    default: return c->text();
    }
}

// A control is shown in a dump when it and every control holding it are visible.
static bool on_view(const Control* c) {
    // Hiding a container hides what it holds, though the controls inside still count as visible
    // themselves, so the whole chain of parents is walked.
    for (; c; c = c->parent())
        if (!c->visible()) return false;
    return true;
}

// An outline's shown rows: the row's number, indented by depth, its triangle ("+" folded, "-"
// unfolded), its label ("(grey)" after a greyed one) and its picture's file name.
static void dump_outline(const Control* c) {
    const auto& rows = c->outlineRows();
    for (size_t i = 0; i < c->items().size() && i < rows.size(); i++) {
        if (!c->rowShown(static_cast<int>(i))) continue;
        // Labels and row states come from two lists, and the loop stops at the shorter. Row 3 at
        // depth 1, folded and labelled Graphs, is written as "  | 3   + Graphs".
        const winsys::OutlineRow& o = rows[i];
        std::string line = "  | " + std::to_string(i) + " " + std::string(static_cast<size_t>(o.depth) * 2, ' ') +
                           (o.expandable ? (o.expanded ? "- " : "+ ") : "  ") + c->items()[i];
        if (o.dimmed) line += " (grey)";
        if (!o.image.empty()) line += " [" + std::filesystem::path(o.image).filename().string() + "]";
        panel_say(line);
    }
}

// Hidden controls are left out, while disabled ones are listed with "off" after their kind.
static int win_dump(PanelWindow* p) {
    panel_say("window \"" + p->window()->title() + "\"");
    for (const auto& [n, c] : p->named()) {
        if (!on_view(c)) continue;
        std::string line = "  " + n + " " + kind_word(c->kind());
        if (!c->enabled()) line += " off";
        line += " = \"" + shown(c) + "\"";
        panel_say(line);
        if (c->kind() == ControlKind::dropdownlist || c->kind() == ControlKind::listbox || c->kind() == ControlKind::hudpopup)
            for (const std::string& row : c->items()) panel_say("  | " + row);
        if (c->kind() == ControlKind::outline) dump_outline(c);
    }
    return 0;
}

// Changes go through the user... calls, as a user's act would, not through the plain setters.
static int win_set(Control* c, const std::string& v) {
    switch (c->kind()) {
    case ControlKind::checkbox:
    case ControlKind::checkgroup:
        // A click toggles, so it is made only when the state differs; any value but "1" means
        // unchecked. A radio button below can only be switched on, since it is another button that
        // switches it off.
        if (c->checked() != (v == "1")) c->userClick();
        return 0;
    case ControlKind::radio:
        if (v == "1" && !c->checked()) c->userClick();
        return 0;
    case ControlKind::listbox:
    case ControlKind::hudpopup:
    case ControlKind::outline:
    case ControlKind::dropdownlist: {
        int row = std::atoi(v.c_str());
        if (row < 0 || row >= static_cast<int>(c->items().size())) return panel_fail("_headless: no row " + v);
        // An outline's row under a folded one is not there to click.
        if (c->kind() == ControlKind::outline && !c->rowShown(row)) return panel_fail("_headless: row " + v + " is folded away");
        c->userSelect({row});
        return 0;
    }
    case ControlKind::colorwell: {
        int r = 0, g = 0, b = 0;
        if (std::sscanf(v.c_str(), "%d %d %d", &r, &g, &b) != 3) return panel_fail("_headless: colour R G B");
        c->userPickColor(r, g, b);
        return 0;
    }
    case ControlKind::tabview:
        for (int i = 0; i < c->tabCount(); i++)
            if (c->tabLabel(i) == v) {
                c->userSelectTab(i);
                return 0;
            }
        return panel_fail("_headless: no tab " + v);
    default: c->userReplaceText(v); return 0;
    }
}

// Answers 0 when the word is not "win", leaving it to others, and 1 when it was handled, with the
// outcome in rc.
static int win_word(const char* word, int* rc) {
    if (std::strcmp(word, "win") != 0) return 0;
    std::string name, verb, cname, value;
    if (!next_text(&name) || !next_text(&verb)) {
        *rc = panel_fail("_headless: win NAME dump|click|set|key|close ...");
        return 1;
    }
    PanelWindow* p = panel_window(name);
    if (!p || !p->window()) {
        *rc = panel_fail("_headless: no window " + name);
        return 1;
    }
    if (verb == "dump") {
        *rc = win_dump(p);
        return 1;
    }
    if (verb == "close") {
        // A panel inside another window must not press the host's close box, so its own handler is
        // run, if it has one.
        if (p->inside()) {
            if (p->onCloseBox) p->onCloseBox();
        } else {
            p->window()->closeBox();
        }
        *rc = 0;
        return 1;
    }
    // A missing name leaves cname empty, which matches nothing because unnamed controls are not
    // recorded.
    next_text(&cname);
    Control* c = p->find(cname);
    if (!c) {
        *rc = panel_fail("_headless: no control " + cname + " in " + name);
        return 1;
    }
    // A user could not act on such a control, so the verbs below are refused for it; dump and
    // close, handled above, need no control.
    if (!c->enabled() || !on_view(c)) {
        *rc = panel_fail("_headless: " + cname + " is disabled or hidden");
        return 1;
    }
    *rc = 0;
    if (verb == "click") {
        c->userClick();
    } else if (verb == "set") {
        value = rest_of_line();
        // One pair of enclosing quotes is taken off, so "two words" sets the text without them and
        // "" sets an empty text. The size test keeps a lone quote from counting as a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        *rc = win_set(c, value);
    } else if (verb == "expand" || verb == "collapse" || verb == "rclick") {
        // An outline's row: its triangle clicked (when that changes it), or a right click on it.
        next_text(&value);
        const int row = std::atoi(value.c_str());
        if (c->kind() != ControlKind::outline || !c->rowShown(row) || static_cast<size_t>(row) >= c->outlineRows().size()) {
            *rc = panel_fail("_headless: no shown outline row " + value);
            return 1;
        }
        if (verb == "rclick") c->userRightClick(row, {0, 0});
        else if (c->outlineRows()[static_cast<size_t>(row)].expanded != (verb == "expand")) c->userToggle(row);
    } else if (verb == "key") {
        next_text(&value);
        winsys::KeyEvent k;
        if (value == "return") k.key = winsys::Key::ret;
        else if (value == "escape") k.key = winsys::Key::escape;
        else if (value == "tab") k.key = winsys::Key::tab;
        else {
            *rc = panel_fail("_headless: key return|escape|tab");
            return 1;
        }
        // The control takes the keyboard first, as it would have it when a user presses the key.
        c->focus();
        c->userKey(k);
    } else {
        *rc = panel_fail("_headless: win NAME dump|click|set|key|expand|collapse|rclick|close ...");
    }
    return 1;
}

void install_panelwin() { register_headless_words(win_word); }

}  // namespace dorir::shell
