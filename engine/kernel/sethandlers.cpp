// The set words with a syntax or an effect of their own: paging, line and page size, the
// confidence level, the storage type of new variables, the graph scheme and colour modes, the
// HTTP proxy, trace, Vuro's library list, the output threshold, the debug tolerances, the
// window-system words, the character set and the log type.
#include "engine/base/guards.h"
#include "engine/kernel/sethandlers.h"

#include <climits>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/startup.h"
#include "engine/matrix/sweep.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Carries out the set words that need more than a plain store. A handler typically reads its words
// with the tokenizer, checks them, looks for the permanent option, stores the value in a global
// the engine reads, and hands the value to setpref_nint or setpref_str together with the option's
// flag. The tokenizer moves forward through one shared command line, so words must be read before
// options and the end-of-line check comes last. A return of 0 means success; other values are
// return codes, mostly from helpers that print the message. Some words are recorded without being
// asked, through saveandnote or the proxy helpers.
static int errline(const std::string& text, int rc) {
    levout(3, (text + "\n").c_str());
    return rc;
}

// Saves an always-recorded key of the settings section and prints the note (or the failure).
static int saveandnote(const char* key, int value, const char* note) {
    // The file is written only if the key could be saved first. A failure here does not undo the
    // setting: the callers have already assigned their variable, so it holds for this session and
    // only the record is missing.
    bool ok = prefsavenint(setsection(), key, value) == 0 && write_prefs() == 0;
    if (!ok) return notrecordedmsg(key);
    levoutkdm(1, note);
    return 0;
}

// ---- trace --------------------------------------------------------------------------------

void settrace(int on) {
    dorir_trace_flg = static_cast<u8>(on);
    // Rebases the trace window on the current level and keeps its depth. With l0 = 0, l1 = 32 and
    // dorir_level = 3, l1 becomes 35 and then l0 becomes 3, still 32 apart. l1 must be computed
    // first, because it needs the old l0.
    dorir_trace_l1 = dorir_trace_l1 + dorir_level - dorir_trace_l0;
    dorir_trace_l0 = dorir_level;
}

int set_trace() {
    u8 v;
    if (int rc = onoffwrk(&v, 1)) return rc;
    settrace(v);
    return 0;
}

int set_tracedepth() {
    int n;
    if (int rc = getnumb(&n, nullptr, 1)) return rc;
    if (n > 32000) return errline("-set tracedepth- must be between 1 and 32000", 198);
    // The depth is stored as an end level counted from l0, so the base stays where settrace last
    // put it.
    dorir_trace_l1 = dorir_trace_l0 + n;
    return 0;
}

// Reads one value that may be quoted or left out. For "set tracehilite , word" the comma is put
// back for the option parser and the value is empty. Only a leading quote is stripped, and the
// limit of 498 characters applies after that; on an error *out is left alone.
int setfnvalue(std::string* out) {
    gettok(prsefls);
    std::string t = token;
    if (t == ",") {
        ungettok();
        t.clear();
    }
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    if (t.size() > 498) return error(RC_SYNTAX);
    *out = t;
    return 0;
}

int set_tracehilite() {
    std::string pat;
    if (int rc = setfnvalue(&pat)) return rc;
    // These switches tell parse() what the rest of the line may hold, so they must be set before
    // the call: no variables, no if, no observations, but options are allowed.
    vable = ifable = oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    dorir_trace_word = static_cast<u8>(findopt("word", 4, 0));
    if (int rc = chkopt()) return rc;
    // The pattern is copied only after the options have passed, and is cut to the size of the
    // buffer if longer.
    std::snprintf(dorir_trace_hilite, sizeof dorir_trace_hilite, "%s", pat.c_str());
    return 0;
}

// ---- paging, line size and page size ----------------------------------------------------------

int set_more() {
    // Codes the setting as one number: on is 0, off is 1, and a typed number from 0 to 30000 is
    // taken as it is. Typing 0 or 1 therefore means the same as on or off.
    std::string t = gettok(prsestd);
    int n;
    bool isint = false;
    if (t == "on") {
        n = 0;
    } else if (t == "off") {
        n = 1;
    } else if (!t.empty() && cnvstoi(t.c_str(), &n) == 0) {
        if (int rc = chkrange("more", n, 0, 30000)) return rc;
        isint = true;
    } else {
        return required("on or off");
    }
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    // Only a number above 1 is refused with the permanent option; "set more 1" with it passes,
    // since 1 is simply off.
    if (isint && n > 1 && perm) return errline("old syntax -set more #- may not be combined with permanent option", 198);
    syssetmore(n);
    // The value recorded is moretime as it stands after syssetmore, not n.
    return setpref_nint(perm, "more", moretime);
}

