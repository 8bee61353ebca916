// The reports of the query command (its handler is commands/kernel/querycmd.cpp): the full
// report, each group's, and the single values born, compilenumber, pagesize and sortseed print
// or store. Every report line names the setting as a link to its help topic and shows the value
// in the result colour.
#include "engine/kernel/query.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/data/sort.h"
#include "engine/data/caldate.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/help.h"
#include "engine/base/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/memsettings.h"
#include "engine/base/platform.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/startup.h"
#include "engine/matrix/sweep.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Prints the current settings as aligned report lines and answers the single-value queries.
// query_all runs the groups in a fixed order; the groups here print a heading, then pass values
// read from the engine's globals through dispsetting or its on/off and integer wrappers. A nonzero
// return from a group ends the whole report, which is how stopflag reaches query_all. The printers
// share c_outlev, the current output level, and change it only under a guard that holds the old
// value. The single-value queries stand apart from the full report, and most of them leave their
// value in a macro or a stored result.
const char borndate[] = "10 Jun 2010";

// ---- line printers ----------------------------------------------------------------------------

void dispheader(const char* title) {
    // The rule and the title go out at text level whatever level the caller had; the guard holds
    // the caller's level meanwhile.
    keep outlev(c_outlev, LEV_TEXT);
    spoutkdm("{hline}\n");
    spoutkdm((std::string("    ") + title + "\n").c_str());
}

void dispdivider() {
    levoutkdm(1, "{col 9}{hline 50}\n");
}

// Builds one report line in fixed columns: name at 9, value at 29, remark at 40. A null topic
// gives plain text instead of a help link, and a null remark ends the line after the value. With
// topic trace and word tracedepth the name part is {help trace:set tracedepth}.
void dispsetting(int result, const char* topic, const char* word, const char* value, const char* remark) {
    keep outlev(c_outlev, LEV_TEXT);
    std::string s = "{col 9}";
    if (topic)
        s += std::string("{help ") + topic + ":set " + word + "}";
    else
        s += std::string("set ") + word;
    s += "{col 29}";
    spoutkdm(s.c_str());
    // Only the value is shown at the result level, and only when result is nonzero; the "(not
    // relevant)" rows pass 0. The value is printed by itself through spout21, while remarks need
    // spoutkdm because they carry tags such as {res:comma}.
    c_outlev = result ? LEV_RESULT : LEV_TEXT;
    spout21(value);
    if (remark) {
        c_outlev = LEV_TEXT;
        spoutkdm((std::string("{col 40}") + remark).c_str());
    }
    c_outlev = LEV_TEXT;
    newline();
}

const char* distat(int flag) { return flag ? "on" : "off"; }

// Any nonzero flag counts as on, so callers can pass a byte or an int as it stands.
void disponoffsetting(int result, const char* topic, const char* word, int flag, const char* remark) {
    dispsetting(result, topic, word, flag ? "on" : "off", remark);
}

void dispintsetting(int result, const char* topic, const char* word, int n, const char* remark) {
    char b[32];
    // Thirty-two bytes hold any int in decimal with its sign. The buffer only has to last until
    // dispsetting returns, since the value is printed there.
    std::snprintf(b, sizeof b, "%d", n);
    dispsetting(result, topic, word, b, remark);
}

// The value is an empty string, not a missing column: the remark still starts at column 40 and the
// row lines up with the others.
static void notrelevant(const char* word) { dispsetting(0, word, word, "", "(not relevant)"); }
static void dbgnotrelevant(const char* word) { dispsetting(0, nullptr, word, "", "(not relevant)"); }

// ---- the groups ---------------------------------------------------------------------------------

int output_settings() {
    dispheader("Output settings");
    // moretime covers three cases: 0 is on, 1 is off, and a larger number is shown as itself, so 5
    // prints 5. The flag for the on/off row is therefore moretime == 0, not moretime. set_more
    // uses the same coding.
    if (moretime > 1)
        dispintsetting(1, "more", "more", moretime, nullptr);
    else
        disponoffsetting(1, "more", "more", moretime == 0, nullptr);
    disponoffsetting(1, "rmsg", "rmsg", dorir_rmsg, nullptr);
    dispsetting(1, "dp", "dp", dorir_dpc ? "comma" : "period", "may be {res:period} or {res:comma}");
    dispintsetting(1, "linesize", "linesize", dorir_linewidth, "characters");
    dispintsetting(1, "pagesize", "pagesize", dorir_pagesize, "lines");
    dispdivider();
    dispsetting(1, "logtype", "logtype", dorir_log_default == 1 ? "text" : "zazi", "may be {res:zazi} or {res:text}");
    if (!dorir_console) {
        dispdivider();
        // Only a lone carriage return is reported as mac; any other content of eolchar reads as
        // unix.
        dispsetting(1, "eolchar", "eolchar", std::strcmp(eolchar, "\r") == 0 ? "mac" : "unix",
                    "may be {res:mac} or {res:unix}");
        disponoffsetting(1, "notifyuser", "notifyuser", notifyuser_flg, nullptr);
        disponoffsetting(1, "playsnd", "playsnd", playsnd_flg, nullptr);
    }
    // Handing back stopflag lets a stop raised during the printing end query_all before the next
    // group starts.
    return stopflag;
}

