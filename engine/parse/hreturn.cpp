// Held r() results: the slots' kinds, and the clean-up of the sets held under temporary names
// that a program level made (see hreturn.h; the _return command is commands/parse/hreturncmd.cpp).
#include "engine/parse/hreturn.h"

#include "engine/base/tmpnames.h"
#include "engine/data/dm.h"
#include "engine/base/reset.h"

namespace dorir {

u8 hastmp_hreturn = 0;

static const resetter reset_here({hastmp_hreturn});

const hretslotkinddf hret_slotkinds[5] = {
    {DM_RSCALAR, 3755}, {DM_RMACRO, 3745}, {DM_RMATRIX, 3765}, {DM_RMATROWS, 3775}, {DM_RMATCOLS, 3785}};

int hret_slotof(void* holder) { return dmheader(holder)->length; }

void hret_removeall(void* holder) {
    int s = hret_slotof(holder);
    for (const hretslotkinddf& k : hret_slotkinds) dmzap(k.base + s);
    dmrm(holder);
}

void cleanhret(int counter) {
    char name[40];
    int len;
    for (void* p = dmnext(nullptr, name, DM_HRETURN, &len); p;) {
        if (istmpvn(name, counter)) {
            hret_removeall(p);
            p = dmnext(nullptr, name, DM_HRETURN, &len);
        } else {
            p = dmnext(p, name, DM_HRETURN, &len);
        }
    }
}

}  // namespace dorir
