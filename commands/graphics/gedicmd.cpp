// The graph-editor command `_gedi` and its macro function ": _gedi" (the command lines the
// graph window sends to the graph's class object are engine/dialog/gedisend.cpp). Without graph
// windows (dorir-wx) `_gedi` does nothing and returns 0 and ": _gedi" is empty.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsapi.h"
#include "engine/data/checks.h"
#include "engine/dialog/dlgseam.h"
#include "engine/dialog/dlgtable.h"
#include "engine/dialog/gedisend.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gwin.h"
#include "engine/graphics/gdisvc.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/macro.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/prefs.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Nothing here resets: the hooks installed at start-up stay.
const resetter reset_here({});

// The program has graph windows (the front end filled the window hooks).
bool front_end() { return gwinhooks.setup != nullptr; }

// Closing rule B: the rest of the line through the parser with everything disallowed.
int ruleB() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_NOTALLOWED}, &line);
}

// The leading digits of a word (held below a billion; none: 0).
long leading_digits(const char* t) {
    // Reading stops at the first other character: "12ab" gives 12 and "abc" gives 0. The cap in
    // the loop keeps a long row of digits at 1000000000, which the callers with a range test then
    // refuse.
    long v = 0;
    for (; *t >= '0' && *t <= '9'; t++) v = std::min(v * 10 + (*t - '0'), 1000000000L);
    return v;
}

// A token with one leading double quote skipped.
std::string unq(const char* t) { return t[0] == '"' ? t + 1 : t; }

// A word of a selection report: one leading double quote skipped and a double quote at the
// token's own last position removed.
std::string quoted_word() {
    // The leading quote goes first, so a token of two quotes becomes empty, and a lone quote is
    // empty before the last character is looked at.
    std::string w = unq(gettok(prsestd));
    if (!w.empty() && w.back() == '"') w.pop_back();
    return w;
}

// A number (missing allowed): 0, or 1 when the token is not a number.
int getnum(double* x) {
    const char* t = gettok(prsenum);
    // A missing value is an ordinary result here and reaches the caller in *x.
    if (!*t || cnvstoz(t, x, 1)) return 1;
    return 0;
}

// An integer: 0, or 198.
int getint(int* v) {
    const char* t = gettok(prsenum);
    // The conversion is tried only on a token that passed as an integer, and its own failure is a
    // syntax error as well.
    if (!*t || chkifint(t) || cnvstoi(t, v)) return RC_SYNTAX;
    return 0;
}

// A number reported as a flag: its integer part nonzero.
int flagof(double x) { return std::trunc(x) != 0 ? 1 : 0; }

// The object name of the browser, menu and dialog subcommands: "." or an object the class
// system knows; "" (refused) otherwise.
std::string prs_objname() {
    // The name is a copy, so after a refusal the global token still holds the word just read;
    // callers pass it to notalow for the message.
    std::string n = unq(gettok(prseclsvar));
    if (n.empty()) return "";
    // The single dot is accepted without a lookup; other names must have a key in the class
    // system.
    if (n == ".") return n;
    return cls_keyofnm(n.c_str()) != nullkey ? n : "";
}

// A graph that has a window, named by the current graph name.
ginfodf* current_graph() {
    const char* name = get_current_gname();
    if (!*name) return nullptr;
    ginfodf* gi = gifromname(name);
    // A graph in memory without a controller is treated like no graph, so the subcommands that
    // follow can rely on gi->controller.
    return gi && gi->controller ? gi : nullptr;
}

int do_flag(u8* field) {
    const char* t = gettok(prsenum);
    double x;
    // Missing values are accepted as numbers. Through flagof the fraction is dropped: 0.5 stores
    // 0, while 2 and -1 store 1.
    if (!*t || cnvstoz(t, &x, 1)) return notalow(t);
    *field = static_cast<u8>(flagof(x));
    return ruleB();
}

int do_undoredo(ginfodf* gi, bool undo) {
    double x;
    std::string t = gettok(prsenum);
    if (t.empty() || cnvstoz(t.c_str(), &x, 1)) return notalow(t.c_str());
    std::string d = gettok(prsestd);
    // The description may come with quotes at either end. Both tests check for an empty string
    // first, because a lone quote is gone after the first step.
    if (!d.empty() && d.front() == '"') d.erase(0, 1);
    if (!d.empty() && d.back() == '"') d.pop_back();
    // The line is checked to its end before the hook runs, so a surplus word undoes or redoes
    // nothing.
    if (int rc = ruleB()) return rc;
    void (*h)(ginfodf*, int, const char*) = undo ? gedihooks.undo : gedihooks.redo;
    // A hook that is not installed means there is nothing to do, and the command still succeeds.
    if (h) h(gi, flagof(x), d.c_str());
    return 0;
}

