// _qreg: quantile regression of the first variable on the others (the median by default). It
// prints only its iteration log, clears e() and leaves its results in r(), the old-style saved
// results and the saved regression state, from which the calling program builds its standard
// errors and table. The iterations are qreg.cpp. Syntax:
//   _qreg depvar [covariates] [if] [in] [weight] [, quantile(#) accuracy(#) noconstant
//       iterate(#) trace level(#)]
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/estimation/other/qreg.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The sample, its regressors, outcome and weights.
static int qregload(qregdf* f, s_qdv* q) {
    const int ncov = lnvar - 1;
    f->K = ncov + (q->cons ? 1 : 0);
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        f->obs.push_back(i);
        // X is filled observation by observation, K values each: the covariates in command order,
        // then the 1 of the constant. With two covariates and a constant K is 3, and the values of
        // observation i (from 0) start at X[3 * i].
        for (int j = 0; j < ncov; j++) f->X.push_back(dorir_data(varlist_vr[j + 1], i));
        if (q->cons) f->X.push_back(1);
        f->y.push_back(dorir_data(varlist_vr[0], i));
        // Unit weights stand in when no weight is given, so the weighted sums in quant1c hold for
        // both cases and W is then simply n.
        f->w.push_back(weclause ? dorir_data(fastaccess2, i) : 1.0);
    }
    f->n = static_cast<int>(f->obs.size());
    f->weighted = weclause;
    return 0;
}

// The first place (from 1) in order whose cumulative weight over W reaches q; the last when
// none does. *cum receives the cumulative weight there.
static int splitplace(const std::vector<int>& order, const qregdf& f, double W, double* cum) {
    double c = 0;
    const int n = f.n;
    for (int t = 1; t <= n; t++) {
        c += f.w[static_cast<size_t>(order[static_cast<size_t>(t - 1)])];
        // With four unit weights and q = 0.5 the shares are 0.25, 0.5, ..., so place 2 is returned
        // with *cum = 2.
        if (c / W >= f.q) {
            *cum = c;
            return t;
        }
    }
    *cum = c;
    // The weights are added here in sorted order but W was summed in data order, so rounding can
    // leave the last share just below a q close to 1.
    return n;
}

