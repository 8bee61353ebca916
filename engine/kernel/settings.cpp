// The settings of the set command (its handler is commands/kernel/setcmd.cpp): the setting
// globals, the shared readers of setting values, the "preference recorded" note, the settings
// table with its dispatcher (setword), and the start-up loaders of the settings saved with the
// option permanently.
//
// Grammar:  set                       (runs query)
//           set word [value] [, permanently]
// The word is matched against the table in table order among the words of its first
// character, each with its minimum abbreviation (0: the word in full); case matters.
#include "engine/kernel/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/help.h"
#include "engine/base/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/memsettings.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/kernel/prefprotect.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/query.h"
#include "engine/kernel/sethandlers.h"
#include "engine/classes/clssvc.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/startup.h"
#include "engine/base/version.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// ---- setting globals ------------------------------------------------------------------------

u8 beepflg = 0;
u8 bmatflg = 0;
char dorir_curscm[33];
char dorir_grscheme[33] = "s2color";
u8 dorir_di_g = 0;
u8 dorir_dlgcert = 0;
u8 iswindowed_fastscroll = 1;
u8 gsoison = 1;
u8 dorir_guixeqcmd = 1;
u8 helpcolorunix = 0;
int dorir_linewidth = 79;
int dorir_pagesize = 23;
int dorir_maxdb = 50;
int maxiter = 16000;
u8 notifyuser_flg = 1;
u8 playsnd_flg = 0;
char odbc_libpath[499];
int dorir_odbcmgr = 1;
u8 plotispl = 1;
u8 rssmatflg = 0;
int maxreventries = 5000;
u8 revwindow_float = 0;
u8 varwindow_float = 0;
u8 revkeyboard_flg = 0;
u8 varkeyboard_flg = 0;
int scrollbufsize = 32000;
int vlblpos = 32;
int dorir_searchdefault = 1;
int textsize = 100;
u8 update_override = 0;
u8 update_query = 1;
int update_interval = 7;
u8 update_prompt = 1;
u8 dorir_trace_code = 1;
u8 dorir_trace_sep = 1;
u8 dorir_trace_ind = 1;
u8 dorir_trace_num = 0;
char dorir_trace_hilite[499];
u8 dorir_trace_word = 0;
u8 dorir_trace_time = 0;
int dorir_trace_l0 = 0;
int dorir_trace_l1 = 32000;
u8 profiling_flg = 0;

consolesetdf consoleset = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const char* setsection() { return dorir_console ? "set_c" : "set_w"; }

// ---- shared readers -------------------------------------------------------------------------

int vereol(int full) {
    if (!full) return *peektok_chr() ? 101 : 0;
    vable = ifable = oable = ABLE_NOTALLOWED;
    opable = ABLE_NOTALLOWED;
    return parse();
}

int onoffwrk(u8* out, int eol) {
    std::string t = gettok(prsestd);
    u8 v;
    if (t.empty()) return required("on or off");
    if (t == "on")
        v = 1;
    else if (t == "off")
        v = 0;
    else
        return experr(t.c_str(), 1, "on or off", 0);
    if (eol)
        if (int rc = vereol(1)) return rc;
    *out = v;
    return 0;
}

int permoption(int* out) {
    vable = ifable = oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    *out = findopt("permanently", 4, 0);
    return chkopt();
}

int onoffp(const char* name, u8* out) {
    u8 v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    *out = v;
    return setpref_nint(perm, name, v);
}

int get_nint(int* out) {
    std::string t = gettok(prsenum);
    long v;
    if (t.empty() || cnvstol(t.c_str(), &v) || v < -2147483647L - 1 || v > 2147483647L)
        return experr(t.c_str(), 1, "number", 0);
    *out = static_cast<int>(v);
    return 0;
}

