// c() system values. cfcn knows every name (case matters) and answers a number or a text;
// texts built on demand are written into cret_area. cfcnstr formats the answer for macro
// substitution ("%18.0g", "%11.0g" for the versions). creturn list prints the documented
// names grouped under headings through cret_div, cret_subdiv and cret_list_el2 (its handler is
// commands/kernel/creturncmd.cpp). The extended macro functions :set and :log read the settings.
#include "engine/base/guards.h"
#include "engine/kernel/creturn.h"

#include "engine/expr/expr.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/cvalue.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/graphics/serdraw.h"
#include "engine/base/tmpnames.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/help.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/query.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/startup.h"
#include "engine/matrix/sweep.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// One buffer is shared by the on-demand texts. cfcn empties it at the start of each call, so a
// text answered from here lasts only until the next cfcn call; a caller that needs it longer must
// copy it first, as c_cfcn and cfcnstr do.
char cret_area[512];

static const resetter reset_here({cret_area});

// ---- result setters ---------------------------------------------------------------------------

static int cret_retnum(double* number_out, double x) {
    *number_out = x;
    return CFCN_NUMBER;
}

// The text is copied before the caller's statement ends, which is why entries may pass a local
// buffer (current_date, seed) or the c_str() of a temporary string (tmpdir, tracehilite). The copy
// is cut to 511 characters and is terminated in every case. The source must not be cret_area
// itself, as snprintf may not copy between overlapping buffers.
static int cret_retstr(const char** text_out, const char* text) {
    std::snprintf(cret_area, sizeof cret_area, "%s", text);
    *text_out = cret_area;
    return CFCN_STRING;
}

// Any nonzero flag reads as "on", so settings that hold more than 0 and 1 can be passed directly.
static int cret_retono(const char** text_out, int flag) { return cret_retstr(text_out, flag ? "on" : "off"); }

// Unlike cret_retstr this does not copy: the answer points at what macptr returned, so it is not
// held to the 511 characters of cret_area, and it must be used before the macro changes. When
// macptr gives null the answer is cret_area, which cfcn has just emptied, so a macro that is not
// there reads as an empty text and not as an unknown name.
static int cret_retmac(const char** text_out, const char* macro) {
    const char* v = macptr(macro);
    *text_out = v ? v : cret_area;
    return CFCN_STRING;
}

// ---- the names ----------------------------------------------------------------------------------

using cretfn = int (*)(const char** t, double* x);

// One row of the name table. The function fills only the output that suits its kind and returns
// that kind; cfcn has already given both outputs their empty values. The test on where is made in
// cfcn, so the functions need not know which program is running.
struct cretentrydf {
    cretfn fn;  // the answer
    u8 where;   // 0 both programs, 1 DorirWX only, 2 dorir-wx only
};

// These macros wrap an expression in a lambda without captures, which converts to the plain
// function pointer of cretentrydf. The expression is evaluated each time the name is asked for,
// not when the table is built, so c(N) or c(linesize) follows the present setting. Everything
// numeric becomes a double, misval included.
#define N(v) [](const char**, double* x) { return cret_retnum(x, static_cast<double>(v)); }
#define S(v) [](const char** t, double*) { return cret_retstr(t, v); }
#define OO(v) [](const char** t, double*) { return cret_retono(t, v); }
#define MAC(m) [](const char** t, double*) { return cret_retmac(t, m); }

// Only 2 and 3 have words of their own; every other value reads as "local".
static const char* searchword() {
    return dorir_searchdefault == 2 ? "net" : (dorir_searchdefault == 3 ? "all" : "local");
}

// The buffer is static so that the returned pointer outlives the call; the next call overwrites
// it.
static const char* pwdtext() {
    static char b[4096];
    get_apple_cd(b, sizeof b);
    size_t n = std::strlen(b);
    // One trailing slash is dropped, so "/data/work/" becomes "/data/work". The test n > 1 keeps
    // the root directory as "/" instead of turning it into an empty text.
    if (n > 1 && b[n - 1] == '/') b[n - 1] = 0;
    return b;
}

