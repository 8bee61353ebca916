// Ado-file autoload and the program cache. An unknown command word N is looked for as N.ado
// along the ado path; the file runs quietly as a do-file with N as the owner of what it
// defines, and the program N is then run. Programs defined by an autoload carry its clock
// stamp; after each autoload the least recently used ones are dropped while their total size
// passes set adosize.
#include "engine/base/guards.h"
#include "engine/kernel/autoload.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/net/plugin.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

int sysldtime = 0;
int allvl = 0;
u8 not_autoload = 1;
int adosize = 1000;

static std::string adofound;  // the file the autoloader found

// ---- lookup and removal ------------------------------------------------------------------

void* pgmfind(const char* name, const char* owner, int mode) {
    void* lastempty = nullptr;
    for (void* p = dmfindany(name); p; p = dmnamenext(p, -1)) {
        dmkind k = dmheader(p)->kind;
        bool wanted = (k == DM_PROGRAM && (mode & 1)) || (k == DM_PLUGIN && (mode & 2));
        if (!wanted) continue;
        const char* o = pgm_owner(p);
        if (std::strcmp(o, owner ? owner : "") == 0) return p;
        if (!*o) lastempty = p;
    }
    return lastempty;
}

// The program name whose owner is exactly owner.
static pgmdf* pgmexact(const char* name, const char* owner) {
    for (void* p = dmfindany(name); p; p = dmnamenext(p, -1))
        if (dmheader(p)->kind == DM_PROGRAM && std::strcmp(pgm_owner(p), owner) == 0) return static_cast<pgmdf*>(p);
    return nullptr;
}

void* cls_pgmfind(const char* name, const char* cls, int* found) {
    if (std::strcmp(name, cls) != 0) {
        if (pgmdf* p = pgmexact(name, cls)) {
            *found = 1;
            return p;
        }
        *found = pgmexact(cls, "") ? 1 : 0;
        return nullptr;
    }
    pgmdf* p = pgmexact(name, "");
    *found = p ? 1 : 0;
    return p;
}

void vemosubkill(const char* owner) { vuro_dropprivate(owner); }

// Removes the first object of kind named name with an empty owner or owned by name; false
// when there is none.
static bool killone(const char* name, dmkind kind) {
    char oname[40];
    int len;
    for (void* p = dmnext(nullptr, oname, kind, &len); p; p = dmnext(p, oname, kind, &len)) {
        const char* o = pgm_owner(p);
        if ((std::strcmp(oname, name) == 0 && !*o) || std::strcmp(o, name) == 0) {
            if (kind == DM_PLUGIN) FreeLibrary(static_cast<plugindf*>(p)->handle);
            dmrm(p);
            return true;
        }
    }
    return false;
}

int pgmkill(const char* given) {
    // The name may live in the header of an object about to be removed.
    const std::string keep = given;
    const char* name = keep.c_str();
    void* p = pgmfind(name, "", 3);
    if (!p || *pgm_owner(p)) return 0;
    if (dmheader(p)->kind == DM_PROGRAM) {
        pgmdf* g = static_cast<pgmdf*>(p);
        if (g->inuse) return 0;
        if (g->clspgm) {
            char oname[40];
            int len;
            for (void* q = dmnext(nullptr, oname, DM_PROGRAM, &len); q; q = dmnext(q, oname, DM_PROGRAM, &len)) {
                pgmdf* h = static_cast<pgmdf*>(q);
                if (h->inuse && (std::strcmp(h->owner, name) == 0 || (std::strcmp(oname, name) == 0 && !h->owner[0])))
                    return 0;
            }
        }
    }
    while (killone(name, DM_PROGRAM)) {
    }
    vemosubkill(name);
    while (killone(name, DM_PLUGIN)) {
    }
    return 1;
}

void discardal() {
    char name[40];
    int len;
    for (void* p = dmnext(nullptr, name, DM_PROGRAM, &len); p;) {
        pgmdf* g = static_cast<pgmdf*>(p);
        if (g->loadstamp != 0 && !g->inuse && !g->owner[0] && pgmkill(name))
            p = dmnext(nullptr, name, DM_PROGRAM, &len);
        else
            p = dmnext(p, name, DM_PROGRAM, &len);
    }
}

// Every plug-in is unloaded; the named-object store frees the programs.
static void unloadplugins() {
    while (void* p = dmnext(nullptr, {}, DM_PLUGIN, nullptr)) {
        FreeLibrary(static_cast<plugindf*>(p)->handle);
        dmrm(p);
    }
}

static const resetter reset_here({sysldtime, allvl, not_autoload, adosize, adofound}, unloadplugins);

// ---- the cache trimmer ------------------------------------------------------------------------

