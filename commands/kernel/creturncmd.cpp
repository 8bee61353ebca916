// The creturn command: creturn list prints the documented names of c() grouped under headings,
// each with its value and, for a setting, a link to its help (the lines: engine/kernel/creturn.h).
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/kernel/creturn.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// One listing line of a setting, with its help link as the remark.
static void setline(const char* name, const char* topic = nullptr) {
    // Without a topic the name is its own help topic: setline("more") links "{help more:set
    // more}", while setline("scheme", "set_scheme") links "{help set_scheme:set scheme}".
    std::string r = std::string("{help ") + (topic ? topic : name) + ":set " + name + "}";
    cret_list_el2(name, r.c_str());
}

// Lists names that carry no remark and then closes the group itself, so a caller adds no
// cret_subdiv of its own after it.
static void cluster(std::initializer_list<const char*> names) {
    for (const char* n : names) cret_list_el(n);
    cret_subdiv();
}

// The listing is fixed: the order of the calls below is the order on the screen. Each heading is a
// cret_div followed by a cret_subdiv, and each group of lines ends with another cret_subdiv; a new
// name belongs before the one that closes its group.
int creturn() {
    std::string t = gettok(prsestd);
    // The word is held in a string of its own, so the second gettok cannot disturb it. That call
    // runs only when the first word was accepted; a bare creturn and anything after list are both
    // syntax errors.
    if (!cmdcmp(t.c_str(), "list", 1) || *gettok(prsestd)) return error(RC_SYNTAX);
    // Decides which settings are listed: most rows that depend on it are left out in the console
    // program, odbcmgr is shown only there.
    bool con = dorir_console;

    cret_div("System values");
    cret_subdiv();
    cret_list_el("current_date");
    cret_list_el("current_time");
    cret_list_el2("rmsg_time", "seconds, from {help rmsg:set rmsg}");
    cret_subdiv();
    cret_list_el("dorir_version");
    cret_list_el2("version", "{help version}");
    cret_subdiv();
    for (const char* n : {"born_date", "flavor", "WX", "MQ"}) cret_list_el(n);
    cret_list_el2("processors", "{help dorir/mq:Dorir/MQ}, {help set processors}");
    for (const char* n : {"processors_mach", "processors_max", "mode", "console"}) cret_list_el(n);
    cret_subdiv();
    cluster({"os", "osdtl", "machine_type", "byteorder", "username"});

    // A Break is looked at between headings, not between lines: once stopflag is set, the
    // remaining calls of the current heading are still made and the command then returns the flag
    // as its code. A new heading needs this test in front of it too.
    if (stopflag) return stopflag;
    cret_div("Directories and paths");
    cret_subdiv();
    // All seven directories share one help topic, so they go through cret_list_el2 with a fixed
    // remark and not through setline, which would link each name to a set command.
    for (const char* n : {"sysdir_dorir", "sysdir_updates", "sysdir_base", "sysdir_site", "sysdir_plus",
                          "sysdir_personal", "sysdir_oldplace"})
        cret_list_el2(n, "{help sysdir}");
    cret_list_el("tmpdir");
    cret_subdiv();
    cret_list_el2("adopath", "{help adopath}");
    cret_list_el2("pwd", "{help cd}");
    cret_list_el("dirsep");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("System limits");
    cret_subdiv();
    cret_list_el("max_N_theory");
    cret_list_el2("max_k_theory", "{help maxvar:set maxvar}");
    cret_list_el2("max_width_theory", "{help maxvar:set maxvar}");
    cret_subdiv();
    // The limits in force link to set memory, whereas the theoretical width and variable limits
    // above link to set maxvar.
    for (const char* n : {"max_N_current", "max_k_current", "max_width_current"})
        cret_list_el2(n, "{help memory:set memory}");
    cret_subdiv();
    cluster({"max_matsize", "min_matsize"});
    cret_list_el("max_macrolen");
    cret_list_el2("macrolen", "{help maxvar:set maxvar}");
    cret_list_el("max_cmdlen");
    cret_list_el2("cmdlen", "{help maxvar:set maxvar}");
    cret_list_el("namelen");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Numerical and string limits");
    cret_subdiv();
    // One cluster for each storage type, so that each type's limits end with their own
    // subdivision.
    cluster({"mindouble", "maxdouble", "epsdouble", "smallestdouble"});
    cluster({"minfloat", "maxfloat", "epsfloat"});
    cluster({"minlong", "maxlong"});
    cluster({"minint", "maxint"});
    cluster({"minbyte", "maxbyte"});
    cluster({"maxstrvarlen"});

    if (stopflag) return stopflag;
    cret_div("Current dataset");
    cret_subdiv();
    cluster({"N", "k", "width", "changed", "filename", "filedate"});

    if (stopflag) return stopflag;
    cret_div("Memory settings");
    cret_subdiv();
    cret_list_el2("memory", "{help memory:set memory}");
    cret_list_el2("maxvar", "{help maxvar:set maxvar}");
    cret_list_el2("matsize", "{help matsize:set matsize}");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Output settings");
    cret_subdiv();
    for (const char* n : {"more", "rmsg", "dp", "linesize", "pagesize", "logtype"}) setline(n);
    // These three are absent from the console listing; the cret_subdiv after them is outside the
    // condition, so the group is closed in either program.
    if (!con)
        for (const char* n : {"eolchar", "notifyuser", "playsnd"}) setline(n);
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Interface settings");
    cret_subdiv();
    // The window settings come first when they are shown; in the console program the heading
    // starts directly with linegap.
    if (!con)
        for (const char* n : {"fastscroll", "revwindow", "revkeyboard", "varwindow", "varkeyboard"}) setline(n);
    for (const char* n : {"linegap", "scrollbufsize", "varlabelpos", "maxdb"}) setline(n);
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Graphics settings");
    cret_subdiv();
    // The topics of this heading differ from the setting names, so they are passed explicitly;
    // copycolor shares the topic of printcolor.
    setline("graphics", "set_graphics");
    setline("scheme", "set_scheme");
    setline("printcolor", "set_printcolor");
    if (!con) setline("copycolor", "set_printcolor");
    // Depends on vernum at the time of the call: at 799 the line is listed, at 800 it is not.
    if (vernum < 800) setline("textsize");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Efficiency settings");
    cret_subdiv();
    setline("adosize");
    setline("virtual");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Network settings");
    cret_subdiv();
    // The network settings form three groups under one heading: checksum and timeouts, the proxy's
    // location, and the proxy's login.
    for (const char* n : {"checksum", "timeout1", "timeout2"}) setline(n);
    cret_subdiv();
    for (const char* n : {"httpproxy", "httpproxyhost", "httpproxyport"}) setline(n);
    cret_subdiv();
    for (const char* n : {"httpproxyauth", "httpproxyuser", "httpproxypw"}) setline(n);
    cret_subdiv();

    // The stop test lies inside the condition with its heading. In the console program the whole
    // block is skipped and the test before the trace settings follows directly.
    if (!con) {
        if (stopflag) return stopflag;
        cret_div("Update settings");
        cret_subdiv();
        for (const char* n : {"update_query", "update_interval", "update_prompt"}) setline(n);
        cret_subdiv();
    }

    if (stopflag) return stopflag;
    cret_div("Trace (program debugging) settings");
    cret_subdiv();
    // All seven lines lead to the one trace topic; tracedepth, for example, gets "{help trace:set
    // tracedepth}".
    for (const char* n : {"trace", "tracedepth", "tracesep", "traceindent", "traceexpand", "tracenumber", "tracehilite"})
        setline(n, "trace");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Vuro settings");
    cret_subdiv();
    // As with trace, one shared topic serves the whole group, here vuro_set.
    for (const char* n : {"vemostrict", "vemolnum", "vemooptimize", "vemofavor", "vemocache", "vemolibs", "vemomofirst"})
        setline(n, "vuro_set");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Other settings");
    cret_subdiv();
    // The topic is generate, because setline would otherwise link to a topic called type.
    setline("type", "generate");
    for (const char* n : {"level", "maxiter", "searchdefault", "seed", "varabbrev"}) setline(n);
    // The reverse of the other console tests: odbcmgr appears only in the console program,
    // odbc_libpath in both.
    if (con) setline("odbcmgr", "odbc");
    setline("odbc_libpath", "odbc");
    cret_subdiv();

    if (stopflag) return stopflag;
    cret_div("Other");
    cret_subdiv();
    for (const char* n : {"pi", "alpha", "ALPHA", "Mons", "Months", "Wdays", "Weekdays"}) cret_list_el(n);
    cret_list_el2("rc", "{help capture}");
    cret_subdiv();

    // The last heading exists only while dorir_debug is on; otherwise the command ends after the
    // rc line.
    if (dorir_debug) {
        if (stopflag) return stopflag;
        cret_div("Debug settings");
        cret_subdiv();
        cret_list_el("compile_number");
        for (const char* n : {"debug", "guixeqcmd", "di_g", "loghelp", "update_oride", "profiling", "netdebug",
                              "charset", "pollrate", "polltime", "getsockopt", "cmdtitle", "unlinktimeout",
                              "helpcolor", "tracecode", "tracetime"}) {
            // Here the remark is plain text and not a help link. It is normally "set " and the
            // name, as in "set debug"; two names have a remark written out instead.
            std::string r = std::strcmp(n, "di_g") == 0         ? "set gi_d"
                            : std::strcmp(n, "getsockopt") == 0 ? "set getsocopt"
                                                                 : std::string("set ") + n;
            cret_list_el2(n, r.c_str());
        }
        cret_subdiv();
        // The remarks are written out because the names join with an underscore what the remark
        // separates with a blank: tol_0 goes with "set tol 0".
        cret_list_el2("tol_0", "set tol 0");
        cret_list_el2("tol_1", "set tol 1");
        cret_list_el2("tol_2", "set tol 2");
        cret_list_el2("tol_r", "set tol r");
        cret_subdiv();
        cluster({"tokenlen", "filenamelen", "maxoptions", "jitterseed"});
        cret_list_el2("curscm", "set curscm");
        cret_subdiv();
    }
    // Zero after a full listing; a Break during the last heading, which no later test would see,
    // is still reported here.
    return stopflag;
}

}  // namespace dorir
