// The Review window (see review.h).
#include "shell/review.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "winsys/shellui.h"

namespace dorir::shell {

// ---- the model ---------------------------------------------------------------------------------

bool ReviewModel::isComment(const std::string& line) {
    // The first character that is not blank decides, so "  * note" is found at position 2 and
    // counts as a comment. An empty or all-blank line gives npos and is no comment. append and
    // recordRC store code 0 for comments, which keeps them from being shown in red.
    size_t a = line.find_first_not_of(" \t\r\n");
    return a != std::string::npos && (line[a] == '*' || line[a] == '#');
}

// Rows, sort order and column width stay as they are. With expectRC cleared, a code that arrives
// later for the dropped line is ignored by recordRC.
void ReviewModel::initialize() {
    index = 0;
    pending.clear();
    expectRC = false;
}

void ReviewModel::setMaxEntries(int n) {
    maxentries = n;
    if (static_cast<long>(items.size()) >= n) items.erase(items.begin(), items.begin() + static_cast<long>(items.size() / 10));
}

void ReviewModel::append(const std::string& line, bool expectrc, int globalrc) {
    // The number is taken when the line enters, even if its row is only added later by recordRC,
    // which reads index again for that row.
    index++;
    expectRC = expectrc;
    // Room is made before the new row comes, a tenth at a time: with 5000 rows at a limit of 5000,
    // 500 go, and the next trim comes only after 500 more rows.
    if (static_cast<long>(items.size()) >= maxentries)
        items.erase(items.begin(), items.begin() + static_cast<long>(items.size() / 10));
    if (!expectrc) {
        addRow({index, line, isComment(line) ? 0 : globalrc});
        return;
    }
    // No row exists yet; the line is kept here until recordRC brings its code.
    pending = line;
}

void ReviewModel::recordRC(int rc) {
    // Without a waiting line there is nothing to add, so repeated calls between commands do no
    // harm to the rows.
    if (!expectRC) return;
    addRow({index, pending, isComment(pending) ? 0 : rc});
    pending.clear();
    expectRC = false;
}

// A row that arrives while the table is sorted by command puts the whole table back in number
// order and changes sortedBy to match.
void ReviewModel::addRow(reviewrowdf row) {
    items.push_back(std::move(row));
    // New rows stand in number order.
    if (!sortedBy.empty() && sortedBy != "index") sortBy("index", false);
    // Four digits need 40 points and five need 46; 0 leaves the width alone. The max lets the
    // width grow but never shrink, so row 1000 raises the initial 32 to 40.
    double w = index > 9999 ? 46 : index > 999 ? 40 : 0;
    indexWidth = std::max(indexWidth, w);
}

// Any column other than "command" sorts by number. Equal commands keep the order they had before
// the sort, in both directions, because descending order swaps the arguments of the comparison
// instead of reversing the result.
void ReviewModel::sortBy(const std::string& column, bool descending) {
    sortedBy = column;
    sortDescending = descending;
    auto less = [&](const reviewrowdf& a, const reviewrowdf& b) {
        if (column == "command") return a.command < b.command;
        return a.index < b.index;
    };
    if (descending)
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return less(b, a); });
    else
        std::stable_sort(items.begin(), items.end(), less);
}

// ---- the window ---------------------------------------------------------------------------------

struct reviewwindf {
    // Assigning an empty reviewwindf replaces the members in this order, so the controller is
    // destroyed while the view still exists.
    std::unique_ptr<ReviewWindowController> controller;
    std::unique_ptr<ReviewView> view;
};
static reviewwindf& rw() {
    static reviewwindf r;
    return r;
}
static void release() { rw() = reviewwindf{}; }
// Ties release to the engine's reset, so the window objects go with the rest of the state.
static const resetter reset_here({}, release);

ReviewWindowController* review_controller() { return rw().controller.get(); }
ReviewView* review_view() { return rw().view.get(); }

void ReviewWindowController::setupDefaults() {
    location_ = flip_rect({12, 318, 250, 239}, menubar_screen().h);
    visibility_ = 1;
    // The setting lives in two places: gPrefs holds the stored value and revkeyboard_flg is the
    // one keyDown reads. Both have to change together.
    gPrefs.revkeyboard = 1;
    revkeyboard_flg = 1;
}

void ReviewWindowController::readPreferences() {
    WindowController::readPreferences();
    // The current value serves as the default when nothing is stored, and any nonzero number
    // becomes 1.
    gPrefs.revkeyboard = prefgetnint(winName().c_str(), "revkeyboard", gPrefs.revkeyboard) ? 1 : 0;
    revkeyboard_flg = gPrefs.revkeyboard;
    setupColumnWidths();
}

