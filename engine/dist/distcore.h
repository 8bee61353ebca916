// Conventions shared by the distribution and special functions: the missing value they return,
// the argument screens, the Break poll of their long loops, the two quantile searches that the
// inverse functions of both generations share, and the difference rule of the point
// probabilities. Every routine of engine/dist takes and returns doubles and reports a failure
// only as the missing value "."; none prints, sets a return code or throws.
#pragma once
#include <cmath>

#include "engine/base/base.h"

namespace dorir {

// The system missing value "." (2^1023): the one failure result of every routine here.
constexpr double DMISS = 0x1p1023;
// 2^53: the bound on Poisson means and on counts.
constexpr double TWO53 = 9007199254740992.0;
// The largest storable double (a mean that overflows is replaced by it).
constexpr double DMAXSTORE = 0x1.fffffffffffffp1022;
// The smallest normal double (2^-1022).
constexpr double DTINY = 0x1p-1022;

// True for a value that cannot be an argument: missing (at or above "."), NaN or minus infinity.
inline bool dbad(double x) { return !(x < DMISS && x > -HUGE_VAL); }
inline bool dbad(double x, double y) { return dbad(x) || dbad(y); }
inline bool dbad(double x, double y, double z) { return dbad(x) || dbad(y) || dbad(z); }
inline bool dbad(double x, double y, double z, double w) { return dbad(x, y) || dbad(z, w); }
// A result: what is not a finite number below "." becomes ".".
inline double dres(double x) { return dbad(x) ? DMISS : x; }

// One step of a search or of a long sum: counts an event poll (the window system's pump runs
// every poll_rate steps) and returns non-zero when Break has been requested.
int dpoll();
// Whether Break has been requested (without a poll step).
bool dbreak();
// The same step counted against the slower rate, for loops that only keep the window system
// alive and do not stop on Break.
void dpoll_rarely();

// ---- the quantile search of the current inverses ------------------------------------------

// A monotone function of one variable being inverted: G(t) for the search's fixed parameters.
struct qfundf {
    double (*g)(const double* par, double t);  // the function
    const double* par;                          // its fixed parameters
    bool rising;                                // G increases in t
};
// How the search brackets its target and how long it refines.
struct qsearchdf {
    double lo, hi;       // first bracket
    bool grow;           // double hi until the target is bracketed
    double cap;          // when growing: hi never exceeds cap (lo becomes cap/2 there); 0: no cap
    bool grow_past;      // keep growing while G(hi) equals the target (the falling F rule)
    double tol;          // probability tolerance of phase 1 (and phase 2)
    int limit;           // refinement steps when |prev| at the start of phase 2 exceeds 1e-6
    int limit_small;     // refinement steps otherwise
};
// Finds t with G(t) = p by bracketing, bisection on the probability and refinement of t;
// "." on a missing value of G, on Break, when a capped bracket cannot enclose the target or when
// the refinement runs out of steps without meeting both tolerances.
double qsearch(const qfundf& f, double p, qsearchdf s);
// The probability tolerance of phase 1: the larger of the smallest denormal and 1e-6 p.
double qtol(double p);

// ---- the search of the first-generation inverses --------------------------------------------

struct oldsearchdf {
    double hi;            // starting upper end (the bracket starts at [0, hi])
    bool grow;            // double hi while the root lies beyond it
    bool grow_ge;         // expansion test: G(hi) >= p (falling) / G(hi) <= p (rising) instead of > / <
    double vtol;          // value tolerance of the coarse phase
    double xfac;          // x-tolerance factor of the fine phase (times |phase-1 point|)
    bool fine_fail;       // 60 fine steps end with "." (else with the last midpoint)
    bool fcumm_rules;     // the coarse-phase limits of the first-generation inverse F
};
double oldsearch(const qfundf& f, double p, const oldsearchdf& s);

// ---- point probabilities ----------------------------------------------------------------------

// The difference rule: the probability of exactly k from two adjacent tail values on the side of
// k away from the bulk of the distribution. upper(k) is P(X >= k), lower(k) is P(X <= k).
double pointprob(double k, double mean, double (*upper)(const double* par, double k),
                 double (*lower)(const double* par, double k), const double* par);

}  // namespace dorir
