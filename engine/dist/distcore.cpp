// The shared machinery of the distribution functions: the Break poll, the quantile search of the
// current inverses (bracket, bisection on the probability, refinement of the point), the
// bracket-and-bisect search of the first-generation inverses, and the difference rule of the
// point probabilities. The searches are plain bisections; their tolerances and step limits are
// the ones each inverse states (distcore.h).
#include "engine/dist/distcore.h"

#include <cmath>

#include "engine/data/vartype.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"

namespace dorir {

int dpoll() { return pollbreak(); }

bool dbreak() { return stopflag != 0; }

void dpoll_rarely() {
    if (!dorir_console && ++poll_counter >= poll_rate_rarely) search_event();
}

double qtol(double p) {
    double t = 1e-6 * p;
    return t > smallest_dndouble ? t : smallest_dndouble;
}

namespace {

// Evaluates G at t; "." for a missing value.
double geval(const qfundf& f, double t) { return dres(f.g(f.par, t)); }

// Moves one end of the bracket to mid after G(mid) - p = diff.
void narrow(const qfundf& f, double diff, double mid, double& lo, double& hi) {
    if ((diff < 0) == f.rising)
        lo = mid;
    else
        hi = mid;
}

// The end of the bracket whose value lies nearer the target.
double nearer(const qfundf& f, double p, double lo, double hi) {
    double glo = geval(f, lo), ghi = geval(f, hi);
    double r = std::fabs(glo - p) < std::fabs(ghi - p) ? lo : hi;
    double gr = r == lo ? glo : ghi;
    return gr >= DMISS ? DMISS : r;
}

}  // namespace

double qsearch(const qfundf& f, double p, qsearchdf s) {
    double lo = s.lo, hi = s.hi;
    if (s.grow) {
        double ghi = geval(f, hi);
        if (ghi >= DMISS) return DMISS;
        // hi does not yet bracket p: for a rising G while p >= G(hi); for a falling one while
        // G(hi) > p (or >= p under grow_past).
        auto beyond = [&](double g) { return f.rising ? p >= g : (s.grow_past ? g >= p : g > p); };
        // Doubling from a finite start reaches the largest double in about 1030 steps.
        for (int steps = 0; beyond(ghi); steps++) {
            if ((s.cap > 0 && hi >= s.cap) || steps > 1100) return DMISS;
            lo = hi;
            hi = 2 * hi;
            if (s.cap > 0 && hi > s.cap) {
                hi = s.cap;
                lo = s.cap / 2;
            }
            ghi = geval(f, hi);
            if (dpoll() || ghi >= DMISS) return DMISS;
        }
    }
    // Phase 1: bisection until the probability is within tol.
    double prev = 0, diff = 1, mid = (lo + hi) / 2;
    while (std::fabs(diff) > s.tol) {
        if (mid == prev) return nearer(f, p, lo, hi);
        double g = geval(f, mid);
        diff = g - p;
        narrow(f, diff, mid, lo, hi);
        if (dpoll() || g >= DMISS) return DMISS;
        prev = mid;
        mid = (lo + hi) / 2;
    }
    // Phase 2: refinement of the point to a relative 1e-15.
    double xtol = std::fabs(1e-15 * prev);
    int limit = std::fabs(prev) > 1e-6 ? s.limit : s.limit_small;
    int i = 0;
    mid = (lo + hi) / 2;
    auto unmet = [&] { return std::fabs(diff) > s.tol || std::fabs(mid - prev) > xtol; };
    while (unmet() && i < limit) {
        if (mid == prev) return nearer(f, p, lo, hi);
        xtol = std::fabs(1e-15 * mid);
        double g = geval(f, mid);
        if (g >= DMISS) return DMISS;
        diff = g - p;
        narrow(f, diff, mid, lo, hi);
        if (dpoll()) return DMISS;
        i++;
        prev = mid;
        mid = (lo + hi) / 2;
    }
    // The last allowed step may itself have met both tolerances.
    return unmet() ? DMISS : prev;
}

double oldsearch(const qfundf& f, double p, const oldsearchdf& s) {
    double lo = 0, hi = s.hi;
    if (s.grow) {
        double ghi = geval(f, hi);
        if (ghi >= DMISS) return DMISS;
        auto beyond = [&](double g) {
            if (f.rising) return s.grow_ge ? g <= p : g < p;
            return s.grow_ge ? g >= p : g > p;
        };
        for (int steps = 0; beyond(ghi); steps++) {
            if (steps > 1100) return DMISS;
            lo = hi;
            hi = 2 * hi;
            ghi = geval(f, hi);
            if (dpoll() || ghi >= DMISS) return DMISS;
        }
    }
    // Coarse phase: bisection until the value is within vtol.
    double mid, d;
    int evals = 0, sameexp = 0;
    do {
        mid = (lo + hi) / 2;
        double g = geval(f, mid);
        if (g >= DMISS) return DMISS;
        d = g - p;
        bool movelo = (d < 0) == f.rising;
        if (s.fcumm_rules) {
            if (mid == (movelo ? lo : hi)) return DMISS;
            int elo, ehi;
            std::frexp(lo, &elo);
            std::frexp(hi, &ehi);
            if (elo == ehi && ++sameexp >= 55) return DMISS;
        } else if (++evals > 101) {
            return DMISS;
        }
        (movelo ? lo : hi) = mid;
        if (dpoll()) return DMISS;
    } while (std::fabs(d) > s.vtol);
    // Fine phase: halve until the midpoint moves by no more than the x-tolerance.
    double xtol = s.xfac * std::fabs(mid);
    for (int i = 0; i < 60; i++) {
        double next = (lo + hi) / 2;
        if (std::fabs(next - mid) <= xtol) return mid;
        mid = next;
        double g = geval(f, mid);
        if (g >= DMISS) return DMISS;
        narrow(f, g - p, mid, lo, hi);
        if (dpoll()) return DMISS;
    }
    return s.fine_fail ? DMISS : mid;
}

double pointprob(double k, double mean, double (*upper)(const double*, double),
                 double (*lower)(const double*, double), const double* par) {
    if (!std::isfinite(mean)) mean = DMAXSTORE;
    double first, second;
    if (k > mean) {
        first = upper(par, k);
        second = upper(par, k + 1);
    } else {
        first = lower(par, k);
        second = lower(par, k - 1);
    }
    if (first >= DMISS || second >= DMISS || first < second) return DMISS;
    return first - second;
}

}  // namespace dorir
