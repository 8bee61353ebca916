// The window command and its kin, which exist only in DorirWX: window stopbox (message
// boxes), window fopen and fsave (file panels), window menu (wmenucmd.cpp), window manage and
// subwin (closing, bringing forward, printing and renaming windows, preference sets), window
// push (a line into the history without running it), and the built-in dialog words
// (about_dlg, do_dlg ...). Each reads the rest of the line with the engine's tokenizer.
#include "shell/windowcmds.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/varchange.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/wxhooks.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "winsys/shellui.h"

namespace dorir::shell {

// The windows hidden by window manage minimize, shown again by restore.
static std::vector<winsys::Window*> minimized;
static const resetter reset_here({minimized});

// The next token with its opening double quote dropped, cut to n characters.
static std::string text_arg(size_t n) {
    const char* t = gettok(prsestd);
    std::string s = t[0] == '"' ? t + 1 : t;
    if (s.size() > n) s.resize(n);
    return s;
}

// 101 for a word left on the line ("WORD not allowed"), else 0.
static int no_more_words() {
    const char* t = gettok(prsestd);
    return t[0] ? notalow(t) : 0;
}

// ---- window stopbox ------------------------------------------------------------------------------

int stopbox_wrk(bool fromcommand) {
    if (nokbrd) return error(RC_BATCH_NOTE);
    std::string kind = gettok(prsestd);
    if (kind.empty()) return fromcommand ? error(RC_SYNTAX) : RC_SYNTAX;
    struct kinddf {
        const char* word;
        int min;
        int alert;
    };
    // Tested in this order; "a" alone is too short for abort and again.
    static const kinddf kinds[] = {
        {"note", 1, 1}, {"cont", 1, 1}, {"rusure", 1, 3}, {"abort", 2, 4}, {"stop", 2, 0}, {"again", 2, 3},
    };
    const kinddf* k = nullptr;
    for (const kinddf& x : kinds)
        if (!k && cmdcmp(kind.c_str(), x.word, x.min)) k = &x;
    if (!k) return fromcommand ? notalow(kind.c_str()) : RC_NOTALLOWED;
    std::string texts[4];
    for (std::string& t : texts) {
        t = text_arg(TOKEN_MAX);
        if (t.size() >= 502) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21("Warning: Message text exceeded maximum length\n");
            t.resize(501);
        }
    }
    return bigalert(k->alert, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str());
}

// ---- window fopen / fsave ------------------------------------------------------------------------

// A filter "desc|pattern|desc|pattern..." as (description, pattern) pairs.
static std::vector<std::pair<std::string, std::string>> filter_pairs(const std::string& filter) {
    std::vector<std::string> parts;
    size_t a = 0;
    for (;;) {
        size_t b = filter.find('|', a);
        parts.push_back(filter.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    std::vector<std::pair<std::string, std::string>> v;
    for (size_t i = 0; i < parts.size(); i += 2) v.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : ""});
    return v;
}