// Joins the highlighted text and its option in one answer: the text "abc" with the word flag set
// reads "abc, word". It is returned by value, and the table entry copies it through cret_retstr
// before the temporary is destroyed.
static std::string hilite() {
    std::string s = dorir_trace_hilite;
    if (dorir_trace_word) s += ", word";
    return s;
}

// Maps each name to its answer. To add a name, add a row here; to show it in creturn list as well,
// it must also be passed to cret_list_el or cret_list_el2, since the map has no order and is never
// walked for printing. Several rows answer misval under dorir_console, where the setting has no
// value to give, and httpproxypw answers only "*" or an empty text, not the stored password.
static const std::unordered_map<std::string, cretentrydf>& cnames() {
    // Built at the first call and kept from then on. Being local to the function, it does not
    // depend on the order in which the static objects of different source files are initialised.
    static const std::unordered_map<std::string, cretentrydf> m = {
        // system values
        {"current_date", {[](const char** t, double*) { char b[32]; gettimeordate(b, 0); return cret_retstr(t, b); }, 0}},
        {"current_time", {[](const char** t, double*) { char b[32]; gettimeordate(b, 1); return cret_retstr(t, b); }, 0}},
        {"rmsg_time", {N(rmsgtime), 0}},
        {"dorir_version", {N(10.1), 0}},
        {"version", {N(vernum / 100.0), 0}},
        {"born_date", {S(borndate), 0}},
        {"flavor", {S(vernum >= 1000 ? "JZ" : "Dorvane"), 0}},
        {"WX", {N(1), 0}},
        {"MQ", {N(0), 0}},
        {"processors", {N(1), 0}},
        {"processors_mach", {N(misval), 0}},
        {"processors_max", {N(1), 0}},
        {"mode", {MAC("S_MODE"), 1}},
        {"console", {MAC("S_CONSOLE"), 0}},
        {"os", {MAC("S_OS"), 0}},
        {"osdtl", {MAC("S_OSDTL"), 0}},
        {"machine_type", {MAC("S_MACH"), 0}},
        {"byteorder", {S("lohi"), 0}},
        {"username", {[](const char** t, double*) { char b[64]; return cret_retstr(t, getusername(b)); }, 0}},
        // directories and paths
        {"sysdir_dorir", {S(sysdir_dorir), 0}},
        {"sysdir_updates", {S(sysdir_updates), 0}},
        {"sysdir_base", {S(sysdir_base), 0}},
        {"sysdir_site", {S(sysdir_site), 0}},
        {"sysdir_plus", {S(sysdir_plus), 0}},
        {"sysdir_personal", {S(sysdir_personal), 0}},
        {"sysdir_oldplace", {S(sysdir_oldplace), 0}},
        {"tmpdir", {S(tmpdirpath().c_str()), 0}},
        {"adopath", {MAC("S_ADO"), 0}},
        {"pwd", {S(pwdtext()), 0}},
        {"dirsep", {S("/"), 0}},
        // system limits
        {"max_N_theory", {N(2147483647), 0}},
        {"max_k_theory", {N(maxmaxvar), 0}},
        {"max_width_theory", {N(reparmaxwidth() > 393204 ? reparmaxwidth() : 393204), 0}},
        {"max_N_current", {N(reparmaxobs() - 1), 0}},
        {"max_k_current", {N(reparmaxvar()), 0}},
        {"max_width_current", {N(reparmaxwidth()), 0}},
        {"max_matsize", {N(11000), 0}},
        {"min_matsize", {N(10), 0}},
        {"max_macrolen", {N(1081511), 0}},
        {"macrolen", {N(macrolen), 0}},
        {"max_cmdlen", {N(1081527), 0}},
        {"cmdlen", {N(conslen), 0}},
        {"namelen", {N(32), 0}},
        // numerical and string limits
        {"mindouble", {N(min_stdouble), 0}},
        {"maxdouble", {N(max_stdouble), 0}},
        {"epsdouble", {N(eps_stdouble), 0}},
        {"smallestdouble", {N(smallest_stdouble), 0}},
        {"minfloat", {N(min_stfloat), 0}},
        {"maxfloat", {N(max_stfloat), 0}},
        {"epsfloat", {N(eps_stfloat), 0}},
        {"minlong", {N(-2147483647), 0}},
        {"maxlong", {N(2147483620), 0}},
        {"minint", {N(-32767), 0}},
        {"maxint", {N(32740), 0}},
        {"minbyte", {N(-127), 0}},
        {"maxbyte", {N(100), 0}},
        {"maxstrvarlen", {N(244), 0}},
        // current dataset
        {"N", {N(nobs), 0}},
        {"k", {N(nvar), 0}},
        {"width", {N(bytlen(1, nvar)), 0}},
        {"changed", {N(updata ? 1 : 0), 0}},
        {"filename", {MAC("S_FN"), 0}},
        {"filedate", {MAC("S_FNDATE"), 0}},
        // memory settings
        {"memory", {N(totalmemory), 0}},
        {"maxvar", {N(maxmaxvar), 0}},
        {"matsize", {N(matsize), 0}},
        // output settings
        // Paging is on for every value but 1: the old "set more #" stores # and pages, so c(more)
        // follows the paging itself rather than reading only 0 as on.
        {"more", {OO(moretime != 1), 0}},
        {"rmsg", {OO(dorir_rmsg), 0}},
        {"dp", {S(dorir_dpc ? "comma" : "period"), 0}},
        {"linesize", {N(dorir_linewidth), 0}},
        {"pagesize", {N(dorir_pagesize), 0}},
        {"logtype", {S(dorir_log_default == 1 ? "text" : "zazi"), 0}},
        {"eolchar", {S(std::strcmp(eolchar, "\r") == 0 ? "mac" : "unix"), 1}},
        {"notifyuser", {OO(notifyuser_flg), 1}},
        {"playsnd", {OO(playsnd_flg), 1}},
        // interface settings
        {"fastscroll", {OO(iswindowed_fastscroll), 1}},
        {"revwindow", {S(revwindow_float ? "float" : "nofloat"), 1}},
        {"revkeyboard", {OO(revkeyboard_flg), 1}},
        {"varwindow", {S(varwindow_float ? "float" : "nofloat"), 1}},
        {"varkeyboard", {OO(varkeyboard_flg), 1}},
        {"linegap", {N(dorir_console ? misval : getlinegap()), 0}},
        {"scrollbufsize", {N(dorir_console ? misval : scrollbufsize), 0}},
        {"varlabelpos", {N(dorir_console ? misval : vlblpos), 0}},
        {"maxdb", {N(dorir_maxdb), 0}},
        // graphics settings
        {"graphics", {OO(graphics), 0}},
        {"scheme", {S(dorir_grscheme), 0}},
        {"printcolor", {S(printcolorvalue(dorir_printcolor)), 0}},
        {"copycolor", {S(dorir_console ? "" : printcolorvalue(dorir_copycolor)), 0}},
        {"textsize", {N(textsize), 0}},
        // efficiency settings
        {"adosize", {N(adosize), 0}},
        {"virtual", {OO(virtualflg), 0}},
        // network settings
        {"checksum", {OO(dorir_checksum), 0}},
        {"timeout1", {N(hosttimeout), 0}},
        {"timeout2", {N(readtimeout), 0}},
        {"httpproxy", {OO(usehttpproxy), 0}},
        {"httpproxyhost", {S(httpproxyhost), 0}},
        {"httpproxyport", {N(httpproxyport), 0}},
        {"httpproxyauth", {OO(usehttpproxyauth), 0}},
        {"httpproxyuser", {S(httpproxyuser), 0}},
        {"httpproxypw", {S(httpproxypw[0] ? "*" : ""), 0}},
        // update settings
        {"update_query", {OO(update_query), 1}},
        {"update_interval", {N(update_interval), 1}},
        {"update_prompt", {OO(update_prompt), 1}},
        // trace settings
        {"trace", {OO(dorir_trace_flg), 0}},
        {"tracedepth", {N(dorir_trace_l1 - dorir_trace_l0), 0}},
        {"tracesep", {OO(dorir_trace_sep), 0}},
        {"traceindent", {OO(dorir_trace_ind), 0}},
        {"traceexpand", {OO(dorir_trace_exp), 0}},
        {"tracenumber", {OO(dorir_trace_num), 0}},
        {"tracehilite", {[](const char** t, double*) { return cret_retstr(t, hilite().c_str()); }, 0}},
        // Vuro settings
        {"vemostrict", {OO(m_strict), 0}},
        {"vemolnum", {OO(m_lnumflg), 0}},
        {"vemooptimize", {OO(m_optimise), 0}},
        {"vemofavor", {S(m_speed ? "speed" : "space"), 0}},
        {"vemocache", {N(vemosize), 0}},
        {"vemolibs", {S(m_libpath), 0}},
        {"vemomofirst", {OO(m_mofirst), 0}},
        // other settings
        {"type", {S(exvtype(deftype)), 0}},
        {"level", {N(dflt_cilevel), 0}},
        {"maxiter", {N(maxiter), 0}},
        {"searchdefault", {S(searchword()), 0}},
        {"seed", {[](const char** t, double*) { char b[64]; return cret_retstr(t, geturnseed(b)); }, 0}},
        {"varabbrev", {OO(dorir_varabbrev), 0}},
        {"odbcmgr", {S(dorir_odbcmgr == 2 ? "unixodbc" : "iodbc"), 2}},
        {"odbc_libpath", {S(odbc_libpath), 0}},
        // other
        {"pi", {N(3.14159265358979323846), 0}},
        {"alpha", {S("a b c d e f g h i j k l m n o p q r s t u v w x y z"), 0}},
        {"ALPHA", {S("A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"), 0}},
        {"Mons", {S("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"), 0}},
        {"Months", {S("January February March April May June July August September October November December"), 0}},
        {"Wdays", {S("Sun Mon Tue Wed Thu Fri Sat"), 0}},
        {"Weekdays", {S("Sunday Monday Tuesday Wednesday Thursday Friday Saturday"), 0}},
        {"rc", {N(captrc), 0}},
        // debug settings
        {"compile_number", {S("Compile number 559"), 0}},
        {"debug", {OO(dorir_debug), 0}},
        {"guixeqcmd", {OO(dorir_guixeqcmd), 0}},
        {"di_g", {OO(dorir_di_g), 0}},
        {"loghelp", {OO(logthehelp), 0}},
        {"update_oride", {OO(update_override), 0}},
        {"profiling", {OO(profiling_flg), 0}},
        {"netdebug", {OO(entertainflg), 0}},
        {"charset", {S(kdmcharset ? "latin1" : "mac"), 0}},
        {"pollrate", {N(dorir_console ? misval : poll_rate), 0}},
        {"polltime", {N(dorir_console ? misval : poll_time), 0}},
        {"getsockopt", {OO(dorir_console ? gsoison : 1), 0}},
        {"cmdtitle", {S("on"), 0}},
        {"unlinktimeout", {N(0), 0}},
        {"helpcolor", {OO(dorir_console ? helpcolorunix : 0), 0}},
        {"tracecode", {OO(dorir_trace_code), 0}},
        {"tracetime", {OO(dorir_trace_time), 0}},
        {"tol_0", {N(matrind), 0}},
        {"tol_1", {N(matrintol), 0}},
        {"tol_2", {N(matrintol2), 0}},
        {"tol_r", {N(matrinpivot), 0}},
        {"tokenlen", {N(504), 0}},
        {"filenamelen", {N(499), 0}},
        {"maxoptions", {N(70), 0}},
        {"jitterseed", {N(jseed()), 0}},
        {"curscm", {S(dorir_curscm), 0}},
        // answered but not listed
        {"vemodebug", {OO(m_dbugflg), 0}},
        {"min_k", {N(2048), 0}},
        {"osclass", {S(dorir_console ? "OSX.X8664" : "MACINTEL64"), 0}},
        {"staticlink", {S(""), 0}},
        {"sysdir_qbnplus", {S(sysdir_plus), 0}},
        {"sysdir_qxplus", {S(sysdir_plus), 0}},
        {"slash", {N(misval), 1}},
        {"procs_use", {N(1), 0}},
        {"procs_mach", {N(misval), 0}},
    };
    return m;
}