// A stored width that is no sensible width gives the default.
static double width_pref(const char* section, const char* key, int dflt) {
    // Both bounds are allowed: with a default of 116, a stored 10 stays 10, while 9 or 5001 gives
    // 116.
    int w = prefgetnint(section, key, dflt);
    return w >= 10 && w <= 5000 ? w : dflt;
}

// Does nothing until the view exists, which is why setup_review_window makes the view before the
// controller.
void ReviewWindowController::setupColumnWidths() {
    if (ReviewView* v = review_view())
        v->list()->setColumnWidth("command", width_pref(winName().c_str(), "commandwidth", 116));
}

void ReviewWindowController::savePreferences() {
    WindowController::savePreferences();
    if (!hasPrefs()) return;
    // The flag may have changed since the preferences were read, so it is copied back before it is
    // stored.
    gPrefs.revkeyboard = revkeyboard_flg;
    prefsavenint(winName().c_str(), "revkeyboard", gPrefs.revkeyboard);
    // The width is stored as a whole number with its fraction cut off: 116.7 is saved as 116.
    if (ReviewView* v = review_view())
        if (winsys::ListColumn* c = v->list()->column("command"))
            prefsavenint(winName().c_str(), "commandwidth", static_cast<int>(c->width));
}

void ReviewWindowController::resetUsingDefaults(bool factory) {
    if (factory) setupDefaults();
    applyWindowSettings();
    showWindow(true);
}

ReviewView::ReviewView(std::unique_ptr<winsys::ListView> list) : list_(std::move(list)) {
    list_->setColumns({{"index", "#", model_.indexWidth}, {"command", "Command", 116}});
    // The callbacks hold this, so the view must stay at one address for as long as its list lives;
    // the deleted copy operations keep to that.
    list_->rowCount = [this] { return static_cast<int>(model_.items.size()); };
    list_->cell = [this](int row, const std::string& col) -> std::string {
        // The list may only be given text for rows the model holds; any other row reads as empty.
        if (row < 0 || row >= static_cast<int>(model_.items.size())) return "";
        const reviewrowdf& r = model_.items[static_cast<size_t>(row)];
        if (col == "index") return std::to_string(r.index);
        if (col == "command") return r.command;
        return "";
    };
    list_->rowIsRed = [this](int row) { return row >= 0 && row < static_cast<int>(model_.items.size()) && model_.items[static_cast<size_t>(row)].rc != 0; };
    list_->onClick = [this](int row, int clicks, unsigned mods) { click(row, clicks, mods); };
    list_->onKey = [this](const winsys::KeyEvent& k) { return keyDown(k); };
    list_->contextMenu = [this] { return contextMenu(); };
    // Rows dragged out carry their lines with a final line end; the press that began the
    // drag then types them as a click does.
    list_->dragText = [this]() -> std::string {
        if (list_->selection().empty()) return "";
        // Tells click that the selection was dragged, so that several selected rows are typed and
        // not treated as a plain click.
        dragAndDrop_ = true;
        return selectedText(true);
    };
}

ReviewView::~ReviewView() = default;

void ReviewView::reload() {
    // The wider of the needed and the present width wins, so a column the user has widened is not
    // narrowed by a reload.
    list_->setColumnWidth("index", std::max(model_.indexWidth, list_->column("index") ? list_->column("index")->width : 0));
    list_->reload();
}

void ReviewView::append(const char* line, bool expectrc) {
    // Asked before the rows change, since afterwards the end may be out of sight. The table
    // follows new rows only if the user was already looking at the last one.
    bool at_end = list_->endVisible();
    size_t before = model_.items.size();
    model_.append(line ? line : "", expectrc, globalrc);
    // A waiting line adds no row, but the trim may have removed some, which the count shows. The
    // count alone is not enough for a line added at once: with 10 rows at a limit of 10, one goes
    // and one comes.
    if (model_.items.size() != before || !expectrc) {
        reload();
        if (at_end) list_->scrollToEnd();
    }
}

void ReviewView::recordRC(int rc) {
    if (!model_.expectRC) return;
    bool at_end = list_->endVisible();
    model_.recordRC(rc);
    reload();
    if (at_end) list_->scrollToEnd();
}

void ReviewView::setMaxEntries(int n) {
    model_.setMaxEntries(n);
    reload();
}

std::string ReviewView::selectedText(bool lastEOL) const {
    std::string t;
    for (int r : list_->selection()) {
        if (!t.empty()) t += '\n';
        t += model_.items[static_cast<size_t>(r)].command;
    }
    if (lastEOL && !list_->selection().empty()) t += '\n';
    return t;
}

