// Held r() results. A held set is a holder object of kind 38 whose length value is its slot
// (0-9); the results of slot s live in five kinds of their own, into which the r() kinds are
// retyped whole (no object is copied except by restore with hold).
#include "engine/parse/hreturn.h"

#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/data/dm.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {


// r() objects exist again after a restore.
static void set_retval_flag() {
    retval_flag = (dmnext(nullptr, {}, DM_RSCALAR, nullptr) || dmnext(nullptr, {}, DM_RMACRO, nullptr) ||
                   dmnext(nullptr, {}, DM_RMATRIX, nullptr))
                      ? 2
                      : 0;
}


static int find_free_slot(int* slot) {
    bool used[10] = {};
    char name[40];
    int len;
    for (void* p = dmnext(nullptr, name, DM_HRETURN, &len); p; p = dmnext(p, name, DM_HRETURN, &len))
        if (len >= 0 && len < 10) used[len] = true;
    for (int s = 0; s < 10; s++)
        if (!used[s]) {
            *slot = s;
            return 0;
        }
    return RC_SYSLIMIT;
}


static int says(const std::string& name, const char* what, int rc) {
    keep outlev(c_outlev, LEV_ERROR);
    spout21(("_return " + name + what + "\n").c_str());
    return rc;
}

// Reads the set's name; 0 or the name check's code.
static int readname(std::string* name) {
    *name = gettok(prsestd);
    return chkname(name->c_str(), 1);
}

static int hold() {
    std::string name;
    if (int rc = readname(&name)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    if (dmfind0(name.c_str(), DM_HRETURN)) return says(name, " already exists", 110);
    int slot = 0;
    if (find_free_slot(&slot)) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("too many _returns held\n");
        return RC_SYSLIMIT;
    }
    if (!dmadd(name.c_str(), DM_HRETURN, slot, 0)) return RC_STOREMEM;
    if (istmpvn(name.c_str(), 0)) hastmp_hreturn = 1;
    // The first scalars of r() sit in the engine's table: they become objects to be held.
    if (int rc = retval_internal_to_dynamic()) {
        dmrm(dmfind0(name.c_str(), DM_HRETURN));
        return rc;
    }
    for (const hretslotkinddf& k : hret_slotkinds) dmretypeall(k.rkind, k.base + slot);
    retval_flag = 0;
    return 0;
}

static int restore() {
    std::string name;
    if (int rc = readname(&name)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int keep = findopt("hold", 1, 0);
    if (int rc = chkopt()) return rc;
    void* holder = dmfind0(name.c_str(), DM_HRETURN);
    if (!holder) return says(name, " not found", 111);
    rclear();
    int s = hret_slotof(holder);
    if (!keep) {
        for (const hretslotkinddf& k : hret_slotkinds) dmretypeall(k.base + s, k.rkind);
        dmrm(holder);
        set_retval_flag();
        return 0;
    }
    char oname[40];
    int len;
    for (const hretslotkinddf& k : hret_slotkinds) {
        for (void* p = dmnext(nullptr, oname, k.base + s, &len); p; p = dmnext(p, oname, k.base + s, &len)) {
            dmentrydf* e = dmheader(p);
            void* c = dmsave2(oname, k.rkind, e->length, e->level, p, e->size);
            if (!c) {
                rclear();
                return RC_STOREMEM;
            }
        }
    }
    set_retval_flag();
    return 0;
}

static int drop() {
    std::string name = gettok(prsestd);
    bool all = name == "_all";
    if (!all)
        if (int rc = chkname(name.c_str(), 1)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    if (all) {
        while (void* p = dmnext(nullptr, {}, DM_HRETURN, nullptr)) hret_removeall(p);
        return 0;
    }
    void* holder = dmfind0(name.c_str(), DM_HRETURN);
    if (!holder) return says(name, " not found", 111);
    hret_removeall(holder);
    return 0;
}

static int dir() {
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    char name[40];
    int len;
    c_outlev = LEV_TEXT;
    for (void* p = dmnext(nullptr, name, DM_HRETURN, &len); p; p = dmnext(p, name, DM_HRETURN, &len)) {
        spout21(name);
        if (int brk = newline()) return brk;
    }
    return 0;
}

// _return hold name | restore name [, hold] | drop name|_all | dir
int usreturn() {
    std::string word = gettok(prsestd);
    if (word == "hold") return hold();
    if (cmdcmp(word.c_str(), "restore", 3)) return restore();
    if (word == "drop") return drop();
    if (word == "dir") return dir();
    return error(RC_SYNTAX);
}

}  // namespace dorir