#undef N
#undef S
#undef OO
#undef MAC

// Looks a name up and says by its result which output counts: the text for CFCN_STRING, the number
// for CFCN_NUMBER, neither for CFCN_NONE. Both outputs are set before the lookup, so even for an
// unknown name the caller holds a valid empty text and 0. The name must not be null and must not
// lie in cret_area, which is emptied before the name is read.
int cfcn(const char* name, const char** text_out, double* number_out) {
    cret_area[0] = 0;
    *text_out = cret_area;
    *number_out = 0;
    // The key must match exactly, blanks and case included: alpha and ALPHA are two entries with
    // different answers. Callers trim the name beforehand where blanks can occur.
    auto it = cnames().find(name);
    if (it == cnames().end()) return CFCN_NONE;
    u8 where = it->second.where;
    // A name that belongs to the other program is answered as if it did not exist. With
    // dorir_console set, c(mode) gives CFCN_NONE; with it clear, c(odbcmgr) does.
    if ((where == 1 && dorir_console) || (where == 2 && !dorir_console)) return CFCN_NONE;
    return it->second.fn(text_out, number_out);
}

// c(name) in an expression: the system value as a literal.
static bool c_cfcn(const char* fname, const char* b, const char* e) {
    // False tells the caller that the function is not ours and that nothing was added to the
    // expression. From here on the call is either compiled or ended through abortout.
    if (std::strcmp(fname, "c") != 0) return false;
    // b stands at the opening bracket and e one past the closing one, so the name lies between b +
    // 1 and e - 1. The range must hold at least these two characters, since the string is built
    // before the closing bracket is tested. For "( N )" the string is " N ", which the next lines
    // trim to "N".
    std::string name(b + 1, e - 1);
    size_t a = name.find_first_not_of(' ');
    name = a == std::string::npos ? "" : name.substr(a);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // An argument of blanks only has become empty by now and is refused here together with a
    // missing closing bracket and a text that chkname does not accept as a name.
    if (e[-1] != ')' || name.empty() || chkname(name.c_str(), 0)) abortout(133);
    const char* text;
    double x;
    int kind = cfcn(name.c_str(), &text, &x);
    if (kind == CFCN_NUMBER) {
        // The value is read while the expression is compiled and stored as a constant, so the
        // compiled expression keeps it even if the setting changes before it is evaluated.
        eqsavop(OP_LIT, eqaddlt(x), CT_NUM);
    } else if (kind == CFCN_STRING) {
        // Copied because text may point into cret_area or at a macro's own text, neither of which
        // may be shortened in place. The limit of 244 is the length that c(maxstrvarlen) reports,
        // so longer texts are cut without a message.
        std::string t = text;
        if (t.size() > 244) t.resize(244);
        eqsavop(OP_SLIT, eqaddsl(t.c_str()), CT_STR);
    } else {
        c_outlev = LEV_ERROR;
        // Reached for names the table does not have and for those of the other program alike. The
        // message shows the trimmed name: "c( foo )" is reported as c(foo).
        spout21(("c(" + name + ") undefined\n").c_str());
        abortout(133);
    }
    return true;
}