int do_browser(ginfodf* gi) {
    std::string w = gettok(prsestd);
    // The hooks for append, modify, delete and selected are not given the object's name, only the
    // graph. The name therefore has to be stored in b_objname before the hook is called.
    auto setb = [gi](const std::string& o) { copyz(gi->gedi.b_objname, o); };
    if (w == "append") {
        // The order of the arguments differs between the subcommands: append takes the label, then
        // the object, then two integers, while modify takes the object first, then the action and
        // one integer.
        std::string label = unq(gettok(prseclsvar));
        std::string o = prs_objname();
        if (o.empty()) return notalow(token);
        int hide, lock;
        if (getint(&hide) || getint(&lock)) return RC_SYNTAX;
        // The name is stored after the integers have passed, so a syntax error leaves the earlier
        // b_objname in place.
        setb(o);
        if (gedihooks.browser_append) gedihooks.browser_append(gi, label.c_str(), hide, lock);
        return 0;
    }
    if (w == "modify") {
        std::string o = prs_objname();
        if (o.empty()) return notalow(token);
        std::string action = unq(gettok(prseclsvar));
        int v;
        if (getint(&v)) return RC_SYNTAX;
        setb(o);
        if (gedihooks.browser_modify) gedihooks.browser_modify(gi, action.c_str(), v);
        return 0;
    }
    if (w == "delete" || w == "selected" || w == "altsel") {
        std::string o = prs_objname();
        if (o.empty()) return notalow(token);
        // altsel has its name checked and then ends: neither b_objname nor a hook is touched.
        if (w == "altsel") return 0;
        setb(o);
        void (*h)(ginfodf*) = w == "delete" ? gedihooks.browser_delete : gedihooks.browser_selected;
        if (h) h(gi);
        return 0;
    }
    if (w == "refresh") {
        if (gedihooks.browser_refresh) gedihooks.browser_refresh(gi);
        return 0;
    }
    if (w == "reinit") {
        if (gedihooks.browser_reinit) gedihooks.browser_reinit(gi);
        return 0;
    }
    return RC_UNRECOGNIZED;
}

int do_rightmenu(ginfodf* gi) {
    std::string w = gettok(prsestd);
    if (w == "clear") {
        if (gedihooks.rightmenu_clear) gedihooks.rightmenu_clear(gi);
        return 0;
    }
    if (w == "add") {
        int pos;
        // Positions count from 1 on the command line and from 0 in the hook: 1 is passed on as 0.
        if (getint(&pos)) return RC_SYNTAX;
        std::string label = unq(gettok(prseclsvar));
        std::string action = unq(gettok(prseclsvar));
        std::string astr = unq(gettok(prseclsvar));
        if (gedihooks.rightmenu_add)
            gedihooks.rightmenu_add(gi, pos - 1, label.c_str(), action.c_str(), astr.c_str());
        return 0;
    }
    if (w == "show") {
        if (gedihooks.rightmenu_show) gedihooks.rightmenu_show(gi);
        return 0;
    }
    return RC_UNRECOGNIZED;
}

int do_showdialog(ginfodf* gi) {
    // The dialog name is cut to 32 characters without a message.
    std::string dlg = std::string(gettok(prsestd)).substr(0, 32);
    std::string o = prs_objname();
    if (o.empty()) return notalow(token);
    // The argument text starts with the object name, and the remaining words follow with one blank
    // between them.
    std::string text = o;
    for (;;) {
        const char* t = gettok(prsestd);
        if (!*t) break;
        std::string w = unq(t);
        // The 1 stands for the blank. The first word that would take the text past 5400 characters
        // is dropped together with the rest of the line, and the dialog still opens.
        if (text.size() + w.size() + 1 > 5400) break;
        text += " " + w;
    }
    return dialog_cr_and_run(dlg, "", 0, text.c_str(), gi->controller, 1);
}

// The three words of pref and the two of prefclear; false when one is too long.
bool pref_words(std::string* section, std::string* key, std::string* value) {
    // The tokens are read in the order section, key, value. With a null value pointer, as for
    // prefclear, no third word is read.
    std::string s = unq(gettok(prseclsvar));
    *key = unq(gettok(prseclsvar));
    if (value) *value = unq(gettok(prseclsvar));
    *section = s.empty() ? "" : "gedi_" + s;
    // The section is measured with its "gedi_" prefix, so the word typed may have up to 91
    // characters and the key up to 96.
    if (section->size() > 96 || key->size() > 96) return false;
    return !value || value->size() <= 498;
}

