// The Newton-Raphson maximiser (see doopt.h). Each iteration takes the Newton step d = H^-1 g
// from the inverse left by the last evaluation, halves it while the criterion gets worse (up
// to 50 times), and decides convergence on the relative coefficient change, the criterion's
// change and the scaled gradient g'H^-1 g, and on the gradient of any coefficient whose row
// the inversion dropped (which the other tests cannot see). The step and the scaled gradient
// run over the rows of the matsize-strided inverse in place; the work vectors are allocated
// once per run.
#include "engine/estimation/framework/doopt.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {
// The convergence state of one run.
struct optconvdf {
    double tol;       // coefficient tolerance
    double ltol;      // criterion tolerance
    double nrtol;     // scaled-gradient tolerance; negative: not tested
    int k;            // coefficients
    int iterate;      // iteration limit
    int iter;         // iterations done
    int status;       // 0 running; 1-4 as written to the record
    int halvings;     // step halvings in the current iteration
    u8 trace;         // print the coefficients after each iteration
    u8 bysweep;       // 1 matrin, 0 matrin3
    u8 stopzero;      // a criterion of exactly 0 ends the run
    double* hdiag;    // the Hessian's diagonal before the last inversion (k values)
};
}  // namespace

// A criterion at or above the missing value, infinite or not a number becomes missing.
static double fixcrit(double f) { return (std::isfinite(f) && f < misval) ? f : misval; }

// The message of a missing criterion, and the optimizer's code for it.
static int flatregion() {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21("flat region resulting in a missing ");
    spout21("likelihood\n");
    spoutflush();
    return RC_NOCONVERGE;
}

// Inverts H in place, keeping its diagonal for the gradient test of the rows the inversion drops.
// A Hessian holding a missing value (in the upper triangle, which is all the evaluators fill)
// gives no Newton step, and no ridge makes it invertible: it ends the run with 430 at once,
// named as a flat region when the criterion f is missing too (a start at which the likelihood
// cannot be computed), instead of sweeping it into garbage or retrying ridges for ever.
static int lclinv(const optconvdf& s, double* H, double f) {
    const int k = s.k;
    if (k <= 0) return 0;
    if (blockhasmissing(H, matsize, 0, k - 1)) {
        if (f >= misval) return flatregion();
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("Hessian has missing values\n");
        spoutflush();
        return RC_NOCONVERGE;
    }
    for (int i = 0; i < k; i++) s.hdiag[i] = H[static_cast<size_t>(i) * matsize + i];
    return s.bysweep ? matrin(H, 0, k - 1, -1) : matrin3(H, 0, k - 1, -1);
}

// False while a coefficient whose row the inversion dropped (its diagonal is 0 in the inverse
// H, though not in the Hessian) has a gradient that is not near zero: the Newton step leaves
// such a coefficient where it is and the scaled gradient g'H^-1 g leaves it out, so neither the
// coefficient test nor the gradient test sees it, and the point may be no maximum at all (an
// indefinite Hessian whose sweep dropped the pivot). Near zero is g_i^2 / |H_ii|, the gain of a
// Newton step in that coefficient alone, within the scaled-gradient tolerance (1e-5 when that
// test is switched off). A row the evaluator itself left at zero curvature holds a coefficient
// it keeps fixed (at a bound) and is not tested.
static bool droppedflat(const optconvdf& s, const double* H, const double* g) {
    const double tol = s.nrtol >= 0 ? s.nrtol : 1e-5;
    for (int i = 0; i < s.k; i++) {
        const double hii = std::fabs(s.hdiag[i]);
        if (H[static_cast<size_t>(i) * matsize + i] != 0 || hii == 0) continue;
        if (!(g[i] * g[i] <= tol * hii)) return false;
    }
    return true;
}

// 1 when |scale d_i| / (|b_i| + 0.001) is within the tolerance for every i.
static int setconv1(const optconvdf& s, const double* d, const double* b, double scale) {
    for (int i = 0; i < s.k; i++)
        if (std::fabs(scale * d[i]) / (std::fabs(b[i]) + 0.001) > s.tol) return 0;
    return 1;
}

static int setconv(const optconvdf& s, double f0, double f, const double* d, const double* b) {
    if (s.stopzero && f == 0) return 2;
    if (f0 >= f && std::fabs(f0) * s.ltol >= f0 - f) return 2;
    if (s.iter >= s.iterate) return 3;
    if (s.halvings >= 50) return 2;
    return setconv1(s, d, b, 1);
}

