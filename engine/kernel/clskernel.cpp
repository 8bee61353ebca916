// The class system's kernel side: what it asks of the interpreter kernel through clshooks
// (engine/classes/clshooks.h), filled by install_clskernel() from the kernel's install: running a
// class program, loading a class file, defining and dropping the programs of a class, reading
// the next line, dispatching a command and the per-command parse state.
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/classes/clshooks.h"
#include "engine/data/dm.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/trace.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Runs a class program with the rest of the tokenizer's line as its arguments; the command line,
// the tokenizer and the command word of the caller come back afterwards.
static int hook_runpgm(const char* name) {
    const std::string savedconsole = console;
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    tokguard ts;
    copyz(cmd, name);
    int rc = godo(LEV_PROGRAM, 1);
    copyz(console, static_cast<size_t>(conslen), savedconsole);
    ts.restore();
    std::memcpy(cmd, savedcmd, sizeof cmd);
    return rc;
}

static int hook_autoload(const char* name) {
    copyz(cmd, name);
    return autoload("class", 0);
}

static int hook_dummypgm(const char* cls) {
    char savedclass[sizeof sys_pgmclass];
    std::memcpy(savedclass, sys_pgmclass, sizeof savedclass);
    copyz(sys_pgmclass, cls);
    int rc;
    {
        keep reading(reading_cls_pgm, u8{1});
        keep lev(s_outlev, SHOW_NONE);
        const std::string line = std::string("_a_cls_msg ") + cls;
        rc = pgmdefine(cls, 0, 0, 0, "", line.c_str());
    }
    std::memcpy(sys_pgmclass, savedclass, sizeof savedclass);
    return rc;
}

// Drops the program named like the class and every class program the class owns.
static void hook_pgmdrop(const char* cls) {
    for (bool again = true; again;) {
        again = false;
        char oname[40];
        int len;
        for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len)) {
            pgmdf* g = static_cast<pgmdf*>(p);
            bool owned = g->clspgm && std::strcmp(g->owner, cls) == 0;
            bool placeholder = !g->owner[0] && std::strcmp(oname, cls) == 0;
            if ((owned || placeholder) && !g->inuse) {
                dmrm(p);
                again = true;
                break;
            }
        }
    }
}

static int hook_nextline() { return getreq(1, 0); }
static bool hook_loading() { return not_autoload == 0; }
static const char* hook_curscm() { return dorir_curscm; }

void install_clskernel() {
    clshooks.runpgm = hook_runpgm;
    clshooks.autoload = hook_autoload;
    clshooks.pgmfind = cls_pgmfind;
    clshooks.dummypgm = hook_dummypgm;
    clshooks.pgmdrop = hook_pgmdrop;
    clshooks.nextline = hook_nextline;
    clshooks.dispatch = selreq;
    clshooks.savestate = save_cmd_state;
    clshooks.restorestate = restore_cmd_state;
    clshooks.cmdinit = cmdinit_plus_byvar;
    clshooks.trace = tracepgm;
    clshooks.loading = hook_loading;
    clshooks.curscm = hook_curscm;
}

}  // namespace dorir
