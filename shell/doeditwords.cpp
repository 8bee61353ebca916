// The `_headless` words of the do-file editor's windows. WIN is doedit (the front one) or
// doedit:FILE (by the window's title); CTL a toolbar item (New, Save, Do, Run ...) or text.
//   focus WIN text            then type and key go into the text
//   type TEXT, key K...       K: return, shift-return, tab, backspace, left, right, up, down,
//                             pgup, pgdn, home, end, ctrl-C, ctrl-shift-C (a key equivalent),
//                             paste (the clipboard's text)
//   clipboard set "TEXT"      the clipboard's text (\t a tab, \n a line end)
//   click WIN CTL             a toolbar item; click WIN text L C [2]: a click (a double click)
//                             at line L (from 1), column C (from 0)
//   select WIN text L1 C1 L2 C2   the selection
//   choose WIN "TITLE" [N]    an item of the window's menus ("Shift Left", "Go to Line" N ...)
//   context WIN               the text's contextual menu pops up
//   font WIN                  the text's font and tab stops, the content's size, the resize
//                             overlay's text while it is over the window
//   dump WIN                  the window, its controls and the text
//   show WIN                  one line of state (changed, Save, Do, placard, selection, beeps)
//                             and the text
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/doedit.h"
#include "shell/hlwords.h"
#include "shell/toolbarwin.h"
#include "shell/viewerwin.h"
#include "winsys/headless/hlapp.h"

namespace dorir::shell {

static doeditdocdf* typing = nullptr;   // the document whose text a focus word chose
static const resetter reset_here({typing});

static int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }
static void say(const std::string& line) {
    spout21(line.c_str());
    newline();
}

using idle = hl_idle;

static bool is_doedit_name(const std::string& n) { return n == "doedit" || n.rfind("doedit:", 0) == 0; }
static doeditdocdf* doc_named(const std::string& n) { return doedit_named(n == "doedit" ? "" : n.substr(7)); }

// The offset of line L (from 1), column C (from 0).
static size_t offset_of(const std::string& t, long L, long C) {
    size_t p = te_gotoline(t, L);
    size_t e = te_lineend(t, p);
    if (e > p && t[e - 1] == '\n') e--;
    return std::min(p + static_cast<size_t>(std::max(0L, C)), e);
}

// WIN: false (the line put back) when it is no do-file window's; d null with an error printed.
static bool window_arg(doeditdocdf** d, int* rc) {
    const char* start = wheretok();
    std::string w;
    if (!next_text(&w) || !is_doedit_name(w)) {
        settok(start);
        return false;
    }
    *d = doc_named(w);
    *rc = *d ? 0 : fail("_headless: no window " + w);
    return true;
}

static int w_focus(doeditdocdf* d) {
    std::string c;
    next_text(&c);
    winsys::app()->makeKeyAndFront(doedit_window(d));
    if (c == "text") {
        typing = d;
        doedit_textview(d)->focus();
    } else if (winsys::Control* ctl = doedit_control(d, c)) {
        ctl->focus();
    } else {
        return fail("_headless: no control " + c);
    }
    return 0;
}

// The text view that type and key reach: the focused document's, while its window is key.
static winsys::HlTextView* typing_view() {
    if (!typing) return nullptr;
    bool open = false;
    for (doeditdocdf* d : doedit_documents()) open = open || d == typing;
    winsys::App* a = winsys::app();
    if (!open || !a || a->keyWindow() != doedit_window(typing)) return nullptr;
    return static_cast<winsys::HlTextView*>(doedit_textview(typing));
}

static int w_type() {
    winsys::HlTextView* v = typing_view();
    if (!v) return -1;
    idle now;
    v->typeText(rest_of_line());
    return 0;
}

