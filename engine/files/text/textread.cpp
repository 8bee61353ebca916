// The shared ends of the text readers.
#include "engine/files/text/textread.h"

#include <cstdio>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/output/spout.h"

namespace dorir {

void obsreadmsg(int n) {
    keep lev(c_outlev, u8{LEV_TEXT});
    char b[64];
    std::snprintf(b, sizeof b, "(%d observations read)\n", n);
    spout21(b);
}

int roomforobs(int obs) {
    if (obs <= maxobs) return 0;
    int rc = repartobs(1);
    return rc ? error(rc) : 0;
}

void endread(bool keepvars) {
    // nobs must already hold the final count, since it alone picks the branch; an empty run with
    // keepvars leaves both the variables and the change flags as they were.
    if (nobs > 0) {
        bumpupdata();
    } else if (!keepvars) {
        drop_all(0);
        updata = 0;
        newdata = 1;
    }
    srtlist[0] = 0;
    // Taken last, so it follows whatever drop_all left in nvar.
    i_nvar = nvar;
}

}  // namespace dorir