int do_pref(bool clear) {
    std::string section, key, value;
    // A word that is too long ends the command with 1 before any preference is written or removed.
    if (!pref_words(&section, &key, clear ? nullptr : &value)) return 1;
    if (!clear) {
        prefsave(prefH, section.c_str(), key.c_str(), value.c_str());
        return 0;
    }
    // An absent key is passed as a null pointer and not as an empty string.
    prefdel(prefH, section.c_str(), key.empty() ? nullptr : key.c_str());
    return 0;
}

// ---- the selection reports ----------------------------------------------------------------------

int do_extent(ginfodf* gi) {
    std::string type = quoted_word();
    // An unknown type does not end the report: et is set to 0 and the text of the type is still
    // handed to gediextent.
    if (gedi_objtype2et(type.c_str()) == -1) gi->gedi.et = 0;
    std::string name = quoted_word();
    // An empty name is allowed, but one that is given must be known to the class system.
    if (!name.empty() && cls_keyofnm(name.c_str()) == nullkey) return notalow(token);
    double v[4];
    for (double& x : v)
        if (getnum(&x)) return notalow(token);
    if (int rc = ruleB()) return rc;
    // Reached only after four readable numbers and a clean line end, so a faulty report does not
    // pass on a partial extent.
    gediextent(gi, type.c_str(), name.c_str(), gedi_coord(v[0]), gedi_coord(v[1]), gedi_coord(v[2]), gedi_coord(v[3]));
    return 0;
}

int do_plotextent(ginfodf* gi) {
    int kind, serset, xvar, yvar, xvar2 = 0, yvar2 = 0;
    if (getint(&kind)) return RC_SYNTAX;
    std::string name = quoted_word();
    int et = gedi_objtype2et(name.c_str());
    // An unknown type (-1) and type 0 are both reported as 2.
    if (et == -1 || et == 0) et = 2;
    if (getint(&serset) || getint(&xvar) || getint(&yvar)) return RC_SYNTAX;
    // Kind 1 has a single pair of variables. The second pair is then not read at all and stays 0,
    // so the next tokens are left for the five numbers below.
    if (kind != 1 && (getint(&xvar2) || getint(&yvar2))) return RC_SYNTAX;
    double sc[5];
    for (double& x : sc)
        if (getnum(&x)) return RC_SYNTAX;
    int index = 0;
    // The index is optional: when the line has ended or the token is no integer, it counts as 0.
    if (getint(&index)) index = 0;
    gediplotextent(gi, name.c_str(), et, serset, index, xvar, yvar, xvar2, yvar2, sc[0], sc[1], sc[2], sc[3], sc[4]);
    return 0;
}

int do_mlabelextent(ginfodf* gi) {
    int kind, serset, xvar, yvar, xvar2 = 0, yvar2 = 0;
    if (getint(&kind) || getint(&serset) || getint(&xvar) || getint(&yvar)) return RC_SYNTAX;
    // Kinds 3 and 4 carry a second pair of variables; for other kinds the pair stays 0 and its
    // tokens are not expected.
    if ((kind == 3 || kind == 4) && (getint(&xvar2) || getint(&yvar2))) return RC_SYNTAX;
    double sc[4];
    for (double& x : sc)
        if (getnum(&x)) return RC_SYNTAX;
    double xoff = 0, yoff = 0;
    int index = 0, posdex = 0;
    // The tail depends on the kind. Kinds 1 and 3 end in two offsets and an optional index, and
    // posdex stays 0. Kinds 2 and 4 end in one offset and a required posdex, and yoff and index
    // stay 0. Other kinds have no tail.
    if (kind == 1 || kind == 3) {
        if (getnum(&xoff) || getnum(&yoff)) return RC_SYNTAX;
        if (getint(&index)) index = 0;
    } else if (kind == 2 || kind == 4) {
        if (getnum(&xoff) || getint(&posdex)) return RC_SYNTAX;
    }
    gedimlabelextent(gi, serset, index, xvar, yvar, xvar2, yvar2, sc[0], sc[1], sc[2], sc[3], xoff, yoff, posdex);
    return 0;
}

int do_pointonobject(ginfodf* gi) {
    double x, y;
    if (getnum(&x)) return notalow(token);
    if (getnum(&y)) return notalow(token);
    if (int rc = ruleB()) return rc;
    if (gedihooks.pointonobject) gedihooks.pointonobject(gi, gedi_coord(x), gedi_coord(y));
    return 0;
}

