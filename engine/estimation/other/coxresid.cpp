// What cox leaves after the fit (see cox.h): the baseline survivor function (Kalbfleisch and
// Prentice 1973 product of conditional survival factors), the baseline hazard contributions
// and the Breslow cumulative hazard; martingale residuals (Therneau, Grambsch and Fleming
// 1990), efficient score residuals, which also feed the robust variance (Lin and Wei 1989),
// and Schoenfeld (1982) residuals. One walk records each failure time's risk-set quantities
// (coxruns); each observation then sums the hazard increments of the failure times at which it
// was at risk, through prefix sums, or, with time-varying covariates, time by time.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/other/cox.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// ---- options ----------------------------------------------------------------------------------

// Makes a new double variable, missing everywhere; its number or minus a code.
static int newvar(const char* name) {
    // A successful addvar leaves nvar at the new variable's number. A failure comes back as the
    // negated code, so callers test for v < 0 and flip the sign.
    if (int rc = addvar(name, ST_DOUBLE)) return -rc;
    const int v = nvar;
    for (int j = 1; j <= nobs; j++) store(v, j, misval);
    return v;
}

// One of esr(), schoenfeld(), scaledsch(): k new names, or a stub followed by "*".
static int findinflu_u(const char* name, int k, int* first, u8* given) {
    *first = 0;
    *given = 0;
    std::string arg;
    arg.assign(static_cast<size_t>(33) * matsize + 64, '\0');
    findargn(name, 3, arg.data(), static_cast<int>(arg.size()), 1000);
    arg.resize(std::strlen(arg.c_str()));
    // An absent option, or a by-group other than the last, returns success with first and given
    // still 0 and no variable made.
    if (arg.empty() || (byvar && !lastby)) return 0;
    auto bad = [&] {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(name);
        spout21("() incorrectly specified\n");
        return RC_SYNTAX;
    };
    std::vector<std::string> words;
    for (size_t i = 0; i < arg.size();) {
        while (i < arg.size() && arg[i] == ' ') i++;
        size_t e = arg.find(' ', i);
        if (e == std::string::npos) e = arg.size();
        if (e > i) words.push_back(arg.substr(i, e - i));
        i = e;
    }
    std::vector<std::string> names;
    // The stub may be written as one word or two: with k = 3, "r*" and "r *" both give r1, r2 and
    // r3. A lone "*" is not a stub, because the one-word form needs a character before the star.
    const bool stub = (words.size() == 1 && words[0].size() > 1 && words[0].back() == '*') ||
                      (words.size() == 2 && words[1] == "*");
    if (stub) {
        std::string s = words[0];
        if (s.back() == '*') s.pop_back();
        // The length bound covers the whole argument, star included. A star left inside the stub
        // is refused here, before a variable has been made.
        if (arg.size() >= 34 || s.find('*') != std::string::npos) return bad();
        for (int j = 1; j <= k; j++) names.push_back(s + std::to_string(j));
    } else {
        if (static_cast<int>(words.size()) != k) return bad();
        names = words;
    }
    // The variables are made back to back so that they take consecutive numbers: residuals()
    // reaches the one for covariate l as first + l. Nothing else may add a variable inside this
    // loop.
    for (size_t j = 0; j < names.size(); j++) {
        const int v = newvar(names[j].c_str());
        if (v < 0) return -v;
        if (j == 0) *first = v;
    }
    *given = 1;
    return 0;
}

// Clears the three records before looking at the options, so an early return or an absent option
// leaves zeros, which residuals() reads as nothing to store.
int findinflu(int k) {
    coxdf& c = *cox_p;
    c.esrfirst = c.schfirst = c.scafirst = 0;
    c.esrgiven = c.schgiven = c.scagiven = 0;
    if (lnvar <= 1 || k <= 0) return 0;
    if (int rc = findinflu_u("esr", k, &c.esrfirst, &c.esrgiven)) return rc;
    if (int rc = findinflu_u("schoenfeld", k, &c.schfirst, &c.schgiven)) return rc;
    return findinflu_u("scaledsch", k, &c.scafirst, &c.scagiven);
}

// One baseline option: its variable, 0 when absent, or minus a code.
static int findbaseopt(const char* name, int minabbrev) {
    char arg[40];
    findargn(name, minabbrev, arg, 34, 1);
    if (!arg[0] || (byvar && !lastby)) return 0;
    return newvar(arg);
}

// Fills basevar in the order baselines() stores: [0] the survivor function, [1] the hazard
// contribution, [2] the cumulative hazard. A slot left at 0 is skipped there.
int findbaseline() {
    coxdf& c = *cox_p;
    int v = findbaseopt("basesurv", 5);
    if (v < 0) return -v;
    c.basevar[0] = v;
    v = findbaseopt("basehc", 6);
    // The basehazard() spelling is tried only below version 700, and only when basehc() gave no
    // variable; both fill the same slot.
    if (v == 0 && vernum < 700) v = findbaseopt("basehazard", 5);
    if (v < 0) return -v;
    c.basevar[1] = v;
    v = findbaseopt("basechazard", 5);
    if (v < 0) return -v;
    c.basevar[2] = v;
    return 0;
}