// Puts c() into the expression compiler. It is separate from install_creturn, which serves the
// readers that want the value as text; each path needs its own call.
void cfcn_register() { expr_register_compile(c_cfcn); }

// Writes the answer as text into dst and returns dst. size counts the terminating null. An unknown
// name gives an empty text, the same as a known name whose text is empty, so a caller that must
// tell them apart has to ask cfcn, as cret_list_el2 does.
char* cfcnstr(const char* name, char* dst, int size) {
    const char* text;
    double x;
    std::string s;
    int kind = cfcn(name, &text, &x);
    if (kind == CFCN_NUMBER) {
        // Versions are fractions such as 8.2 that have no exact binary form; the narrower format
        // leaves less room for the digits that would show this.
        bool ver = std::strcmp(name, "version") == 0 || std::strcmp(name, "dorir_version") == 0;
        s = sreforms(ver ? "%11.0g" : "%18.0g", x);
        // The formatted number may be padded to the width of its format, and macro substitution
        // needs it without blanks on either side.
        size_t a = s.find_first_not_of(' ');
        s = a == std::string::npos ? "" : s.substr(a);
        while (!s.empty() && s.back() == ' ') s.pop_back();
    } else if (kind == CFCN_STRING) {
        s = text;
    }
    // A text that does not fit is cut and its last two characters become dots: with size 20, a
    // text of 25 characters keeps its first 17 and ends in "..", 19 in all. Numbers are cut in the
    // same way. When size equals macrolen, or is not positive, nothing is cut, and dst must then
    // have room for the whole text and its null.
    if (size != macrolen && size > 0 && static_cast<int>(s.size()) > size - 1) {
        s.resize(static_cast<size_t>(size - 1));
        if (s.size() >= 2) s.replace(s.size() - 2, 2, "..");
    }
    // The extra byte is the terminating null of c_str().
    std::memcpy(dst, s.c_str(), s.size() + 1);
    return dst;
}

