// The words of `_headless`, the headless backend's one test command: what a user does on the
// windows (typing, keys, answers to alerts and --more--, moving and closing windows, opening
// files, quitting) and what a test reads back (the Command window, the window list, the
// preference store). Also the session of `DorirWX -q` over the headless backend: each line of
// standard input is typed into the key ring, with a Return, when the engine waits for a line
// and the ring is empty (first a line that a window waiting for its answer read and gave back,
// typed as it was for the Command window); --more-- takes the queued answers.
#include "shell/hlwords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/results.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/mainwindows.h"
#include "shell/toolbar.h"
#include "shell/toolbarwin.h"
#include "winsys/headless/headless.h"
#include "winsys/headless/hlapp.h"

namespace dorir::shell {

using winsys::HeadlessApp;
using winsys::Key;
using winsys::KeyEvent;

static std::deque<int> more_answers;   // key codes for the next --more-- pauses
constexpr int MORE_BUTTON = -2;        // an answer by a click on the toolbar's more button
static bool stdin_session = false;     // lines come from standard input
static bool more_unanswered = false;   // a pause found no answer: said at the next line wait
// Lines of standard input that a window read and left for the Command window: read first.
static std::deque<std::string> kept_lines;
void (*on_end_of_input)() = nullptr;

static void release() {
    more_answers.clear();
    kept_lines.clear();
}
static const resetter reset_here({stdin_session, more_unanswered}, release);

// A refusal: the text at error level, code 198.
static int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }

static void say(const std::string& line) {
    spout21(line.c_str());
    newline();
}

// ---- the session's idle source ---------------------------------------------------------------

// One line of standard input without its line end (a line left for the Command window
// first); false at the end of input.
static bool read_line(std::string& line) {
    line.clear();
    if (!kept_lines.empty()) {
        line = std::move(kept_lines.front());
        kept_lines.pop_front();
        return true;
    }
    // A termination signal that came before the read ends the session as one during it does.
    termexit();
    for (;;) {
        char c;
        ssize_t r = ::read(0, &c, 1);
        if (r == 1) {
            if (c == '\n') return true;
            // A NUL is dropped, as the terminal program drops it: typed into the key ring it
            // would end the line there, and the command would run without the rest.
            if (c != 0) line += c;
            continue;
        }
        if (r < 0 && errno == EINTR) {
            termexit();  // a termination signal ends the session in order
            continue;
        }
        return !line.empty();
    }
}

