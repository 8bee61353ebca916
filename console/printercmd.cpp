// The printer command of dorir-wx: a table of 100 named printer definitions, each a format
// ("ps" or "txt") and a command line in which "@" stands for the file to print; kept in the
// preference store (sections "printer0" to "printer99"), and looked up by the translators,
// whose target may name a printer.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/kernel/prefs.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

constexpr int NPRINTERS = 100;

// One printer definition.
struct printerdf {
    u8 inuse;           // 1 when the entry holds a definition
    char name[33];      // the printer's name
    char format[33];    // "ps" or "txt"
    char command[246];  // the print command; holds "@" after its first character
};
static printerdf printer[NPRINTERS];
static std::string printcmd;  // the command of the last translator lookup; "" when none

static const resetter reset_here({printer, printcmd});

static void printer_init() {
    for (printerdf& p : printer) p = printerdf{};
    printer[0].inuse = 1;
    copyz(printer[0].name, "prn");
    copyz(printer[0].format, "ps");
    copyz(printer[0].command, "lpr < @");
}

// Each field is read as large as it is stored, so that a long command comes back whole.
static void printer_load() {
    for (int i = 0; i < NPRINTERS; i++) {
        char sec[16];
        std::snprintf(sec, sizeof sec, "printer%d", i);
        char b[PREF_TEXT_MAX + 1];
        int v;
        if (prefget(prefH, sec, "inuse", nullptr, b, sizeof b) && b[0] && chkifint(b) == 0 && cnvstoi(b, &v) == 0)
            printer[i].inuse = v ? 1 : 0;
        if (!printer[i].inuse) continue;
        prefget(prefH, sec, "name", nullptr, printer[i].name, sizeof printer[i].name);
        prefget(prefH, sec, "fmt", nullptr, printer[i].format, sizeof printer[i].format);
        prefget(prefH, sec, "command", nullptr, printer[i].command, sizeof printer[i].command);
    }
}

static void printer_save() {
    for (int i = 0; i < NPRINTERS; i++) {
        char sec[16];
        std::snprintf(sec, sizeof sec, "printer%d", i);
        prefsavenint(sec, "inuse", printer[i].inuse);
        if (!printer[i].inuse) continue;
        prefsave(prefH, sec, "name", printer[i].name);
        prefsave(prefH, sec, "fmt", printer[i].format);
        prefsave(prefH, sec, "command", printer[i].command);
    }
}

// The printer table is a preference group from the time the program is loaded.
void install_printercmd() {
    sprefs_register({printer_init, printer_load, printer_save});
}

static int findprinter(const char* name) {
    for (int i = 0; i < NPRINTERS; i++)
        if (printer[i].inuse && std::strcmp(printer[i].name, name) == 0) return i;
    return -1;
}

// ---- printer define ----------------------------------------------------------------------

// printer define name [format "command"]
static int printer_define() {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    std::string fmt = gettok(prsestd);
    if (fmt.empty()) {
        if (int i = findprinter(name.c_str()); i >= 0) printer[i].inuse = 0;
        return 0;
    }
    if (fmt != "ps" && fmt != "txt") {
        keep outlev(c_outlev, 3);
        spout21(("invalid format: " + fmt).c_str());
        newline();
        return RC_SYNTAX;
    }
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (!*p) return error(RC_SYNTAX);
    const char *start, *end, *rest;
    if (parse_quoted_string(p, &start, &end, &rest)) return errret("\"\" required in specifing print command\n", 198);
    settok(rest);
    std::string command(start, end);
    if (command.find('@', 1) == std::string::npos) return errret("\"@\" required in specifing print command\n", 198);
    // The fields hold 32 and 245 characters: a longer name or command is refused, never cut.
    if (name.size() >= sizeof printer[0].name || command.size() >= sizeof printer[0].command) return error(RC_SYNTAX);
    int slot = findprinter(name.c_str());
    for (int i = 0; slot < 0 && i < NPRINTERS; i++)
        if (!printer[i].inuse) slot = i;
    if (slot < 0) return errret("too many printers defined\n", 134);
    printerdf& e = printer[slot];
    e.inuse = 1;
    copyz(e.name, name);
    copyz(e.format, fmt);
    copyz(e.command, command);
    return 0;
}

// ---- printer query -----------------------------------------------------------------------

static void queryheader() {
    keep outlev(c_outlev, 1);
    newline();
    spout21("printer        format    command\n");
    spoutkdm("{hline 70}");
    newline();
}

static void queryline(const printerdf& e) {
    keep outlev(c_outlev, 1);
    std::string name = e.name;
    spout21((name + std::string(name.size() < 15 ? 15 - name.size() : 1, ' ')).c_str());
    c_outlev = 0;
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
            keep outlev(c_outlev, 3);
            spout21(("printer " + name + " not found").c_str());
            newline();
            return RC_NOTFOUND;
        }
        retval_clear();
        queryheader();
        queryline(printer[i]);
        retval_set_local("suffix", printer[i].format);
        retval_set_local("command", printer[i].command);
        return 0;
    }
    bool any = false;
    for (const printerdf& e : printer) any = any || e.inuse;
    if (!any) return errret("no printer defined\n", 111);
    queryheader();
    for (const printerdf& e : printer)
        if (e.inuse) queryline(e);
    return 0;
}

int printer_cmd_console() {
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    if (cmdcmp(w.c_str(), "query", 1)) return printer_query();
    if (cmdcmp(w.c_str(), "define", 3)) return printer_define();
    return notalow(w.c_str());
}

// ---- the translators' lookups --------------------------------------------------------------

std::string printer_get(const std::string& translator) {
    printcmd.clear();
    size_t two = translator.find('2');
    if (two == std::string::npos) return translator;
    std::string target = translator.substr(two + 1);
    if (int i = findprinter(target.c_str()); i >= 0) {
        target = printer[i].format;
        printcmd = printer[i].command;
    }
    return translator.substr(0, two) + "2" + target;
}

// A path of letters, digits and ". _ - / +" stands as it is in a shell command; any other
// path is put in single quotes (a quote in it as '\'').
static std::string shellquote(const char* path) {
    bool plain = *path != 0;
    for (const char* p = path; *p; p++)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr("._-/+", *p)) plain = false;
    if (plain) return path;
    std::string q = "'";
    for (const char* p = path; *p; p++) q += *p == '\'' ? std::string("'\\''") : std::string(1, *p);
    return q + "'";
}

std::string printer_get_cmd(const char* file) {
    size_t at = printcmd.size() > 1 ? printcmd.find('@', 1) : std::string::npos;
    if (at == std::string::npos) return printcmd;
    return printcmd.substr(0, at) + shellquote(file) + printcmd.substr(at + 1);
}

}  // namespace dorir