// Serves several set words. The cut to nine characters leaves linesize and pagesize whole but
// turns varlabelpos into varlabelp, which matches neither name and reaches the last branch below.
// After display or log the real word comes next on the line and may be shortened, so "set log l
// 80" sets the line size.
int set_wrk(const char* word) {
    std::string w = std::string(word).substr(0, 9);
    if (w == "display" || w == "log") {
        std::string w2 = gettok(prsestd);
        if (w2.empty()) return error(RC_SYNTAX);
        if (cmdcmp(w2.c_str(), "linesize", 1))
            w = "linesize";
        else if (cmdcmp(w2.c_str(), "pagesize", 1))
            w = "pagesize";
        else if (!dorir_console && cmdcmp(w2.c_str(), "varlabelpos", 6))
            w = "varlabelpos";
        else
            return notalow(w2.c_str());
    }
    int n, n16;
    if (int rc = getnumb(&n, &n16, 1 | 8)) return rc;
    if (w == "linesize") {
        // Versions below 700 accept 10 to 32000, later ones 40 to 255.
        bool old = vernum < 700;
        if (int rc = chkrange("linesize", n, old ? 10 : 40, old ? 32000 : 255)) return rc;
        if (kdm_cur) {
            // The width is read back from llen after the call, so dorir_linewidth follows what the
            // output state really holds.
            kdmset_maxwidth(kdm_cur, n);
            dorir_linewidth = kdm_cur->llen;
        } else {
            // With no current output state the value is held to 40 to 255 here, which matters for
            // the wide range of old versions: 10 becomes 40 and 1000 becomes 255.
            dorir_linewidth = n < 40 ? 40 : (n > 255 ? 255 : n);
        }
    } else if (w == "pagesize") {
        if (int rc = chkrange("pagesize", n, 0, 32000)) return rc;
        if (kdm_cur) kdm_cur->plen = n;
        dorir_pagesize = n;
    } else {
        // Any word that is neither linesize nor pagesize ends up here, so callers must pass only
        // words this function knows.
        if (int rc = chkrange("varlabelpos", n, 8, 32)) return rc;
        vlblpos = n;
    }
    return 0;
}

// ---- confidence level, storage type, scheme and colour modes -----------------------------------

void setlevel(const char* text) {
    double v;
    if (chkcilevel(&v, text, 0)) return;
    dflt_cilevel = v;
    macresave("S_level", text);
}

int set_level() {
    std::string t = gettok(prsenum);
    if (t.empty()) return experr(nullptr, 1, "number", 0);
    if (t.size() > 32) return errline("level too long", 198);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    double v;
    // The level is checked here with the code passed on, because setlevel drops bad text without a
    // return value.
    if (int rc = chkcilevel(&v, t.c_str(), 1)) return rc;
    if (v == dflt_cilevel) return 0;
    setlevel(t.c_str());
    return setpref_str(perm, "cilevel", "level", t.c_str());
}

int set_type() {
    std::string t = gettok(prsestd);
    u8 code = cvtype(t.c_str());
    // A code of 0 means that the word names no type.
    if (!code) return experr(t.c_str(), 1, "'float' or 'double'", 0);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    // From version 800 on, types with codes below ST_FLOAT are refused as the default; under older
    // versions they are still accepted.
    if (vernum >= 800 && code < ST_FLOAT)
        return errline(std::string("-set type- may not be set to ") + exvtype(code) + "; float and double are allowed",
                       198);
    deftype = code;
    return setpref_nint(perm, "type", code);
}

int set_grscheme() {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    // The word becomes part of a file name in the search below, so it must first pass as a name.
    if (int rc = chkname(t.c_str(), 1)) return rc;
    std::string path;
    // Looks for the longer name first: for mono it tries scheme-mono, then mono. The search only
    // proves that the file exists; path is not used afterwards, and the name is stored as typed,
    // without the prefix.
    if (!srchado(("scheme-" + t).c_str(), "scheme", 1, &path) && !srchado(t.c_str(), "scheme", 1, &path))
        return errline("scheme " + t + " not found", 111);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    std::snprintf(dorir_grscheme, sizeof dorir_grscheme, "%s", t.c_str());
    return setpref_str(perm, "scheme", "scheme", dorir_grscheme);
}

