// The panels of the Arellano-Bond cross products (see xtabond.h).
#include "engine/estimation/panel/xtabond.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/matrix/matstore.h"

namespace dorir {

// Callers return this result directly, so a failed check ends the walk with 298. The detail, when
// given, follows the fixed text after a colon.
int xtaerr(const char* detail) {
    return errret((std::string("internal xtabond error") + (detail ? std::string(": ") + detail : "") + "\n").c_str(), 298);
}

namespace {

// ---- reading the data ------------------------------------------------------------------------

// Observation o is in the sample: its touse() byte is 1 (an observation outside the dataset is
// not).
bool insample(const zwidf& z, long o) { return o >= 1 && o <= nobs && dorir_data(z.tousevar, static_cast<int>(o)) == 1; }
// A value entering a product: 0 when missing or outside the dataset.
double val(int v, long o) {
    // The test comes before the narrowing cast because o is a long that a lag can push below 1.
    if (o < 1 || o > nobs) return 0;
    const double x = dorir_data(v, static_cast<int>(o));
    // Missing codes sort at misval and above, so one comparison catches them all; a NaN fails it
    // too and also becomes 0.
    return x < misval ? x : 0;
}
// The panel of observation o (noid for none).
int getid(const zwidf& z, long o) {
    if (o < 1 || o > nobs) return noid;
    const double x = dorir_data(z.ivarvar, static_cast<int>(o));
    // The top value is refused because it is noid itself. A fractional identifier that passes is
    // truncated, 3.7 giving 3.
    if (!(x < misval) || x < 0 || x >= 2147483647.0) return noid;
    return static_cast<int>(x);
}

// ---- the panels ------------------------------------------------------------------------------

// Finds the first observation of panel curid, resuming where the previous panel started.
int getinfo(zwidf& z) {
    // Resuming from z.first works because xtab_panels raises curid by one each time and the data
    // are ordered by identifier, which makes the whole walk a single pass over the observations.
    const int i = z.curid;
    int o = z.first;
    if (!z.first) {
        if (nobs < 1) return xtaerr("idmax() is wrong");
        const int id1 = getid(z, 1);
        if (id1 == i) {
            z.first = 1;
            return 0;
        }
        // The walk starts at panel 1, so data whose first identifier is 3 fail here at once.
        if (id1 != noid && id1 > i) return xtaerr("initial observation is greater than starting id values");
        o = 1;
    }
    const int id0 = getid(z, o);
    if (id0 != noid && id0 > i) return xtaerr("initial observation is greater than starting id values");
    for (;;) {
        const int id = getid(z, o);
        // Observations without an identifier are stepped over. Stopping at the first identifier
        // not below i, rather than at an equal one, keeps a gap from running the search to the end
        // of the data.
        if (id != noid && id >= i) break;
        if (int rc = pollbreak()) return rc;
        // Running off the data means that no identifier reaches curid, so imax is larger than the
        // largest one present.
        if (++o > nobs) return xtaerr("idmax() is wrong");
    }
    z.first = o;
    return 0;
}

// Builds Z_i of the panel in hand.
int mkz(zwidf& z) {
    // The first zwords columns have one row each that can be nonzero, the period tivals[k]; then
    // each variable of indvars and instvars fills one column over tmin..tmax. Z_i is reused, so it
    // is cleared first.
    const abmat& Z = *z.zi;
    const int f = z.first, T = z.nrowz;
    std::fill_n(Z.p, static_cast<size_t>(T) * static_cast<size_t>(Z.cols), 0.0);
    for (int k = 0; k < z.zwords; k++) {
        // Period t is taken to sit t - 1 observations after the panel's first, so a panel needs
        // one observation per period, in order.
        const long ot = long{f} + z.tivals[static_cast<size_t>(k)] - 1, ol = ot - z.lvvals[static_cast<size_t>(k)];
        const bool in = insample(z, ot);
        // Catches a lag that reaches into a neighbouring panel: with f = 11, t = 3 and lag 3, ot
        // is 13 and ol is 10, which lies before this panel.
        if (in && getid(z, ol) != z.curid) return xtaerr("id not in range");
        // Row 0 stands for period lags + 2: with lags = 1, period 3 goes to row 0 and period 6 to
        // row 3.
        const int r = z.tivals[static_cast<size_t>(k)] - z.lags - 2;
        if (r < 0 || r >= T) return xtaerr("Zi out of bounds");
        Z.at(r, k) = in ? val(z.zivarnums[static_cast<size_t>(k)], ol) : 0;
    }
    int col = z.zwords;
    for (int g = 0; g < 2; g++) {
        const std::vector<int>& vars = g == 0 ? z.indvars : z.instvars;
        for (int v : vars) {
            for (int t = z.tmin; t <= z.tmax; t++) {
                const int r = t - z.lags - 2;
                const long o = long{f} + t - 1;
                if (r < 0 || r >= T) return xtaerr(g == 0 ? "Zi_indep out of bounds" : "Zi_inst out of bounds");
                Z.at(r, col) = insample(z, o) ? val(v, o) : 0;
            }
            col++;
        }
    }
    return 0;
}

// The named matrix of a role.
abmat& mat(zwidf& z, int k) { return z.mats[static_cast<size_t>(k)]; }

// Sum over t = tmin..tmax of value(o) x Z_i[r][c]; a row outside Z_i is an internal error.
template <class F>
int colsum(const zwidf& z, int c, const char* detail, F&& value, double* s) {
    const abmat& Z = *z.zi;
    *s = 0;
    for (int t = z.tmin; t <= z.tmax; t++) {
        const int r = t - z.lags - 2;
        const long o = long{z.first} + t - 1;
        // abmat::at checks no bounds, so the row has to be tested before it is used.
        if (r < 0 || r >= z.nrowz) return xtaerr(detail);
        *s += value(o) * Z.at(r, c);
    }
    return 0;
}

// _xtzw: mats zw, a, zi, zy, hz, zit, hzt.
int zwpanel(zwidf& z) {
    // The indices follow the creation order of z.mats, so reordering that list means changing them
    // here. ZW, A and ZY accumulate over panels, while HZT is overwritten for each column.
    const abmat &ZW = mat(z, 0), &A = mat(z, 1), &ZY = mat(z, 3), &HZT = mat(z, 6), &Z = *z.zi;
    const int q = z.ninst, T = z.nrowz;
    for (int c = 0; c < q; c++) {
        double s;
        if (int rc = colsum(z, c, "yval out of bounds", [&](long o) { return insample(z, o) ? val(z.yvar, o) : 0; }, &s))
            return rc;
        ZY.at(c, 0) += s;
        for (int j = 0; j < z.nw; j++) {
            const int wv = z.wvarnums[static_cast<size_t>(j)];
            if (int rc = colsum(z, c, "yval out of bounds", [&](long o) { return insample(z, o) ? val(wv, o) : 0; }, &s))
                return rc;
            ZW.at(c, j) += s;
        }
    }
    for (int c = 0; c < q; c++) {
        // u = H Z_i[., c] in column 0 of the hztname() matrix.
        for (int r = 0; r < T; r++) {
            // For a column (1, 2, 4), u is (0, -0.5, 3), and its product with the column adds 0 -
            // 1 + 12 = 11 to the diagonal of A.
            double u = Z.at(r, c);
            if (T > 1) {
                if (r > 0) u -= 0.5 * Z.at(r - 1, c);
                if (r < T - 1) u -= 0.5 * Z.at(r + 1, c);
            }
            HZT.at(r, 0) = u;
        }
        for (int k = 0; k <= c; k++) {
            double s = 0;
            for (int r = 0; r < T; r++) s += Z.at(r, k) * HZT.at(r, 0);
            A.at(k, c) += s;
            // The mirror element is assigned, not added to, because A(k, c) already holds the
            // running total.
            if (k < c) A.at(c, k) = A.at(k, c);
        }
    }
    return 0;
}

// _xtzv: mats zi, zv.
int zvpanel(zwidf& z) {
    const abmat& ZV = mat(z, 1);
    for (int c = 0; c < z.ninst; c++) {
        double s;
        if (int rc = colsum(z, c, "resval out of bounds", [&](long o) { return insample(z, o) ? val(z.yvar, o) : 0; }, &s))
            return rc;
        ZV.at(c, 0) += s;
    }
    return 0;
}

// _xta2: mats zi, a2, hz.
int a2panel(zwidf& z) {
    const abmat &A2 = mat(z, 1), &HZ = mat(z, 2);
    const int q = z.ninst;
    for (int c = 0; c < q; c++) {
        double s;
        // No sample test is needed here: mkz left 0 in the rows of Z_i outside the sample, so
        // those terms vanish.
        if (int rc = colsum(z, c, "resval out of bounds", [&](long o) { return val(z.yvar, o); }, &s)) return rc;
        HZ.at(0, c) = s;
    }
    // Adds the outer product of the panel's sums, which must all be complete first. Sums (2, 3)
    // add 4 and 9 on the diagonal and 6 off it.
    for (int n = 0; n < q; n++)
        for (int k = 0; k <= n; k++) {
            A2.at(n, k) += HZ.at(0, n) * HZ.at(0, k);
            if (k < n) A2.at(k, n) = A2.at(n, k);
        }
    return 0;
}

// _xtwhw: mats zi, ww, hw, zh, wt.
int whwpanel(zwidf& z) {
    const abmat &WW = mat(z, 1), &HW = mat(z, 2), &ZH = mat(z, 3), &WT = mat(z, 4), &Z = *z.zi;
    const int T = z.nrowz;
    auto e = [&](long o) { return val(z.yvar, o); };
    for (int j = 0; j < z.nw; j++) {
        const int wv = z.wvarnums[static_cast<size_t>(j)];
        double s = 0;
        for (int t = z.tmin; t <= z.tmax; t++) {
            const long o = long{z.first} + t - 1;
            if (insample(z, o)) s += val(wv, o) * e(o);
        }
        WW.at(0, j) += s;
    }
    // The in-sample periods t_1 .. t_m.
    std::vector<int> per;
    // Closing the gaps changes which periods H treats as neighbours: with periods 3, 4 and 6 in
    // the sample, 4 and 6 become adjacent. zwpanel instead applies H to the rows of Z_i as they
    // stand.
    for (int t = z.tmin; t <= z.tmax; t++)
        if (insample(z, long{z.first} + t - 1)) per.push_back(t);
    const int m = static_cast<int>(per.size());
    if (m > T) return xtaerr("wt out of bounds");
    auto obs = [&](int k) { return z.first + per[static_cast<size_t>(k)] - 1; };
    if (!z.resvar) {
        for (int k = 0; k < m; k++) WT.at(k, 0) = e(obs(k));
        for (int k = 0; k < m; k++) {
            // For e = (2, 1), H e is (1.5, 0) and whw grows by 3.
            double h = WT.at(k, 0);
            if (m > 1) {
                if (k > 0) h -= 0.5 * WT.at(k - 1, 0);
                if (k < m - 1) h -= 0.5 * WT.at(k + 1, 0);
            }
            HW.at(k, 0) = h;
            z.whw += WT.at(k, 0) * h;
        }
    } else {
        // With res1() given, its outer product takes the place of H, so the panel adds the square
        // of s to whw. Residuals (1, 2) and e = (3, 1) give s = 5, HW = (5, 10) and 25.
        double s = 0;
        for (int k = 0; k < m; k++) s += val(z.resvar, obs(k)) * e(obs(k));
        for (int k = 0; k < m; k++) {
            const int pos = per[static_cast<size_t>(k)] - z.tmin;
            if (pos >= T) return xtaerr("wt out of bounds");
            WT.at(pos, 0) = e(obs(k));
            HW.at(k, 0) = val(z.resvar, obs(k)) * s;
            z.whw += e(obs(k)) * HW.at(k, 0);
        }
    }
    for (int c = 0; c < z.ninst; c++) {
        double s = 0;
        for (int k = 0; k < m; k++) {
            // HW is indexed by position among the in-sample periods but Z_i by period, so r is
            // recomputed: with lags = 1 and periods 3, 4, 6, k = 2 pairs HW row 2 with Z_i row 3.
            const int r = per[static_cast<size_t>(k)] - z.lags - 2;
            if (r < 0 || r >= T) return xtaerr("wt out of bounds");
            s += Z.at(r, c) * HW.at(k, 0);
        }
        ZH.at(c, 0) += s;
    }
    return 0;
}

}  // namespace

int xtab_panels(zwidf& z, const std::string& zimat) {
    for (abmat& m : z.mats) {
        matdf h;
        if (int rc = makeusermat(&h, m.name.c_str(), MAT_FULL, m.rows, m.cols)) return rc;
        // Set right after each success, so that if a later matrix fails the caller knows which
        // ones to drop.
        m.made = true;
    }
    // Making a matrix may move the others: the handles are taken once all exist.
    for (abmat& m : z.mats) {
        matdf h;
        dynmattype = DM_MATRIX;
        // The stored shape must equal the record's, because at() computes its offsets from m.cols.
        if (!matset(m.name.c_str(), &h) || h.rows != m.rows || h.cols != m.cols) return error(RC_STOREMEM);
        m.p = h.data;
        // The panel functions add into these matrices, so the totals have to start from 0.
        if (m.p) std::fill_n(m.p, static_cast<size_t>(m.rows) * static_cast<size_t>(m.cols), 0.0);
        // This points into z.mats, so the vector must not grow or be reordered while the panels
        // are walked.
        if (m.name == zimat) z.zi = &m;
    }
    for (int i = 1; i <= z.imax; i++) {
        if (int rc = pollbreak()) return rc;
        z.curid = i;
        // The order matters: getinfo sets z.first, mkz builds Z_i from it, and the product
        // functions read both.
        if (int rc = getinfo(z)) return rc;
        if (int rc = mkz(z)) return rc;
        int rc = 0;
        switch (z.kind) {
        case AB_ZW: rc = zwpanel(z); break;
        case AB_ZV: rc = zvpanel(z); break;
        case AB_A2: rc = a2panel(z); break;
        case AB_WHW: rc = whwpanel(z); break;
        }
        if (rc) return rc;
    }
    // r(wHw) is set after the last panel, so a walk that fails leaves it unset by this call.
    if (z.kind == AB_WHW) return retval_set_scalar("wHw", z.whw);
    return 0;
}

}  // namespace dorir
