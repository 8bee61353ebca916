// Maximum-likelihood factor analysis (method ml of the factor command): the uniquenesses psi
// maximise the normal-theory likelihood of the correlation matrix under a k-factor model, by
// Newton steps on psi kept inside [0, 1], with verification runs from random starts, the
// automatic reduction of the number of factors and the two likelihood-ratio tests.
//
// Joreskog, K. G. 1967. Some contributions to maximum likelihood factor analysis. Psychometrika
// 32: 443-482 (the fit function in the eigenvalues of Psi^-1/2 R Psi^-1/2, its gradient and
// the approximate second derivatives). Local changes: the bound handling and the scaled
// gradient fallback of the step control (part2). With tolerance(1e-10) nrtolerance(1e-12) the
// uniquenesses, loadings and log likelihood agree with the polished root of the score
// equations to LRE >= 9.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/tables/factor.h"
#include "engine/expr/rng.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"

namespace dorir {

namespace {

// The state one fit shares with the fit function, reached through the optimiser record's
// back-pointer while doopt runs (the pointer is cleared before the record is saved).
struct facmlrun {
    s_pcmp* rec = nullptr;
    const facmat* R = nullptr;  // the correlation matrix ("Co")
    facmat W;                   // eigenvectors of the last evaluation
    std::vector<double> theta;  // their eigenvalues, descending
    bool first = true;          // the first evaluation of this optimisation
};

// Newton direction and step bound (part2): A (p x p, matsize stride, in H) and g are changed so
// that the optimiser's full step psi - A^-1 g stays inside [0, 1].
int part2(facmlrun* run, const double* psi, double* g, double* H, int p) {
    const int ld = matsize;
    std::vector<double> A(static_cast<size_t>(p) * static_cast<size_t>(p)), d(static_cast<size_t>(p));
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) A[static_cast<size_t>(i) * p + j] = H[static_cast<size_t>(i) * ld + j];
    run->rec->heywood = 0;
    int stage = 1;
    double t = 1;
    for (;;) {
        // 1. d = A^-1 g by the sweep; zero rows of A leave their parameters alone.
        std::vector<double> inv = A;
        if (int rc = matrin_ld(inv.data(), p, 0, p - 1, nullptr, -1)) return rc;
        for (int i = 0; i < p; i++) {
            double s = 0;
            for (int j = 0; j < p; j++) s += inv[static_cast<size_t>(i) * p + j] * g[j];
            d[static_cast<size_t>(i)] = s;
        }
        // 2. Parameters pushed through a bound are fixed there for this step.
        bool resolve = false;
        for (int i = 0; i < p; i++) {
            const double di = d[static_cast<size_t>(i)];
            if ((psi[i] < 2e-5 && di > 0) || (psi[i] > 1 - 2e-5 && di < 0)) {
                run->rec->heywood = 1;
                if (A[static_cast<size_t>(i) * p + i] > 0) resolve = true;
                for (int j = 0; j < p; j++) A[static_cast<size_t>(i) * p + j] = A[static_cast<size_t>(j) * p + i] = 0;
            }
        }
        if (resolve) continue;
        // 3.-5. The largest step up to 1 that keeps every psi inside [0, 1].
        if (stage == 1)
            for (int i = 0; i < p; i++)
                if (std::fabs(d[static_cast<size_t>(i)]) > 1) stage = 2;
        t = 1;
        for (int i = 0; i < p; i++) {
            if (!(A[static_cast<size_t>(i) * p + i] > 0)) continue;
            const double di = d[static_cast<size_t>(i)];
            if (di > 0) t = std::min(t, psi[i] / di);
            if (di < 0) t = std::min(t, (1 - psi[i]) / -di);
        }
        double dot = 0;
        for (int i = 0; i < p; i++) {
            const double w = A[static_cast<size_t>(i) * p + i] > 0 ? t * d[static_cast<size_t>(i)] : 0;
            static_cast<double*>(run->rec->work)[i] = w;
            dot += g[i] * w;
        }
        // 6. A poor Newton direction is replaced by a scaled gradient step.
        if ((stage == 1 && dot > 0 && t >= 0.01) || stage == 3) break;
        double gag = 0, gg = 0;
        for (int i = 0; i < p; i++) {
            gg += g[i] * g[i];
            for (int j = 0; j < p; j++) gag += g[i] * A[static_cast<size_t>(i) * p + j] * g[j];
        }
        const double c = gg > 0 ? gag / gg : 1;
        for (int i = 0; i < p; i++)
            for (int j = 0; j < p; j++) A[static_cast<size_t>(i) * p + j] = i == j ? c : 0;
        stage = 3;
    }
    // 8. A step cut short stops just inside the bounds.
    if (t < 1)
        for (int i = 0; i < p; i++) g[i] *= (1 - 1e-5) * t;
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) H[static_cast<size_t>(i) * ld + j] = A[static_cast<size_t>(i) * p + j];
    return pollbreak();
}

