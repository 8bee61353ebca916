// The walk over a multi-stage design shared by _robust() and _svy() (see bidesign.h).
#include "vuro/builtins-engine/bidesign.h"

#include <cmath>
#include <string>

#include "engine/base/errors.h"

#include "engine/estimation/framework/robsvy.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// Largest value in column j, cut to an integer, or 0 for no rows. A failure returns -1 with m_xrc
// set; a negative maximum such as -5 also returns -1 but leaves m_xrc alone.
int bd_maxid(const mmatdf* m, int j) {
    if (m->rows == 0) return 0;
    double mx = bd_el(m, 0, j);
    bool nan = false;
    for (int i = 0; i < m->rows; i++) {
        const double x = bd_el(m, i, j);
        // NaN needs its own flag, because std::max(mx, x) keeps mx when x is NaN and would pass
        // over it.
        nan = nan || x != x;
        mx = std::max(mx, x);
    }
    if (nan || !(mx < 2147483648.0)) {
        m_xrc = 3300;
        return -1;
    }
    return mx < 0 ? static_cast<int>(std::max(mx, -1.0)) : static_cast<int>(mx);
}

// Reshapes m and fills it; v must hold at least rows times cols values.
bool bd_put(mmatdf* m, int rows, int cols, const std::vector<double>& v) {
    if (m_remkmat(m, MT_REAL, VW_ARRAY, rows, cols)) return false;
    std::copy(v.begin(), v.begin() + m_nel(m), m_dbl(m));
    return true;
}

// Mirrors the lower triangle of a k x k matrix stored by rows: for k = 2, the values 1, ?, 3, 4
// give 1, 3, 3, 4.
std::vector<double> bd_full(const std::vector<double>& L, int k) {
    std::vector<double> f(L.size());
    for (size_t i = 0; i < static_cast<size_t>(k); i++)
        for (size_t j = 0; j <= i; j++) f[i * k + j] = f[j * k + i] = L[i * k + j];
    return f;
}

void bd_report() {
    const int code = m_xrc;
    // Codes up to 1, among them the 1 that a break returns, and codes from 3000 on get no text
    // here.
    if (code <= 1 || code >= 3000) return;
    const char* text = plainmsg(code);
    if (!text) return;
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    m_custom_xeqerr(code, line.c_str());
}

bool bd_tmpok(i64 rows, i64 cols) {
    // A gigabyte of doubles at most, as for any single allocation of the machine.
    if (rows < 0 || cols < 0 || (cols && rows > (i64{1} << 27) / cols)) return bi_fail(3996);
    return true;
}

// Must run before run(), since it sizes and zeroes what the stages add to. An empty fpcprod later
// tells that there is no correction.
bool designwalk::start() {
    const i64 kk = static_cast<i64>(K) * K;
    if (!bd_tmpok(K, K) || !bd_tmpok(n, 3)) return false;
    ubuf.assign(K, 0);
    tot.assign(K, 0);
    ctr.assign(K, 0);
    stagev.assign(kk, 0);
    V.assign(kk, 0);
    nstrata.assign(L, 0);
    nsingle.assign(L, 0);
    ncensus.assign(L, 0);
    if (fpc) fpcprod.assign(n, 1.0);
    if (L > 1) grp[0].assign(n, 0), grp[1].assign(n, 0);
    return true;
}

void designwalk::addterm(double* z, const double* c, double f) {
    // Also turns away a NaN factor. Terms go into stagev, and merge() carries them to V.
    if (!(f > 0)) return;
    addV(K, z, c, stagev.data(), 1, f, K);
}

