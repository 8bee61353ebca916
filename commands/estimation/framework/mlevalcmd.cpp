// mleval newvar = vector [, eq(#) scalar]: the linear predictor of one equation of the model the
// ML_ macros describe, from the parameter row vector's columns ML_fp#..ML_lp#, with the
// equation's offset or log exposure, missing outside the sample; with scalar, the coefficient
// of a constant-only equation as a scalar.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/mlmodel.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"

namespace dorir {

// Reads "name" and checks it; 198 when the line ends.
static int readname(std::string* out) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    if (int rc = chkname(token, 1)) return rc;
    *out = token;
    return 0;
}

// The scalar form: the coefficient of a constant-only equation e at its first column.
static int mleval_scalar(const std::string& name, const matdf& b, int e, int first, int offset, int exposure) {
    const std::string eq = std::to_string(e);
    // The scalar form needs the equation's ML_ip macro to begin with 1; an unset macro counts as
    // not constant.
    const char* ip = macptr(("ML_ip" + eq).c_str());
    if (!ip || ip[0] != '1') return errret(("mleval, scalar: eq(" + eq + ") not constant\n").c_str(), 198);
    // One number cannot carry an offset or exposure that varies over the observations, so either
    // one is refused.
    if (offset || exposure) return errret(("mleval, scalar: eq(" + eq + ") may not have offset\n").c_str(), 198);
    double x = matel(&b, 0, first);
    return sclrsv(name.c_str(), &x);
}

// Names, options, columns and offsets are settled before a variable is added, and the scalar form
// returns before the sample is even looked up. The coefficients are then copied out of the matrix,
// and one pass over the observations fills the new variable.
int mleval() {
    std::string newvar, vec;
    if (int rc = readname(&newvar)) return rc;
    if (int rc = gtokis('=')) return rc;
    if (int rc = readname(&vec)) return rc;
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
    double eqv = 1;
    findoptv("equation", 2, &eqv, 1, 0);
    const int e = static_cast<int>(std::lround(eqv));
    const bool scalar = findopt("scalar", 3, 0) == 1;
    if (int rc = chkopt()) return rc;
    if (int rc = chkeqnum(e)) return rc;

    keep<int> kind(dynmattype, DM_MATRIX);
    matdf b{};
    if (!matset(vec.c_str(), &b)) return errret(("vector " + vec + " not found\n").c_str(), 111);
    int first = 0, end = 0, offset = 0, exposure = 0;
    if (int rc = getcols(e, b.cols, &first, &end)) return rc;
    if (int rc = findoffsets(e, &offset, &exposure)) return rc;
    if (scalar) return mleval_scalar(newvar, b, e, first, offset, exposure);

    int samp = 0;
    if (int rc = findsample(&samp)) return rc;
    // Columns first to end - 1 become the current variable list, so entry k of varlist_vr belongs
    // to coef[k]. An entry of 0 stands for the constant.
    if (int rc = setvarlist(vec.c_str(), first, end)) return rc;
    if (int rc = addvar(newvar.c_str(), ST_DOUBLE)) return rc;
    const int v = nvar;
    if (b.rows > matsize || b.cols > matsize) return error(RC_MATSIZE);
    matset(vec.c_str(), &b);  // the new variable may have moved the store's objects
    std::vector<double> coef(static_cast<size_t>(end - first));
    // One missing coefficient makes the whole result missing, even where its x is 0.
    bool anymiss = false;
    for (int k = first; k < end; k++) {
        coef[static_cast<size_t>(k - first)] = matel(&b, 0, k);
        anymiss = anymiss || coef[static_cast<size_t>(k - first)] >= misval;
    }
    if (recipeheap_next)
        if (int rc = rcpxeqinit()) return rc;

    // The pass covers observations outside the sample too, so that they are set to missing. With
    // coefficients 2 and 0.5, the second for the constant, x = 3 gives 2 * 3 + 0.5 = 6.5.
    for (int j = 1; j <= nobs; j++) {
        if (int rc = pollbreak()) return rc;
        double xb = misval;
        if (bdata(samp, j) != 0 && !anymiss) {
            xb = 0;
            for (int k = 0; k < lnvar; k++) {
                if (varlist_vr[k] == 0) {
                    xb += coef[static_cast<size_t>(k)];
                    continue;
                }
                // rkorvi_data takes the position in the list, unlike dorir_data below, which takes
                // a variable number.
                double x = rkorvi_data(k, j);
                if (x >= misval) {
                    xb = misval;
                    break;
                }
                xb += coef[static_cast<size_t>(k)] * x;
            }
            // The offset is used when both are set. An exposure enters as its log, so an exposure
            // of 1 adds 0, and a missing log makes the result missing.
            if (xb < misval && offset) {
                double o = dorir_data(offset, j);
                xb = o >= misval ? misval : xb + o;
            } else if (xb < misval && exposure) {
                double x = dorir_data(exposure, j);
                double l = x >= misval ? misval : stlog(x);
                xb = l >= misval ? misval : xb + l;
            }
            // A sum that overflows to infinity or becomes NaN is stored as missing.
            if (!std::isfinite(xb)) xb = misval;
        }
        store(v, j, xb);
    }
    // The new variable is kept only from here on: an earlier return, such as a break during the
    // pass, leaves i_nvar as it was.
    i_nvar = nvar;
    return 0;
}

}  // namespace dorir