// The fit function (faclf): f = (N/2) sum over j > k of (theta_j - log theta_j - 1), its
// gradient (without N/2) and curvature, then the step control.
int faclf(s_qdv* q, double* psi, double* f, double* g, double* H, int) {
    facmlrun* run = static_cast<facmlrun*>(q->estrec);
    s_pcmp* rec = run->rec;
    const int p = rec->nvars, k = rec->nfactors;
    double* work = static_cast<double*>(rec->work);
    rec->nevals++;
    for (int i = 0; i < p; i++) {
        if (int rc = pollbreak()) return rc;
        if (psi[i] < 0 || psi[i] > 1) {
            *f = 2 * rec->power;
            return 0;
        }
        work[i] = std::sqrt(psi[i]);
    }
    facmat S(p, p);
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) S(i, j) = (*run->R)(i, j) / (work[i] * work[j]);
    run->theta.assign(static_cast<size_t>(p), 0.0);
    if (int rc = eigenrs_ld(p, S.v.data(), p, run->theta.data())) return rc;
    run->W = S;
    double fv = 0;
    for (int j = k; j < p; j++) {
        const double th = run->theta[static_cast<size_t>(j)];
        if (!(th > 0)) {
            *f = 2 * rec->power;
            return 0;
        }
        fv += th - std::log(th) - 1;
    }
    fv *= rec->nobs / 2.0;
    *f = fv;
    if (run->first || fv < rec->power) rec->power = fv;
    run->first = false;
    for (int i = 0; i < p; i++) {
        double s = 0;
        for (int j = k; j < p; j++) s += (1 - run->theta[static_cast<size_t>(j)]) * S(i, j) * S(i, j);
        g[i] = s / psi[i];
    }
    const int ld = matsize;
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) {
            double b = 0;
            for (int c = 0; c < k; c++) b += S(i, c) * S(j, c);
            const double a = ((i == j ? 1.0 : 0.0) - b) / (work[i] * work[j]);
            H[static_cast<size_t>(i) * ld + j] = a * a;
        }
    return part2(run, psi, g, H, p);
}

// Prints the note of a changed number of factors.
void adownmsg(int k) {
    c_outlev = LEV_TEXT;
    spout21(("number of factors adjusted to " + std::to_string(k) + "\n").c_str());
}

// One optimisation from psi (myopt): -1 when the number of factors was reduced and the fit
// must start again, 0 when the fit is accepted, or a code.
int myopt(facmlrun* run, s_qdv* q, std::vector<double>* psi, bool show) {
    s_pcmp* rec = run->rec;
    const int p = rec->nvars;
    const bool reduce = rec->autofactors && rec->nfactors > 1;
    const int iterate = q->iterate;
    if (reduce) q->iterate = 25;
    const u8 log = q->log;
    q->log = show ? 1 : 0;
    q->conv = 0;
    q->k = p;
    run->first = true;
    std::vector<double> g(static_cast<size_t>(matsize), 0.0), H(static_cast<size_t>(p) * static_cast<size_t>(matsize), 0.0);
    q->estrec = run;
    int rc = doopt(1, q, faclf, psi->data(), g.data(), H.data());
    q->estrec = nullptr;
    q->log = log;
    if (reduce) q->iterate = iterate;
    if (rc) return rc;
    if (reduce && q->conv == 3) {
        c_outlev = LEV_TEXT;
        newline();
        rec->nfactors--;
        spout21(("number of factors adjusted to " + std::to_string(rec->nfactors)).c_str());
        if (show) newline();
        return -1;
    }
    if (q->conv == 3) {
        c_outlev = LEV_ERROR;
        if (!show) spout21(", ");
        spout21("convergence not achieved\n");
    }
    return 0;
}

// Random uniquenesses (randpsi): the uniform generator, or under version control below 9.0
// the old random-observation generator's draws from 1 to 4095 in twelve bits over 4096.
std::vector<double> randpsi(int p) {
    std::vector<double> v(static_cast<size_t>(p));
    if (vernum < 900) srndobs(1, 4095);
    for (auto& x : v) x = vernum < 900 ? (rndobs() & 0xfff) / 4096.0 : urnuni();
    return v;
}