int getnumb(int* out, int* out16, int flags) {
    std::string t = gettok(prsenum);
    int v = 0;
    if (!t.empty() && cnvstoi(t.c_str(), &v)) {
        levout(3, fillmsg(65, {t, "integer"}).c_str());
        return RC_SYNTAX;
    }
    if (flags & 1)
        if (int rc = vereol(1)) return rc;
    if (t.empty() || (v < 0 && !(flags & 2)) || (v == 0 && !(flags & 8))) return error(RC_SYNTAX);
    *out = v;
    if (out16) {
        *out16 = v;
        if (!(flags & 16) && (v < -32768 || v > 32766)) return error(RC_SYSLIMIT);
    }
    return 0;
}

// ---- notes and preferences -------------------------------------------------------------------

int levout(int lev, const std::string& text) {
    keep outlev(c_outlev, static_cast<u8>(lev));
    int r = spout21(text.c_str());
    return r;
}

int levoutkdm(int lev, const std::string& text) {
    keep outlev(c_outlev, static_cast<u8>(lev));
    int r = spoutkdm(text.c_str());
    return r;
}

int recordedmsg(const char* name) {
    levoutkdm(1, (std::string("({cmd:set ") + name + "} preference recorded)\n").c_str());
    return 0;
}

// Writing a permanently saved setting failed: say so instead of claiming it was recorded.
int notrecordedmsg(const char* name) {
    levout(3, (std::string("(set ") + name + " preference could not be recorded)\n").c_str());
    return RC_WRITEERR;
}

// Saves one value of the settings section and writes the store, so that the note tells the
// truth; the in-memory value is set already.
static int recordpref(const char* key, const char* text, const char* shown) {
    bool ok = prefsave(prefH, setsection(), key, text) == 0 && write_prefs() == 0;
    return ok ? recordedmsg(shown) : notrecordedmsg(shown);
}

int setpref_nint(int permanently, const char* key, int value) {
    if (!permanently) return 0;
    char b[32];
    std::snprintf(b, sizeof b, "%d", value);
    return recordpref(key, b, key);
}

int setpref_str(int permanently, const char* key, const char* shown, const char* text) {
    if (!permanently) return 0;
    return recordpref(key, text, shown);
}

int irrel(const char* name) {
    levout(1, (std::string("(-set ") + name + "- irrelevant in this version of Dorir)\n").c_str());
    return 0;
}

int out_of_date(const char* name) {
    levout(1, (std::string("(-set ") + name + "- is irrelvant nowadays)\n").c_str());
    return 0;
}

const char* printcolorvalue(int mode) {
    static const char* const words[] = {"automatic", "asis", "gs1", "gs2", "gs3"};
    return mode >= 0 && mode <= 4 ? words[mode] : "gs1";
}

void reset_gprefs() {
    copyz(dorir_grscheme, "s2color");
    prefsave(prefH, setsection(), "scheme", dorir_grscheme);
    dorir_printcolor = dorir_copycolor = 0;
    prefsavenint(setsection(), "printcolor", 0);
    prefsavenint(setsection(), "copycolor", 0);
}

// ---- the proxy settings and the secret they hold -------------------------------------------

int save_proxy_prefs() {
    int rc = prefsavenint("internet", "usehttpproxy", usehttpproxy);
    rc |= prefsave(prefH, "internet", "httpproxyhost", httpproxyhost);
    rc |= prefsavenint("internet", "httpproxyport", httpproxyport);
    rc |= prefsavenint("internet", "usehttpproxyauth", usehttpproxyauth);
    rc |= prefsave(prefH, "internet", "httpproxyuser", httpproxyuser);
    std::string form;
    if (httpproxypw[0] && pref_protect(httpproxypw, PROTECT_SECRET, &form)) {
        // Never keep an older password behind a failure.
        prefsave(prefH, "internet", "httpproxy_pw", nullptr);
        rc = 1;
    } else {
        rc |= prefsave(prefH, "internet", "httpproxy_pw", form.c_str());
    }
    if (!rc) rc = write_prefs();
    return rc ? 1 : 0;
}