int do_toolbar(ginfodf* gi) {
    std::string whole = unq(gettok(prsestd));
    std::string type = whole;
    gedistatedf& s = gi->gedi;
    // The longer prefix must be tested first, because a word that starts with "key_2_" also starts
    // with "key_". In the other order "key_2_x" would leave "2_x" as its type.
    if (type.starts_with("key_2_")) {
        s.iskey = 0, s.iskey2 = 1;
        type.erase(0, 6);
    } else if (type.starts_with("key_")) {
        s.iskey = 1, s.iskey2 = 0;
        type.erase(0, 4);
    } else {
        s.iskey = s.iskey2 = 0;
    }
    // The type is looked up without its prefix, but the message shows the whole word as it was
    // typed.
    if (gedi_objtype2tbt(type.c_str()) == -1) {
        s.tbt = 0;
        return notalow(whole.c_str());
    }
    // "none" takes no object: the name is passed empty and the index as -1.
    if (type == "none") {
        geditoolbar(gi, "none", "", -1);
        return 0;
    }
    std::string name = unq(gettok(prseclsvar));
    if (name.empty() || cls_keyofnm(name.c_str()) == nullkey) return notalow(name.c_str());
    // The name is checked and stored without the suffix, and the toolbar call gets it with one:
    // for "legend", k_objname holds "legend" and geditoolbar receives "legend.view". This is done
    // for the "key_" prefix, not for "key_2_".
    if (s.iskey) {
        copyz(s.k_objname, name);
        name += ".view";
    }
    const char* t = gettok(prsenum);
    // No index on the line gives -1, which keeps it apart from an index of 0.
    int index = *t ? static_cast<int>(leading_digits(t)) : -1;
    if (int rc = ruleB()) return rc;
    geditoolbar(gi, type.c_str(), name.c_str(), index);
    return 0;
}

// Writes the command line at the echo level even while output is suppressed.
void echo_line() {
    // Both output levels are changed for this function only. The flush comes at the end of the
    // body, while the guards still hold the levels.
    keep th(s_outlev, SHOW_INPUT);
    keep lev(c_outlev, u8{LEV_INPUT});
    spout21(console);
    newline();
    spoutflush();
}

}  // namespace

// The graph-editor command: nothing to edit in dorir-wx, where it returns 0 whatever its
// arguments.
int _gedi() {
    // This comes before the echo and before any token is read, so without graph windows a wrong
    // subcommand also returns 0.
    if (!front_end()) return 0;
    if (ge_level == 2 || ge_level == 4) echo_line();
    std::string w = gettok(prsestd);
    // debug is handled ahead of the graph lookup, so it works when there is no current graph.
    if (w == "debug") {
        const char* t = gettok(prsestd);
        if (!isUnsignedInteger(t) || leading_digits(t) > 4) return notalow(t);
        // The number is taken before ruleB reads further tokens, since t points at the token read
        // last. dragable and mode keep the same order.
        int n = static_cast<int>(leading_digits(t));
        if (int rc = ruleB()) return rc;
        gedidebug(n);
        return 0;
    }
    ginfodf* gi = current_graph();
    // Without a graph window the remaining subcommands end with 0, and an unknown word does so
    // too.
    if (!gi) return 0;
    gedistatedf& s = gi->gedi;
    if (w == "browser") return do_browser(gi);
    if (w == "dragable") {
        const char* t = gettok(prsestd);
        // There is no test for a number here: a word without leading digits, or no word, counts as
        // 0. The values 0 to 3 are accepted.
        long n = leading_digits(t);
        if (n > 3) return notalow(t);
        if (int rc = ruleB()) return rc;
        gedidragable(gi, static_cast<int>(n));
        return 0;
    }
    if (w == "extent") return do_extent(gi);
    if (w == "gridinit" || w == "show") {
        if (int rc = ruleB()) return rc;
        void (*h)(ginfodf*) = w == "show" ? gedihooks.show : gedihooks.gridinit;
        if (h) h(gi);
        return 0;
    }
    if (w == "mode") {
        const char* t = gettok(prsestd);
        // Unlike dragable, mode insists on an unsigned integer, and it must lie between 1 and 6.
        if (!isUnsignedInteger(t)) return notalow(t);
        long n = leading_digits(t);
        if (n < 1 || n > 6) return notalow(t);
        if (int rc = ruleB()) return rc;
        gedimode(gi, static_cast<int>(n));
        return 0;
    }
    if (w == "plotextent") return do_plotextent(gi);
    if (w == "mlabelextent") return do_mlabelextent(gi);
    if (w == "pointonobject") return do_pointonobject(gi);
    if (w == "pref") return do_pref(false);
    if (w == "prefclear") return do_pref(true);
    if (w == "redo") return do_undoredo(gi, false);
    if (w == "rightmenu") return do_rightmenu(gi);
    if (w == "showdialog") return do_showdialog(gi);
    if (w == "starteditor") {
        if (gedihooks.starteditor) gedihooks.starteditor(gi);
        return 0;
    }
    if (w == "stopeditor") {
        // The dirty mark is cleared before the hook runs, so the hook already finds the graph
        // unmarked.
        set_dirty(gi, 0);
        if (gedihooks.stopeditor) gedihooks.stopeditor(gi);
        return 0;
    }
    if (w == "toolbar") return do_toolbar(gi);
    if (w == "cursor") {
        std::string c = gettok(prsestd);
        if (c != "busy" && c != "standard") return RC_UNRECOGNIZED;
        gedicursor(gi, c == "busy");
        return 0;
    }
    // These three words share do_flag and differ in the field they set; "dragging" is kept in the
    // field named dragged.
    if (w == "pending") return do_flag(&s.pending);
    if (w == "dragging") return do_flag(&s.dragged);
    if (w == "recording") return do_flag(&s.recording);
    if (w == "undo") return do_undoredo(gi, true);
    if (w == "xtransform" || w == "ytransform") {
        std::string t = gettok(prsestd);
        if (t != "linear" && t != "log") return notalow(t.c_str());
        if (int rc = ruleB()) return rc;
        // The second argument is true for the x axis and false for y; linear is passed as 1 and
        // log as 2.
        geditransform(gi, w == "xtransform", t == "linear" ? 1 : 2);
        return 0;
    }
    if (w == "dirtychanged") {
        if (gedihooks.dirtychanged) gedihooks.dirtychanged(gi);
        return 0;
    }
    return RC_UNRECOGNIZED;
}

