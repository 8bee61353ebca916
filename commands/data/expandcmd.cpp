// expand [=]exp [if exp] [in range] [, clear replace]: for each selected observation the
// expression gives a count n, and n - 1 copies of the observation are appended at the end.
// Counts that are missing, zero or negative leave their observation alone.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/exprhooks.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// "(# <what> count[s] ignored; observation[s] not deleted)"
void ignoredmsg(int n, const char* what) {
    if (!n) return;
    const char* s = n == 1 ? "" : "s";
    spoutf("(%d %s count%s ignored; observation%s not deleted)\n", n, what, s, s);
}

}  // namespace

int expand() {
    pfixeq();
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, &line)) return rc;
    findopt("clear", 5, 0);
    findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    // The observations made so far go again when the command fails or is broken off.
    keep kobs(nobs);
    const int n0 = nobs, first = line.first, last = line.last;
    const int width = bytlen(1, nvar);
    int nmissing = 0, nnonint = 0, nneg = 0, nzero = 0, made = 0;
    for (int i = first; i <= last; i++) {
        if (pollbreak()) return 1;
        if (!selobs(i)) continue;
        double x = exprhooks.eval(exprhooks.wepgm, i);
        if (x >= misval) {
            nmissing++;
            continue;
        }
        int n = int4ofdouble(x);
        if (x != stround(x, 1)) nnonint++;
        if (n < 0) nneg++;
        if (n == 0) nzero++;
        for (int j = 2; j <= n; j++) {
            if (nobs >= maxobs) {
                if (int rc = repartobs(1)) return error(rc);
            }
            nobs++;
            if (width) obscopy(i, nobs);
            made++;
        }
    }
    kobs.release();
    if (made) {
        for (int v = 1; v <= nvar; v++)
            if (std::strcmp(varlist[v - 1], "(e)") == 0)
                for (int j = n0 + 1; j <= nobs; j++) store(v, j, 0);
        updata = updata >= 32766 ? 1 : updata + 1;
        srtlist[0] = 0;
    }
    keep lev(c_outlev, u8{LEV_TEXT});
    ignoredmsg(nmissing, "missing");
    if (nnonint) spoutf("(%d noninteger count%s rounded to integer)\n", nnonint, nnonint == 1 ? "" : "s");
    ignoredmsg(nneg, "negative");
    ignoredmsg(nzero, "zero");
    spoutf("(%d observation%s created)\n", made, made == 1 ? "" : "s");
    return 0;
}

}  // namespace dorir
