// Model reduction (see qdvredux.h): the raw cross products of the constant, the outcome and
// the regressors over the marked sample; the constant moved after the last regressor; the
// block of regressors and constant inverted by the sweep with the constant swept first, so
// that a regressor whose remaining variance falls below the sweep's tolerance keeps a zero
// diagonal; those regressors leave the list, in their order, each with the note "note: NAME
// dropped because of collinearity".
#include "engine/estimation/framework/qdvredux.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Removes position j of the parsed list (variable numbers and recipes); the name of what it
// held (with its operator prefix) into name.
static void remove2(int j, std::string* name) {
    if (j < lnvar) {
        *name = realopvarname(j);
        for (int i = j; i + 1 < lnvar; i++) {
            varlist_vr[i] = varlist_vr[i + 1];
            varlist_rcp[i] = varlist_rcp[i + 1];
        }
        lnvar--;
    } else {
        *name = "_cons";
    }
}

// Removes index j from rows 0 and 1 of X (leading dimension ld, n columns).
static void removev(double* X, int ld, int n, int j) {
    for (int r = 0; r < 2; r++)
        for (int c = j; c + 1 < n; c++) X[static_cast<size_t>(r) * ld + c] = X[static_cast<size_t>(r) * ld + c + 1];
}

static int qdvr2(int check, s_qdv* rec) {
    accumdf acc;
    acc.k = lnvar;
    if (int rc = buildraw(&acc, 0)) return rc;
    const int k = acc.k;  // outcome and regressors
    double N = acc.at(0, 0);
    if (!(N > 0)) return -2;
    rec->ymean = acc.at(0, 1) / N;
    double v = acc.at(1, 1) / N - rec->ymean * rec->ymean;
    rec->ysd = v < 0 ? misval : std::sqrt(v);
    rec->N = static_cast<i32>(std::floor(N + 0.5));
    rec->postot = acc.at(0, 1);
    rec->negtot = N - acc.at(0, 1);
    // Indexes: 0 constant, 1 outcome, 2..k regressors, k + 1 the constant again.
    const int ld = k + 2;
    std::vector<double> X(static_cast<size_t>(ld) * ld, 0.0);
    auto x = [&](int i, int j) -> double& { return X[static_cast<size_t>(i) * ld + j]; };
    for (int i = 0; i <= k; i++)
        for (int j = 0; j <= k; j++) x(i, j) = acc.at(i, j);
    int last = k;
    if (rec->cons) {
        last = k + 1;
        for (int j = 0; j <= k; j++) x(last, j) = x(j, last) = x(0, j);
        x(last, last) = x(0, 0);
    }
    if (last < 2) return 0;
    std::vector<double> inv(X);
    int forced[2] = {rec->cons ? last : -1, -1};
    if (int rc = matrin_ld(inv.data(), ld, 2, last, rec->cons ? forced : nullptr, -1)) return rc;
    if (rec->collinear == 1) return 0;
    int n = last + 1, pos = 2;
    for (int i = 2; i <= last; i++) {
        if (inv[static_cast<size_t>(i) * ld + i] != 0) {
            pos++;
            continue;
        }
        if (i == last && rec->cons) rec->cons = 0;
        std::string name;
        remove2(pos - 1, &name);
        removev(X.data(), ld, n--, pos);
        c_outlev = 1;
        spout21(("note: " + name + " dropped because of collinearity\n").c_str());
        if (int rc = pollbreak()) return rc;
    }
    (void)check;
    return 0;
}

int qdvredux(int check, s_qdv* rec, int newline_) {
    if (rec->model == 22) rec->model = 4;
    if (rec->model == 21) rec->model = 3;
    if (rec->collinear > 1) rec->collinear = 0;
    if (matsize - 2 < lnvar) return error(908);
    keep<u8> lev(c_outlev, 1);
    if (newline_ && (byvar || rec->log)) newline();
    if (check) ab_est(0);
    int rc;
    if (lnvar == 1 && !rec->cons) {
        rc = error(102);
    } else {
        try {
            rc = qdvr2(check, rec);
        } catch (const std::bad_alloc&) {
            rc = error(909);
        }
    }
    rec->zerocrit = 1;
    rec->nanc = 0;
    rec->weighted = weclause;
    if (rc && check) {
        ab_est(0);
        if (stopflag) return 1;
    }
    return rc;
}

}  // namespace dorir