static void load_proxy_prefs() {
    usehttpproxy = static_cast<u8>(prefgetnint("internet", "usehttpproxy", usehttpproxy) != 0);
    char b[PREF_TEXT_MAX + 1];
    sethttpproxyhost(prefget(prefH, "internet", "httpproxyhost", httpproxyhost, b, sizeof b));
    httpproxyport = prefgetnint("internet", "httpproxyport", httpproxyport);
    usehttpproxyauth = static_cast<u8>(prefgetnint("internet", "usehttpproxyauth", usehttpproxyauth) != 0);
    std::string user = prefget(prefH, "internet", "httpproxyuser", httpproxyuser, b, sizeof b);
    sethttpproxyuser(user.c_str());
    std::string pw;
    if (prefget(prefH, "internet", "httpproxy_pw", nullptr, b, sizeof b) &&
        pref_unprotect(b, PROTECT_SECRET, &pw) == 0)
        sethttpproxypw(pw.c_str());
    std::fill(pw.begin(), pw.end(), '\0');
}

namespace {

// The command word of a line after the prefixes capture, quietly and noisily; p is left after it.
std::string cmdwordof(const char*& p) {
    auto word = [](const char*& q) {
        while (*q == ' ') q++;
        const char* s = q;
        while (*q && *q != ' ' && *q != ':' && *q != ',') q++;
        return std::string(s, q);
    };
    std::string w = word(p);
    while (cmdcmp(w.c_str(), "capture", 3) || cmdcmp(w.c_str(), "quietly", 1) || cmdcmp(w.c_str(), "noisily", 1)) {
        while (*p == ' ') p++;
        if (*p == ':') p++;
        w = word(p);
    }
    return w;
}

bool isoptletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

int secret_pwcommand(const char* line) {
    const char* p = line;
    const std::string w = cmdwordof(p);
    if (w == "zipfile" || w == "unzipfile") return 1;
    if (w == "odbc") return 8;
    return 0;
}

std::string secret_mask_options(const char* text, int minlen) {
    std::string t = text;
    for (size_t i = 0; i < t.size(); i++) {
        if (!isoptletter(t[i]) || (i > 0 && t[i - 1] != ' ' && t[i - 1] != ',')) continue;
        size_t j = i;
        while (j < t.size() && isoptletter(t[j])) j++;
        const std::string w = t.substr(i, j - i);
        if (j >= t.size() || t[j] != '(' || static_cast<int>(w.size()) < minlen ||
            std::string("password").compare(0, w.size(), w) != 0) {
            i = j;
            continue;
        }
        // The argument runs to the matching parenthesis outside quotes (or the end of the text).
        size_t k = j + 1;
        int depth = 1, cq = 0;
        bool q = false;
        for (; k < t.size(); k++) {
            const char c = t[k];
            if (c == '"' && k > 0 && t[k - 1] == '`' && !q) {
                cq++;
            } else if (c == '\'' && k > 0 && t[k - 1] == '"' && cq > 0 && !q) {
                cq--;
            } else if (c == '"' && cq == 0) {
                q = !q;
            } else if (!q && cq == 0 && c == '(') {
                depth++;
            } else if (!q && cq == 0 && c == ')' && --depth == 0) {
                break;
            }
        }
        t.replace(j + 1, k - j - 1, "****");
        i = j + 5;
    }
    return t;
}

int secret_mask(const char* line, std::string* masked) {
    const char* p = line;
    const std::string w = cmdwordof(p);
    if (cmdcmp(w.c_str(), "set", 2)) {
        const char* q = p;
        while (*q == ' ') q++;
        const char* s = q;
        while (*q && *q != ' ' && *q != ':' && *q != ',') q++;
        if (std::string(s, q) != "httpproxypw") return 0;
        *masked = std::string(line, q);
        while (*q == ' ') q++;
        if (*q) *masked += " *";
        return 1;
    }
    const int minlen = secret_pwcommand(line);
    if (!minlen) return 0;
    // The options begin at the first comma outside quotes.
    bool q = false;
    for (; *p && (*p != ',' || q); p++)
        if (*p == '"') q = !q;
    if (!*p) return 0;
    const std::string rest = secret_mask_options(p, minlen);
    if (rest == p) return 0;
    *masked = std::string(line, p) + rest;
    return 2;
}

int secret_mask_line(const char* line, char* masked, int size) {
    std::string m;
    const int kind = secret_mask(line, &m);
    if (kind) std::snprintf(masked, static_cast<size_t>(size), "%s", m.c_str());
    return kind;
}

// ---- simple handlers of the table ----------------------------------------------------------

static int onoff(u8* flag) { return onoffwrk(flag, 1); }

// int lo-hi with the option permanently, saved under the word.
static int intp(const char* word, int* global, int lo, int hi) {
    int n;
    if (int rc = get_nint(&n)) return rc;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange(word, n, lo, hi)) return rc;
    *global = n;
    return setpref_nint(perm, word, n);
}

