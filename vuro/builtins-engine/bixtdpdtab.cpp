// The dynamic-panel GMM built-ins that fill the driver's bookkeeping tables:
// _xtdpd_getpinfoi (each panel's first in-sample row, its time, its count of in-sample rows
// and their cumulative range, the period list, and each observation's time since the panel's
// first in-sample time into a dataset variable), _xtdpd_update_tinfoi (for one variable block,
// the number of lags each period can use, counted in the dataset's time variable) and
// _xtdpd_mkzlev_infoi (the level-equation rows of each panel). The row ranges the tables
// name are checked against the data matrix and the dataset before anything is written.
#include <algorithm>
#include <string>

#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/builtins-numeric/bixtdpd.h"

namespace dorir {

namespace {

// True when rows first .. last (1-based, empty when last < first) of each panel lie inside a
// matrix of total rows; else 3200.
bool rangesinside(const xdra& T, i64 total) {
    for (i64 i = 0; i < T.r; i++) {
        const i64 f = xd_iv(T.at(i, 0)), l = xd_iv(T.at(i, 1));
        if (l >= f && (f < 1 || l > total)) return bi_fail(3200);
    }
    return true;
}

// ---- _xtdpd_getpinfoi ------------------------------------------------------------------------

void bi_xtdpd_getpinfoi(int, int) {
    m_xeqerrid = "_xtdpd_getpinfoi()";
    constexpr int n = 4;
    mmatdf *T = bi_arg(n, 0), *X = bi_arg(n, 1), *R = bi_arg(n, 2), *vm = bi_arg(n, 3);
    if (!bi_check(T, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(X, {B_MAT, B_ARRAY, B_REAL}) ||
        !bi_check(R, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(vm, {B_MAT, B_REAL, B_SCALAR}))
        return;
    const xdra TA = xd_ra(T), XA = xd_ra(X), RA = xd_ra(R);
    const double vd = bi_scalar(vm);
    if (!(vd >= 1 && vd < nvar + 1) || is_strtype(typlist[static_cast<int>(vd) - 1])) {
        bi_fail(3300);
        return;
    }
    const int v = static_cast<int>(vd);
    // The panel table's seven columns, the data matrix's four, rows inside X and the dataset,
    // and room in R for every panel's periods.
    if ((TA.r > 0 && (TA.c < 7 || XA.c < 4 || RA.r < TA.r)) || !rangesinside(TA, std::min<i64>(XA.r, nobs))) {
        bi_fail(3200);
        return;
    }
    for (i64 i = 0; i < TA.r; i++) {
        const i64 f = xd_iv(TA.at(i, 0)), l = xd_iv(TA.at(i, 1));
        i64 m = 0;
        for (i64 r = f; r <= l; r++) m += XA.at(r - 1, 2) > 0;
        if (m > RA.c) {
            bi_fail(3200);
            return;
        }
    }
    if (!xd_distinct({T, R}, {X, vm})) return;
    double M = 0;
    for (i64 i = 0; i < TA.r; i++) {
        if (bi_break()) return;
        const i64 f = xd_iv(TA.at(i, 0)), l = xd_iv(TA.at(i, 1));
        double t0 = misval;  // no in-sample observation yet
        i64 m = 0;
        for (i64 r = f; r <= l; r++) {
            if (!(XA.at(r - 1, 2) > 0)) continue;
            RA.at(i, m++) = XA.at(r - 1, 3) + 1;
            if (m == 1) {
                TA.at(i, 2) = static_cast<double>(r);
                TA.at(i, 3) = XA.at(r - 1, 1);
                t0 = std::trunc(XA.at(r - 1, 1));
            }
        }
        TA.at(i, 5) = M + 1;
        M += static_cast<double>(m);
        TA.at(i, 6) = M;
        // A panel without in-sample rows has no first time: its observations get missing.
        for (i64 r = f; r <= l; r++) {
            const double x = XA.at(r - 1, 1);
            store(v, static_cast<int>(r), t0 < misval && x < misval ? x - t0 : misval);
        }
        TA.at(i, 4) = static_cast<double>(m);
    }
    bi_closevoid(n);
}

// ---- _xtdpd_update_tinfoi --------------------------------------------------------------------

void bi_xtdpd_update_tinfoi(int, int) {
    m_xeqerrid = "_xtdpd_update_tinfoi()";
    constexpr int n = 7;
    mmatdf* a[n];
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    if (!bi_check(a[0], {B_MAT, B_ARRAY, B_REAL})) return;
    for (int k = 1; k <= 4; k++)
        if (!bi_check(a[k], {B_MAT, B_REAL, B_SCALAR})) return;
    if (!bi_check(a[5], {B_MAT, B_SCALAR, B_STRING}) || !bi_check(a[6], {B_MAT, B_ARRAY, B_REAL})) return;
    bitext tx;
    const std::string name(tx.text(a[5], 0));
    const int tv = stu_varindex(name.c_str(), 0, 1);
    if (tv < 0) return;
    const xdra T = xd_ra(a[0]), P = xd_ra(a[6]);
    const double lo = std::trunc(bi_scalar(a[1])), hi = std::trunc(bi_scalar(a[2]));
    const i64 j = xd_iv(bi_scalar(a[3])), np = xd_iv(bi_scalar(a[4]));
    if (!(lo < misval) || !(hi < misval) || j < 1 || np < 0 || P.r < np + 1 || P.c < 3 * j + 1 ||
        (T.r > 0 && T.c < 2) || !rangesinside(T, nobs)) {
        if (!m_xrc) bi_fail(3200);
        return;
    }
    if (!xd_distinct({a[6]}, {a[0]})) return;
    double S = 0;
    for (i64 p = 0; p < np; p++) {
        const double t = P.at(p, 0);
        double best = 0;
        for (i64 k = 0; k < T.r; k++) {
            if (bi_break()) return;
            const i64 f = xd_iv(T.at(k, 0)), l = xd_iv(T.at(k, 1));
            double cnt = 0;
            for (i64 o = f; o <= l; o++) {
                const double x = dorir_data(tv, static_cast<int>(o));
                cnt += x < misval && t - hi <= x && x <= t - lo;
            }
            best = std::max(best, cnt);
        }
        P.at(p, 3 * j - 2) = best;
        P.at(p, 3 * j - 1) = lo;
        P.at(p, 3 * j) = best + lo - 1;
        S += best;
    }
    P.at(np, 3 * j - 2) = S;
    bi_closevoid(n);
}

// ---- _xtdpd_mkzlev_infoi ---------------------------------------------------------------------

void bi_xtdpd_mkzlev_infoi(int, int) {
    m_xeqerrid = "_xtdpd_mkzlev_infoi()";
    constexpr int n = 2;
    mmatdf *L = bi_arg(n, 0), *X = bi_arg(n, 1);
    if (!bi_check(L, {B_MAT, B_ARRAY, B_REAL}) || !bi_check(X, {B_MAT, B_ARRAY, B_REAL})) return;
    const xdra LA = xd_ra(L), XA = xd_ra(X);
    if ((LA.r > 0 && (LA.c < 5 || XA.c < 3)) || !rangesinside(LA, XA.r)) {
        if (!m_xrc) bi_fail(3200);
        return;
    }
    if (!xd_distinct({L}, {X})) return;
    double e = 1;
    for (i64 i = 0; i < LA.r; i++) {
        if (bi_break()) return;
        double c = 0;
        for (i64 r = xd_iv(LA.at(i, 0)); r <= xd_iv(LA.at(i, 1)); r++) c += XA.at(r - 1, 2) == 1.0;
        LA.at(i, 2) = e;
        LA.at(i, 3) = e + c - 1;
        LA.at(i, 4) = c;
        e += c;
    }
    bi_closevoid(n);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bixtdpdtab() {
    bi_install("_xtdpd_getpinfoi", bi_xtdpd_getpinfoi);
    bi_install("_xtdpd_update_tinfoi", bi_xtdpd_update_tinfoi);
    bi_install("_xtdpd_mkzlev_infoi", bi_xtdpd_mkzlev_infoi);
}

}  // namespace dorir