int interface_settings() {
    dispheader("Interface settings");
    // On the console these rows are only named as not relevant, and the function returns before it
    // reads any of the window variables.
    if (dorir_console) {
        notrelevant("linegap");
        notrelevant("scrollbufsize");
        notrelevant("varlabelpos");
        dispdivider();
        notrelevant("maxdb");
        return 0;
    }
    static const char fl[] = "may be {res:float} or {res:nofloat}";
    dispsetting(1, "revwindow", "revwindow", revwindow_float ? "float" : "nofloat", fl);
    disponoffsetting(1, "revkeyboard", "revkeyboard", revkeyboard_flg, nullptr);
    dispsetting(1, "varwindow", "varwindow", varwindow_float ? "float" : "nofloat", fl);
    disponoffsetting(1, "varkeyboard", "varkeyboard", varkeyboard_flg, nullptr);
    for (const char* w : {"smoothfonts", "use_qd_text", "smoothsize", "use_atsui_graph"}) notrelevant(w);
    dispdivider();
    dispintsetting(1, "linegap", "linegap", getlinegap(), "pixels");
    dispintsetting(1, "scrollbufsize", "scrollbufsize", scrollbufsize, "characters");
    disponoffsetting(1, "fastscroll", "fastscroll", iswindowed_fastscroll, nullptr);
    dispintsetting(1, "varlabelpos", "varlabelpos", vlblpos, "column number");
    dispintsetting(1, "reventries", "reventries", maxreventries, "lines");
    dispdivider();
    dispintsetting(1, "maxdb", "maxdb", dorir_maxdb, "dialog boxes");
    return 0;
}

int graphics_settings() {
    dispheader("Graphics settings");
    disponoffsetting(1, "set_graphics", "graphics", graphics, nullptr);
    dispsetting(1, "set_scheme", "scheme", dorir_grscheme, nullptr);
    static const char cm[] = "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}";
    dispsetting(1, "set_printcolor", "printcolor", printcolorvalue(dorir_printcolor), cm);
    // set_printcolor handles both words with the same five modes, so the two rows share one help
    // topic and one remark.
    if (!dorir_console) dispsetting(1, "set_printcolor", "copycolor", printcolorvalue(dorir_copycolor), cm);
    // The textsize row depends on the version in force: vernum 799 shows it, 800 does not.
    if (vernum < 800) dispintsetting(1, "textsize", "textsize", textsize, "percent; graph7 command");
    return 0;
}

int efficiency_settings() {
    dispheader("Efficiency settings");
    dispintsetting(1, "adosize", "adosize", adosize, "kilobytes");
    disponoffsetting(1, "virtual", "virtual", virtualflg, nullptr);
    return 0;
}

int network_settings() {
    dispheader("Network settings");
    disponoffsetting(1, "checksum", "checksum", dorir_checksum, nullptr);
    dispintsetting(1, "timeout1", "timeout1", hosttimeout, "seconds");
    dispintsetting(1, "timeout2", "timeout2", readtimeout, "seconds");
    dispdivider();
    disponoffsetting(1, "httpproxy", "httpproxy", usehttpproxy, nullptr);
    dispsetting(1, "httpproxyhost", "httpproxyhost", httpproxyhost, nullptr);
    dispintsetting(1, "httpproxyport", "httpproxyport", httpproxyport, nullptr);
    dispdivider();
    disponoffsetting(1, "httpproxyauth", "httpproxyauth", usehttpproxyauth, nullptr);
    dispsetting(1, "httpproxyuser", "httpproxyuser", httpproxyuser, nullptr);
    // The password is never shown, nor its length.
    dispsetting(1, "httpproxypw", "httpproxypw", httpproxypw[0] ? "*" : "", nullptr);
    return stopflag;
}

int update_settings() {
    dispheader("Update settings");
    if (dorir_console) {
        notrelevant("update_query");
        notrelevant("update_interval");
        notrelevant("update_prompt");
        return stopflag;
    }
    disponoffsetting(1, "update_query", "update_query", update_query, nullptr);
    dispintsetting(1, "update_interval", "update_interval", update_interval, nullptr);
    disponoffsetting(1, "update_prompt", "update_prompt", update_prompt, nullptr);
    return stopflag;
}