// A keyword among full words, with the option permanently, saved as its code.
static int keywordp(const char* key, int* global, std::initializer_list<std::pair<const char*, int>> words,
                    const char* expected) {
    std::string t = gettok(prsestd);
    int v = -1;
    for (const auto& w : words)
        if (t == w.first) v = w.second;
    if (v < 0) return expected ? experr(t.c_str(), 1, expected, 0) : error(RC_SYNTAX);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    *global = v;
    return setpref_nint(perm, key, v);
}

static int set_dp() {
    std::string t = gettok(prsestd);
    int v;
    if (cmdcmp(t.c_str(), "period", 3))
        v = 0;
    else if (cmdcmp(t.c_str(), "comma", 3))
        v = 1;
    else
        return error(RC_SYNTAX);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    dorir_dpc = static_cast<u8>(v);
    return setpref_nint(perm, "dp", v);
}

static int set_vemofavor() {
    int v = m_speed;
    int rc = keywordp("vemofavor", &v, {{"space", 0}, {"speed", 1}}, nullptr);
    m_speed = static_cast<u8>(v);
    return rc;
}

static int set_odbc_libpath() {
    std::string path;
    if (int rc = setfnvalue(&path)) return rc;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    std::snprintf(odbc_libpath, sizeof odbc_libpath, "%s", path.c_str());
    return setpref_str(perm, "odbc_libpath", "odbc_libpath", odbc_libpath);
}

static int set_seed0() {
    int n;
    if (int rc = getnumb(&n, nullptr, 1 | 2 | 8)) return rc;
    if (n == 0) n = 1001;
    if (n < 0) n = n == -2147483647 - 1 ? 2147483647 : -n;
    rndseed = n | 1;
    return 0;
}

static int set_sortseed() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    if (int rc = vereol(1)) return rc;
    return setsortseed(n);
}

static int set_pollrate() {
    int n;
    if (int rc = getnumb(&n, nullptr, 1)) return rc;
    poll_rate = n;
    poll_rate_rarely = n > 214748364 ? 2147483647 : 10 * n;
    return 0;
}

static int set_polltime() {
    int n;
    if (int rc = getnumb(&n, nullptr, 1)) return rc;
    poll_time = n;
    return 0;
}

static int set_textsize() {
    int n, n16;
    if (int rc = getnumb(&n, &n16, 1)) return rc;
    if (int rc = chkrange("textsize", n, 1, 400)) return rc;
    textsize = n;
    return 0;
}

static int set_profiling() {
    if (int rc = onoffwrk(&profiling_flg, 1)) return rc;
    if (profiling_flg && !cls_keyofnm("__profile")) return cls_new_instance(nullptr, "__profile", "null", 0);
    return 0;
}

static int set_seed() { return vernum >= 320 ? setseed() : set_seed0(); }

// The console's own words: not recognized when dorir-wx has not installed the handler.
static int console_word(int (*fn)());

// ---- the settings table --------------------------------------------------------------------

enum : u8 {
    S_DEBUG = 1,    // exists only while debug is on
    S_CIRREL = 2,   // dorir-wx prints the irrelevant note instead
    S_CABSENT = 4,  // not recognized in dorir-wx
    S_WABSENT = 8,  // dorir-wx's own word: not recognized in DorirWX
    S_WIRREL = 16,  // irrelevant in DorirWX; dorir-wx runs the handler
};