void rmoldal(int mark) {
    for (;;) {
        u64 total = 0;
        pgmdf* best = nullptr;
        i32 bestuse = sysclock;
        i32 grouplast = 0;  // latest last use within the current class file's group
        bool groupbusy = false;
        char name[40];
        int len;
        for (void* p = dmnext(nullptr, name, DM_PROGRAM, &len); p; p = dmnext(p, name, DM_PROGRAM, &len)) {
            pgmdf* g = static_cast<pgmdf*>(p);
            if (g->loadstamp == 0) continue;
            total += dmheader(p)->size;
            if (!g->clspgm) {
                if (!g->owner[0] && !g->inuse && g->lastuse < bestuse) {
                    best = g;
                    bestuse = g->lastuse;
                }
                continue;
            }
            if (g->lastuse > grouplast) grouplast = g->lastuse;
            if (g->inuse) groupbusy = true;
            if (!g->owner[0]) {
                if (!groupbusy && grouplast < bestuse) {
                    best = g;
                    bestuse = grouplast;
                }
                grouplast = 0;
                groupbusy = false;
            }
        }
        if (total < static_cast<u64>(adosize) * 1000 || !best || best->loadstamp == mark) return;
        if (!pgmkill(dmheader(best)->name)) return;
    }
}

// ---- autoload ------------------------------------------------------------------------------

// The autoload save record (kind 12, named by the depth), followed by the command line.
struct alsavedf {
    i32 sysldtime;        // outer sysldtime
    u8 reading_cls_pgm;   // outer reading_cls_pgm
    tokposdf pos;         // tokenizer position of the command being dispatched
    char pgmclass[33];    // outer sys_pgmclass
    char cmd[33];         // the command word
};

int alprolog(int depth, int isclass) {
    char rname[16];
    std::snprintf(rname, sizeof rname, "%d", depth);
    size_t linelen = std::strlen(console) + 1;
    void* p = dmadd(rname, DM_CMDBUF, 0, sizeof(alsavedf) + linelen);
    if (!p) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("...meaning insufficient memory to load ado-file\n");
        return 0;
    }
    alsavedf* r = static_cast<alsavedf*>(p);
    r->sysldtime = sysldtime;
    r->reading_cls_pgm = reading_cls_pgm;
    stattok(&r->pos);
    std::memcpy(r->pgmclass, sys_pgmclass, sizeof r->pgmclass);
    std::memcpy(r->cmd, cmd, sizeof r->cmd);
    std::memcpy(r + 1, console, linelen);
    std::memcpy(sys_pgmclass, cmd, sizeof sys_pgmclass);
    std::snprintf(console, static_cast<size_t>(conslen), "\"%s\"", adofound.c_str());
    settok(console);
    reading_cls_pgm = static_cast<u8>(isclass);
    sysldtime = sysclock;
    return 1;
}

int alepilog(int depth) {
    char rname[16];
    std::snprintf(rname, sizeof rname, "%d", depth);
    void* p = dmfind0(rname, DM_CMDBUF);
    if (!p) {
        sysldtime = 0;
        return 0;
    }
    alsavedf r = *static_cast<alsavedf*>(p);
    std::snprintf(console, static_cast<size_t>(conslen), "%s", reinterpret_cast<const char*>(static_cast<alsavedf*>(p) + 1));
    dmrm(p);
    resettok(&r.pos);
    std::memcpy(sys_pgmclass, r.pgmclass, sizeof sys_pgmclass);
    std::memcpy(cmd, r.cmd, sizeof cmd);
    rmoldal(sysldtime);
    reading_cls_pgm = r.reading_cls_pgm;
    sysldtime = r.sysldtime;
    return 1;
}

static void errline(const std::string& text, u8 level) {
    keep outlev(c_outlev, level);
    spout21(text.c_str());
}

int autoload(const char* kind, int check) {
    const bool ado = std::strcmp(kind, "ado") == 0;
    const std::string word = cmd;
    if (chkname(cmd, 0)) {
        if (ado) errline("unrecognized command:  " + word + " invalid command name\n", 3);
        return RC_UNRECOGNIZED;
    }
    if (!srchado(cmd, kind, 1, &adofound)) {
        errline("unrecognized command:  " + word + "\n", 3);
        return RC_UNRECOGNIZED;
    }
    if (!alprolog(allvl, ado ? 0 : 1)) return error(RC_UNRECOGNIZED);
    allvl++;
    not_autoload = 0;
    int rc = godo(LEV_RUN, 0);
    not_autoload = 1;
    allvl--;
    if (!alepilog(allvl)) return 9403;
    if (rc) {
        errline("(error occurred while loading " + word + "." + kind + ")\n", 4);
        discardal();
        return rc;
    }
    if (check) {
        int found = 0;
        void* p = ado ? pgmfind(cmd, sys_pgmclass, 1) : cls_pgmfind(cmd, cmd, &found);
        if (!p) {
            errline("unrecognized command:  " + word + " not defined by " + word + "." + kind + "\n", 3);
            // The subprograms the file did define go, so that loading it again meets no
            // leftover of this attempt.
            if (ado)
                while (killone(word.c_str(), DM_PROGRAM)) {
                }
            return RC_UNRECOGNIZED;
        }
    }
    return 0;
}

// Whether Vuro may be cleared now: nothing runs, no matrix is left, and after everything
// autoloaded and Vuro's cached functions are discarded no function is left either.
int preptoclearvemo() {
    if (vuro_xeq_depth || vo_nextmat(nullptr)) return 0;
    discardal();
    vuro_discard();
    return vo_nextfcn(nullptr) ? 0 : 1;
}

}  // namespace dorir