static int w_key() {
    winsys::HlTextView* v = typing_view();
    if (!v) return -1;
    const char* start = wheretok();
    std::vector<winsys::KeyEvent> keys;
    for (std::string w; next_text(&w);) {
        winsys::KeyEvent k;
        if (w == "return") k.key = winsys::Key::ret;
        else if (w == "shift-return") k.key = winsys::Key::ret, k.mods = winsys::MOD_SHIFT;
        else if (w == "tab") k.text = "\t", k.ch = '\t';
        else if (w == "backspace") k.key = winsys::Key::backspace;
        else if (w == "left") k.key = winsys::Key::left;
        else if (w == "right") k.key = winsys::Key::right;
        else if (w == "up") k.key = winsys::Key::up;
        else if (w == "down") k.key = winsys::Key::down;
        else if (w == "pgup") k.key = winsys::Key::pgup;
        else if (w == "pgdn") k.key = winsys::Key::pgdn;
        else if (w.size() == 6 && w.rfind("ctrl-", 0) == 0) k.ch = static_cast<unsigned char>(w[5]), k.mods = winsys::MOD_CTRL;
        else if (w.size() == 12 && w.rfind("ctrl-shift-", 0) == 0)
            k.ch = static_cast<unsigned char>(w[11]), k.mods = winsys::MOD_CTRL | winsys::MOD_SHIFT;
        else if (w == "home") k.key = winsys::Key::home;
        else if (w == "end") k.key = winsys::Key::end;
        else if (w == "paste") k.key = winsys::Key::none, k.ch = 22, k.mods = winsys::MOD_CMD;
        else {
            settok(start);
            return -1;
        }
        keys.push_back(k);
    }
    idle now;
    for (const winsys::KeyEvent& k : keys) {
        if (k.ch == 22 && k.mods == winsys::MOD_CMD)
            v->paste(winsys::app()->clipboardText());
        else
            v->typeKey(k);
    }
    return 0;
}

// clipboard set "TEXT": the clipboard holds the text (\t and \n for a tab and a line end).
static int w_clipboard() {
    const char* start = wheretok();
    std::string w, t;
    if (!next_text(&w) || w != "set") {
        settok(start);
        return -1;
    }
    next_text(&t);
    std::string out;
    for (size_t i = 0; i < t.size(); i++) {
        if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == 'n' || t[i + 1] == 't')) {
            out += t[i + 1] == 'n' ? '\n' : '\t';
            i++;
        } else {
            out += t[i];
        }
    }
    winsys::app()->setClipboardText(out);
    return 0;
}

static bool numbers(long* v, int n) {
    for (int i = 0; i < n; i++) {
        std::string s;
        if (!next_text(&s)) return false;
        char* end = nullptr;
        v[i] = std::strtol(s.c_str(), &end, 10);
        if (*end) return false;
    }
    return true;
}

static int w_click(doeditdocdf* d) {
    std::string c;
    next_text(&c);
    idle now;
    if (c == "text") {
        long v[2];
        if (!numbers(v, 2)) return fail("_headless: click doedit text L C [2]");
        std::string twice;
        next_text(&twice);
        winsys::TextView* tv = doedit_textview(d);
        const std::string t = tv->text();
        size_t p = offset_of(t, v[0], v[1]);
        textrangedf r = twice == "2" ? te_doubleclick(t, p) : textrangedf{p, p};
        tv->setSelection(r.start, r.end);
        return 0;
    }
    winsys::Control* ctl = doedit_control(d, c);
    if (!ctl) return fail("_headless: no control " + c);
    ctl->userClick();
    return 0;
}

static int w_select(doeditdocdf* d) {
    std::string c;
    next_text(&c);
    long v[4];
    if (c != "text" || !numbers(v, 4)) return fail("_headless: select doedit text L1 C1 L2 C2");
    winsys::TextView* tv = doedit_textview(d);
    const std::string t = tv->text();
    tv->setSelection(offset_of(t, v[0], v[1]), offset_of(t, v[2], v[3]));
    return 0;
}

// The contextual menu of the text pops up (chosen from with `_headless popup`).
static int w_context(doeditdocdf* d) {
    winsys::TextView* tv = doedit_textview(d);
    if (!tv->onContextMenu) return fail("_headless: no contextual menu");
    idle now;
    tv->onContextMenu(0, 0);
    return 0;
}