// Runs after qregfit, whose residuals R, coefficients b and row g it reads. It finds the raw
// quantile of the outcome and the deviations around it, estimates the residual density at the
// quantile, then stores the rows, the saved state and the scalars. A nonzero return keeps quant
// from committing.
static int quant1c(qregdf* f, s_qdv* q) {
    ab_est(0);
    const int n = f->n, K = f->K;
    const double W = std::accumulate(f->w.begin(), f->w.end(), 0.0);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return f->y[static_cast<size_t>(a)] < f->y[static_cast<size_t>(b)]; });
    if (int rc = pollbreak()) return rc;
    int h;
    if (!f->weighted) {
        // Ten observations at q = 0.5 give floor(5.5) = 5, the fifth smallest outcome. Three at q
        // = 0.1 give floor(0.4) = 0, which the clamp lifts to place 1.
        h = static_cast<int>(std::floor((n + 1) * f->q));
        h = std::clamp(h, 1, n);
    } else {
        double cum;
        h = splitplace(order, *f, W, &cum);
    }
    const double qv = f->y[static_cast<size_t>(order[static_cast<size_t>(h - 1)])];
    double rdev = 0;
    for (int i = 0; i < n; i++) {
        const double r = f->y[static_cast<size_t>(i)] - qv;
        // Both factors make the term nonnegative. At q = 0.5 they are 1 and -1, the plain absolute
        // deviation; at q = 0.75 a deviation of 2 counts 3 and one of -2 counts 1.
        rdev += f->w[static_cast<size_t>(i)] * r * (r > 0 ? 2 * f->q : 2 * (f->q - 1));
    }
    // Starting again from the identity makes tied residuals fall in data order rather than in the
    // order of the outcome sort.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return f->R[static_cast<size_t>(a)] < f->R[static_cast<size_t>(b)]; });
    double cum;
    const int t = splitplace(order, *f, W, &cum);
    auto Rat = [&](int pl) { return static_cast<double>(f->R[static_cast<size_t>(order[static_cast<size_t>(pl - 1)])]); };
    auto wat = [&](int pl) { return f->w[static_cast<size_t>(order[static_cast<size_t>(pl - 1)])]; };
    // The weight of place t is split at q * W: up is the part above that point, down the part
    // below. Five unit weights at q = 0.5 give t = 3, cum = 3 and 0.5 on each side.
    double up = cum - f->q * W, down = wat(t) - up;
    const double s = std::sqrt(W);
    int j1 = t, j2 = t;
    // Each side widens until it holds a weight of at least sqrt(W) and its residual has left zero.
    // Without the sign test the interval could end among the residuals that the fit makes exactly
    // zero, and have no width.
    while (j1 < n && (Rat(j1) <= 0 || up < s)) {
        j1++;
        up += wat(j1);
    }
    while (j2 > 1 && (Rat(j2) >= 0 || down < s)) {
        j2--;
        down += wat(j2);
    }
    const double diff = Rat(j1) - Rat(j2);
    // The share of weight between the two places, less K, is divided by their distance. Residuals
    // -2, -1, 0, 1, 2 with K = 1 and q = 0.5 end at places 5 and 1 with 2.5 on each side, capped
    // at 2.236: (4.472 - 1) / 5 / 4 = 0.174. A zero distance gives 0.
    const double fr = diff > 0 ? (std::min(s, down) + std::min(s, up) - K) / W / diff : diff;
    if (mlstorerow("mns", f->g.data(), K)) return estfailed();
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        if (void* old = dmfind0("colnames", DM_ECOLNAMES)) dmrm(old);
        mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, K);
        if (!names) return estfailed();
        sysvarlist_to_mstripe(names, "", 1, lnvar, q->cons);
    }
    if (mlstorerow("_b", f->b.data(), K)) return estfailed();
    // The state uses the layout of a linear regression, but ysum carries the raw quantile instead
    // of a sum and mse is fixed at 1.
    s_pa pa{};
    pa.ysum = qv;
    pa.mse = 1;
    pa.N = n;
    pa.df_r = n - K;
    pa.rank = K;
    copyz(pa.depvar, q->depvar);
    pa.cons = q->cons;
    pa.hascons = 1;
    if (mlsavestate("regress", USB_SPA, &pa, sizeof pa, K)) return estfailed();
    lastest = 15;
    lastest_op = 0;
    const double vals[] = {static_cast<double>(n), W, static_cast<double>(lnvar - 1), f->crit, f->q, qv, rdev, static_cast<double>(f->conv),
                           fr, static_cast<double>(j1), static_cast<double>(j2), static_cast<double>(f->ic)};
    const char* names[] = {"N", "sum_w", "df_m", "sum_adev", "q", "q_v", "sum_rdev", "convcode", "f_r", "j1_r", "j2_r", "ic"};
    for (size_t i = 0; i < std::size(names); i++)
        if (retval_set_scalar(names[i], vals[i])) return RC_STOREMEM;
    // The slots run parallel to vals and names, so an entry must be added or moved in all three
    // lists: fr, the ninth value, goes to r(f_r) and to slot 10.
    const int slots[] = {1, 2, 3, 9, 11, 12, 13, 14, 10, 15, 16, 7};
    for (size_t i = 0; i < std::size(slots); i++) usresult[slots[i]] = vals[i];
    return stopflag;
}

int quant() {
    cmdline line;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = AWEIGHT | FWEIGHT}, &line, nullptr, {.byfit = false})) return rc;
    s_qdv q{};
    q.log = 1;
    if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 0)) return rc;
    double acc = 1e-10, qq = 0.5;
    findoptv("accuracy", 2, &acc, 1, 0);
    findoptv("quantile", 2, &qq, 1, 0);
    if (int rc = findlevel(1)) return rc;
    const bool fit = vrange && lnvar > 0;
    if (fit) {
        q.model = 15;
        q.cons = static_cast<u8>(findopt("constant", 1, 1));
        q.keepcoll = 0;
    }
    if (int rc = chkopt()) return rc;
    // Without a variable list there is nothing to show again, so the command ends here once its
    // options are checked.
    if (!fit) return 0;
    // The iterations are meaningful only strictly inside (0, 1).
    if (!(qq > 0 && qq < 1)) return errret("quantile() must be greater than 0 and less than 1\n", RC_SYNTAX);
    if (int rc = rcpfixvarlist()) return rc;
    esttxn post;  // a failure before the fit clears the previous results puts them back
    if (int rc = setfa(current_cmdline(), 1, 3, 0, 0, 0)) return ret2000(rc);
    if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, &q, 0)) return ret2000(rc);
    wgtdflt(AWEIGHT);
    qregdf f;
    f.q = qq;
    f.accuracy = acc;
    f.iterate = q.iterate;
    f.trace = q.trace;
    if (int rc = qregload(&f, &q)) return rc;
    int rc = qregfit(&f);
    // Results are posted only after a fit that returned 0, and the commit waits for the posting
    // too, so a storage failure in quant1c also leaves the transaction uncommitted.
    if (!rc) rc = quant1c(&f, &q);
    if (!rc) post.commit();
    return rc < 0 ? -rc : rc;
}

}  // namespace dorir
