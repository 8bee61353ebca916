// The per-panel integrand of a random-effects model, f(a) = L(a) phi(a / sigma_u) / sigma_u
// with L(a) the panel's likelihood at effect a divided by exp(logF), and its first and second
// derivatives in a; the adaptive location and scale of one panel by fixed-point iteration on the
// adaptive rule (_XTLLCalc's madapt), and the mode finder of _GetAdap.
#pragma once
#include "engine/base/base.h"
#include "engine/estimation/panel/relik.h"

namespace dorir {

// One panel of the integrands.
struct adapdf {
    const redatadf* data = nullptr;  // the in-range data (eta, outcomes, panels)
    int model = RE_PROBIT;           // RE_PROBIT ... RE_POISSON, RE_INTREG
    int p = 0;                       // the panel
    u8 uselogf = 0;                  // the panel's log scale is in force (logF given)
    double sigu = 1;                 // sigma_u (> 0)
    double sige = 1;                 // sigma_e of interval regression (> 0)
    double shat = 1;                 // result: adaptive scale
    double fhat = 0;                 // result: the integrand at the mode (_GetAdap)
    double hh = 0;                   // result: adaptive location (mode)
};

// f (order 0), f' (1) or f'' (2) at a into *out; logf: the log scale (null: the panel's own,
// or 0 without uselogf); *ll receives the panel's log likelihood at a (not divided). 0 or the
// Break code.
int reintegrand(const adapdf& r, double a, int order, const double* logf, double* out, double* ll = nullptr);

// The adaptive location (hh) and scale (shat) of one panel for the rule (node, wt). 0 or the
// Break code.
int adaphermite2(const redfdf& rec, adapdf* panel);

// The mode of the panel's integrand (hh), the scale from the curvature of log f there (shat)
// and the integrand at the mode (fhat); location 0 and scale 1 when no mode is found. 0 or the
// Break code.
int adaphermite(adapdf* panel);

}  // namespace dorir