// Puts the setting back into the form in which it is typed: the pattern abc with the word flag set
// gives "abc, word".
static std::string hilite_value() {
    std::string s = dorir_trace_hilite;
    if (dorir_trace_word) s += ", word";
    return s;
}

int trace_settings() {
    dispheader("Trace (programming debugging) settings");
    disponoffsetting(1, "trace", "trace", dorir_trace_flg, nullptr);
    // The depth is not stored as such; it is the distance between two trace levels, so l0 = 3 and
    // l1 = 35 show 32. settrace moves both by the same amount, which is why the number survives a
    // switch of trace at another level.
    dispintsetting(1, "trace", "tracedepth", dorir_trace_l1 - dorir_trace_l0, nullptr);
    disponoffsetting(1, "trace", "traceexpand", dorir_trace_exp, nullptr);
    disponoffsetting(1, "trace", "tracesep", dorir_trace_sep, nullptr);
    disponoffsetting(1, "trace", "traceindent", dorir_trace_ind, nullptr);
    disponoffsetting(1, "trace", "tracenumber", dorir_trace_num, nullptr);
    // The temporary string lives until the end of this statement, so the pointer from c_str()
    // stays valid while dispsetting prints it.
    dispsetting(1, "trace", "tracehilite", hilite_value().c_str(), nullptr);
    return stopflag;
}

int vuro_settings() {
    dispheader("Vuro settings");
    const char* t = "vuro_set";
    disponoffsetting(1, t, "vemostrict", m_strict, nullptr);
    disponoffsetting(1, t, "vemolnum", m_lnumflg, nullptr);
    disponoffsetting(1, t, "vemooptimize", m_optimise, nullptr);
    dispsetting(1, t, "vemofavor", m_speed ? "speed" : "space", "may be {res:space} or {res:speed}");
    dispintsetting(1, t, "vemocache", vemosize, "kilobytes");
    // This must come before m_libpath is read; set_m_libpath likewise calls it before it writes
    // the list.
    init_m_libpath();
    dispsetting(1, t, "vemolibs", m_libpath, nullptr);
    disponoffsetting(1, t, "vemomofirst", m_mofirst, nullptr);
    return stopflag;
}

// Every code other than 2 and 3 reads as local.
static const char* searchword(int v) { return v == 2 ? "net" : (v == 3 ? "all" : "local"); }

int other_settings() {
    dispheader("Other settings");
    dispsetting(1, "generate", "type", exvtype(deftype), "may be {res:float} or {res:double}");
    // One buffer serves both the level and the seed. That works because dispsetting has already
    // printed the first text when geturnseed gets b again.
    char b[64];
    dispsetting(1, "level", "level", cistrofz(b, dflt_cilevel), "percent confidence intervals");
    dispintsetting(1, "maxiter", "maxiter", maxiter, "max iterations for estimation commands");
    dispsetting(1, "searchdefault", "searchdefault", searchword(dorir_searchdefault),
                "may be {res:local}, {res:net}, or {res:all}");
    dispsetting(1, "seed", "seed", geturnseed(b), nullptr);
    disponoffsetting(1, "varabbrev", "varabbrev", dorir_varabbrev, nullptr);
    // The count is a constant and is not read from a variable; set_avail_proc accepts no other
    // number.
    dispintsetting(1, "dorir/mq", "processors", 1, nullptr);
    if (dorir_console)
        dispsetting(1, "odbc", "odbcmgr", dorir_odbcmgr == 2 ? "unixodbc" : "iodbc",
                    "may be {res:iodbc} or {res:unixodbc}");
    dispsetting(1, "odbc", "odbc_libpath", odbc_libpath, nullptr);
    return stopflag;
}

// Shows six significant digits without the padding: 0.00001 is formatted as 1.00000e-05 with one
// leading blank, which the loop skips. Returning a std::string copies the text before b goes out
// of scope.
static std::string tolstr(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%12.5e", v);
    const char* p = b;
    while (*p == ' ') p++;
    return p;
}