int set_printcolor(const char* word) {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    // The codes 0 to 4 stand for the modes in the order of the tests. The number given to cmdcmp
    // is the shortest form accepted, so auto is enough for automatic. The argument word then
    // decides which variable is set, which key is recorded and what the message says.
    int v;
    if (cmdcmp(t.c_str(), "automatic", 4))
        v = 0;
    else if (cmdcmp(t.c_str(), "asis", 4))
        v = 1;
    else if (cmdcmp(t.c_str(), "gs1", 3))
        v = 2;
    else if (cmdcmp(t.c_str(), "gs2", 3))
        v = 3;
    else if (cmdcmp(t.c_str(), "gs3", 3))
        v = 4;
    else
        return errline(std::string("invalid ") + word + " value\n    " + word +
                           " may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-",
                       198);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    (std::strcmp(word, "copycolor") == 0 ? dorir_copycolor : dorir_printcolor) = v;
    return setpref_nint(perm, word, v);
}

// ---- HTTP proxy ---------------------------------------------------------------------------

// The system's proxy setting. No system proxy store is available to this program, so none is
// ever found.
int GetHTTPProxySetting(char* host, int size, int* port) {
    // Both outputs are given a value although nothing is found; the size test keeps an empty
    // buffer from being written to.
    if (size > 0) host[0] = 0;
    *port = 0;
    return 0;
}

// The proxy settings are recorded as soon as they change.
static int proxynote(const char* word) { return save_proxy_prefs() ? notrecordedmsg(word) : recordedmsg(word); }

int set_httpproxy() {
    u8 v;
    if (dorir_console) {
        if (int rc = onoffwrk(&v, 1)) return rc;
    } else {
        if (int rc = onoffwrk(&v, 0)) return rc;
        // Options are read only when the proxy is being switched on.
        if (v) {
            vable = ifable = oable = ABLE_NOTALLOWED;
            opable = ABLE_OPTIONAL;
            if (int rc = parse()) return rc;
            // The default depends on what is stored: with no host yet, the system is asked without
            // the init option; with a host, only an explicit init asks, so the stored host is not
            // replaced unasked.
            int init = findopt("init", 4, httpproxyhost[0] ? 0 : 1);
            if (int rc = chkopt()) return rc;
            char host[499];
            int port;
            // host and port are used only after a nonzero return. GetHTTPProxySetting returns 0,
            // so at present the stored host and port stay as they are.
            if (init && GetHTTPProxySetting(host, sizeof host, &port)) {
                sethttpproxyhost(host);
                sethttpproxyport(port);
                levout(1, "(httpproxyhost and port obtained from operating system)\n");
            }
        }
    }
    // Assigned last, so a bad option leaves the proxy switch as it was.
    usehttpproxy = v;
    return proxynote("httpproxy");
}

// Shared by host, user and password, which differ only in setter and name. If nothing is typed,
// the setter gets an empty string. The local copy is overwritten after the setter has run, since
// the setter still needs the text.
static int proxytext(void (*setter)(const char*), const char* word) {
    std::string v;
    if (int rc = setfnvalue(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    setter(v.c_str());
    std::fill(v.begin(), v.end(), '\0');
    return proxynote(word);
}

int set_httpproxyhost() { return proxytext(sethttpproxyhost, "httpproxyhost"); }
int set_httpproxyuser() { return proxytext(sethttpproxyuser, "httpproxyuser"); }
int set_httpproxypw() { return proxytext(sethttpproxypw, "httpproxypw"); }

int set_httpproxyport() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = vereol(1)) return rc;
    // The port must lie in 1 to 32000; 0 and higher port numbers are refused before anything is
    // stored.
    if (int rc = chkrange("httpproxyport", n, 1, 32000)) return rc;
    sethttpproxyport(n);
    return proxynote("httpproxyport");
}

int set_httpproxyauth() {
    u8 v;
    if (int rc = onoffwrk(&v, 1)) return rc;
    usehttpproxyauth = v;
    return proxynote("httpproxyauth");
}

// ---- names and lists ------------------------------------------------------------------------

int set_curscm() {
    // An empty word is accepted and clears the name; more than 32 characters is a syntax error.
    std::string t = gettok(prseclsvar);
    if (t.size() > 32) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    std::snprintf(dorir_curscm, sizeof dorir_curscm, "%s", t.c_str());
    return 0;
}