bool ReviewView::typeSelection(bool focus, bool enter) {
    // False means nothing was typed; keyDown then passes the key on to the Command window.
    if (list_->selection().empty()) return false;
    CommandView* cv = command_view();
    if (!cv) return false;
    // Lines run each as its own command line, in row order: the Command window sends no text
    // that holds a line end.
    if (enter && list_->selection().size() > 1) {
        doSelected();
        return true;
    }
    cv->enterCommand(selectedText(false), enter);
    if (focus && list_->selection().size() == 1) show_command_window(1);
    return true;
}

void ReviewView::copy() {
    if (list_->selection().empty()) return;
    if (winsys::App* a = winsys::app()) a->setClipboardText(selectedText(false));
}

void ReviewView::remove() {
    std::vector<int> sel = list_->selection();
    // Erasing from the last selected row backwards keeps the earlier positions valid: with rows 2
    // and 5 selected, erasing 2 first would move row 5 to 4. The remaining rows keep their
    // numbers.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) model_.items.erase(model_.items.begin() + *it);
    list_->setSelection({});
    reload();
}

void ReviewView::cut() {
    copy();
    remove();
}

void ReviewView::clearAll() {
    model_.items.clear();
    // Also forgets a line still waiting for its code, so it cannot reappear in the cleared table.
    model_.initialize();
    list_->setSelection({});
    reload();
}

void ReviewView::doSelected() {
    CommandView* cv = command_view();
    if (!cv) return;
    // The texts are copied before the first is submitted, because a submitted line can enter the
    // history and change the rows and their positions.
    std::vector<std::string> lines;
    for (int r : list_->selection()) lines.push_back(model_.items[static_cast<size_t>(r)].command);
    for (const std::string& l : lines) cv->submitCommand(l);
}

void (*review_to_dofile_editor)(const std::string& lines) = nullptr;

void ReviewView::sendToDofileEditor() {
    // The do-file editor takes the lines when it is there.
    if (review_to_dofile_editor && !list_->selection().empty()) review_to_dofile_editor(selectedText(true));
}