// The graph editor's property item: always empty in dorir-wx, which has no graph editor.
static void _gedi_get_string(const char* item, std::span<char> dst) {
    // The result is emptied first, so the early returns and unknown items below give an empty
    // string.
    copyz(dst, "");
    if (!front_end()) return;
    const char* name = get_current_gname();
    // The controller is not tested here as it is in current_graph, so a graph without a window can
    // answer too.
    ginfodf* gi = *name ? gifromname(name) : nullptr;
    if (!gi) return;
    const gedistatedf& s = gi->gedi;
    std::string it = item ? item : "";
    auto number = [&](int v) { copyz(dst, std::to_string(v)); };
    if (it == "mode") return number(s.mode);
    if (it == "dragable") return number(s.dragable);
    if (it == "dragging") return number(s.dragged);
    // A paused recording is reported as 0, although the recording flag itself is still set.
    if (it == "recording") return number(s.recording && !s.recordingPaused);
    // The item is split with the shared tokenizer, which may be in the middle of a command line.
    // The guard has to stand before settok so that it holds the earlier state. The one-word items
    // above do without it.
    tokguard ts;
    settok(it.c_str());
    std::string w = gettok(prsestd);
    // The result may fill neither more than the caller's buffer nor more than macrolen.
    size_t cap = std::min(dst.size(), static_cast<size_t>(macrolen));
    if (w == "browser") {
        if (std::string(gettok(prsestd)) == "nameof") {
            std::string o = prs_objname();
            if (!o.empty() && gedihooks.browser_nameof) gedihooks.browser_nameof(gi, o.c_str(), dst.first(cap));
        }
    } else if (w == "pref") {
        std::string section = gettok(prsestd);
        std::string key = gettok(prsestd);
        // The same prefix as in pref_words, so that a value saved by the pref subcommand is found
        // again under its short section name.
        if (!section.empty()) section = "gedi_" + section;
        prefget(prefH, section.c_str(), key.c_str(), "", dst.data(), static_cast<int>(cap));
    }
}

// The class system's strings for the current graph name (gdi.h).
void install_gedicmd() {
    macrohooks.gedistring = _gedi_get_string;
    // An unknown path gives a null pointer, which a caller can tell from a string that is empty.
    gdiclshooks.getstr = [](const char* path) -> const char* {
        clskey k = cls_keyofnm(path);
        return k == nullkey ? nullptr : cls_get_str(k);
    };
    // A string is emptied only where the path is known and already holds one; otherwise nothing is
    // set.
    gdiclshooks.clearstr = [](const char* path) {
        clskey k = cls_keyofnm(path);
        if (k != nullkey && cls_get_str(k)) cls_set_str(k, "");
    };
}

}  // namespace dorir