struct setworddf {
    const char* word;  // the word
    int min;           // minimum abbreviation; 0: the word in full
    u8 flags;          // S_ flags
    int before;        // exists only while vernum is below this (0: always)
    int (*fn)();       // the handler, called with the word consumed
};

#define OLD(w) [] { return out_of_date(w); }
#define IRR(w) [] { return irrel(w); }

static const setworddf settab[] = {
    {"ANSI", 1, 0, 800, OLD("ANSI")},
    {"adosize", 1, 0, 0, [] { return intp("adosize", &adosize, 10, 10000); }},
    {"beep", 1, 0, 0, [] { return onoff(&beepflg); }},
    {"bmat", 0, 0, 0, [] { return onoff(&bmatflg); }},
    {"charset", 0, 0, 0, set_charset},
    {"checksum", 8, 0, 0, [] { return onoffp("checksum", &dorir_checksum); }},
    {"conren", 6, S_WIRREL, 0, [] { return console_word(consoleset.conren); }},
    {"copycolor", 0, S_CIRREL, 0, [] { return set_printcolor("copycolor"); }},
    {"curscm", 0, 0, 0, set_curscm},
    {"copyaspict", 10, 0, 0, IRR("copyaspict")},
    {"cmdtitle", 7, 0, 0, IRR("cmdtitle")},
    {"debug", 0, 0, 0, [] { return onoff(&dorir_debug); }},
    {"display", 1, 0, 700, [] { return set_wrk("display"); }},
    {"dp", 0, 0, 0, set_dp},
    {"di_g", 0, 0, 0, [] { return onoff(&dorir_di_g); }},
    {"dlgcert", 7, S_CABSENT, 0, set_dlgcert},
    {"eolchar", 5, S_CIRREL, 0, set_mac_eolchar},
    {"fastscroll", 0, S_CIRREL, 0, [] { return onoffp("fastscroll", &iswindowed_fastscroll); }},
    {"getsockopt", 0, S_WIRREL, 0, [] { return onoff(&gsoison); }},
    {"graphics", 1, 0, 0, set_graphics},
    {"guixeqcmd", 0, 0, 0, [] { return onoff(&dorir_guixeqcmd); }},
    {"help", 1, 0, 900, OLD("help")},
    {"helpcolor", 0, S_WIRREL, 0, [] { return onoff(&helpcolorunix); }},
    {"httpproxy", 9, 0, 0, set_httpproxy},
    {"httpproxyhost", 0, 0, 0, set_httpproxyhost},
    {"httpproxyport", 0, 0, 0, set_httpproxyport},
    {"httpproxyauth", 10, 0, 0, set_httpproxyauth},
    {"httpproxyuser", 0, 0, 0, set_httpproxyuser},
    {"httpproxypw", 0, 0, 0, set_httpproxypw},
    {"IBM", 0, 0, 800, OLD("IBM")},
    {"inkey", 0, S_WIRREL, 0, [] { return console_word(consoleset.inkey); }},
    {"icmap", 5, 0, 0, IRR("icmap")},
    {"level", 1, 0, 0, set_level},
    {"linegap", 5, S_CIRREL, 0, set_linegap},
    {"linesize", 2, 0, 0, [] { return set_wrk("linesize"); }},
    {"log", 2, 0, 700, [] { return set_wrk("log"); }},
    {"loghelp", 0, 0, 0, [] { return onoff(&logthehelp); }},
    {"logtype", 4, 0, 0, set_logtype},
    {"matsize", 3, 0, 0, setmat},
    {"maxdb", 5, S_CIRREL, 0, set_maxdb},
    {"maxiter", 7, 0, 0, [] { return intp("maxiter", &maxiter, 0, 16000); }},
    {"maxobs", 4, 0, 0, set_oldmaxvarobs},
    {"memory", 3, 0, 0, set_memory},
    {"maxvar", 6, 0, 0, set_maxmaxvar},
    {"more", 2, 0, 0, set_more},
    {"macgphengine", 6, 0, 0, IRR("macgphengine")},
    {"vemocache", 4, 0, 0, [] { return intp("vemocache", &vemosize, 10, 1000); }},
    {"vemolnum", 0, 0, 0, [] { return onoffp("vemolnum", &m_lnumflg); }},
    {"vemodebug", 0, 0, 0, [] { return onoffp("vemodebug", &m_dbugflg); }},
    {"vemostrict", 0, 0, 0, [] { return onoffp("vemostrict", &m_strict); }},
    {"vemomofirst", 0, 0, 0, [] { return onoffp("vemomofirst", &m_mofirst); }},
    {"vemooptimize", 0, 0, 0, [] { return onoffp("vemooptimize", &m_optimise); }},
    {"vemofavor", 4, 0, 0, set_vemofavor},
    {"vemolibs", 0, 0, 0, set_m_libpath},
    {"netdebug", 8, 0, 0, [] { return onoffp("netdebug", &entertainflg); }},
    {"notifyuser", 10, S_CIRREL, 0, [] { return onoffp("notifyuser", &notifyuser_flg); }},
    {"obs", 2, 0, 0, set_obs},
    {"old_maxvar", 4, 0, 0, set_oldmaxvarobs},
    {"odbcmgr", 0, S_WABSENT, 0, [] { return console_word(consoleset.odbcmgr); }},
    {"outkey", 0, S_WABSENT, 0, [] { return console_word(consoleset.outkey); }},
    {"odbc_libpath", 0, 0, 0, set_odbc_libpath},
    {"output", 2, 0, 0, set_output},
    {"pagesize", 2, 0, 0, [] { return set_wrk("pagesize"); }},
    {"procs_use", 9, 0, 0, set_avail_proc},
    {"plot", 0, 0, 800, [] { return onoff(&plotispl); }},
    {"pollrate", 8, S_CIRREL, 0, set_pollrate},
    {"polltime", 8, S_CIRREL, 0, set_polltime},
    {"piccomments", 6, 0, 0, IRR("piccomments")},
    {"playsnd", 7, S_CIRREL, 0, [] { return onoffp("playsnd", &playsnd_flg); }},
    {"prefix", 1, 0, 800, set_prefix},
    {"printcolor", 0, 0, 0, [] { return set_printcolor("printcolor"); }},
    {"profiling", 9, 0, 0, set_profiling},
    {"rmsg", 1, 0, 0, [] { return onoffp("rmsg", &dorir_rmsg); }},
    {"rssmat", 0, 0, 0, [] { return onoff(&rssmatflg); }},
    {"reventries", 7, S_CIRREL, 0, set_reventries},
    {"revwindow", 6, S_CIRREL, 0, [] { return set_floatwindow(0); }},
    {"revkeyboard", 6, S_CIRREL, 0, [] { return set_revvarkeyboard(0); }},
    {"scheme", 0, 0, 0, set_grscheme},
    {"scrollbufsize", 13, S_CIRREL, 0, set_scrollbufsize},
    {"smoothfonts", 7, 0, 0, IRR("smoothfonts")},
    {"smoothsize", 7, 0, 0, IRR("smoothsize")},
    {"searchdefault", 7, 0, 0,
     [] {
         return keywordp("searchdefault", &dorir_searchdefault, {{"local", 1}, {"net", 2}, {"all", 3}},
                         "{cmd:local}, {cmd:net}, or {cmd:all}");
     }},
    {"seed", 2, 0, 0, set_seed},
    {"seed0", 5, 0, 0, set_seed0},
    {"sortseed", 0, 0, 0, set_sortseed},
    {"slash", 5, S_CABSENT, 0, IRR("slash")},
    {"smalldlg", 8, 0, 0, IRR("smalldlg")},
    {"term", 0, S_WIRREL, 0, [] { return console_word(consoleset.term); }},
    {"textsize", 2, 0, 0, set_textsize},
    {"timeout1", 0, 0, 0, [] { return intp("timeout1", &hosttimeout, 1, 32000); }},
    {"timeout2", 0, 0, 0, [] { return intp("timeout2", &readtimeout, 1, 32000); }},
    {"tol", 0, S_DEBUG, 0, set_tol},
    {"trace", 2, 0, 0, set_trace},
    {"tracecode", 0, 0, 0, [] { return onoff(&dorir_trace_code); }},
    {"tracetime", 0, 0, 0, [] { return onoff(&dorir_trace_time); }},
    {"tracedepth", 6, 0, 0, set_tracedepth},
    {"tracehilite", 6, 0, 0, set_tracehilite},
    {"traceindent", 6, 0, 0, [] { return onoffp("traceindent", &dorir_trace_ind); }},
    {"traceexpand", 6, 0, 0, [] { return onoffp("traceexpand", &dorir_trace_exp); }},
    {"tracenumber", 6, 0, 0, [] { return onoffp("tracenumber", &dorir_trace_num); }},
    {"tracesep", 6, 0, 0, [] { return onoffp("tracesep", &dorir_trace_sep); }},
    {"type", 2, 0, 0, set_type},
    {"uncompress", 10, S_WABSENT, 0, [] { return console_word(consoleset.uncompress); }},
    {"unlinktimeout", 0, 0, 0, IRR("unlinktimeout")},
    {"update_oride", 0, S_DEBUG, 0, [] { return onoff(&update_override); }},
    {"update_query", 0, S_CIRREL, 0, [] { return set_update_bool(0); }},
    {"update_interval", 0, S_CIRREL, 0, set_update_num},
    {"update_prompt", 0, S_CIRREL, 0, [] { return set_update_bool(1); }},
    {"use_qd_text", 11, 0, 0, IRR("use_qd_text")},
    {"use_atsui_graph", 15, 0, 0, IRR("use_atsui_graph")},
    {"varabbrev", 0, 0, 0, [] { return onoffp("varabbrev", &dorir_varabbrev); }},
    {"varlabelpos", 6, S_CIRREL, 0, set_varlabelpos},
    {"varwindow", 6, S_CIRREL, 0, [] { return set_floatwindow(1); }},
    {"varkeyboard", 6, S_CIRREL, 0, [] { return set_revvarkeyboard(1); }},
    {"video", 1, 0, 800, OLD("video")},
    {"virtual", 3, 0, 0, [] { return onoff(&virtualflg); }},
    {"xptheme", 0, 0, 0, IRR("xptheme")},
};

