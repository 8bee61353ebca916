// The printer command of dorir-wx: printer define and printer query over the table of named
// printer definitions (console/printer.cpp).
#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/kernel/shell.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

// ---- printer define ----------------------------------------------------------------------

// printer define name [format "command"]
static int printer_define() {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    std::string fmt = gettok(prsestd);
    // A name alone removes that printer. Only the inuse flag is cleared, and printer_save writes
    // the flag for every slot, so removing even the built-in "prn" outlasts a restart. An unknown
    // name is no error.
    if (fmt.empty()) {
        if (int i = findprinter(name.c_str()); i >= 0) printer[i].inuse = 0;
        return 0;
    }
    // The match is exact, so "PS" is refused. printer_get puts this word in place of the printer's
    // name: with format "ps", a translator ending in "2prn" becomes one ending in "2ps".
    if (fmt != "ps" && fmt != "txt") {
        keep outlev(c_outlev, LEV_ERROR);
        spout21(("invalid format: " + fmt).c_str());
        newline();
        return RC_SYNTAX;
    }
    // The command is read from the raw line, not with gettok, because it must be one quoted
    // string; settok(rest) then resumes after it.
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (!*p) return error(RC_SYNTAX);
    const char *start, *end, *rest;
    if (parse_quoted_string(p, &start, &end, &rest)) return errret("\"\" required in specifing print command\n", RC_SYNTAX);
    settok(rest);
    std::string command(start, end);
    // The search starts at the second character, as in printer_get_cmd: "lpr @" passes, while "@"
    // alone or "@ -x" is refused.
    if (command.find('@', 1) == std::string::npos) return errret("\"@\" required in specifing print command\n", RC_SYNTAX);
    // The fields hold 32 and 245 characters: a longer name or command is refused, never cut.
    if (name.size() >= sizeof printer[0].name || command.size() >= sizeof printer[0].command) return error(RC_SYNTAX);
    // An existing name keeps its slot and is overwritten, so names stay unique; otherwise the
    // first free slot is taken. Nothing is written until every check has passed, so a refused
    // define leaves the table as it was.
    int slot = findprinter(name.c_str());
    for (int i = 0; slot < 0 && i < NPRINTERS; i++)
        if (!printer[i].inuse) slot = i;
    if (slot < 0) return errret("too many printers defined\n", RC_TOOMANYVALUES);
    printerdf& e = printer[slot];
    e.inuse = 1;
    copyz(e.name, name);
    copyz(e.format, fmt);
    copyz(e.command, command);
    return 0;
}

// ---- printer query -----------------------------------------------------------------------

static void queryheader() {
    keep outlev(c_outlev, LEV_TEXT);
    newline();
    spout21("printer        format    command\n");
    spoutkdm("{hline 70}");
    newline();
}

static void queryline(const printerdf& e) {
    keep outlev(c_outlev, LEV_TEXT);
    std::string name = e.name;
    // Pads to the header's 15 columns: width 3 gets 12 blanks, width 20 gets 1. The minimum of 1
    // also keeps a negative count out of the size_t cast.
    spout21((name + std::string(static_cast<size_t>(std::max(15 - tw_width(name), 1)), ' ')).c_str());
    c_outlev = LEV_RESULT;
    std::string fmt = e.format;
    spout21((fmt + std::string(fmt.size() < 10 ? 10 - fmt.size() : 1, ' ')).c_str());
    spout21(e.command);
    newline();
}

// printer query [name]
static int printer_query() {
    std::string name = gettok(prsestd);
    if (!name.empty()) {
        int i = findprinter(name.c_str());
        if (i < 0) {
            keep outlev(c_outlev, LEV_ERROR);
            spout21(("printer " + name + " not found").c_str());
            newline();
            return RC_NOTFOUND;
        }
        // Cleared only once the name is found, so the not-found return above leaves earlier
        // results alone.
        retval_clear();
        queryheader();
        queryline(printer[i]);
        retval_set_local("suffix", printer[i].format);
        retval_set_local("command", printer[i].command);
        return 0;
    }
    bool any = false;
    // Checked before the header, so that an empty table gives only the error.
    for (const printerdf& e : printer) any = any || e.inuse;
    if (!any) return errret("no printer defined\n", RC_NOTFOUND);
    queryheader();
    for (const printerdf& e : printer)
        if (e.inuse) queryline(e);
    return 0;
}

// Takes the subcommand word itself; both handlers start reading at the token after it.
int printer_cmd_console() {
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    if (cmdcmp(w.c_str(), "query", 1)) return printer_query();
    if (cmdcmp(w.c_str(), "define", 3)) return printer_define();
    return notalow(w.c_str());
}

// The terminal program's printer command, reached through the kernel's consolecmd.
void install_printercmd() { consolecmd.printer = printer_cmd_console; }

}  // namespace dorir
