// Program-level clean-up and the parsed-varlist cache.
//
// The cache is the named object "symbol" of kind DM_VARLIST whose length value is lnvar and
// whose payload holds nblist, blist[0..nblist], varlist_vr[0..lnvar-1] and the recipe entries
// of the same variables.
#include "engine/parse/tempnames.h"

#include <cstring>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"
#include "engine/base/rc.h"

namespace dorir {

// Deletes what a program level leaves behind and keeps one copy of the parse globals as a named
// object. rmtmpdyn and killtemporaries work on named objects, while rmtmpvn drops dataset
// variables and borrows lnvar, varlist_vr and varlist_rcp as its work list. A parse held in those
// globals therefore does not survive rmtmpvn's search unless savevlist stored it before and
// loadvlist restores it after.
static const char cachename[] = "symbol";

static bool haskind(dmkind k) { return dmnext(nullptr, {}, k, nullptr) != nullptr; }

void killtemporaries(int counter, int kind) {
    char name[40];
    void* p = dmnext(nullptr, name, kind, nullptr);
    // The successor and its name are fetched before dmrm, because p can no longer serve as the
    // place to continue from once it is removed.
    while (p) {
        char next_name[40];
        void* next = dmnext(p, next_name, kind, nullptr);
        if (istmpvn(name, counter)) dmrm(p);
        p = next;
        std::memcpy(name, next_name, sizeof name);
    }
}

void rmtmpdyn(int counter, int pgmclass) {
    dmzap(typelmac);
    if (pgmclass == 1) {
        retval_zap();
        // Must be read before the retyping below, which empties these pending kinds. The old
        // results are already gone by then, so only the pending ones count.
        bool posted = haskind(typelmac + 64) || haskind(typelmac + 128) || haskind(typelmac + 192);
        bool matrices = haskind(typelmac + 192);
        dmretypeall(typelmac + 64, DM_RSCALAR);
        dmretypeall(typelmac + 128, DM_RMACRO);
        dmretypeall(typelmac + 192, DM_RMATRIX);
        // Row and column names follow their matrices: they are published together, or deleted when
        // no pending matrix exists to own them.
        if (matrices) {
            dmretypeall(typelmac + 256, DM_RMATROWS);
            dmretypeall(typelmac + 320, DM_RMATCOLS);
        } else {
            dmzap(typelmac + 256);
            dmzap(typelmac + 320);
        }
        retval_flag = posted ? 2 : 0;
    }
    // Equal counters mean that no temporary name was handed out since the level began, so the
    // searches are skipped.
    if (counter != tmpvctr) {
        static const int kinds[] = {DM_POSTFILE, DM_MATRIX, DM_MATCOLS, DM_MATROWS, DM_SCALAR, DM_VLABEL};
        for (int k : kinds) killtemporaries(counter, k);
    }
}

static void collect(int v) {
    varlist_vr[lnvar] = v;
    varlist_rcp[lnvar].recipe = nullptr;
    varlist_rcp[lnvar].var = v;
    lnvar++;
}

void rmtmpvn(int counter) {
    if (counter == tmpvctr || nvar == 0) return;
    lnvar = 0;
    // With one or two names handed out it is cheaper to regenerate them than to test every
    // variable. A counter above tmpvctr must also scan, since the walk below only ends on reaching
    // tmpvctr.
    if (counter > tmpvctr || tmpvctr - counter > 2) {
        for (int v = 1; v <= nvar; v++)
            if (istmpvn(varlist[v - 1], counter)) collect(v);
        if (lnvar) drop2(current_cmdline(), 0);
        lnvar = 0;
        return;
    }
    // Rewinds the shared counter so that mktmpvn produces the same names again. With counter 5 and
    // tmpvctr 7 it makes two names, and the counter is back at 7 when the loop ends.
    int end = tmpvctr;
    tmpvctr = counter;
    char name[9];
    while (tmpvctr != end) {
        mktmpvn(name);
        int v = sysfindvar(name);
        if (!v) continue;
        collect(v);
        // Drops a full list at once and starts a new one. Later variables are looked up by name
        // after that drop, so their numbers are current.
        if (lnvar >= maxvrl) {
            drop2(current_cmdline(), 0);
            lnvar = 0;
        }
    }
    if (lnvar) drop2(current_cmdline(), 0);
    lnvar = 0;
}

void rmvlist() {
    while (void* p = dmfind0(cachename, DM_VARLIST)) dmrm(p);
}

int savevlist() {
    rmvlist();
    // The head is the count plus nblist + 1 entries of blist. With nblist 1 and lnvar 3 it takes 3
    // integers, the variable numbers the next 3, and the recipe entries follow.
    size_t head = sizeof(i32) * static_cast<size_t>(nblist + 2);
    size_t vars = sizeof(i32) * static_cast<size_t>(lnvar);
    size_t rcps = sizeof(rcpvardf) * static_cast<size_t>(lnvar);
    char* p = static_cast<char*>(dmadd(cachename, DM_VARLIST, lnvar, head + vars + rcps));
    if (!p) return RC_STOREMEM;
    i32 nb = nblist;
    std::memcpy(p, &nb, sizeof nb);
    for (int i = 0; i <= nblist; i++) {
        i32 b = blist[i];
        std::memcpy(p + sizeof(i32) * static_cast<size_t>(1 + i), &b, sizeof b);
    }
    for (int i = 0; i < lnvar; i++) {
        i32 v = varlist_vr[i];
        std::memcpy(p + head + sizeof(i32) * static_cast<size_t>(i), &v, sizeof v);
    }
    // A raw copy of the entries: a recipe pointer is stored as it is, not what it points to.
    if (lnvar) std::memcpy(p + head + vars, varlist_rcp, rcps);
    return 0;
}

bool loadvlist() {
    int len = 0;
    const char* p = static_cast<const char*>(dmfind(cachename, DM_VARLIST, &len));
    if (!p) {
        nblist = 0;
        lnvar = 0;
        return false;
    }
    // nblist has to be restored first, because it fixes where the variable numbers and recipe
    // entries begin.
    i32 nb;
    std::memcpy(&nb, p, sizeof nb);
    nblist = nb;
    for (int i = 0; i <= nblist; i++) {
        i32 b;
        std::memcpy(&b, p + sizeof(i32) * static_cast<size_t>(1 + i), sizeof b);
        blist[i] = b;
    }
    lnvar = len;
    size_t head = sizeof(i32) * static_cast<size_t>(nblist + 2);
    for (int i = 0; i < lnvar; i++) {
        i32 v;
        std::memcpy(&v, p + head + sizeof(i32) * static_cast<size_t>(i), sizeof v);
        varlist_vr[i] = v;
    }
    if (lnvar) std::memcpy(varlist_rcp, p + head + sizeof(i32) * static_cast<size_t>(lnvar), sizeof(rcpvardf) * static_cast<size_t>(lnvar));
    return true;
}

}  // namespace dorir