bool write_lines_atomically(const std::string& path, const std::string& text) {
    // A new file beside path, renamed over it once whole (engine/files/kvnewfile.h).
    kvnewfiledf f;
    if (kv_createsys(&f, path, KV_REPLACE | KV_NOMSG)) return false;
    for (size_t done = 0; done < text.size();) {
        // A write may take only part of the text: if 4096 of 10000 bytes go out, the next call
        // starts at 4096 with 5904 left. An interrupted call is repeated.
        ssize_t w = ::write(f.fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure too, otherwise the loop could run forever.
        // Leaving here skips kv_commit, so the new file does not replace path.
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    // The step that puts the file in place, so its result decides the answer. An empty text skips
    // the loop and still commits an empty file.
    return kv_commit(&f) == 0;
}

void ReviewView::saveReview(bool all) {
    winsys::PanelSpec spec;
    spec.save = true;
    spec.title = "Save Review Contents";
    spec.name = "Untitled";
    spec.filters = {{"Do-file", "do"}};
    winsys::PanelAnswer ans = winsys::run_panel(spec);
    if (!ans.ok || ans.paths.empty()) return;
    std::string path = ans.paths[0];
    // "notes" becomes "notes.do", while a name that already ends in ".do" is kept.
    if (!path.ends_with(".do")) path += ".do";
    std::string text;
    if (all) {
        // Only finished rows are in items; a line still waiting for its code is not saved.
        for (const reviewrowdf& r : model_.items) text += r.command + "\n";
    } else {
        text = selectedText(true);
    }
    if (!write_lines_atomically(path, text)) bigalert(0, "Could not write", path.c_str(), nullptr, nullptr);
}

winsys::MenuSpec ReviewView::contextMenu() {
    // Both states are read once, when the menu is built, and decide which items are enabled.
    bool sel = !list_->selection().empty();
    bool rows = !model_.items.empty();
    auto item = [](const char* t, bool en, std::function<void()> fn) {
        winsys::MenuItemSpec s;
        s.title = t;
        s.enabled = en;
        s.action = std::move(fn);
        return s;
    };
    winsys::MenuItemSpec sep;
    sep.separator = true;
    winsys::MenuSpec m;
    m.title = "Contextual Menu";
    m.items = {
        item("Cut", sel, [this] { cut(); }),
        item("Copy", sel, [this] { copy(); }),
        item("Delete", sel, [this] { remove(); }),
        sep,
        item("Select All", rows, [this] { list_->selectAll(); }),
        item("Clear All", rows, [this] { clearAll(); }),
        sep,
        item("Do Selected", sel && !is_dorir_modal(), [this] { doSelected(); }),
        item("Send to Do-file Editor", sel, [this] { sendToDofileEditor(); }),
        sep,
        item("Save All...", rows, [this] { saveReview(true); }),
        item("Save Selected...", sel, [this] { saveReview(false); }),
    };
    return m;
}

void type_into_command_window(const winsys::KeyEvent& k) {
    CommandView* cv = command_view();
    if (!cv) return;
    show_command_window(1);
    // The Command window's own key handling goes first; only a key it does not use is inserted as
    // text.
    if (cv->onKey(k)) return;
    // The cast matters for text outside ASCII: the first UTF-8 byte of "é" is 0xC3, which is
    // negative as a signed char and would fail the test.
    if (!k.text.empty() && static_cast<unsigned char>(k.text[0]) >= 0x20 && cv->shouldChange(k.text))
        cv->view()->insert(k.text);
}

bool list_edit_key(const winsys::KeyEvent& k, winsys::ListView* list, const std::function<void()>& copy) {
    if (k.key != winsys::Key::none || !(k.mods & (winsys::MOD_CTRL | winsys::MOD_CMD))) return false;
    // With Ctrl held, a letter arrives as its place in the alphabet: A is 1, C is 3 and V is 22.
    switch (k.ch) {
    case 1: list->selectAll(); return true;
    case 3: copy(); return true;
    case 22:
        if (CommandView* cv = command_view()) cv->pasteFromClipboard();
        return true;
    default: return false;
    }
}

// Keys go to the Command window unless the Review window keeps them (set revkeyboard on); the
// Edit menu's keys act here.
bool ReviewView::keyDown(const winsys::KeyEvent& k) {
    using winsys::Key;
    // Comes before the test of revkeyboard_flg, so these keys work under either setting.
    if (list_edit_key(k, list_.get(), [this] { copy(); })) return true;
    if (revkeyboard_flg) {
        switch (k.key) {
        case Key::up:
        case Key::down:
        case Key::home:
        case Key::end:
        case Key::pgup:
        case Key::pgdn: return false;   // the table moves its selection
        case Key::ret:
        case Key::enter:
            // With no row selected the key falls through and goes to the Command window like any
            // other.
            if (typeSelection(false, true)) return true;
            break;
        default:
            // Space types the selected lines without running them.
            if (k.key == Key::none && k.ch == ' ' && typeSelection(false, false)) return true;
            break;
        }
    }
    type_into_command_window(k);
    return true;
}

void ReviewView::click(int row, int clicks, unsigned) {
    if (row < 0) return;
    // A single click that leaves several rows selected empties the command line instead of typing
    // them. After a drag the flag lets them through.
    if (clicks == 1 && list_->selection().size() > 1 && !dragAndDrop_) {
        if (CommandView* cv = command_view()) cv->clear();
        return;
    }
    // The flag holds for one click only; left set, it would make a later click on several rows
    // type them.
    dragAndDrop_ = false;
    typeSelection(true, clicks > 1);
}

// ---- set-up and the engine's entry points ------------------------------------------------------

void setup_review_window() {
    reviewwindf& r = rw();
    winsys::App* a = winsys::app();
    // A second call changes nothing, and without an application object no window is made.
    if (!a || r.controller) return;
    winsys::Window* w = a->createWindow(REVIEW_TITLE, winsys::WindowKind::document, {12, 300, 250, 239});
    winsys::add_menubar_to(w);
    r.view = std::make_unique<ReviewView>(winsys::create_list_view(w));
    // Takes over the limit the engine already has; later changes come through set_maxreview.
    r.view->model().maxentries = maxreventries;
    r.controller = std::make_unique<ReviewWindowController>(w);
    r.controller->setupWindow();
    r.controller->hideOnCloseBox();
}

void close_review_window() { rw() = reviewwindf{}; }

void rollin_review(const char* line, int expectrc) {
    // Before set-up and after close_review_window there is no view, and the line is dropped.
    if (ReviewView* v = review_view()) v->append(line, expectrc != 0);
}

void record_rc_value() {
    // before_keyboard_line calls this when the engine is ready for the next line, and globalrc
    // becomes the code of the waiting line.
    if (ReviewView* v = review_view()) v->recordRC(globalrc);
}

void set_maxreview(int n) {
    if (ReviewView* v = review_view()) v->setMaxEntries(n);
}

}  // namespace dorir::shell
