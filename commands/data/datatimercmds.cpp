// datatimer, an internal timing aid for cell access, and sortmapj.
#include <cstdio>

#include "engine/data/dataset.h"
#include "engine/expr/exprsvc.h"
#include "engine/base/errors.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"

namespace dorir {

static int usage(int rc) {
    spout21("datatimer varname =<exp>, store rep(#)\n");
    spout21("datatimer varname, rep(#)\n");
    spout21("datatimer varname, rep(#) null\n");
    newline();
    spout21("remember, rep() is multiplied by 1,000,000\n");
    spout21("          obs. nobs1 is used (specify in)\n");
    return rc;
}

// datatimer varname [=exp] [in], rep(#) [store | null]
int datatimer() {
    cmdline line;
    int rc = parse({.vable = 1, .ifable = 3, .opable = 0, .wable = 0}, &line);
    if (rc) return usage(rc);
    if (line.nvars != 1) return error(RC_TOOMANYVARS);
    int reps = findopta("rep", 3, 0);
    int sto = findopt("store", 3, 0);
    int null = findopt("null", 4, 0);
    if ((rc = chkopt())) return rc;
    if (reps < 1 || reps > 1000000) return usage(198);
    bool exp = line.weighted;
    if (null && exp) return errret("may not specify =<exp> with datatime, null\n", 198);
    if (sto && !exp) return errret("must specify =<exp> with datatime, sto\n", 198);
    if (exp && !sto) return errret("may not specify =<exp> without sto option\n", 198);
    if (null) return 0;
    int v = line.var(0);
    int j = line.first;
    long long n = static_cast<long long>(reps) * 1000000LL;
    if (sto) {
        double x = xeq(wepgm, j);
        for (long long i = 0; i < n; i++) store(v, j, x);
    } else {
        volatile double sink = 0;
        for (long long i = 0; i < n; i++) sink = dorir_data(v, j);
        (void)sink;
    }
    return 0;
}

int sortmapj() {
    c_outlev = 1;
    spout21("note: -sortmapj- is only available under Dorir/MQ\n");
    return 0;
}

}  // namespace dorir