// ---- creturn list ----------------------------------------------------------------------------

void cret_div(const char* title) {
    // The guard puts the caller's output level back when the function returns.
    keep outlev(c_outlev, LEV_TEXT);
    newline();
    spoutkdm((std::string("{title:") + title + "}\n").c_str());
    newline();
}

void cret_subdiv() {
    levoutkdm(1, "    {hline}\n");
}

// Prints one line of the listing. A name that cfcn does not answer prints nothing, so one list can
// serve both programs and simply skips the names of the other one.
void cret_list_el2(const char* name, const char* remark) {
    const char* text;
    double x;
    // Only the kind is used from this call. cfcnstr calls cfcn again and so overwrites cret_area,
    // after which text must not be read.
    int kind = cfcn(name, &text, &x);
    if (kind == CFCN_NONE) return;
    char value[32];
    // The 20 limits the value to 19 characters, with ".." marking a cut. For names of up to 20
    // characters the value and its quotes then end by column 47, clear of the remark at column 54.
    cfcnstr(name, value, 20);
    keep outlev(c_outlev, LEV_TEXT);
    std::string pre;
    // Blanks on the left bring the equal signs into one column: "pi" gets 18 of them, and a name
    // of 20 characters or more gets none.
    for (int i = static_cast<int>(std::strlen(name)); i < 20; i++) pre += ' ';
    spout21((pre + "c(" + name + ") = ").c_str());
    if (kind == CFCN_STRING) {
        spout21("\"");
        // The level is switched for the value alone, so that the quotes are written at the text
        // level and the value at the result level.
        c_outlev = LEV_RESULT;
        spout21(value);
        c_outlev = LEV_TEXT;
        spout21("\"");
    } else {
        c_outlev = LEV_RESULT;
        spout21(value);
        c_outlev = LEV_TEXT;
    }
    // The remark is optional; cret_list_el passes null for none. It is written with spoutkdm
    // because its position comes from the {col 54} directive.
    if (remark) spoutkdm((std::string("{col 54}(") + remark + ")").c_str());
    newline();
}