static int w_choose(doeditdocdf* d) {
    std::string title, n;
    next_text(&title);
    long arg = next_text(&n) ? std::atol(n.c_str()) : 0;
    idle now;
    if (title == "Close") {
        doedit_close(d);
        return 0;
    }
    if (!doedit_action(d, title, arg)) return fail("_headless: no item " + title);
    return 0;
}

// Line and column (from 1 and 0) of an offset.
static std::string linecol(const std::string& t, size_t p) {
    size_t s = te_linestart(t, p);
    return std::to_string(te_linenumber(t, p) + 1) + " " + std::to_string(p - s);
}

// The text's lines, tabs shown as \t.
static void say_text(const std::string& t) {
    size_t p = 0;
    while (p < t.size()) {
        size_t e = t.find('\n', p);
        std::string line = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
        std::string shown;
        for (char c : line) shown += c == '\t' ? std::string("\\t") : std::string(1, c);
        say("| " + shown);
        if (e == std::string::npos) break;
        p = e + 1;
    }
}

static int w_dump(doeditdocdf* d) {
    winsys::Window* w = doedit_window(d);
    const winsys::Rect f = w->frame();
    say("window \"" + w->title() + "\" " + std::to_string(int(f.w)) + " " + std::to_string(int(f.h - w->titlebarHeight())));
    for (const char* n : {"New", "Open", "Save", "Print", "Find", "Cut", "Copy", "Paste", "Undo", "Redo", "Preview",
                          "Run", "Do", "placard"})
        if (winsys::Control* c = doedit_control(d, n)) hl_dump_control(n, c, false);
    say_text(doedit_textview(d)->text());
    return 0;
}

// One line of state: title, changed, Save and Do enabled, the placard, the selection and the
// beeps so far; then the text.
static int w_show(doeditdocdf* d) {
    winsys::TextView* tv = doedit_textview(d);
    const std::string t = tv->text();
    auto on = [d](const char* n) { return doedit_control(d, n)->enabled() ? "1" : "0"; };
    winsys::HeadlessApp* a = winsys::headless_app();
    say("doedit: \"" + doedit_window(d)->title() + "\"" + (doedit_dirty(d) ? " edited" : "") + " save=" + on("Save") +
        " do=" + on("Do") + " placard=\"" + doedit_control(d, "placard")->title() + "\" sel " + linecol(t, tv->selStart()) +
        " " + linecol(t, tv->selEnd()) + " beeps " + std::to_string(a ? a->beeps : 0));
    say_text(t);
    return 0;
}

// The text's font and tab stops, the window's content size and the resize overlay's text when
// it is over this window.
static int w_font(doeditdocdf* d) {
    winsys::TextView* tv = doedit_textview(d);
    winsys::Window* w = doedit_window(d);
    const winsys::Rect f = w->frame();
    char b[64];
    std::snprintf(b, sizeof b, "%g", tv->fontPoints());
    std::string line = "font: " + tv->fontFamily() + " " + b + " tabs " + std::to_string(tv->tabBlanks()) + " size " +
                       std::to_string(int(f.w)) + " " + std::to_string(int(f.h - w->titlebarHeight()));
    if (status_window_parent() == w) line += " overlay |" + status_window_text() + "|";
    say(line);
    return 0;
}

// Words on a window (WIN first) and words on the focused text.
int doedit_headless_word(const char* word, int* rc) {
    struct windowworddf {
        const char* word;
        int (*run)(doeditdocdf*);
    };
    static const windowworddf onwindow[] = {{"focus", w_focus},   {"click", w_click}, {"select", w_select},
                                            {"choose", w_choose}, {"dump", w_dump},   {"show", w_show},
                                            {"context", w_context}, {"font", w_font}};
    for (const windowworddf& r : onwindow)
        if (std::strcmp(word, r.word) == 0) {
            doeditdocdf* d;
            if (!window_arg(&d, rc)) return 0;
            if (!*rc) *rc = r.run(d);
            return 1;
        }
    static const hlwordrowdf ontext[] = {{"type", w_type}, {"key", w_key}, {"clipboard", w_clipboard}};
    return hl_run_words(ontext, sizeof ontext / sizeof *ontext, word, rc);
}

}  // namespace dorir::shell