int set_m_libpath() {
    std::string t = gettok(prsestd);
    // The list must be quoted and stand last: the token keeps its opening quote, and any character
    // still waiting after it is an error.
    if (t.empty() || t[0] != '"' || *peektok_chr()) return error(RC_SYNTAX);
    std::string v = t.substr(1);
    // Blanks at both ends are dropped before the length test, so they do not count towards the 254
    // characters. A value of blanks only becomes an empty list.
    size_t a = v.find_first_not_of(' ');
    v = a == std::string::npos ? "" : v.substr(a);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    if (v.size() > 254) return error(RC_SYNTAX);
    // This has to run before the store; called afterwards, it could replace the list just set.
    init_m_libpath();
    std::snprintf(m_libpath, sizeof m_libpath, "%s", v.c_str());
    return 0;
}

int set_output() {
    std::string t = std::string(gettok(prsestd)).substr(0, 7);
    if (t.empty()) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    // One letter is enough for each word: p, i or e.
    if (cmdcmp(t.c_str(), "proc", 1))
        s_outlev = SHOW_ALL;
    else if (cmdcmp(t.c_str(), "inform", 1))
        s_outlev = SHOW_NOTES;
    else if (cmdcmp(t.c_str(), "error", 1))
        s_outlev = SHOW_ERRORS;
    else
        return notalow(t.c_str());
    return 0;
}

int set_prefix() {
    char path[500];
    int rc = gettokfn(path);
    if (rc) {
        // A failed read is an error only if a real word was there. No word at all, or a lone quote
        // as left by an empty pair of quotes, clears the prefix instead.
        if (token[0] && std::strcmp(token, "\"") != 0) return error(rc);
        path[0] = 0;
    }
    if (int r = vereol(1)) return r;
    copyz(filepf, path);
    return 0;
}

// set tol 0|1|2|r #: the tolerances are the sweep inversion's own (engine/matrix/sweep.h), so
// that every inverse by sweeping, of matrix expressions, estimators and Vuro alike, reads them.
int set_tol() {
    std::string w = gettok(prsestd);
    // Only the first character is looked at; an empty word gives 0, which matches none of the four
    // and is refused.
    char which = w.empty() ? 0 : w[0];
    if (which != '0' && which != '1' && which != '2' && which != 'r') return error(RC_SYNTAX);
    std::string t = gettok(prsenum);
    double v;
    if (t.empty() || cnvstoz(t.c_str(), &v, 0)) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    // Reached only once the whole line has been checked, so an error leaves all four values
    // unchanged. For r the fraction is cut off, so 0.5 is stored as 0.
    switch (which) {
    case '0': matrind = v; break;
    case '1': matrintol = v; break;
    case '2': matrintol2 = v; break;
    // Only whether it is 0 counts; a value beyond the int range is held at its end.
    default: matrinpivot = v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v); break;
    }
    return 0;
}

// ---- window-system words ----------------------------------------------------------------------

int set_maxdb() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange("maxdb", n, 5, 500)) return rc;
    // If the hook is not filled, the test is skipped. With dialogs open the command ends with 110
    // before dorir_maxdb changes.
    if (ndialogs_exist_hook && ndialogs_exist_hook() > 0)
        return errline("all dialogs must be cleared before using -set maxdb-; type -discard-", 110);
    dorir_maxdb = n;
    return setpref_nint(perm, "maxdb", n);
}

int set_reventries() {
    int n;
    if (int rc = getnumb(&n, nullptr, 0)) return rc;
    if (n < 5 || n > 32000) return errline("-set reventries- must be between 5 and 32000", 198);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    maxreventries = n;
    // The new limit goes both into the variable that the query reports and to set_maxreview.
    set_maxreview(n);
    return setpref_nint(perm, "reventries", n);
}

int set_floatwindow(int var) {
    std::string t = gettok(prsestd);
    u8 v;
    if (t == "float")
        v = 1;
    else if (t == "nofloat")
        v = 0;
    else
        return required("float or nofloat");
    (var ? varwindow_float : revwindow_float) = v;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    // The choice needs a restart to take effect, so it is of use only when recorded; without the
    // permanent option the command is refused.
    if (!perm) return required("permanently option");
    const char* key = var ? "varwindow" : "revwindow";
    return saveandnote(key, v,
                       (std::string("({cmd:set ") + key + "} preference recorded; restart required to take effect)\n").c_str());
}