// ---- the passes ---------------------------------------------------------------------------------

namespace {
// Where each position's record stands among the failure times.
struct runidxdf {
    std::vector<int> a;    // failure times recorded before its entry record
    std::vector<int> b;    // its own failure time, or those recorded before its censored exit
};
}  // namespace

// Merges the 2n records with the runs in one pass, which needs the runs in ascending record order.
// nr counts the runs that end at or before i: with runs [3,5) and [8,9), records 0 to 4 get 0,
// records 5 to 8 get 1 and later ones 2. A positive record is an entry and fills a; the other kind
// is an exit and fills b.
static void placeruns(const coxdf& c, const std::vector<coxrundf>& runs, runidxdf* ix) {
    ix->a.assign(static_cast<size_t>(c.n), 0);
    ix->b.assign(static_cast<size_t>(c.n), 0);
    size_t nr = 0;
    for (int i = 0; i < 2 * c.n; i++) {
        while (nr < runs.size() && runs[nr].end <= i) nr++;
        const int r = c.rec[static_cast<size_t>(i)];
        const size_t p = static_cast<size_t>(recpos(r));
        // Inside a run nr is that run's index; elsewhere the count of runs before i.
        if (r > 0)
            ix->a[p] = static_cast<int>(nr);
        else
            ix->b[p] = static_cast<int>(nr);
    }
}

static int baselines(const coxdf& c, const std::vector<coxrundf>& runs) {
    double L = 1, H = 0;
    size_t nr = 0;
    for (int i = 0; i < 2 * c.n; i++) {
        if (int rc = pollbreak()) return rc;
        // L and H start afresh wherever sstart is set. nr is not reset, because runs is one list
        // for the whole walk.
        if (c.sstart[static_cast<size_t>(i)]) {
            L = 1;
            H = 0;
        }
        const int r = c.rec[static_cast<size_t>(i)];
        if (r > 0) continue;
        const int o = c.obs[static_cast<size_t>(recpos(r))];
        double M = misval;
        // The factor and the increment are applied at the run's first record, before anything is
        // stored, so tied failures share the updated values. Survival factors 0.9 and 0.8 give L =
        // 0.9 through the first run and 0.72 from the second.
        if (nr < runs.size() && runs[nr].first == i) {
            L *= runs[nr].surv;
            H += runs[nr].dH;
        }
        // An exit inside a run gets that run's contribution; a censored exit keeps M missing but
        // still receives the current L and H. nr moves on at the run's last record, which must
        // therefore be an exit, since entries are skipped above.
        if (nr < runs.size() && runs[nr].first <= i && i < runs[nr].end) {
            M = runs[nr].hc;
            if (i + 1 == runs[nr].end) nr++;
        }
        if (c.basevar[0]) store(c.basevar[0], o, L);
        if (c.basevar[1]) store(c.basevar[1], o, M);
        if (c.basevar[2]) store(c.basevar[2], o, H);
    }
    return 0;
}

