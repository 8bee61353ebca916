// The `_headless` words of the viewer windows and of the viewer's one-line panels, as a user
// acts on them and a test reads them back. WIN is viewer (the front one), viewer#N (by
// instance), viewer:NAME, or lookup (the panel that is up).
//   focus WIN CTL          the control (or "text", the page) gets the keyboard
//   type TEXT, key K...    typed into the focused control of the key window (K: return,
//                          shift-return, escape, backspace, tab, up, down, home, end, pgup, pgdn)
//   click WIN CTL          a button or check box; click WIN L C [shift]: a click on the page at
//                          line index L, column C (shift: in a new viewer)
//   select WIN CTL ROW...  rows of a list
//   choose WIN "TITLE"     an item of the viewer's contextual menu
//   dump WIN               the window, its controls, the selection, the status and the lines shown
//   show WIN               one line of state: title, top line, lines, Back, Forward, request,
//                          then the first line shown
//   page WIN               every line of the page, shown or not
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/hlwords.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wiview.h"

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;
using winsys::Key;
using winsys::KeyEvent;

winsys::Window* lookup_panel_window();                                              // viewpanels.cpp
Control* lookup_panel_control(const std::string& name);                             // viewpanels.cpp
const std::vector<std::pair<std::string, Control*>>* lookup_panel_controls();      // viewpanels.cpp

// The control a viewer word focused, in its window; the page when text_focus is set.
struct focusdf {
    wininfodf* wi = nullptr;
    Control* control = nullptr;
    bool text = false;
};
static focusdf focused;
static const resetter reset_here({focused});

static int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }
static void say(const std::string& line) {
    spout21(line.c_str());
    newline();
}

using idle = hl_idle;

wininfodf* viewer_named(const std::string& name) {
    if (name == "viewer") return topwi();
    if (name.rfind("viewer#", 0) == 0) {
        wininfodf* wi = wifromname(("#" + name.substr(7)).c_str());
        return wi && !wi->name[0] ? wi : nullptr;
    }
    if (name.rfind("viewer:", 0) == 0) {
        wininfodf* wi = wifromname(name.substr(7).c_str());
        return wi && wi->name[0] ? wi : nullptr;
    }
    return nullptr;
}

static bool is_viewer_name(const std::string& n) {
    return n == "viewer" || n.rfind("viewer#", 0) == 0 || n.rfind("viewer:", 0) == 0;
}

static ViewerWindowController* controller_of(wininfodf* wi) {
    return wi ? static_cast<ViewerWindowController*>(wi->controller) : nullptr;
}

// WIN CTL: the control (null with an error printed); false when WIN is not a viewer's (the
// line put back). With text_too, CTL may be text, the page itself, which is no control.
static bool target(Control** c, wininfodf** wi, std::string* cname, int* rc, bool text_too = false) {
    const char* start = wheretok();
    std::string wname;
    if (!next_text(&wname) || (!is_viewer_name(wname) && !(wname == "lookup" && lookup_panel_window()))) {
        settok(start);
        return false;
    }
    *wi = nullptr;
    *c = nullptr;
    *rc = 0;
    next_text(cname);
    if (wname == "lookup") {
        *c = lookup_panel_control(*cname);
    } else {
        *wi = viewer_named(wname);
        if (!*wi) {
            *rc = fail("_headless: no window " + wname);
            return true;
        }
        if (*cname == "text" && text_too) return true;
        if (ViewerWindowController* vc = controller_of(*wi)) *c = vc->control(*cname);
    }
    if (!*c) *rc = fail("_headless: no control " + *cname);
    return true;
}

static int w_focus() {
    Control* c;
    wininfodf* wi;
    std::string n;
    int rc;
    if (!target(&c, &wi, &n, &rc, true)) return -1;
    if (rc) return rc;
    focused = focusdf{wi, c, n == "text"};
    if (wi) {
        if (winsys::Window* w = controller_of(wi)->window()) winsys::app()->makeKeyAndFront(w);
    }
    if (c) c->focus();
    return 0;
}

// The control that type and key reach: the panel's focused field, else the control a focus
// word chose while its viewer is the key window.
static bool typing_target(Control** c, WinInfoView** view) {
    *c = nullptr;
    *view = nullptr;
    if (winsys::Window* pw = lookup_panel_window()) {
        *c = Control::focused(pw);
        return *c != nullptr;
    }
    winsys::App* a = winsys::app();
    if (!focused.wi || !wh_haswindow(focused.wi) || !a) return false;
    ViewerWindowController* vc = controller_of(focused.wi);
    if (!vc || a->keyWindow() != vc->window()) return false;
    if (focused.text) {
        *view = vc->view();
        return true;
    }
    for (const auto& [n, ctl] : vc->controls())
        if (ctl == focused.control) {
            *c = ctl;
            return true;
        }
    return false;
}

static int w_type() {
    Control* c;
    WinInfoView* v;
    if (!typing_target(&c, &v) || !c) return -1;
    std::string t = rest_of_line();
    idle now;
    c->userType(t);
    return 0;
}