int query_debug() {
    dispheader("Debug");
    // Debug rows pass a null topic, so they show plain set words with no help link.
    auto onoff = [](const char* w, int f) { disponoffsetting(1, nullptr, w, f, nullptr); };
    static const char oo[] = "may be {cmd:on} or {cmd:off}";
    onoff("debug", dorir_debug);
    onoff("vemodebug", m_dbugflg);
    onoff("guixeqcmd", dorir_guixeqcmd);
    onoff("di_g", dorir_di_g);
    onoff("loghelp", logthehelp);
    onoff("update_oride", update_override);
    if (!dorir_console) {
        disponoffsetting(1, nullptr, "update_query", update_query, oo);
        dispintsetting(1, nullptr, "update_interval", update_interval, nullptr);
        disponoffsetting(1, nullptr, "update_prompt", update_prompt, oo);
    }
    dispsetting(1, nullptr, "charset", kdmcharset ? "latin1" : "mac", "may be {res:latin1} or {res:mac}");
    onoff("profiling", profiling_flg);
    onoff("netdebug", entertainflg);
    if (dorir_console) {
        dbgnotrelevant("pollrate");
        dbgnotrelevant("polltime");
        onoff("getsockopt", gsoison);
        dbgnotrelevant("cmdtitle");
        dbgnotrelevant("unlinktimeout");
        onoff("helpcolor", helpcolorunix);
    } else {
        dispsetting(1, nullptr, "eolchar", std::strcmp(eolchar, "\r") == 0 ? "mac" : "unix",
                    "may be {cmd:mac} or {cmd:unix}");
        disponoffsetting(1, nullptr, "notifyuser", notifyuser_flg, oo);
        disponoffsetting(1, nullptr, "playsnd", playsnd_flg, oo);
        static const char fl[] = "may be {cmd:float} or {cmd:nofloat}";
        dispsetting(1, nullptr, "revwindow", revwindow_float ? "float" : "nofloat", fl);
        dispsetting(1, nullptr, "varwindow", varwindow_float ? "float" : "nofloat", fl);
        onoff("revkeyboard", revkeyboard_flg);
        onoff("varkeyboard", varkeyboard_flg);
        dispintsetting(1, nullptr, "pollrate", poll_rate, nullptr);
        dispintsetting(1, nullptr, "polltime", poll_time, nullptr);
        for (const char* w : {"getsockopt", "cmdtitle", "unlinktimeout", "helpcolor"}) dbgnotrelevant(w);
    }
    // An empty remark is not a null one: the column tag is still sent, with nothing after it.
    dispsetting(1, nullptr, "curscm", dorir_curscm, "");
    disponoffsetting(0, nullptr, "tracecode", dorir_trace_code, nullptr);
    disponoffsetting(0, nullptr, "tracetime", dorir_trace_time, nullptr);
    dispdivider();
    // The names 0, 1, 2 and r are the words set_tol takes, and these four rows read the variables
    // it stores into.
    dispsetting(1, nullptr, "tol 0", tolstr(matrind).c_str(), nullptr);
    dispsetting(1, nullptr, "tol 1", tolstr(matrintol).c_str(), nullptr);
    dispsetting(1, nullptr, "tol 2", tolstr(matrintol2).c_str(), nullptr);
    dispintsetting(1, nullptr, "tol r", matrinpivot, nullptr);
    return stopflag;
}

// ---- the full report and the single values -----------------------------------------------------

int query_all() {
    keep outlev(c_outlev, LEV_TEXT);
    newline();
    // Text level was needed only for the blank line; the groups start from the level the caller
    // had, which outlev.old() gives back. The guard stays in force to the end, so the closing rule
    // can change the level again.
    c_outlev = outlev.old();
    int (*const groups[])() = {memory_settings,  output_settings, interface_settings, graphics_settings,
                               efficiency_settings, network_settings, update_settings,   trace_settings,
                               vuro_settings,    other_settings};
    // The first nonzero return leaves the function at once, so neither the later groups nor the
    // closing rule is printed.
    for (auto g : groups)
        if (int rc = g()) return rc;
    if (dorir_debug)
        if (int rc = query_debug()) return rc;
    c_outlev = LEV_TEXT;
    spoutkdm("{hline}\n");
    return stopflag;
}

// The date is both stored and printed: stdate turns borndate into a number, which goes into the
// macro S_1 as an integer, and the text itself is shown. The mask dmy has to match the order of
// the parts in borndate (day, month, year), so a change to one needs a change to the other.
int query_born() {
    double d = stdate(borndate, "dmy", misval);
    char b[32];
    std::snprintf(b, sizeof b, "%d", static_cast<int>(d));
    macresave("S_1", b);
    keep outlev(c_outlev, LEV_TEXT);
    spout21(borndate);
    newline();
    return 0;
}

int query_cnumber() {
    keep outlev(c_outlev, LEV_TEXT);
    spoutf("Compile number %d\n", compile_number);
    return 0;
}

// Prints nothing; the page size is left in usresult[1]. killus runs before the store, as it does
// in query_graphics.
int query_pagesize() {
    killus();
    usresult[1] = dorir_pagesize;
    return 0;
}

// Combines the printed group with a stored result. The value is stored after the report whatever
// its return code, and that code is passed on.
int query_graphics() {
    killus();
    int rc = graphics_settings();
    usresult[1] = graphics;
    return rc;
}

// Unlike query_pagesize, this stores its result under a name, sortseed. rclear comes before the
// store, so it cannot touch the new value.
int query_sortseed() {
    rclear();
    retval_set_scalar("sortseed", sortseed());
    return 0;
}

}  // namespace dorir
