// dorir-wx's own set words: set odbcmgr (the ODBC driver manager) and set uncompress (the
// program that uncompresses downloaded updates), the view command the terminal cannot serve,
// and the hooks through which the set command and the kernel's handlers reach the console.
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "console/console.h"
#include "console/termcap.h"
#include "engine/kernel/shell.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/sethandlers.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

char uncompress_path[499] = "uncompress";

static const resetter reset_here({uncompress_path});

// set odbcmgr iodbc|unixodbc [, permanently]
int set_odbcmgr() {
    std::string t = gettok(prsestd);
    int v;
    if (t == "iodbc")
        v = 1;
    else if (t == "unixodbc")
        v = 2;
    else
        return experr(t.c_str(), 1, "{cmd:iodbc} or {cmd:unixodbc}", 0);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    dorir_odbcmgr = v;
    return setpref_nint(perm, "odbcmgr", v);
}

int setuncompress_wrk(const char* path) {
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
        copyz(uncompress_path, path);
        return 0;
    }
    keep outlev(c_outlev, LEV_ERROR);
    newline();
    spout21(path);
    spout21(" is not a valid path.");
    newline();
    return RC_FILENOTFOUND;
}

// set uncompress path. The path is kept in the preference store so that the note that says it
// was recorded is true, and start-up reads it back.
int setuncompress() {
    std::string p;
    if (int rc = setfnvalue(&p)) return rc;
    if (int rc = vereol(1)) return rc;
    if (int rc = setuncompress_wrk(p.c_str())) return rc;
    return setpref_str(1, "uncompress", "uncompress", uncompress_path);
}

void load_console_prefs() {
    char b[PREF_TEXT_MAX + 1];
    if (prefget(prefH, setsection(), "uncompress", nullptr, b, sizeof b)) {
        copyz(uncompress_path, b);
    }
}

int noviewcmd() { return errret("the -view- command is not available under Dorir(console)\n", RC_UNRECOGNIZED); }

void install_console_set_words() {
    consoleset.conren = setrendition;
    consoleset.inkey = setinkey;
    consoleset.outkey = setoutkey;
    consoleset.term = setkorviterm;
    consoleset.odbcmgr = set_odbcmgr;
    consoleset.uncompress = setuncompress;
    consoleset.update_swap = console_update_swap;
    install_printercmd();
    consolecmd.view = noviewcmd;
    consolecmd.shell = ishell;
    consolecmd.xshell = xtermshell;
    consolecmd.flush = consflushreal;
    consolecmd.printer_get = printer_get;
    consolecmd.printer_get_cmd = printer_get_cmd;
}

}  // namespace dorir