static bool keyname(const std::string& w, KeyEvent* k) {
    struct rowdf {
        const char* name;
        Key key;
        unsigned mods;
    };
    static const rowdf rows[] = {{"return", Key::ret, 0},  {"shift-return", Key::ret, winsys::MOD_SHIFT},
                                 {"escape", Key::escape, 0}, {"backspace", Key::backspace, 0},
                                 {"tab", Key::tab, 0},       {"up", Key::up, 0},
                                 {"down", Key::down, 0},     {"home", Key::home, 0},
                                 {"end", Key::end, 0},       {"pgup", Key::pgup, 0},
                                 {"pgdn", Key::pgdn, 0}};
    for (const rowdf& r : rows)
        if (w == r.name) {
            *k = KeyEvent{};
            k->key = r.key;
            k->mods = r.mods;
            return true;
        }
    return false;
}

static int w_key() {
    Control* c;
    WinInfoView* v;
    if (!typing_target(&c, &v)) return -1;
    const char* start = wheretok();
    std::vector<KeyEvent> keys;
    for (std::string w; next_text(&w);) {
        KeyEvent k;
        if (!keyname(w, &k)) {
            settok(start);
            return -1;
        }
        keys.push_back(k);
    }
    idle now;
    for (const KeyEvent& k : keys) {
        if (v)
            v->keyDown(k);
        else if (c)
            c->userKey(k);
    }
    return 0;
}

// The next word when it names a Viewer; otherwise false, with the word put back.
static bool viewer_word(std::string* wname) {
    const char* start = wheretok();
    if (next_text(wname) && is_viewer_name(*wname)) return true;
    settok(start);
    return false;
}

static int w_click() {
    const char* start = wheretok();
    std::string wname, a, b;
    if (!viewer_word(&wname)) return -1;
    const char* afterwin = wheretok();
    if (next_text(&a) && next_text(&b) && std::isdigit(static_cast<unsigned char>(a[0])) &&
        std::isdigit(static_cast<unsigned char>(b[0]))) {
        wininfodf* wi = viewer_named(wname);
        if (!wi || !wi->view) return fail("_headless: no window " + wname);
        std::string mod;
        next_text(&mod);
        int L = std::atoi(a.c_str()), C = std::atoi(b.c_str());
        int x = wi->xmargin + static_cast<int>((C + 0.5) * wi->charwidth);
        int y = static_cast<int>((L + 0.5) * wi->lineheight);
        idle now;
        wi_onwm_lbuttondown(wi, x, y);
        wi_onwm_lbuttonup(wi, mod == "shift" ? 1 : 0, x, y);
        return 0;
    }
    settok(start);
    Control* c;
    wininfodf* wi;
    std::string n;
    int rc;
    (void)afterwin;
    if (!target(&c, &wi, &n, &rc)) return -1;
    if (rc) return rc;
    idle now;
    c->userClick();
    return 0;
}

static int w_select() {
    Control* c;
    wininfodf* wi;
    std::string n;
    int rc;
    if (!target(&c, &wi, &n, &rc)) return -1;
    if (rc) return rc;
    std::vector<int> rows;
    for (std::string t; next_text(&t);) rows.push_back(std::atoi(t.c_str()));
    idle now;
    c->userSelect(rows);
    return 0;
}

static int w_choose() {
    std::string wname;
    if (!viewer_word(&wname)) return -1;
    std::string title;
    wininfodf* wi = viewer_named(wname);
    if (!wi) return fail("_headless: no window " + wname);
    next_text(&title);
    struct itemdf {
        const char* title;
        int code;
    };
    static const itemdf items[] = {{"Back", 1000},          {"Forward", 1001},
                                   {"Refresh", 1002},       {"Open New Viewer", 9},
                                   {"Open Link in New Viewer", 10}, {"Close All Viewers But This One", 11}};
    idle now;
    for (const itemdf& i : items)
        if (title == i.title) {
            wh_onwm_command(wi, i.code);
            return 0;
        }
    if (title == "Find") {
        controller_of(wi)->showFindPanelAction();
        return 0;
    }
    return fail("_headless: no item " + title);
}

static const char* kind_name(ControlKind k) {
    switch (k) {
    case ControlKind::container: return "container";
    case ControlKind::pushbutton: return "pushbutton";
    case ControlKind::iconbutton: return "iconbutton";
    case ControlKind::checkbox: return "checkbox";
    case ControlKind::radio: return "radio";
    case ControlKind::statictext: return "statictext";
    case ControlKind::edit: return "edit";
    case ControlKind::progress: return "progress";
    default: return "control";
    }
}

static std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

