// Held estimates: the slot tables, restoring, emptying and the end-of-level clean-up
// (estheld.h). The commands that hold, list and drop sets are in commands/matrix/estheldcmds.cpp.
#include "engine/matrix/estheld.h"

#include <cstdio>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/discard.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/varlist.h"

namespace dorir {

int esttype[ESTI_SLOTS];
u8 esttype_op[ESTI_SLOTS];
u8 estflag[ESTI_SLOTS];
char enames[ESTI_SLOTS][33];
char vnames[ESTI_SLOTS][33];
int estrestore = 0;
u8 hastmp_estheld = 0;

int find_esti_slot(int estsystem) {
    // A request for the system slot falls through to the ordinary slots when slot 300 is taken. An
    // ordinary hold gets -1 once slots 0-299 are full, even with slot 300 free.
    if (estsystem && esttype[ESTI_SYSSLOT] == 0) return ESTI_SYSSLOT;
    for (int f = 0; f < ESTI_SYSSLOT; f++)
        if (esttype[f] == 0) return f;
    return -1;
}

int find_esti_name(const char* name) {
    // Emptying a slot leaves its old name in enames, so a slot counts only while esttype is
    // nonzero.
    for (int f = 0; f < ESTI_SLOTS; f++)
        if (esttype[f] != 0 && std::strcmp(enames[f], name) == 0) return f;
    return -1;
}

void mv_s_e(int kind, int newkind) {
    char name[40];
    void* p = dmnext(nullptr, name, kind, nullptr);
    while (p) {
        char next_name[40];
        // The successor is fetched before p is removed or retyped, because afterwards p no longer
        // has a place in the list of this kind. Its name is carried along with it for the prefix
        // test.
        void* next = dmnext(p, next_name, kind, nullptr);
        if (std::strncmp(name, "S_E_", 4) == 0) {
            if (newkind < 0)
                dmrm(p);
            else
                dmretype(p, newkind);
        }
        p = next;
        std::memcpy(name, next_name, sizeof name);
    }
}

int seteslabel(int var, int estimates) {
    return putvarlab(varlist[var - 1], estimates ? "esample() from estimates store" : "esample() from _estimates hold");
}

// The held sample variable name becomes "(e)" again when it is still a byte variable of 0s and 1s.
static void putbackes(const char* name) {
    int v = sysfindvar(name);
    if (!v || typlist[v - 1] != ST_BYTE) return;
    // Byte missing values are above 1 and fail here too. The variable then stays in the data under
    // its held name.
    for (int j = 1; j <= nobs; j++)
        if (bdata(v, j) >= 2 || bdata(v, j) < 0) return;
    charrm(name);
    std::snprintf(varlist[v - 1], sizeof(varname_t), "%s", esamplename);
}

void estirestore(int f) {
    if (f < 0 || f >= ESTI_SLOTS || esttype[f] == 0) return;
    // The current results and their marker go first, so that the objects and the "(e)" variable
    // brought back do not meet others of the same names.
    ab_est(1);
    if (esttype[f] == -1) {
        lastest = 0;
        lastest_op = 0;
    } else {
        dmretypeall(estikind(f, 10), DM_ESTRESULT);
        // Group 10 mixes two kinds, so everything becomes DM_ESTRESULT first and the "S_E_" names
        // are then split off as globals.
        mv_s_e(DM_ESTRESULT, DM_GLOBAL);
        // Groups 0-4 match five consecutive kinds: for slot 3, kind 53 goes back to 25, 354 to 26,
        // and so on up to 1257, which goes to 29.
        for (int i = 0; i < 5; i++) dmretypeall(estikind(f, i), DM_ESCALAR + i);
        dmretypeall(estikind(f, 5), DM_MATCOLS);
        dmretypeall(estikind(f, 6), DM_MATROWS);
        dmretypeall(estikind(f, 7), DM_MATRIX);
        dmretypeall(estikind(f, 8), DM_SCALAR);
        dmretypeall(estikind(f, 9), DM_ECOLNAMES);
        putbackes(vnames[f]);
        lastest = esttype[f];
        lastest_op = esttype_op[f];
    }
    esttype[f] = 0;
    esttype_op[f] = 0;
    estflag[f] = 0;
    // A pending restore of this slot is cancelled, as there is nothing left to bring back. The
    // stored value is slot + 1 so that 0 can mean none.
    if (estrestore == f + 1) estrestore = 0;
}

void estikill(int f) {
    if (estrestore == f + 1) estrestore = 0;
    // A set held without results (-1) has no objects and no sample variable to drop.
    if (esttype[f] > 0) {
        for (int i = 0; i <= 10; i++) dmzap(estikind(f, i));
        if (int v = sysfindvar(vnames[f])) {
            charrm(vnames[f]);
            // The sort list holds variable numbers, so it is cut before the move below changes
            // them.
            chopsortlist(v);
            if (v <= i_nvar) {
                mvvar(v, i_nvar, 0);
                nvar = i_nvar - 1;
                i_nvar = nvar;
            }
        }
    }
    esttype[f] = 0;
    esttype_op[f] = 0;
    estflag[f] = 0;
}

void zapesti() {
    for (int f = 0; f < ESTI_SLOTS; f++) estikill(f);
    hastmp_estheld = 0;
}

void cleanesti(int mark) {
    // The flag is worked out afresh: it ends as 1 only if a set that survives has a temporary name
    // from an outer level.
    hastmp_estheld = 0;
    for (int f = 0; f < ESTI_SLOTS; f++) {
        if (esttype[f] == 0) continue;
        if (istmpvn(enames[f], mark))
            estikill(f);
        else if (istmpvn(enames[f], 0))
            hastmp_estheld = 1;
    }
}

// discard drops every held set and the "S_E_" globals of the current results.
void install_estheld() {
    register_discard(DISCARD_HELD, [] {
        zapesti();
        mv_s_e(DM_GLOBAL, -1);
    });
}

static const resetter reset_here({esttype, esttype_op, estflag, enames, vnames, estrestore, hastmp_estheld});

}  // namespace dorir