// The verification runs (solnsrch): runs 0..protect; the best start goes to psibest. Returns
// 0 or a code; *count the distinct maxima.
int solnsrch(facmlrun* run, s_qdv* q, std::vector<double>* psibest, int* count) {
    s_pcmp* rec = run->rec;
    const int p = rec->nvars;
    double best = -misval;
    *count = 0;
    for (int i = 0; i <= rec->protect; i++) {
        if (int rc = pollbreak()) return rc;
        c_outlev = LEV_TEXT;
        spout21("Likelihood verification ");
        c_outlev = LEV_RESULT;
        spout21(std::to_string(i).c_str());
        c_outlev = LEV_TEXT;
        if (q->trace) newline();
        spoutflush();
        std::vector<double> start;
        if (i == 0) {
            start = *psibest;
            for (auto& x : start)
                if (x < 5e-4) x = 5e-4;
        } else {
            rec->autofactors = 0;
            start = randpsi(p);
        }
        facmat st(1, p);
        for (int j = 0; j < p; j++) st(0, j) = start[static_cast<size_t>(j)];
        if (facstore("Psitry", st)) return RC_STOREMEM;
        const int iterate = q->iterate;
        q->iterate = 1000;
        int r;
        do {
            std::vector<double> x = start;
            rec->nevals = 0;
            r = myopt(run, q, &x, q->trace != 0);
        } while (r == -1);
        q->iterate = iterate;
        if (r > 0) return r;
        if (!q->trace) {
            if (q->conv == 3) continue;
            c_outlev = LEV_TEXT;
            spout21(", maximum = ");
            c_outlev = LEV_RESULT;
            spout21(facfmt("%9.4f", q->ll).c_str());
            newline();
        }
        if (q->ll > best + 1e-4) {
            ++*count;
            *psibest = start;
            best = q->ll;
        } else if (best > q->ll + 1e-4) {
            ++*count;
        }
    }
    return 0;
}

}  // namespace

int fprtest(const s_pcmp& rec, const s_qdv& q, bool show) {
    const int p = rec.nvars, k = rec.nfactors;
    const double L = q.ll, N = rec.nobs;
    const double chi0 = 2 * (L - rec.ll0);
    const int df0 = k * p;
    const double chi1 = -2 * L * (N - (2.0 * p + 5) / 6 - 2.0 * k / 3) / N;
    const int df1 = ((p - k) * (p - k) - p - k) / 2;
    usresult[3] = chi0;
    usresult[4] = df0;
    usresult[5] = chi1;
    usresult[6] = df1;
    retval_set_scalar("chi2_0", chi0);
    retval_set_scalar("df_0", df0);
    retval_set_scalar("chi2_1", chi1);
    retval_set_scalar("df_1", df1);
    if (!show) return 0;
    c_outlev = LEV_TEXT;
    newline();
    const struct {
        const char* what;
        int df;
        double chi;
    } t[2] = {{"no", df0, chi0}, {"more", df1, chi1}};
    for (const auto& x : t) {
        char b[80];
        std::snprintf(b, sizeof b, "Test: %2d vs. %-4s factors.  Chi2(%4d) = ", k, x.what, x.df);
        std::string line = b + facfmt("%7.2f", x.chi) + ", Prob > chi2 = " +
                           facfmt("%7.4f", x.df > 0 ? chi2tail2(x.chi, x.df) : misval) + "\n";
        spout21(line.c_str());
    }
    if (df1 <= 0 || rec.heywood) spout21("note: Above tests may not apply, see manual.\n");
    return pollbreak();
}