void hl_dump_control(const std::string& name, const Control* c, bool red) {
    const winsys::Rect r = c->frameInWindow();
    std::string line = "ctl " + name + " " + kind_name(c->kind()) + " " + num(r.x) + " " + num(r.y) + " " + num(r.w) +
                       " " + num(r.h);
    if (!c->enabled()) line += " off";
    bool hidden = !c->visible();
    for (const Control* p = c->parent(); p && !hidden; p = p->parent()) hidden = !p->visible();
    if (hidden) line += " hidden";
    switch (c->kind()) {
    case ControlKind::checkbox:
    case ControlKind::radio: line += std::string(" = \"") + (c->checked() ? "1" : "0") + "\""; break;
    case ControlKind::edit: line += " = \"" + c->text() + "\""; break;
    case ControlKind::pushbutton:
    case ControlKind::iconbutton:
    case ControlKind::statictext: line += " = \"" + c->title() + "\""; break;
    case ControlKind::progress: line += c->checked() ? " turning" : ""; break;
    default: break;
    }
    // A picture by its file's name (the folder is the ado path's).
    if (!c->image().empty()) line += " image " + c->image().substr(c->image().find_last_of('/') + 1);
    if (red) line += " red";
    say(line);
}

// The rows of the page from first, at most rows of them.
static void dump_lines(wininfodf* wi, int first, int rows) {
    for (int i = first; i < first + rows && i < wi->lastline; i++) {
        const tpldf* l = wi_findline(wi, i + 1);
        std::string t = l ? std::string(tpl_text(l), static_cast<size_t>(std::max(0, tpl_textlen(l)))) : "";
        if (l && tpl_has_wide(tpl_pieces(l))) tpl_make_ascii(tpl_pieces(l), t.data());
        while (!t.empty() && t.back() == ' ') t.pop_back();
        say("| " + t);
    }
}

static int w_dump() {
    const char* start = wheretok();
    std::string wname;
    if (!next_text(&wname)) return -1;
    if (wname == "lookup" && lookup_panel_window()) {
        winsys::Window* w = lookup_panel_window();
        const winsys::Rect f = w->frame();
        say("window \"" + w->title() + "\" " + num(f.w) + " " + num(f.h - w->titlebarHeight()));
        for (const auto& [n, c] : *lookup_panel_controls()) hl_dump_control(n, c, false);
        return 0;
    }
    if (!is_viewer_name(wname)) {
        settok(start);
        return -1;
    }
    wininfodf* wi = viewer_named(wname);
    ViewerWindowController* vc = controller_of(wi);
    if (!wi || !vc || !vc->window()) return fail("_headless: no window " + wname);
    winsys::Window* w = vc->window();
    const winsys::Rect f = w->frame();
    say("window \"" + w->title() + "\" " + num(f.w) + " " + num(f.h - w->titlebarHeight()));
    for (const auto& [n, c] : vc->controls())
        if (n != "findbar") hl_dump_control(n, c, n == "find" && vc->findBar() && vc->findBar()->red());
    if (wi->view && !wi->view->status(0).empty()) say("status \"" + wi->view->status(0) + "\"");
    if (wi->selected) say("sel " + num(wi->anchorline) + " " + num(wi->anchorcol) + " " + num(wi->curcol));
    dump_lines(wi, wi->viewtop, std::max(0, wi->rows));
    return 0;
}

static int w_page() {
    std::string wname;
    if (!viewer_word(&wname)) return -1;
    wininfodf* wi = viewer_named(wname);
    if (!wi || !controller_of(wi) || !controller_of(wi)->window()) return fail("_headless: no window " + wname);
    const int first = wi_base(wi);
    // The whole page, however long: a --more-- pause would cut it where no key answers.
    u8 unused = 0;
    keep<u8> nomore(kdm_cur ? kdm_cur->moreon : unused, u8{0});
    dump_lines(wi, first, wi->lastline - first);
    return 0;
}

static int w_show() {
    std::string wname;
    if (!viewer_word(&wname)) return -1;
    wininfodf* wi = viewer_named(wname);
    ViewerWindowController* vc = controller_of(wi);
    if (!wi || !vc || !vc->window()) return fail("_headless: no window " + wname);
    char b[160];
    std::snprintf(b, sizeof b, "\" top=%d lines=%d back=%d forward=%d request=\"", wi->viewtop, wi->lastline,
                  wi->btn.btnon[0], wi->btn.btnon[1]);
    say("viewer: \"" + vc->window()->title() + b + (vc->keyfield() ? vc->keyfield()->text() : "") + "\"");
    dump_lines(wi, wi->viewtop, std::min(std::max(0, wi->rows), 1));
    return 0;
}

int hl_run_words(const hlwordrowdf* rows, size_t n, const char* word, int* rc) {
    for (size_t i = 0; i < n; i++)
        if (std::strcmp(word, rows[i].word) == 0) {
            int r = rows[i].run();
            if (r < 0) return 0;
            *rc = r;
            return 1;
        }
    return 0;
}

int viewer_headless_word(const char* word, int* rc) {
    static const hlwordrowdf rows[] = {{"focus", w_focus},   {"type", w_type},     {"key", w_key},
                                       {"click", w_click},   {"select", w_select}, {"choose", w_choose},
                                       {"dump", w_dump},     {"show", w_show},     {"page", w_page}};
    return hl_run_words(rows, sizeof rows / sizeof *rows, word, rc);
}

}  // namespace dorir::shell