// g' H g over the first k indexes of the matsize-strided H.
static double quadform(const double* H, const double* g, int k) {
    const int ld = matsize;
    double s = 0;
    for (int i = 0; i < k; i++) {
        const double* row = H + static_cast<size_t>(i) * ld;
        double t = 0;
        for (int j = 0; j < k; j++) t += row[j] * g[j];
        s += g[i] * t;
    }
    return s;
}

// One line of the iteration log, then the traced coefficients. 0, or the Break code when a
// Break is pending after the traced coefficients.
static int dispiter(const optconvdf& s, const double* b, const char* crittype, double f) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    char head[40];
    std::snprintf(head, sizeof head, "Iteration %d:", s.iter);
    spout21(head);
    int len = static_cast<int>(std::strlen(head));
    dupblnk(len < 15 ? 15 - len : 1);
    spout21(crittype);
    spout21(" = ");
    c_outlev = LEV_RESULT;
    double ll = f >= misval ? misval : (f == 0 ? 0.0 : -f);
    spout21(sreforms("%10.0g", ll).c_str());
    c_outlev = LEV_TEXT;
    if (s.halvings > 5) spout21("  (backed up)");
    newline();
    if (s.trace) {
        for (int i = 0; i < s.k; i++) {
            dupblnk(i % 5 == 0 ? 12 : 2);
            c_outlev = LEV_RESULT;
            spout21(sreforms("%9.0g", b[i]).c_str());
            c_outlev = LEV_TEXT;
            if (i % 5 == 4) newline();
        }
        pollbreak();
        newline();
        if (stopflag) return stopflag;
    }
    spoutflush();
    return 0;
}

// The evaluation at the final coefficients b after a converged step, and the inverse there.
// A step that leaves the criterion missing is not taken: the point before it (bold),
// evaluated again, is reported instead.
static int finaleval(const optconvdf& s, s_qdv* q, qdvlf lf, double* b, const double* bold, double* f, double* g, double* H) {
    double f1 = 0;
    if (int rc = lf(q, b, &f1, g, H, 1)) return rc;
    f1 = fixcrit(f1);
    if (f1 >= misval) {
        std::memcpy(b, bold, sizeof(double) * static_cast<size_t>(s.k));
        if (int rc = lf(q, b, &f1, g, H, 1)) return rc;
        f1 = fixcrit(f1);
    }
    *f = f1;
    return lclinv(s, H, f1);
}

// One more Newton step from the converged point b, taken silently (no iteration line, no
// iteration counted), with the evaluation and inverse there. The tolerances stop the iterations
// while the coefficients still carry an error of about the tolerance squared, which bounds the
// digits of the variance evaluated at them; the extra quadratic step takes them to the precision
// of the criterion itself. A step that leaves the criterion missing or worse is undone and the
// point before it evaluated again.
static int polish(const optconvdf& s, s_qdv* q, qdvlf lf, double* b, double* bold, double* d, double* f, double* g,
                  double* H) {
    const int k = s.k, ld = matsize;
    for (int i = 0; i < k; i++) {
        const double* row = H + static_cast<size_t>(i) * ld;
        double t = 0;
        for (int j = 0; j < k; j++) t += row[j] * g[j];
        d[i] = t;
    }
    std::memcpy(bold, b, sizeof(double) * static_cast<size_t>(k));
    for (int i = 0; i < k; i++) b[i] -= d[i];
    double f1 = 0;
    if (int rc = lf(q, b, &f1, g, H, 1)) return rc;
    f1 = fixcrit(f1);
    if (f1 >= misval || f1 - *f > std::fabs(*f) * 1e-12) {
        std::memcpy(b, bold, sizeof(double) * static_cast<size_t>(k));
        if (int rc = lf(q, b, &f1, g, H, 1)) return rc;
        f1 = fixcrit(f1);
    }
    *f = f1;
    return lclinv(s, H, f1);
}

