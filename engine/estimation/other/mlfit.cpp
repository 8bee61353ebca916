// Pieces the maximum-likelihood estimators share (see mlfit.h).
#include "engine/estimation/other/mlfit.h"

#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/parse.h"

namespace dorir {

// Sizes the buffers of a maximum-likelihood fit, stores its results as saved states and answers
// small questions about the outcome's name, operators and offset. The matrix-storing routines set
// dynmattype to DM_ESTRESULT for their own scope and store nothing when k is not positive.
int mlalloc(mlworkdf* w) {
    const size_t m = static_cast<size_t>(matsize);
    w->b.assign(m, 0.0);
    w->g.assign(m, 0.0);
    w->x.assign(m + 1, 0.0);
    w->H.assign(m * m, 0.0);
    return 0;
}

int mlstorebv(const double* b, const double* H, int k) {
    if (k <= 0) return 0;
    keep<int> kind(dynmattype, DM_ESTRESULT);
    if (!matstorx("_b", MAT_FULL, b, k, 0, 0, 0, k - 1)) return RC_STOREMEM;
    // H keeps its row stride of matsize, so the k x k block is read from its top-left corner,
    // while b is packed with stride k.
    if (!matstorx("VCE", MAT_SYMMETRIC, H, matsize, 0, k - 1, 0, k - 1)) return RC_STOREMEM;
    return 0;
}

int mlstorerow(const char* name, const double* v, int k) {
    if (k <= 0) return 0;
    keep<int> kind(dynmattype, DM_ESTRESULT);
    return matstorx(name, MAT_FULL, v, k, 0, 0, 0, k - 1) ? 0 : 950;
}

int mlsavestate(const char* name, int level, const void* rec, u64 size, int k) {
    return dmsave2(name, DM_ESTRESULT, k, level, rec, size) ? 0 : 950;
}

std::string mldepname(const char* depvar, const char* depop) {
    return depop && depop[0] ? std::string(depop) + "." + depvar : std::string(depvar);
}

int mlopsinuse() {
    for (int i = 0; i < lnvar; i++)
        if (varlist_rcp[i].recipe) return 1;
    return 0;
}

// The divisor is the caller's n, not a count taken here: marked offsets 1 and 3 with n = 4 give 1.
// An n that is zero, negative or NaN gives 0.
double mloffsetmean(int offsetvar, double n) {
    if (offsetvar <= 0 || !(n > 0)) return 0;
    double s = 0;
    for (int i = nobs1; i <= nobs2; i++)
        if (bdata(fastaccess0, i)) s += dorir_data(offsetvar, i);
    return s / n;
}

}  // namespace dorir
