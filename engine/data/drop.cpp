// Dropping variables and clearing the dataset.
#include "engine/data/drop.h"

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"

namespace dorir {

// Writes mark (0 keep, 1 drop) for variable v into the scratch observation.
static void gstore(int v, int obs, int mark) {
    if (is_strtype(typlist[v - 1]))
        *dtaptr(v, obs) = static_cast<char>('0' + mark);
    else
        store(v, obs, mark);
}

// Whether variable v is marked for dropping in observation obs.
static int markof_drop(int v, int obs) {
    if (is_strtype(typlist[v - 1])) return *dtaptr(v, obs) == '1' ? 1 : 0;
    return dorir_data(v, obs) == 1 ? 1 : 0;
}

int drop2(int keep) {
    if (keep || lnvar == 0 || nvar == 0) return 0;
    if (nobs >= maxobs) {
        int rc = repartobs(1);
        if (rc) return error(rc);
    }
    chksort();
    int obs = nobs + 1;
    for (int v = 1; v <= nvar; v++) gstore(v, obs, 0);
    for (int i = 0; i < lnvar; i++) {
        int v = varlist_vr[i];
        if (v < 1 || v > nvar) continue;
        gstore(v, obs, 1);
        const char* name = varlist[v - 1];
        while (void* p = dmfind0(name, DM_VARLABEL)) dmrm(p);
        while (void* p = dmfind0(name, DM_CHAR)) dmrm(p);
    }
    // The sort variables that stay move to their new numbers.
    for (int i = 0; srtlist[i]; i++) {
        int v = srtlist[i], below = 0;
        for (int u = 1; u < v; u++) below += markof_drop(u, obs);
        srtlist[i] = static_cast<i16>(v - below);
    }
    nobs++;
    remvar();
    i_nvar = nvar;
    if (nvar == 0) drop_all(0);
    return 0;
}

void drop_all(int labels) {
    if (labels) dmzap(DM_VLABEL);
    dmzap(DM_CHAR);
    dmzap(DM_VARLABEL);
    while (void* p = dmfind0("S_FN", DM_GLOBAL)) dmrm(p);
    while (void* p = dmfind0("S_FNDATE", DM_GLOBAL)) dmrm(p);
    nvar = i_nvar = nobs = 0;
    updata = 0;
    datalbl[0] = 0;
    if (srtlist) srtlist[0] = 0;
}

}  // namespace dorir
