// The Cox partial likelihood (see cox.h): one walk over the sorted entry and exit records,
// keeping the risk-set sums S0 = sum r, S1 = sum r x and S2 = sum r x x' (r = w exp(xb)), and
// at each failure time the contribution of its tied failures by Breslow's (1974) or Efron's
// (1977) approximation or by the exact methods of coxexact.cpp (Kalbfleisch and Prentice 2002,
// ch. 4.2); with theta() and gampen() the penalty of the gamma frailty model (Therneau,
// Grambsch and Pankratz 2003). Sums are plain during the main iterations and compensated
// (Neumaier) for the starting values and the refinement pass. With time-varying covariates the
// risk set is rebuilt at each failure time from the records before it.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/other/cox.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/usbstate.h"

namespace dorir {

coxdf* cox_p = nullptr;
int HandleTies = TIES_BRESLOW;
// The walk's buffers, sized once per fit.
static coxaccdf acc_g;
// Weighted failures of each frailty group.
static std::vector<double> frailD;

static void walkrelease() {
    acc_g = coxaccdf{};
    frailD.clear();
    frailD.shrink_to_fit();
}
static const resetter reset_here({cox_p, HandleTies}, walkrelease);

// ---- the accumulator ------------------------------------------------------------------------

void coxaccdf::add(const double* xv, double xb, double w) {
    const double r = w * stexp(xb);
    if (xb > 709) bad = true;
    addto(S0, e0, r);
    if (!needS1) return;
    for (int k = 0; k < K; k++) {
        const double rx = r * xv[k];
        addto(S1[k], e1[k], rx);
        if (!needS2) continue;
        double* s2 = S2.data() + tri(k, 0);
        double* t2 = e2.data() + tri(k, 0);
        for (int j = 0; j <= k; j++) addto(s2[j], t2[j], rx * xv[j]);
    }
}

void coxaccdf::clear() {
    S0 = e0 = 0;
    std::fill(S1.begin(), S1.end(), 0.0);
    std::fill(e1.begin(), e1.end(), 0.0);
    std::fill(S2.begin(), S2.end(), 0.0);
    std::fill(e2.begin(), e2.end(), 0.0);
    head = -1;
}

void coxaccdf::pooladd(int p) {
    next[p] = head;
    prev[p] = -1;
    if (head >= 0) prev[head] = p;
    head = p;
}

void coxaccdf::poolrm(int p) {
    if (prev[p] >= 0)
        next[prev[p]] = next[p];
    else
        head = next[p];
    if (next[p] >= 0) prev[next[p]] = prev[p];
    next[p] = prev[p] = -1;
}

int coxwalkalloc(int K) {
    const coxdf& c = *cox_p;
    const size_t k = static_cast<size_t>(K), kk = k * (k + 1) / 2;
    acc_g = coxaccdf{};
    acc_g.K = K;
    for (auto* v : {&acc_g.S1, &acc_g.e1, &acc_g.x, &acc_g.X, &acc_g.F1}) v->assign(k + 1, 0.0);
    for (auto* v : {&acc_g.S2, &acc_g.e2, &acc_g.hess, &acc_g.F2}) v->assign(kk + 1, 0.0);
    if (HandleTies == TIES_EXACTP) {
        acc_g.next.assign(static_cast<size_t>(c.n), -1);
        acc_g.prev.assign(static_cast<size_t>(c.n), -1);
    }
    frailD.assign(static_cast<size_t>(c.G), 0.0);
    for (int p = 0; p < c.n; p++)
        if (c.fail[static_cast<size_t>(p)] && c.G) frailD[static_cast<size_t>(c.grp[static_cast<size_t>(p)])] += c.w[static_cast<size_t>(p)];
    return 0;
}

void coxwalkfree() { walkrelease(); }

// ---- linear predictors ----------------------------------------------------------------------

double setvals(int p, const double* b, double* x, double a) {
    const coxdf& c = *cox_p;
    const int nt = c.nx + static_cast<int>(c.tvc.size());
    const double* row = c.x.data() + static_cast<size_t>(p) * nt;
    double xb = 0;
    for (int k = 0; k < c.nx; k++) {
        x[k] = row[k];
        xb += row[k] * b[k];
    }
    for (int k = c.nx; k < nt; k++) {
        x[k] = row[k] * a;
        xb += x[k] * b[k];
    }
    if (c.G) {
        std::fill(x + nt, x + nt + c.G, 0.0);
        const int g = c.grp[static_cast<size_t>(p)];
        x[nt + g] = 1;
        xb += b[nt + g];
    }
    return xb + c.off[static_cast<size_t>(p)];
}

double setindex(int p, const double* b, double a) {
    const coxdf& c = *cox_p;
    const int nt = c.nx + static_cast<int>(c.tvc.size());
    const double* row = c.x.data() + static_cast<size_t>(p) * nt;
    double xb = 0;
    for (int k = 0; k < c.nx; k++) xb += row[k] * b[k];
    for (int k = c.nx; k < nt; k++) xb += row[k] * a * b[k];
    if (c.G) xb += b[nt + c.grp[static_cast<size_t>(p)]];
    return xb + c.off[static_cast<size_t>(p)];
}

// ---- ties methods ---------------------------------------------------------------------------

// The failures of positions a..end-1 leave the sums (and the pool).
static void dropfailures(coxaccdf& acc, int a, int end, const double* b, double mult, bool pool) {
    const coxdf& c = *cox_p;
    for (int i = end - 1; i >= a; i--) {
        const int p = recpos(c.rec[static_cast<size_t>(i)]);
        const double xb = setvals(p, b, acc.x.data(), mult);
        acc.add(acc.x.data(), xb, -c.w[static_cast<size_t>(p)]);
        if (pool) acc.poolrm(p);
    }
}

// Gradient and Hessian terms of one risk set seen by weight d: g -= X - d h and
// hess += d (S2/S0 - h h'), h = S1/S0; S1 and S2 are given with their terms added.
static void riskterms(coxaccdf& acc, double d, double S0, const double* S1, const double* S2, const double* Xc, double* g) {
    const int K = acc.K;
    for (int k = 0; k < K; k++) {
        const double hk = S1[k] / S0;
        g[k] -= Xc[k] - d * hk;
        double* hrow = acc.hess.data() + tri(k, 0);
        const double* s2 = S2 + tri(k, 0);
        for (int j = 0; j <= k; j++) hrow[j] += d * (s2[j] - hk * S1[j]) / S0;
    }
}

static int breslow(coxaccdf& acc, bool deriv, double* g) {
    const double S0 = acc.s0();
    acc.ll += acc.XB - acc.d * stlog(S0);
    if (!deriv) return 0;
    const int K = acc.K;
    // S1 and S2 with their terms in the scratch rows.
    for (int k = 0; k < K; k++) acc.F1[static_cast<size_t>(k)] = acc.S1[static_cast<size_t>(k)] + acc.e1[static_cast<size_t>(k)];
    const size_t kk = static_cast<size_t>(K) * (K + 1) / 2;
    for (size_t i = 0; i < kk; i++) acc.F2[i] = acc.S2[i] + acc.e2[i];
    riskterms(acc, acc.d, S0, acc.F1.data(), acc.F2.data(), acc.X.data(), g);
    return 0;
}

// Efron: m unweighted failures; step q sees the risk set with q/m of each failure removed.
static int efron(coxaccdf& acc, int a, int end, const double* b, double mult, bool deriv, double* g) {
    const coxdf& c = *cox_p;
    const int K = acc.K, m = end - a;
    const size_t kk = static_cast<size_t>(K) * (K + 1) / 2;
    // The run's own sums R0, R1, R2.
    double R0 = 0;
    std::vector<double>& R1 = acc.E1;
    std::vector<double>& R2 = acc.E2;
    if (deriv) {
        R1.assign(static_cast<size_t>(K), 0.0);
        R2.assign(kk, 0.0);
    }
    for (int i = a; i < end; i++) {
        const int p = recpos(c.rec[static_cast<size_t>(i)]);
        const double r = stexp(setvals(p, b, acc.x.data(), mult));
        R0 += r;
        if (!deriv) continue;
        for (int k = 0; k < K; k++) {
            const double rx = r * acc.x[static_cast<size_t>(k)];
            R1[static_cast<size_t>(k)] += rx;
            for (int j = 0; j <= k; j++) R2[static_cast<size_t>(tri(k, j))] += rx * acc.x[static_cast<size_t>(j)];
        }
    }
    acc.ll += acc.XB;
    for (int q = 0; q < m; q++) {
        if (int rc = pollbreak()) return rc;
        const double f = static_cast<double>(q) / m;
        const double S0 = acc.s0() - f * R0;
        acc.ll -= stlog(S0);
        if (!deriv) continue;
        for (int k = 0; k < K; k++) {
            acc.F1[static_cast<size_t>(k)] = acc.S1[static_cast<size_t>(k)] + acc.e1[static_cast<size_t>(k)] - f * R1[static_cast<size_t>(k)];
            acc.x[static_cast<size_t>(k)] = acc.X[static_cast<size_t>(k)] / m;
        }
        for (size_t i = 0; i < kk; i++) acc.F2[i] = acc.S2[i] + acc.e2[i] - f * R2[i];
        riskterms(acc, 1.0, S0, acc.F1.data(), acc.F2.data(), acc.x.data(), g);
    }
    return 0;
}

// ---- the walk ----------------------------------------------------------------------------------

// Sums the run's failures at positions a..end-1 at multiplier mult into acc.X, acc.XB, acc.d.
static void gatherrun(coxaccdf& acc, int a, int end, const double* b, double mult) {
    const coxdf& c = *cox_p;
    std::fill(acc.X.begin(), acc.X.end(), 0.0);
    acc.XB = acc.d = 0;
    for (int i = a; i < end; i++) {
        const int p = recpos(c.rec[static_cast<size_t>(i)]);
        const double w = c.w[static_cast<size_t>(p)];
        const double xb = setvals(p, b, acc.x.data(), mult);
        if (xb > 709) acc.bad = true;
        for (int k = 0; k < acc.K; k++) acc.X[static_cast<size_t>(k)] += w * acc.x[static_cast<size_t>(k)];
        acc.XB += w * xb;
        acc.d += w;
    }
}

// The records from the stratum's first (s) up to position i - 1 at multiplier mult.
static int rebuild(coxaccdf& acc, int s, int i, const double* b, double mult) {
    const coxdf& c = *cox_p;
    acc.clear();
    for (int j = s; j < i; j++) {
        if (int rc = pollbreak()) return rc;
        const int r = c.rec[static_cast<size_t>(j)];
        const int p = recpos(r);
        const double xb = setvals(p, b, acc.x.data(), mult);
        acc.add(acc.x.data(), xb, r > 0 ? c.w[static_cast<size_t>(p)] : -c.w[static_cast<size_t>(p)]);
    }
    return 0;
}

// The risk-set quantities of one run for the follow-up passes (Breslow form, or Efron's steps).
static void recordrun(coxaccdf& acc, int a, int end, const double* b, double mult, std::vector<coxrundf>* runs) {
    const coxdf& c = *cox_p;
    const int k = c.nx + static_cast<int>(c.tvc.size());
    coxrundf run;
    run.first = a;
    run.end = end;
    run.mult = mult;
    run.dHx.assign(static_cast<size_t>(k), 0.0);
    run.dHxf.assign(static_cast<size_t>(k), 0.0);
    run.xbarS.assign(static_cast<size_t>(k), 0.0);
    const int m = end - a;
    // Risk scores and covariates of the run's failures.
    std::vector<double> r(static_cast<size_t>(m)), e(static_cast<size_t>(m)), R1(static_cast<size_t>(acc.K), 0.0);
    double R0 = 0;
    for (int i = 0; i < m; i++) {
        const int p = recpos(c.rec[static_cast<size_t>(a + i)]);
        const double xb = setvals(p, b, acc.x.data(), mult);
        e[static_cast<size_t>(i)] = stexp(xb);
        r[static_cast<size_t>(i)] = c.w[static_cast<size_t>(p)] * e[static_cast<size_t>(i)];
        R0 += r[static_cast<size_t>(i)];
        for (int j = 0; j < acc.K; j++) R1[static_cast<size_t>(j)] += r[static_cast<size_t>(i)] * acc.x[static_cast<size_t>(j)];
    }
    const bool steps = HandleTies == TIES_EFRON && m > 1;
    const int nstep = steps ? m : 1;
    run.surv = 1;
    run.hc = 0;
    for (int q = 0; q < nstep; q++) {
        const double f = steps ? static_cast<double>(q) / m : 0;
        const double S0 = acc.s0() - f * R0;
        const double d = steps ? 1.0 : acc.d;
        const double vf = steps ? static_cast<double>(m - q) / m : 1.0;
        run.dH += d / S0;
        run.dHf += vf * d / S0;
        for (int j = 0; j < k; j++) {
            const double xbar = (acc.S1[static_cast<size_t>(j)] + acc.e1[static_cast<size_t>(j)] - f * R1[static_cast<size_t>(j)]) / S0;
            run.dHx[static_cast<size_t>(j)] += d * xbar / S0;
            run.dHxf[static_cast<size_t>(j)] += vf * d * xbar / S0;
            run.xbarS[static_cast<size_t>(j)] += xbar / nstep;
        }
        // The conditional survival factor of the step (Kalbfleisch and Prentice 2002, 4.3).
        double alpha;
        const double* rr = r.data() + (steps ? q : 0);
        const double* ee = e.data() + (steps ? q : 0);
        const int nf = steps ? 1 : m;
        if (nf == 1 && !c.testb) {
            alpha = *rr >= S0 ? 0.0 : stpow(1 - *rr / S0, 1 / *ee);
        } else {
            // g(alpha) = sum r_i / (1 - alpha^e_i) = S by bisection on [0, 1].
            double lo = 0, hi = 1;
            alpha = 0.5;
            for (int it = 0; it < 2000; it++) {
                alpha = (lo + hi) / 2;
                double gsum = 0;
                for (int i = 0; i < nf; i++) gsum += rr[i] / (1 - std::pow(alpha, ee[i]));
                const double dif = gsum - S0;
                if (dif >= 0) {
                    hi = alpha;
                    if (dif < 1e-7 * S0) break;
                } else {
                    lo = alpha;
                    if (dif > -1e-7 * S0) break;
                }
                if (hi - lo < 1e-64 || hi - lo < 1e-15 * lo) break;
            }
            if (alpha < 0.1) {
                double R = 0, gsum = 0;
                for (int i = 0; i < nf; i++) {
                    R += rr[i];
                    gsum += rr[i] / (1 - std::pow(alpha, ee[i]));
                }
                if (std::fabs(R - S0) < std::fabs(gsum - S0)) alpha = 0;
            }
        }
        run.surv *= alpha;
        run.hc += 1 - alpha;
    }
    runs->push_back(std::move(run));
}

// The walk at b: acc.ll, and with deriv g and acc.hess; with runs, the run table instead of
// derivatives.
static int coxwalk(const double* b, bool deriv, double* g, std::vector<coxrundf>* runs) {
    coxdf& c = *cox_p;
    coxaccdf& acc = acc_g;
    const int K = c.K;
    const bool tvc = !c.tvc.empty();
    acc.comp = !c.plainsums;
    acc.needS1 = deriv || runs;
    acc.needS2 = deriv;
    acc.ll = 0;
    acc.bad = false;
    if (deriv) {
        for (int k = 0; k < K; k++) g[k] = 0;
        std::fill(acc.hess.begin(), acc.hess.end(), 0.0);
    }
    // The method for the walk: the follow-up passes take the Breslow form for the exact fits.
    const int ties = runs && HandleTies != TIES_EFRON ? TIES_BRESLOW : HandleTies;
    const bool pool = ties == TIES_EXACTP;
    const int nrec = 2 * c.n;
    int sfirst = 0;
    for (int i = 0; i < nrec; i++) {
        if (int rc = pollbreak()) return rc;
        if (c.sstart[static_cast<size_t>(i)]) {
            acc.clear();
            sfirst = i;
        }
        const int r = c.rec[static_cast<size_t>(i)];
        const int p = recpos(r);
        const u8 type = rectype(c, r);
        if (type != REC_FAIL) {
            if (tvc) continue;
            const double xb = setvals(p, b, acc.x.data(), 0);
            acc.add(acc.x.data(), xb, type == REC_ENTRY ? c.w[static_cast<size_t>(p)] : -c.w[static_cast<size_t>(p)]);
            if (pool) {
                if (type == REC_ENTRY)
                    acc.pooladd(p);
                else
                    acc.poolrm(p);
            }
            continue;
        }
        // A failure time: the run of failures that share it.
        const double t = c.t[static_cast<size_t>(p)];
        const double mult = c.mult[static_cast<size_t>(p)];
        int end = i + 1;
        while (end < nrec && !c.sstart[static_cast<size_t>(end)] && c.rec[static_cast<size_t>(end)] < 0 &&
               c.fail[static_cast<size_t>(recpos(c.rec[static_cast<size_t>(end)]))] && c.t[static_cast<size_t>(recpos(c.rec[static_cast<size_t>(end)]))] == t)
            end++;
        if (end - i > 1) c.tiesfound = 1;
        if (tvc)
            if (int rc = rebuild(acc, sfirst, i, b, mult)) return rc;
        gatherrun(acc, i, end, b, mult);
        int rc = 0;
        if (runs) {
            recordrun(acc, i, end, b, mult, runs);
        } else if (ties == TIES_BRESLOW || (end - i == 1 && ties != TIES_EXACTM) || (end - i == 1 && acc.d == 1)) {
            rc = breslow(acc, deriv, g);
        } else if (ties == TIES_EFRON) {
            rc = efron(acc, i, end, b, mult, deriv, g);
        } else if (ties == TIES_EXACTP) {
            rc = exactp(acc, i, end, b, deriv, g);
            i = end - 1;
            if (rc) return rc;
            continue;
        } else {
            rc = exactm(acc, i, end, b, deriv, g);
            i = end - 1;
            if (rc) return rc;
            continue;
        }
        if (rc) return rc;
        if (!tvc) dropfailures(acc, i, end, b, mult, pool);
        i = end - 1;
    }
    return 0;
}

// The gamma frailty penalty: the group parameters' own terms and each group's constant.
static void frailpenalty(const double* b, bool deriv, double* g) {
    const coxdf& c = *cox_p;
    coxaccdf& acc = acc_g;
    const double u = 1 / c.theta;
    const int base = c.K - c.G;
    for (int j = 0; j < c.G; j++) {
        const double wg = b[base + j];
        const double ew = stexp(wg);
        acc.ll += (wg - ew) * u;
        if (deriv) {
            g[base + j] -= (1 - ew) * u;
            acc.hess[static_cast<size_t>(tri(base + j, base + j))] += ew * u;
        }
        const double D = frailD[static_cast<size_t>(j)];
        acc.ll += (u + D) * (1 - stlog(u + D)) + u * stlog(u) + stlgma(u + D) - stlgma(u);
    }
}

int cox2lf(s_qdv*, double* b, double* f, double* g, double* H, int deriv) {
    coxdf& c = *cox_p;
    if (int rc = coxwalk(b, deriv != 0, g, nullptr)) return rc;
    if (c.frailty) frailpenalty(b, deriv != 0, g);
    *f = -acc_g.ll;
    // An overflowing risk score reaches the optimizer as a missing criterion.
    if (acc_g.bad || !(std::fabs(*f) < misval)) *f = misval;
    if (deriv) {
        const int K = c.K, ld = matsize;
        for (int k = 0; k < K; k++)
            for (int j = 0; j <= k; j++) {
                const double v = acc_g.hess[static_cast<size_t>(tri(k, j))];
                H[static_cast<size_t>(k) * ld + j] = H[static_cast<size_t>(j) * ld + k] = v;
            }
    }
    return 0;
}

int coxruns(const double* b, std::vector<coxrundf>* runs) {
    runs->clear();
    return coxwalk(b, false, nullptr, runs);
}

}  // namespace dorir