// Martingale, score and Schoenfeld statistics of every sample observation.
static int residuals(const coxdf& c, const double* b, const std::vector<coxrundf>& runs) {
    const int k = c.nx + static_cast<int>(c.tvc.size());
    const bool tvc = !c.tvc.empty();
    const size_t nruns = runs.size();
    runidxdf ix;
    std::vector<double> P, PX, x(static_cast<size_t>(c.K) + 1), dHx(static_cast<size_t>(k)), esr(static_cast<size_t>(k)), sch(static_cast<size_t>(k));
    placeruns(c, runs, &ix);
    // Row j holds the sum over runs 0 to j - 1, so the sum over runs a to bb - 1 is the difference
    // of two rows. With dH of 0.1, 0.2 and 0.3, P is 0, 0.1, 0.3, 0.6, and a = 1, bb = 2 gives
    // 0.2.
    P.assign(nruns + 1, 0.0);
    PX.assign((nruns + 1) * k, 0.0);
    for (size_t j = 0; j < nruns; j++) {
        P[j + 1] = P[j] + runs[j].dH;
        for (int l = 0; l < k; l++) PX[(j + 1) * k + l] = PX[j * k + l] + runs[j].dHx[static_cast<size_t>(l)];
    }
    const int mg = c.rob.scorevar;
    for (int p = 0; p < c.n; p++) {
        if (int rc = pollbreak()) return rc;
        const size_t up = static_cast<size_t>(p);
        const int o = c.obs[up];
        const bool dies = c.fail[up] != 0;
        const int a = ix.a[up], bb = ix.b[up];
        const double w = c.w[up];
        double cumH = 0;
        std::fill(dHx.begin(), dHx.end(), 0.0);
        std::fill(esr.begin(), esr.end(), 0.0);
        std::fill(sch.begin(), sch.end(), 0.0);
        double mart = dies ? 1.0 : 0.0;
        // Without time-varying covariates x and the relative risk e stay constant while the
        // observation is at risk, so they factor out of the sums, and the work does not grow with
        // the number of runs crossed.
        if (!tvc) {
            const double xb = setvals(p, b, x.data(), 0);
            const double e = stexp(xb);
            cumH = P[static_cast<size_t>(bb)] - P[static_cast<size_t>(a)];
            for (int l = 0; l < k; l++) dHx[static_cast<size_t>(l)] = PX[static_cast<size_t>(bb) * k + l] - PX[static_cast<size_t>(a) * k + l];
            // The prefix difference stops short of the observation's own run. A failure adds that
            // run through dHf and dHxf, not through the dH and dHx that apply to those who outlast
            // it. runs[bb] may be read only for a failure: a censored exit after the last run has
            // bb = nruns.
            if (dies) {
                const coxrundf& own = runs[static_cast<size_t>(bb)];
                cumH += own.dHf;
                for (int l = 0; l < k; l++) {
                    dHx[static_cast<size_t>(l)] += own.dHxf[static_cast<size_t>(l)];
                    sch[static_cast<size_t>(l)] = x[static_cast<size_t>(l)] - own.xbarS[static_cast<size_t>(l)];
                }
            }
            mart -= e * cumH;
            for (int l = 0; l < k; l++)
                esr[static_cast<size_t>(l)] = w * sch[static_cast<size_t>(l)] - w * e * (x[static_cast<size_t>(l)] * cumH - dHx[static_cast<size_t>(l)]);
        } else {
            // Here x and e change with time, so they are evaluated again for each run through
            // run.mult. A failure includes its own run bb; a censored observation stops before it.
            // The nruns bound covers a censored exit after the last failure time.
            for (int j = a; j <= bb && j < static_cast<int>(nruns); j++) {
                const bool own = j == bb;
                if (own && !dies) break;
                const coxrundf& run = runs[static_cast<size_t>(j)];
                const double e = stexp(setvals(p, b, x.data(), run.mult));
                const double h = own ? run.dHf : run.dH;
                const std::vector<double>& hx = own ? run.dHxf : run.dHx;
                mart -= e * h;
                for (int l = 0; l < k; l++) {
                    if (own) sch[static_cast<size_t>(l)] = x[static_cast<size_t>(l)] - run.xbarS[static_cast<size_t>(l)];
                    esr[static_cast<size_t>(l)] -= w * e * (x[static_cast<size_t>(l)] * h - hx[static_cast<size_t>(l)]);
                }
            }
            for (int l = 0; l < k; l++) esr[static_cast<size_t>(l)] += w * sch[static_cast<size_t>(l)];
        }
        if (mg) store(mg, o, mart);
        // A censored observation stores 0, not missing, as its Schoenfeld values. The scaledsch()
        // variables receive the unscaled values here, and only when there are no schoenfeld()
        // variables.
        for (int l = 0; l < k; l++) {
            if (c.esrfirst) store(c.esrfirst + l, o, esr[static_cast<size_t>(l)]);
            if (c.schfirst) store(c.schfirst + l, o, sch[static_cast<size_t>(l)]);
            if (!c.schfirst && c.scafirst) store(c.scafirst + l, o, sch[static_cast<size_t>(l)]);
        }
    }
    return 0;
}

// Both passes share one list of runs from coxruns(), and that walk is skipped when no output
// variable was requested.
int cox2follow(const double* b) {
    const coxdf& c = *cox_p;
    const bool base = c.basevar[0] || c.basevar[1] || c.basevar[2];
    const bool resid = c.rob.scorevar || c.esrfirst || c.schfirst || c.scafirst;
    if (!base && !resid) return 0;
    std::vector<coxrundf> runs;
    if (int rc = coxruns(b, &runs)) return rc;
    if (base)
        if (int rc = baselines(c, runs)) return rc;
    if (resid)
        if (int rc = residuals(c, b, runs)) return rc;
    return 0;
}

// residuals() stores score residuals already multiplied by the weight; this divides the weight out
// in place for the esr() variables. It belongs after every use of the weighted values and must run
// once, since a second call would divide again.
int rescal_esr() {
    const coxdf& c = *cox_p;
    if (!c.wvar || !c.esrgiven) return 0;
    const int k = c.nx + static_cast<int>(c.tvc.size());
    for (int p = 0; p < c.n; p++) {
        if (int rc = pollbreak()) return rc;
        const int o = c.obs[static_cast<size_t>(p)];
        for (int l = 0; l < k; l++) store(c.esrfirst + l, o, dorir_data(c.esrfirst + l, o) / c.w[static_cast<size_t>(p)]);
    }
    return 0;
}

}  // namespace dorir