void cret_list_el(const char* name) { cret_list_el2(name, nullptr); }

// ---- :set and :log --------------------------------------------------------------------------

// The value of ":set word" or ":log" into dst: nothing may follow the words read.
static int setvalue(std::span<char> dst, std::string_view text) {
    // The rest of the line is tested before dst is written, so a line with a word too many, such
    // as ":set more x", fails with a syntax error and leaves dst as it was.
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    copyz(dst, text);
    return 0;
}
static int setbool(std::span<char> dst, int flag) { return setvalue(dst, flag ? "on" : "off"); }
// The string made by to_string lives until the return statement is finished, so the view of it
// stays valid while setvalue copies.
static int setint(std::span<char> dst, int n) { return setvalue(dst, std::to_string(n)); }

// Writes the explanation and returns the code, so that macsetfcn and maclogfcn can both return its
// result directly. The calls together form one paragraph, opened by {p} and closed by {p_end}; a
// line added to the text belongs between them.
int nologfcnerr() {
    keep outlev(c_outlev, LEV_ERROR);
    spoutkdm("{p}The :log extended macro function works under version\n");
    spoutkdm("control but has been removed from Dorir 7.  Modern\n");
    spoutkdm("programs obtain information about the current log using\n");
    spoutkdm("the returned values from the\n");
    spoutkdm("{help log} and {help cmdlog} commands.\n");
    spoutkdm("{p_end}\n");
    return RC_SYNTAX;
}

