// The printer table of dorir-wx: 100 named printer definitions, each a format ("ps" or "txt")
// and a command line in which "@" stands for the file to print; kept in the preference store
// (sections "printer0" to "printer99"), and looked up by the translators, whose target may name
// a printer (see printer.h; the printer command is printercmd.cpp).
#include "console/printer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/kernel/prefs.h"

namespace dorir {

printerdf printer[NPRINTERS];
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
void install_printer() {
    sprefs_register({printer_init, printer_load, printer_save});
}

int findprinter(const char* name) {
    for (int i = 0; i < NPRINTERS; i++)
        if (printer[i].inuse && std::strcmp(printer[i].name, name) == 0) return i;
    return -1;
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