int wfopen(bool save) {
    std::string mac = gettok(prsestd);
    if (mac.empty()) return error(RC_SYNTAX);
    if (mac[0] == '"') mac.erase(0, 1);
    if (mac.size() > 32 || chkname(mac.c_str(), 1)) return mac.size() > 32 ? error2(NAME_INVALID, mac.c_str()) : RC_SYNTAX;
    std::string title = text_arg(498);
    if (title.empty()) return error(RC_SYNTAX);
    std::string filter = text_arg(TOKEN_MAX);
    if (filter.empty()) return error(RC_SYNTAX);
    for (char& c : filter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text_arg(32);   // the extension: read, not used
    if (int rc = no_more_words()) return rc;
    // A batch job has nobody to answer a panel.
    if (nokbrd) return error(RC_BATCH_NOTE);
    const char* cur = macptr(mac.c_str());
    std::string suggested = cur ? cur : "";

    winsys::PanelSpec spec;
    spec.title = title;
    spec.save = save;
    if (!save) {
        for (const auto& [desc, pattern] : filter_pairs(filter))
            if (pattern.size() >= 2) spec.types.push_back(pattern.substr(2));
    } else {
        size_t slash = suggested.find_last_of('/');
        spec.directory = slash == std::string::npos ? "" : suggested.substr(0, slash);
        spec.name = slash == std::string::npos ? suggested : suggested.substr(slash + 1);
        for (const auto& [desc, pattern] : filter_pairs(filter))
            if (!desc.empty() && pattern.size() >= 2) spec.filters.push_back({desc, pattern.substr(2)});
    }
    winsys::PanelAnswer ans = winsys::run_panel(spec);
    if (!ans.ok || ans.paths.empty()) {
        macresave(mac.c_str(), "");
        return RC_FILENOTFOUND;
    }
    if (int rc = macresave(mac.c_str(), ans.paths[0].c_str())) return error(rc);
    return 0;
}

// ---- the built-in dialog words -------------------------------------------------------------------

int dbcmd(const char* word) {
    if (nokbrd) return error(RC_BATCH_NOTE);
    if (*peektok_chr()) return error(RC_SYNTAX);
    return dbcmd_wrk(word);
}

// ---- window manage / subwin ------------------------------------------------------------------------

static bool is(const std::string& w, const char* word, int min = 0) {
    return cmdcmp(w.c_str(), word, min ? min : static_cast<int>(std::strlen(word)));
}

// close viewer, forward viewer: the viewer windows carry these out when they are there.
static int close_or_forward_named(int (*fn)(const std::string&)) {
    std::string name = text_arg(TOKEN_MAX);
    if (int rc = no_more_words()) return rc;
    return fn ? fn(name) : 0;
}

// close graph [NAME]: the named graph's window, the front one without a name, all for "_all".
static int subwin_close_graph() {
    std::string name = text_arg(TOKEN_MAX);
    if (int rc = no_more_words()) return rc;
    gi_closegraph(name.c_str());
    return 0;
}

static int subwin_rename_graph() {
    std::string a = text_arg(TOKEN_MAX);
    if (a.empty()) return required("current graph name");
    std::string b = text_arg(TOKEN_MAX);
    if (b.empty()) return required("new graph name");
    if (int rc = no_more_words()) return rc;
    gi_renamegraph(a.c_str(), b.c_str());
    return 0;
}

// forward graph [NAME]: the named graph's window, or the front one, to the front.
static int subwin_forward_graph() {
    std::string name = text_arg(TOKEN_MAX);
    if (int rc = no_more_words()) return rc;
    gi_focus(name.empty() ? topgi() : gifromname(name.c_str()));
    return 0;
}

// A preference set's name must be one plain file name in the preference folder.
static int prefs_name(std::string* name) {
    // Blanks and quotes alone end the name, so that a path is seen whole.
    const char* t = gettok(" \"`");
    *name = t[0] == '"' ? t + 1 : t;
    if (name->size() > 34) name->resize(34);
    if (name->empty()) return RC_SYNTAX;
    if (int rc = no_more_words()) return rc;
    if (name->find('/') != std::string::npos || name->find('\\') != std::string::npos || (*name)[0] == '.')
        return error2(NAME_INVALID, name->c_str());
    return 0;
}

static int subwin_save_prefs() {
    std::string name;
    if (int rc = prefs_name(&name)) return rc;
    if (save_prefs(nullptr, name.c_str())) return fierr(RC_WRITEERR, name.c_str());
    return 0;
}

static int subwin_load_prefs() {
    std::string name;
    if (int rc = prefs_name(&name)) return rc;
    if (load_prefs(name.c_str())) return fierr(RC_FILENOTFOUND, name.c_str());
    return 0;
}

// Closes a window of the shell as its close box does, when nothing follows the word.
static int close_window(WindowController* c) {
    if (int rc = no_more_words()) return rc;
    if (c) c->performClose();
    return 0;
}

static int forward_window(WindowController* c) {
    if (int rc = no_more_words()) return rc;
    if (c) c->showWindow(true);
    return 0;
}


int subwin() {
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(RC_SYNTAX);
    if (is(sub, "close")) {
        std::string w = gettok(prsestd);
        if (w.empty()) return error(RC_SYNTAX);
        if (w == "graph") return subwin_close_graph();
        if (w == "log" || w == "help" || w == "viewer") return close_or_forward_named(windowactions.close_viewer);
        if (w == "review") return close_window(review_controller());
        if (w == "variables") return close_window(variables_controller());
        if (w == "doeditor") {
            if (int rc = no_more_words()) return rc;
            if (windowactions.close_doeditor) windowactions.close_doeditor();
            return 0;
        }
        return notalow(w.c_str());
    }
    if (is(sub, "rename")) {
        std::string w = gettok(prsestd);
        if (w.empty()) return error(RC_SYNTAX);
        if (w == "graph") return subwin_rename_graph();
        return notalow(w.c_str());
    }
    if (is(sub, "forward", 7)) {
        std::string w = gettok(prsestd);
        if (w.empty()) return error(RC_SYNTAX);
        if (is(w, "results", 7)) {
            if (int rc = no_more_words()) return rc;
            if (ResultsWindowController* r = results_controller()) r->showWindow(true);
            return 0;
        }
        if (w == "graph") return subwin_forward_graph();
        if (is(w, "command", 7)) {
            if (int rc = no_more_words()) return rc;
            show_command_window(1);
            return 0;
        }
        if (is(w, "review", 6)) return forward_window(review_controller());
        if (is(w, "variables", 8)) return forward_window(variables_controller());
        if (w == "log" || w == "help" || w == "viewer") return close_or_forward_named(windowactions.forward_viewer);
        if (is(w, "doeditor", 8)) {
            if (int rc = no_more_words()) return rc;
            if (windowactions.forward_doeditor) windowactions.forward_doeditor();
            return 0;
        }
        return notalow(w.c_str());
    }
    if (is(sub, "minimize", 8)) {
        if (int rc = no_more_words()) return rc;
        if (winsys::App* a = winsys::app())
            for (winsys::Window* w : a->windows())
                if (w->visible()) {
                    minimized.push_back(w);
                    w->hide();
                }
        GraphWindowController::setApplicationHidden(true);
        return 0;
    }
    if (is(sub, "restore", 7)) {
        if (int rc = no_more_words()) return rc;
        if (winsys::App* a = winsys::app())
            for (winsys::Window* w : minimized)
                if (std::find(a->windows().begin(), a->windows().end(), w) != a->windows().end()) w->show();
        minimized.clear();
        GraphWindowController::setApplicationHidden(false);
        GraphWindowController::showHiddenGraphs();
        return 0;
    }
    if (sub == "maintitle") {
        settok("");
        return 0;
    }
    if (is(sub, "update", 6)) {
        std::string w = gettok(prsestd);
        if (w.empty()) return error(RC_SYNTAX);
        if (!is(w, "variable", 8)) return notalow(w.c_str());
        VariablesWindowController* c = variables_controller();
        if (c && c->window() && c->window()->visible()) {
            keep nd(newdata);
            repaint_variable(1);
        }
        return 0;
    }
    if (is(sub, "prefs", 5)) {
        std::string w = gettok(prsestd);
        if (w.empty()) return error(RC_SYNTAX);
        if (is(w, "load", 4)) return subwin_load_prefs();
        if (is(w, "save", 4)) return subwin_save_prefs();
        if (is(w, "default", 7)) {
            restore_defaults();
            return 0;
        }
        return notalow(w.c_str());
    }
    if (is(sub, "print", 5)) {
        std::string w = gettok(prsestd);
        if (w.empty()) return error(RC_SYNTAX);
        bool ok = is(w, "graph", 5) || is(w, "viewer", 4) || is(w, "results", 4) || (w == "log" && vernum <= 600);
        if (!ok) return notalow(w.c_str());
        if (windowactions.print) windowactions.print(w);
        return 0;
    }
    return notalow(sub.c_str());
}

// ---- window ------------------------------------------------------------------------------------

int window_cmd() {
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(RC_SYNTAX);
    if (is(sub, "stopbox", 4)) return stopbox_wrk(true);
    if (is(sub, "fopen", 2)) return wfopen(false);
    if (is(sub, "fsave", 2)) return wfopen(true);
    if (is(sub, "menu", 1)) return stcreatemenu();
    if (is(sub, "manage", 3)) return subwin();
    if (is(sub, "push", 4)) return kv_push();
    return notalow(sub.c_str());
}

}  // namespace dorir::shell

namespace dorir {

// The window words reach the dispatcher through the kernel's wxhooks: DorirWX installs them with
// its shell.
void install_windowcmds() {
    wxhooks.window_cmd = shell::window_cmd;
    wxhooks.wmenu = shell::stcreatemenu;
    wxhooks.subwin = shell::subwin;
    wxhooks.dbcmd = shell::dbcmd;
}

}  // namespace dorir