#undef OLD
#undef IRR

static std::string typedword;  // the word as typed, for the not-recognized message

static const resetter reset_here(
    {beepflg,          bmatflg,         dorir_curscm,
     dorir_grscheme,   dorir_di_g,      dorir_dlgcert,      iswindowed_fastscroll, gsoison,        dorir_guixeqcmd,
     helpcolorunix,    dorir_linewidth, dorir_pagesize,     dorir_maxdb,         maxiter,
     notifyuser_flg,   playsnd_flg,     odbc_libpath,       dorir_odbcmgr,       plotispl,
     rssmatflg,        maxreventries,   revwindow_float,    varwindow_float,     revkeyboard_flg,  varkeyboard_flg,
     scrollbufsize,    vlblpos,         dorir_searchdefault, textsize,
     update_override,  update_query,
     update_interval,  update_prompt,   dorir_trace_code,   dorir_trace_sep,     dorir_trace_ind,  dorir_trace_num,
     dorir_trace_hilite, dorir_trace_word, dorir_trace_time, dorir_trace_l0,     dorir_trace_l1,   profiling_flg,
     consoleset,       typedword});

static int notrecognized(const std::string& t) {
    levout(3, ("-set " + t + "- not allowed; '" + t + "' not recognized\n").c_str());
    return RC_UNRECOGNIZED;
}