static int dooptwrk(optconvdf& s, s_qdv* q, qdvlf lf, double* b, double* g, double* H, double* d, double* bold) {
    const int k = s.k;
    double f = 0;
    if (int rc = lf(q, b, &f, g, H, 1)) return rc;
    f = fixcrit(f);
    if (q->log)
        if (int rc = dispiter(s, b, q->crittype, f)) return rc;
    if (int rc = lclinv(s, H, f)) return rc;
    const int ld = matsize;
    while (s.status == 0) {
        const double f0 = f;
        s.iter++;
        s.halvings = 0;
        for (int i = 0; i < k; i++) {
            const double* row = H + static_cast<size_t>(i) * ld;
            double t = 0;
            for (int j = 0; j < k; j++) t += row[j] * g[j];
            d[i] = t;
        }
        double sg = 0;
        for (int i = 0; i < k; i++) sg += g[i] * d[i];
        std::memcpy(bold, b, sizeof(double) * static_cast<size_t>(k));
        for (int i = 0; i < k; i++) b[i] -= d[i];
        if (setconv1(s, d, b, 1) && (s.nrtol < 0 || sg <= s.nrtol) && droppedflat(s, H, g)) {
            s.status = 1;
            // The step was taken without an evaluation: the criterion, gradient and inverse
            // in hand belong to the point before it. Evaluate once more at the coefficients
            // that are reported, so that the variance and the log likelihood are theirs.
            if (int rc = finaleval(s, q, lf, b, bold, &f, g, H)) return rc;
            break;
        }
        if (int rc = lf(q, b, &f, g, H, 1)) return rc;
        f = fixcrit(f);
        const double margin = std::fabs(f0) * 1e-12;
        if (f - f0 > margin) {
            do {
                if (++s.halvings > 50) return RC_NOCONVERGE;
                double lambda = std::ldexp(1.0, -s.halvings);
                for (int i = 0; i < k; i++) b[i] = bold[i] - lambda * d[i];
                if (int rc = lf(q, b, &f, g, H, 1)) return rc;
                f = fixcrit(f);
                s.status = setconv1(s, d, b, lambda);
            } while (f - f0 > margin && s.status == 0);
            for (int i = 0; i < k; i++) d[i] = b[i] - bold[i];
        }
        if (f >= misval) return flatregion();
        s.status = setconv(s, f0, f, d, b);
        if (int rc = lclinv(s, H, f)) return rc;
        // A point that fails the gradient tests goes on, unless the iterations are used up.
        if ((s.status == 1 || s.status == 2) &&
            ((s.nrtol >= 0 && quadform(H, g, k) > s.nrtol) || (!(s.stopzero && f == 0) && !droppedflat(s, H, g))))
            s.status = s.iter >= s.iterate ? 3 : 0;
        if (q->log)
            if (int rc = dispiter(s, b, q->crittype, f)) return rc;
    }
    // Not after an inverse that needed its diagonal inflated, nor at a criterion of exactly 0
    // (a perfect fit, whose coefficients run off without bound).
    if ((s.status == 1 || s.status == 2) && k > 0 && !(s.stopzero && f == 0) && (s.bysweep || !matrin3flg))
        if (int rc = polish(s, q, lf, b, bold, d, &f, g, H)) return rc;
    if (!s.bysweep && matrin3flg) {
        s.status = 4;
        for (int i = 0; i < k; i++) H[static_cast<size_t>(i) * ld + i] = 0;
    }
    q->iter = s.iter;
    q->conv = static_cast<u8>(s.status);
    q->ll = f >= misval ? misval : (f == 0 ? 0.0 : -f);
    pollbreak();
    return stopflag;
}

int doopt(int bysweep, s_qdv* q, qdvlf lf, double* b, double* g, double* H) {
    // The step and, after it, the Hessian's diagonal share one vector.
    std::vector<double> d, bold;
    d.assign(2 * static_cast<size_t>(matsize), 0.0);
    bold.assign(static_cast<size_t>(matsize), 0.0);
    optconvdf s{};
    s.tol = q->tol;
    s.ltol = q->ltol;
    s.nrtol = q->nrtol;
    s.k = q->k;
    s.iterate = q->iterate;
    s.iter = 0;
    s.status = q->iterate < 1 ? 3 : 0;
    s.trace = q->trace;
    s.bysweep = static_cast<u8>(bysweep != 0);
    s.stopzero = q->stopzero;
    s.hdiag = d.data() + matsize;
    return dooptwrk(s, q, lf, b, g, H, d.data(), bold.data());
}

}  // namespace dorir