// Answers ":set word" straight from the settings, apart from the table that cfcn uses, so a word
// added to one is not known to the other. The two can also differ in form: ":set more" gives the
// stored number, while c(more) gives "on" or "off". A missing or unknown word ends in the syntax
// error at the bottom.
int macsetfcn(std::span<char> dst) {
    // Held as a std::string so that == below compares the text and not pointers.
    std::string w = gettok(prsestd);
    if (w == "adosize") return setint(dst, adosize);
    if (w == "matsize") return setint(dst, matsize);
    if (w == "vemocache") return setint(dst, vemosize);
    if (w == "maxiter") return setint(dst, maxiter);
    if (w == "more") return setint(dst, moretime);
    if (w == "textsize") return setint(dst, textsize);
    if (w == "linesize") return setint(dst, dorir_linewidth);
    if (w == "pagesize") return setint(dst, dorir_pagesize);
    if (w == "beep") return setbool(dst, beepflg);
    if (w == "graphics") return setbool(dst, graphics);
    if (w == "profiling") return setbool(dst, profiling_flg);
    if (w == "rmsg") return setbool(dst, dorir_rmsg);
    if (w == "trace") return setbool(dst, dorir_trace_flg);
    if (w == "virtual") return setbool(dst, virtualflg);
    // Working space for the texts of level and seed; it must last until setvalue has copied them.
    char b[64];
    if (w == "level") return setvalue(dst, cistrofz(b, dflt_cilevel));
    if (w == "type") return setvalue(dst, exvtype(deftype));
    if (w == "logtype") return setvalue(dst, dorir_log_default == 1 ? "text" : "zazi");
    if (w == "dp") return setvalue(dst, dorir_dpc ? "comma" : "period");
    if (w == "vemofavor") return setvalue(dst, m_speed ? "speed" : "space");
    if (w == "seed") return setvalue(dst, geturnseed(b));
    // Below version 7 display and log take a second word, and both lead to the same two settings:
    // ":set log linesize" and ":set display linesize" give dorir_linewidth. This branch returns in
    // every case, so the test for log below it is reached only from version 7 on; display then
    // falls through to the syntax error.
    if (vernum < 700 && (w == "display" || w == "log")) {
        std::string w2 = gettok(prsestd);
        if (w2 == "linesize") return setint(dst, dorir_linewidth);
        if (w2 == "pagesize") return setint(dst, dorir_pagesize);
        return error(RC_SYNTAX);
    }
    if (w == "log") return nologfcnerr();
    return error(RC_SYNTAX);
}

int maclogfcn(std::span<char> dst) {
    // The version is tested before any word is read, so from version 7 on every form of :log gets
    // the explanation, whatever follows it.
    if (vernum >= 700) return nologfcnerr();
    std::string w = gettok(prsestd);
    // Null stands for no open log, which both forms below rely on: ":log" alone gives the file
    // name or an empty text, and ":log on" gives "on" or "off".
    const char* name = log_m.open() ? log_m.finame : nullptr;
    if (w.empty()) {
        // No check for further words is needed here, as an empty word already means the line has
        // ended; the "on" form makes that check through setbool.
        copyz(dst, name ? name : "");
        return 0;
    }
    if (w == "on") return setbool(dst, name != nullptr);
    return error(RC_SYNTAX);
}

// Every floor reads c() values through cvalue.
void install_creturn() {
    // Callers of cvalue thus get the contract of cfcnstr, including its cut to size and the empty
    // text for an unknown name.
    cvalue = cfcnstr;
}

}  // namespace dorir