static int console_word(int (*fn)()) {
    if (!fn) return notrecognized(typedword);
    return fn();
}

int setword(const std::string& t) {
    typedword = t;
    for (const setworddf& w : settab) {
        if (w.word[0] != t[0]) continue;
        if ((w.flags & S_DEBUG) && !dorir_debug) continue;
        if ((w.flags & S_CABSENT) && dorir_console) continue;
        if ((w.flags & S_WABSENT) && !dorir_console) continue;
        if (w.before && vernum >= w.before) continue;
        bool match = w.min ? cmdcmp(t.c_str(), w.word, w.min) != 0 : t == w.word;
        if (!match) continue;
        if ((w.flags & S_CIRREL) && dorir_console) return irrel(w.word);
        if ((w.flags & S_WIRREL) && !dorir_console) return irrel(w.word);
        return w.fn();
    }
    return notrecognized(t);
}

// ---- start-up loaders ----------------------------------------------------------------------

void load_set_prefs() {
    const char* sec = setsection();
    bool con = dorir_console;
    auto flag = [&](const char* key, u8* g) { *g = static_cast<u8>(prefgetnint(sec, key, *g)); };
    adosize = prefgetnint(sec, "adosize", adosize);
    vemosize = prefgetnint(sec, "vemocache", vemosize);
    flag("vemofavor", &m_speed);
    flag("vemostrict", &m_strict);
    flag("vemomofirst", &m_mofirst);
    flag("charset", &kdmcharset);
    flag("checksum", &dorir_checksum);
    flag("dp", &dorir_dpc);
    dorir_log_default = prefgetnint(sec, "logtype", dorir_log_default);
    maxiter = prefgetnint(sec, "maxiter", maxiter);
    moretime = prefgetnint(sec, "more", moretime);
    flag("netdebug", &entertainflg);
    if (!con) {
        flag("fastscroll", &iswindowed_fastscroll);
        dorir_maxdb = prefgetnint(sec, "maxdb", dorir_maxdb);
        int e = prefgetnint(sec, "eolchar", std::strcmp(eolchar, "\n") == 0 ? 1 : 0);
        copyz(eolchar, e == 1 ? "\n" : "\r");
        szeolchar = 1;
    }
    dorir_printcolor = prefgetnint(sec, "printcolor", dorir_printcolor);
    if (!con) dorir_copycolor = prefgetnint(sec, "copycolor", dorir_copycolor);
    flag("rmsg", &dorir_rmsg);
    if (!con) {
        maxreventries = prefgetnint(sec, "reventries", maxreventries);
        set_maxreview(maxreventries);
    }
    dorir_searchdefault = prefgetnint(sec, "searchdefault", dorir_searchdefault);
    flag("varabbrev", &dorir_varabbrev);
    hosttimeout = prefgetnint(sec, "timeout1", hosttimeout);
    readtimeout = prefgetnint(sec, "timeout2", readtimeout);
    flag("traceindent", &dorir_trace_ind);
    flag("traceexpand", &dorir_trace_exp);
    flag("tracenumber", &dorir_trace_num);
    flag("tracesep", &dorir_trace_sep);
    int type = prefgetnint(sec, "type", deftype);
    deftype = type == ST_DOUBLE ? ST_DOUBLE : ST_FLOAT;
    if (con) {
        dorir_odbcmgr = prefgetnint(sec, "odbcmgr", dorir_odbcmgr);
    } else {
        flag("update_query", &update_query);
        update_interval = prefgetnint(sec, "update_interval", update_interval);
        flag("update_prompt", &update_prompt);
    }
    char b[PREF_TEXT_MAX + 1];
    prefget(prefH, sec, "odbc_libpath", "", b, sizeof odbc_libpath);
    copyz(odbc_libpath, b);
    prefget(prefH, sec, "scheme", "s2color", b, sizeof dorir_grscheme);
    copyz(dorir_grscheme, b);
    // dorir-wx keeps the proxy settings in the store itself (DorirWX's window-system layer
    // does it there).
    if (con) load_proxy_prefs();
}

void load_set_prefs_late() {
    char b[34];
    prefget(prefH, setsection(), "cilevel", "95", b, sizeof b);
    setlevel(b);
}

}  // namespace dorir