static bool idle() {
    // A key or a press of the more button already answers the wait.
    if (!hardwait || keys_waiting() || morebtnpush) return false;
    if (dorir_waiting) {
        // A pause that Break already ends takes no answer: a key typed for it would stay in the
        // key ring and begin the next line.
        if (stopflag) return false;
        int k = 'q';
        if (more_answers.empty()) {
            // Said once the pause is over, so that it neither breaks into the paused output
            // nor pauses again itself.
            more_unanswered = true;
        } else {
            k = more_answers.front();
            more_answers.pop_front();
        }
        if (k == MORE_BUTTON) {
            // A button that is off answers nothing: the next pass finds no answer.
            if (MainToolbarController* t = toolbar_controller()) {
                winsys::Rect r = t->shownButtonRect(11);
                winsys::MouseEvent m;
                m.x = r.x + r.w / 2, m.y = r.y + r.h / 2;
                m.kind = winsys::MouseKind::down;
                t->mouse(m);
                m.kind = winsys::MouseKind::up;
                t->mouse(m);
            }
            return true;
        }
        pk(k);
        return true;
    }
    if (more_unanswered) {
        more_unanswered = false;
        say("more: no answer queued");
    }
    if (!stdin_session) return false;
    std::string line;
    if (!read_line(line)) {
        stdin_session = false;
        if (on_end_of_input) on_end_of_input();
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line longer than the command line is refused whole, never typed cut short: the engine
    // gets an empty line and says "input too long" (r(1004)).
    if (static_cast<long>(line.size()) > conslen - 1) {
        linetoolong = 1;
        line.clear();
    }
    pktype(line.c_str());
    pk(13);
    return true;
}

bool headless_next_line(std::string& line) {
    // The end of input is left for the session's idle source to find again.
    if (!stdin_session || !read_line(line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

modalline modal_line_kind(const std::string& line) {
    const size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '*' || line.compare(b, 2, "//") == 0) return modalline::nothing;
    return line.compare(b, 9, "_headless") == 0 ? modalline::word : modalline::command;
}

void headless_keep_line(const std::string& line) { kept_lines.push_front(line); }

// Until the Viewer has windows, a file opened in it is named in the results.
static void view_in_results(const char* quoted_path) { say(std::string("viewer: view ") + quoted_path); }

void headless_session(bool from_stdin) {
    stdin_session = from_stdin;
    if (!open_in_viewer) open_in_viewer = view_in_results;
    if (HeadlessApp* a = winsys::headless_app()) {
        a->idle = idle;
        a->print = [](const std::string& l) {
            keep lev(c_outlev, u8{LEV_ERROR});
            say(l);
        };
    }
}

// ---- the words -------------------------------------------------------------------------------

std::string rest_of_line() {
    const char* p = wheretok();
    if (!p) return "";
    if (*p == ' ') p++;
    std::string s = p;
    settok("");
    return s;
}

bool next_text(std::string* out) {
    const char* p = wheretok();
    if (!p) return false;
    while (*p == ' ') p++;
    if (!*p) return false;
    const char *s, *e, *r;
    if ((p[0] == '"' || (p[0] == '`' && p[1] == '"')) && parse_quoted_string(p, &s, &e, &r) == 0) {
        *out = std::string(s, e);
        settok(r);
        return true;
    }
    const char* q = p;
    while (*q && *q != ' ') q++;
    *out = std::string(p, q);
    settok(q);
    return true;
}

static CommandView* need_view() { return command_view(); }

static int hl_type() {
    CommandView* v = need_view();
    if (!v) return fail("_headless: no Command window");
    auto* tv = static_cast<winsys::HlTextView*>(v->view());
    tv->typeText(rest_of_line());
    return 0;
}

struct keynamedf {
    const char* name;
    Key key;
    char32_t ch;
};
static const keynamedf keynames[] = {
    {"return", Key::ret, 0},  {"tab", Key::tab, 0},     {"backtab", Key::backtab, 0}, {"escape", Key::escape, 0},
    {"pgup", Key::pgup, 0},   {"pgdn", Key::pgdn, 0},   {"ctrl-b", Key::none, 2},    {"ctrl-r", Key::none, 18},
    {"up", Key::up, 0},       {"down", Key::down, 0},   {"home", Key::home, 0},      {"end", Key::end, 0},
    {"cmd-up", Key::up, 0},   {"cmd-down", Key::down, 0}, {"backspace", Key::backspace, 0},
    {"ctrl-+", Key::none, U'+'}, {"ctrl--", Key::none, U'-'},
};

static bool keyevent_of(const std::string& name, KeyEvent* k) {
    *k = KeyEvent{};
    for (const keynamedf& n : keynames)
        if (name == n.name) {
            k->key = n.key;
            k->ch = n.ch;
            if (name.starts_with("cmd-")) k->mods = winsys::MOD_CMD;
            if (name == "ctrl-+" || name == "ctrl--") k->mods = winsys::MOD_CTRL;
            return true;
        }
    if (name.size() >= 2 && name[0] == 'f') {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 10 && name == "f" + std::to_string(n)) {
            k->key = static_cast<Key>(static_cast<int>(Key::f1) + n - 1);
            return true;
        }
    }
    return false;
}

static int hl_key() {
    CommandView* v = need_view();
    if (!v) return fail("_headless: no Command window");
    auto* tv = static_cast<winsys::HlTextView*>(v->view());
    std::vector<KeyEvent> keys;
    for (std::string w; next_text(&w);) {
        KeyEvent k;
        if (!keyevent_of(w, &k)) return fail("_headless: unknown key " + w);
        keys.push_back(k);
    }
    if (keys.empty()) return fail("_headless: key name required");
    // Typed anywhere, keys go to the Command window (unless a modal editor runs); the Results
    // window, when it is key, scrolls by the navigation keys first.
    if (is_dorir_modal()) return 0;
    for (const KeyEvent& k : keys) {
        ResultsWindowController* rc = results_controller();
        winsys::App* a = winsys::app();
        if (rc && a && rc->window() && a->keyWindow() == rc->window() && rc->view()->handleNavigationKey(k)) continue;
        tv->typeKey(k);
    }
    return 0;
}

static winsys::Window* window_named(const std::string& title) {
    winsys::App* a = winsys::app();
    return a ? a->findWindow(title) : nullptr;
}

static int hl_focus() {
    std::string w = gettok(prsestd);
    if (w != "results" && w != "command") return fail("_headless: focus results or command");
    winsys::Window* win = nullptr;
    if (w == "results" && results_controller()) win = results_controller()->window();
    if (w == "command" && command_controller()) win = command_controller()->window();
    if (!win) return fail("_headless: no such window");
    winsys::app()->makeKeyAndFront(win);
    return 0;
}

static std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

static int hl_show() {
    std::string w = gettok(prsestd);
    if (w == "command") {
        CommandView* v = need_view();
        if (!v) return fail("_headless: no Command window");
        say("cmd: |" + v->view()->text() + "| roc=" + std::to_string(v->roc()));
        return 0;
    }
    if (w == "cmdfont") {
        CommandView* v = need_view();
        if (!v) return fail("_headless: no Command window");
        say("cmdfont: " + v->view()->fontFamily() + " " + num(v->view()->fontPoints()));
        return 0;
    }
    if (w == "windows") {
        winsys::App* a = winsys::app();
        for (winsys::Window* win : a->windows()) {
            // The resize overlay is no window of the user's (it is listed nowhere).
            if (win == status_window()) continue;
            Rect r = from_layer(win->frame());
            std::string line = "window: " + win->title() + " " + num(r.x) + " " + num(r.y) + " " + num(r.w) + " " +
                               num(r.h) + (win->visible() ? " visible" : " hidden");
            if (a->keyWindow() == win) line += " key";
            if (a->mainWindow() == win) line += " main";
            if (win->edited()) line += " edited";
            if (win->isSheet()) line += win->sheetParent() ? " sheet on " + win->sheetParent()->title() : " sheet";
            say(line);
        }
        return 0;
    }
    if (w == "attention") {
        winsys::HeadlessApp* a = winsys::headless_app();
        if (!a) return fail("_headless: no headless application");
        say("attention: requests " + std::to_string(a->attention_requests) + (a->attention ? " on" : " off") +
            " beeps " + std::to_string(a->beeps) + (bInBackground ? " background" : " active"));
        return 0;
    }
    return fail("_headless: show command, cmdfont, windows or attention");
}

// background on|off: the application goes to the background, or becomes active again.
static int hl_background() {
    std::string w = gettok(prsestd);
    if (w != "on" && w != "off") return fail("_headless: background on|off");
    winsys::App* a = winsys::app();
    if (a && a->activeChanged) a->activeChanged(w == "off");
    return 0;
}

static int hl_more() {
    std::vector<int> keys;
    for (std::string w; next_text(&w);) {
        if (w == "space")
            keys.push_back(' ');
        else if (w == "return")
            keys.push_back(13);
        else if (w == "button")
            keys.push_back(MORE_BUTTON);
        else if (w.size() == 1)
            keys.push_back(static_cast<unsigned char>(w[0]));
        else
            return fail("_headless: unknown key " + w);
    }
    if (keys.empty()) return fail("_headless: key required");
    more_answers.insert(more_answers.end(), keys.begin(), keys.end());
    return 0;
}

static int hl_break() {
    if (std::strcmp(gettok(prsestd), "after") != 0) return fail("_headless: break after N");
    int n = std::atoi(gettok(prsestd));
    if (n < 1) return fail("_headless: break after N, N at least 1");
    break_after_pumps = n;
    return 0;
}

// A file name: a quoted string or a word.
static std::string path_arg();

static int hl_open() {
    std::string p = path_arg();
    if (p.empty()) return fail("_headless: open PATH");
    open_file(p);
    return 0;
}

static int hl_quit() {
    quit_dorir();
    return 0;
}

static int hl_close() {
    std::string t = path_arg();
    winsys::Window* w = window_named(t);
    if (!w) return fail("_headless: no window " + t);
    w->closeBox();
    return 0;
}

static int hl_move() {
    std::string t = path_arg();
    winsys::Window* w = window_named(t);
    if (!w) return fail("_headless: no window " + t);
    double v[4];
    for (double& x : v) {
        char* end = nullptr;
        std::string tok = gettok(prsestd);
        x = std::strtod(tok.c_str(), &end);
        if (tok.empty() || *end) return fail("_headless: move TITLE X Y W H");
    }
    w->setFrame(to_layer({v[0], v[1], v[2], v[3]}));
    return 0;
}

static int hl_wait() {
    int ms = std::atoi(gettok(prsestd));
    winsys::App* a = winsys::app();
    if (!a || ms < 0) return fail("_headless: wait MS");
    long long until = a->nowMs() + ms;
    while (a->nowMs() < until) a->pumpOnce(static_cast<int>(std::min<long long>(10, until - a->nowMs())));
    return 0;
}

static std::string path_arg() {
    std::string p;
    return next_text(&p) ? p : "";
}

static int hl_bigalert() {
    std::string k;
    char* end = nullptr;
    if (!next_text(&k)) return fail("_headless: bigalert KIND T1 [T2 [T3 [T4]]]");
    long kind = std::strtol(k.c_str(), &end, 10);
    if (*end) return fail("_headless: bigalert KIND T1 [T2 [T3 [T4]]]");
    std::string t[4];
    int n = 0;
    while (n < 4 && next_text(&t[n])) n++;
    int r = bigalert(static_cast<int>(kind), n > 0 ? t[0].c_str() : nullptr, n > 1 ? t[1].c_str() : nullptr,
                     n > 2 ? t[2].c_str() : nullptr, n > 3 ? t[3].c_str() : nullptr);
    retval_clear();
    return retval_set_scalar("answer", r);
}

static int hl_pref() {
    // A section whose name holds a blank is written in double quotes.
    std::string sec = gettok(prsestd);
    if (sec[0] == '"') sec.erase(0, 1);
    std::string key = gettok(prsestd);
    if (sec.empty() || key.empty()) return fail("_headless: pref SECTION KEY [= TEXT]");
    if (*peektok_chr() == '=') {
        gettok(prsestd);
        std::string text = rest_of_line();
        if (prefsave(prefH, sec.c_str(), key.c_str(), text.c_str())) return fail("_headless: pref not saved");
    }
    char b[PREF_TEXT_MAX + 1];
    prefget(prefH, sec.c_str(), key.c_str(), "", b, sizeof b);
    say("|" + std::string(b) + "|");
    return 0;
}

static int hl_prefs() {
    std::string w = gettok(prsestd);
    int r;
    if (w == "read") {
        gprefs_read();
        for (WindowController* c : WindowController::all()) c->readPreferences();
        reset_windows_using_defaults(false);
        r = 0;
    } else if (w == "save") {
        gprefs_save();
        r = write_prefs();
    } else if (w == "defaults") {
        restore_defaults();
        r = 0;
    } else if (w == "saveset" || w == "loadset") {
        std::string name = path_arg();
        r = w == "saveset" ? save_prefs(nullptr, name.c_str()) : load_prefs(name.c_str());
    } else {
        return fail("_headless: prefs read, save, defaults, saveset NAME or loadset NAME");
    }
    say("prefs: " + std::to_string(r));
    return 0;
}

struct hlworddf {
    const char* word;  // compared exactly
    int (*run)();      // reads the rest of the line; its code
};

static const hlworddf words[] = {
    {"type", hl_type},       {"key", hl_key},     {"focus", hl_focus}, {"show", hl_show},
    {"more", hl_more},   {"break", hl_break}, {"open", hl_open},
    {"quit", hl_quit},       {"close", hl_close}, {"move", hl_move},   {"wait", hl_wait},
    {"bigalert", hl_bigalert}, {"pref", hl_pref}, {"prefs", hl_prefs},
    {"graph", headless_graph_word}, {"background", hl_background},
};

int (*headless_dialog_words)(const char* word, int* rc) = nullptr;

void install_hlwords() { winsys::headless_words = headless_word; }

// Filled when the program is loaded (not reset).
static std::vector<int (*)(const char*, int*)>& extra_words() {
    static std::vector<int (*)(const char*, int*)> v;
    return v;
}
void register_headless_words(int (*fn)(const char* word, int* rc)) { extra_words().push_back(fn); }

int headless_word(const char* word, int* rc) {
    if (headless_dialog_words && headless_dialog_words(word, rc)) return 1;
    for (auto fn : extra_words())
        if (fn(word, rc)) return 1;
    for (const hlworddf& h : words)
        if (std::strcmp(word, h.word) == 0) {
            *rc = h.run();
            return 1;
        }
    return 0;
}

}  // namespace dorir::shell