// Handles one stage in two scans per stratum. Only neighbouring rows are compared, so the data
// must already be grouped by strata and units. Returns 0, 1 on a break, or an RC_ code.
int designwalk::stage(int s) {
    const bool hasstr = strata && s < strata->cols;
    const bool hasunit = unit && s < unit->cols;
    const bool hasfpc = fpc && s < fpc->cols;
    // The two grp buffers take turns: stage 1 reads the unit numbers stage 0 wrote to grp[0] and
    // writes its own to grp[1]. Each unit of one stage thus bounds the strata of the next.
    const std::vector<double>* prev = s > 0 && L > 1 ? &grp[(s - 1) & 1] : nullptr;
    std::vector<double>* next = hasunit && s < L - 1 ? &grp[s & 1] : nullptr;
    const bool single = s == 0 && !hasstr && !hasunit;  // the whole sample is one unit-less stratum
    std::fill(stagev.begin(), stagev.end(), 0.0);
    auto newunit = [&](int i, int first) { return i == first || bd_el(unit, i, s) != bd_el(unit, i - 1, s); };
    // Runs on across strata, so equal unit ids in neighbouring strata still get different numbers.
    double unitno = -1;
    for (int first = 0, end; first < n; first = end) {
        end = first + 1;
        while (end < n && !((hasstr && bd_el(strata, end, s) != bd_el(strata, end - 1, s)) ||
                            (prev && (*prev)[end] != (*prev)[end - 1])))
            end++;
        // First scan: the fpc checks, emptiness, the score total and the count of units.
        double U = 0;
        if (hasfpc) {
            U = bd_el(fpc, first, s);
            if (U < 0) return RC_FPCNEG;
        }
        std::fill(tot.begin(), tot.end(), 0.0);
        bool empty = true;
        double cntobs = 0, emptywt = 0, m = 0;
        for (int i = first; i < end; i++) {
            // A relative tolerance; the added 1 keeps the divisor above zero when U is 0.
            if (hasfpc && std::fabs(U - bd_el(fpc, i, s)) / (U + 1) > 1e-7) return RC_FPCSTRATUM;
            const double w = weight(i);
            // The sums stop at the first member. They are used only when the stratum has none, and
            // then they cover all of it.
            if (empty) {
                cntobs++;
                emptywt += w;
                if (member(i)) empty = false;
            }
            if (w != 0) {
                score(i, ubuf.data());
                for (int c = 0; c < K; c++) tot[c] += w * ubuf[c];
            }
            if (hasunit) {
                if (newunit(i, first)) m++, unitno++;
                if (next) (*next)[i] = unitno;
            } else {
                // Without unit ids each observation is a unit, or as many units as its frequency
                // weight says.
                m += freq() ? w : 1;
            }
        }
        if (!hasunit && freq()) m = std::trunc(m);
        if (single) empty = memberwt == 0;
        if (bi_break()) return 1;
        if (s == 0) {
            if (empty) {
                omitted++;
                omitobs += cntobs;
                if (!single) omitwt += emptywt;
                if (mark)
                    for (int i = first; i < end; i++) {
                        if (vo_isview(mark))
                            v_sto_el(mark, i, 0, 0.0);
                        else
                            m_dbl(mark)[i] = 0;
                    }
            } else {
                units1 += m;
                strata1++;
            }
        }
        if (empty) continue;
        nstrata[s]++;
        // Every unit was sampled, so the stratum adds no variance. The rate would be 1, hence
        // fpcprod needs no update.
        if (hasfpc && (U == 1 || U == m)) {
            ncensus[s]++;
            continue;
        }
        if (m == 1) {
            singleton = 1;
            nsingle[s]++;
        }
        if (!(m >= 2 || (m == 1 && loneunit == LONE_CENTRE))) continue;
        // The centre and the factor.
        if (m < 2)
            ctr = meanscore;
        else if (!(s == 0 && !hasstr && nostrcentre(m, ctr.data())))
            for (int c = 0; c < K; c++) ctr[c] = tot[c] / m;
        // fpcprod carries the sampling rates of the earlier stages into this stage's factor.
        double f = factor(first, m);
        if (!fpcprod.empty()) f *= fpcprod[first];
        double rate = 0;
        if (hasfpc) {
            if (U > 1 && U < m) return RC_FPCRANGE;
            // Above 1, U is a population count; otherwise it is the rate itself. With m = 5, U =
            // 50 gives 0.1 and f shrinks by 0.9; U = 0 leaves f unchanged.
            rate = U > 1 ? m / U : U;
            f *= 1 - rate;
        }
        // Second scan: the terms of the units.
        if (hasunit) {
            for (int i = first; i < end;) {
                // Weighted scores are summed over the whole unit first, so that each unit gives
                // one term.
                std::fill(tot.begin(), tot.end(), 0.0);
                do {
                    if (inunits(i)) {
                        if (next && hasfpc && !fpcprod.empty()) fpcprod[i] *= rate;
                        const double w = weight(i);
                        if (w != 0) {
                            score(i, ubuf.data());
                            if (s == 0 && wantsrs) srs(i, w, ubuf.data());
                            for (int c = 0; c < K; c++) tot[c] += w * ubuf[c];
                        }
                    }
                    i++;
                } while (i < end && !newunit(i, first));
                addterm(tot.data(), ctr.data(), f);
            }
        } else {
            for (int i = first; i < end; i++) {
                if (!inunits(i)) continue;
                const double w = weight(i);
                if (w == 0 && !everyobs()) continue;
                score(i, ubuf.data());
                if (s == 0 && wantsrs) srs(i, w, ubuf.data());
                if (freq()) {
                    // A frequency weight stands for w equal units, so it multiplies the factor;
                    // other weights scale the score itself.
                    addterm(ubuf.data(), ctr.data(), w * f);
                } else {
                    for (int c = 0; c < K; c++) ubuf[c] *= w;
                    addterm(ubuf.data(), ctr.data(), f);
                }
            }
        }
    }
    return 0;
}

void designwalk::merge(int s) {
    const double q = std::trunc(nsingle[s]);
    double a = 1;
    if (q != 0 && loneunit == LONE_SCALE) {
        const double h = std::trunc(nstrata[s] - ncensus[s]);
        if (q >= h) return;
        // Strata with one unit are made up for by scaling the rest: 10 strata, 2 of them censuses
        // and 2 with a single unit, give 8 / 6. If no others are left, the stage adds nothing.
        a = h / (h - q);
    }
    for (size_t e = 0; e < V.size(); e++) V[e] += a * stagev[e];
}

int designwalk::run() {
    for (int s = 0; s < L; s++) {
        if (int rc = stage(s)) return rc;
        if (bi_break()) return 1;
        // The singleton flag is not cleared between stages, so under LONE_ZERO the first stage
        // with a lone unit and all later ones stay out of V.
        if (!(loneunit == LONE_ZERO && singleton)) merge(s);
    }
    return 0;
}

}  // namespace dorir