int set_revvarkeyboard(int var) {
    std::string t = gettok(prsestd);
    u8 v;
    if (t == "on")
        v = 1;
    else if (t == "off")
        v = 0;
    else
        return required("on or off");
    (var ? varkeyboard_flg : revkeyboard_flg) = v;
    // No findopt call follows the parse, so this word takes no option of its own; the preference
    // is recorded without being asked for.
    vable = ifable = oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    if (int rc = chkopt()) return rc;
    const char* key = var ? "varkeyboard" : "revkeyboard";
    return saveandnote(key, v, (std::string("({cmd:set ") + key + "} preference recorded)\n").c_str());
}

int set_mac_eolchar() {
    std::string t = gettok(prsestd);
    int v;
    if (t == "mac")
        v = 0;
    else if (t == "unix")
        v = 1;
    else
        return required("mac or unix");
    copyz(eolchar, v ? "\n" : "\r");
    // Either choice is a single byte, so the length is 1 in both cases. The preference holds 0 for
    // mac and 1 for unix.
    szeolchar = 1;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    return setpref_nint(perm, "eolchar", v);
}

int set_update_bool(int prompt) {
    u8 v;
    if (int rc = onoffwrk(&v, 0)) return rc;
    (prompt ? update_prompt : update_query) = v;
    // The key is also the set word, so one string serves both the record and the note.
    const char* key = prompt ? "update_prompt" : "update_query";
    return saveandnote(key, v, (std::string("({cmd:set ") + key + "} preference recorded)\n").c_str());
}

int set_update_num() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = chkrange("update_interval", n, 0, 100)) return rc;
    update_interval = n;
    return saveandnote("update_interval", n, "({cmd:set update_interval} preference recorded)\n");
}

int set_scrollbufsize() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange("scrollbufsize", n, 10000, 500000)) return rc;
    scrollbufsize = n;
    // interface_settings shows the new number at once, although the note puts its effect at the
    // next launch.
    levoutkdm(1, "({cmd:set scrollbufsize} will take effect the next time you launch Dorir)\n");
    return 0;
}

int set_linegap() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange("linegap", n, 0, 10)) return rc;
    setlinegap(n);
    return recordedmsg("linegap");
}

int set_varlabelpos() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = vereol(1)) return rc;
    // The same limits, 8 to 32, are tested in set_wrk; a change to one needs a change to the
    // other.
    if (int rc = chkrange("varlabelpos", n, 8, 32)) return rc;
    vlblpos = n;
    return recordedmsg("varlabelpos");
}

// ---- character set, log type, graphics and the rest ---------------------------------------------

int set_charset() {
    std::string t = gettok(prsestd);
    // With no word the command is a query: it prints the current set and changes nothing.
    if (t.empty()) {
        levout(1, kdmcharset ? "latin1\n" : "mac\n");
        return 0;
    }
    int v;
    if (t == "latin1")
        v = 1;
    else if (t == "mac")
        v = 0;
    else
        return errline("charset " + t + " invalid", 198);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    kdmcharset = static_cast<u8>(v);
    return setpref_nint(perm, "charset", v);
}

int set_logtype() {
    std::string t = gettok(prsestd);
    int v;
    if (!t.empty() && cmdcmp(t.c_str(), "text", 1)) {
        v = 1;
    } else if (!t.empty() && cmdcmp(t.c_str(), "zazi", 1)) {
        v = 2;
    } else {
        // The message is printed in two parts, so the guard holds the error level across both of
        // them.
        keep outlev(c_outlev, LEV_ERROR);
        spout21("syntax error:  the valid valid default logtypes are ");
        spoutkdm("{wh:text} and {wh:zazi}\n");
        return RC_SYNTAX;
    }
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    // The codes 1 for text and 2 for zazi are those the settings report expects; it shows anything
    // but 1 as zazi.
    dorir_log_default = v;
    return setpref_nint(perm, "logtype", v);
}

int set_graphics() {
    u8 v;
    if (int rc = onoffwrk(&v, 1)) return rc;
    // The open graph is closed only on a change from on to off in the windowed program, and must
    // be tested while graphics still holds the old value.
    if (!dorir_console && graphics && !v) gi_closegraph(nullptr);
    graphics = v;
    return 0;
}

int set_dlgcert() {
    u8 v;
    if (int rc = onoffwrk(&v, 0)) return rc;
    dorir_dlgcert = v;
    return 0;
}

// set procs_use: the engine runs on one processor, the only value it takes.
int set_avail_proc() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = vereol(1)) return rc;
    // Nothing is stored: 1 succeeds and any other number fails the range check.
    return chkrange("processors", n, 1, 1);
}

}  // namespace dorir