int facmlfit(s_pcmp* rec, const facopts& o, facmat* R, std::vector<double>* psi) {
    s_qdv& q = *o.q;
    const int p = rec->nvars;
    facload("Co", R);
    // The Ledermann bound on the number of factors.
    const int m = std::min(p, o.line.last - o.line.first);
    const int kmax = static_cast<int>((m + 0.5) - std::sqrt(2.0 * m + 0.25));
    if (kmax < rec->nfactors) {
        rec->nfactors = kmax;
        adownmsg(kmax);
    }
    if (rec->nfactors < 1) return errret("no factors retained\n", RC_CMDFAILED);
    facmlrun run;
    run.rec = rec;
    run.R = R;
    std::vector<double> psibest = *psi;
    int count = 0;
    if (o.random) psibest = randpsi(p);
    if (rec->protect > 0)
        if (int rc = solnsrch(&run, &q, &psibest, &count)) {
            return rc;
        }
    if (int rc = pollbreak()) return rc;
    if (count > 1) {
        c_outlev = LEV_TEXT;
        newline();
        spout21("Differing maxima obtained.\n");
        newline();
    }
    facmat pb(1, p);
    for (int j = 0; j < p; j++) pb(0, j) = psibest[static_cast<size_t>(j)];
    if (facstore("Psibest", pb)) return estfailed();
    int r;
    std::vector<double> x;
    do {
        x = psibest;
        rec->nevals = 0;
        r = myopt(&run, &q, &x, q.log != 0);
    } while (r == -1);
    if (r > 0) {
        return r;
    }
    // The optimiser may stop on a step it did not evaluate, and when it stops because the fit
    // no longer changes in the last place (status 2) the uniquenesses can still lie about 1e-9
    // from the root. One more Newton step in that case (taken only when the fit does not get
    // worse) and a last evaluation give the loadings and the likelihood.
    {
        std::vector<double> g(static_cast<size_t>(matsize), 0.0), H(static_cast<size_t>(p) * static_cast<size_t>(matsize), 0.0);
        double f = 0;
        q.estrec = &run;
        run.first = false;
        const u8 hw = rec->heywood;
        // The record's Heywood mark is the fit's, and q no longer names this step's run, on
        // every way out (a refused allocation included).
        onexit putback([&] {
            rec->heywood = hw;
            q.estrec = nullptr;
        });
        int rc = faclf(&q, x.data(), &f, g.data(), H.data(), 1);
        if (!rc && q.conv == 2 && f < misval) {
            rc = matrin(H.data(), 0, p - 1, -1);
            std::vector<double> y = x;
            for (int i = 0; i < p && !rc; i++) {
                double s = 0;
                for (int j = 0; j < p; j++) s += H[static_cast<size_t>(i) * matsize + j] * g[static_cast<size_t>(j)];
                y[static_cast<size_t>(i)] -= s;
            }
            double f2 = 0;
            if (!rc) rc = faclf(&q, y.data(), &f2, g.data(), H.data(), 1);
            if (!rc && f2 <= f + 1e-12 * std::fabs(f)) {
                x = y;
                f = f2;
            } else if (!rc) {
                rc = faclf(&q, x.data(), &f, g.data(), H.data(), 1);
            }
        }
        if (rc) {
            return rc;
        }
        if (f < misval) q.ll = f == 0 ? 0.0 : -f;
    }
    const int k = rec->nfactors;
    facmat Ld(p, k), Ev(1, p, misval), Ps(1, p);
    for (int i = 0; i < p; i++)
        for (int c = 0; c < k; c++) {
            const double th = run.theta[static_cast<size_t>(c)];
            Ld(i, c) = std::sqrt(x[static_cast<size_t>(i)]) * run.W(i, c) * std::sqrt(std::max(th - 1, 0.0));
        }
    for (int c = 0; c < k; c++) {
        double s = 0;
        for (int i = 0; i < p; i++) s += Ld(i, c) * Ld(i, c);
        Ev(0, c) = s;
    }
    for (int i = 0; i < p; i++) Ps(0, i) = x[static_cast<size_t>(i)];
    facmat M2(1, p), Wm = run.W;
    for (int j = 0; j < p; j++) M2(0, j) = run.theta[static_cast<size_t>(j)];
    if (facstore("Ld", Ld) || facstore("Ev", Ev) || facstore("Psi", Ps) || facstore("M2", M2) || facstore("W", Wm))
        return estfailed();
    // ll0 = N log(det R) / 2 from the eigenvalues of R.
    {
        facmat S = *R;
        std::vector<double> d(static_cast<size_t>(p));
        if (int rc = eigenrs_ld(p, S.v.data(), p, d.data())) return rc;
        double ld = 0;
        for (double v : d) ld += std::log(v);
        rec->ll0 = rec->nobs * ld / 2;
    }
    s_qdv saved = q;
    saved.estrec = nullptr;  // an address means nothing once stored
    if (!dmsave2("facml", DM_ESTRESULT, p, USB_QDV, &saved, sizeof saved)) return estfailed();
    if (!o.notableout)
        if (int rc = prevals(*rec)) return rc;
    if (int rc = fprtest(*rec, q, !o.notableout)) return rc;
    retval_set_scalar("ll_0", rec->ll0);
    retval_set_scalar("ll", q.ll);
    if (rec->protect > 0) retval_set_scalar("protect_multiple", count > 1 ? 1 : 0);
    if (!o.notableout)
        if (int rc = preval(*rec, 0)) return rc;
    if (facputrec(*rec)) return estfailed();
    lastest = FAC_LASTEST;
    lastest_op = 0;
    return pollbreak();
}

}  // namespace dorir
