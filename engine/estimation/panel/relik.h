// The random-effects panel likelihoods shared by _XTRENORM, _GetRho and _XTLLCalc: a normal
// panel effect u ~ N(0, sigma_u^2) integrated out of the probit, logit, complementary log-log,
// Poisson and interval-regression likelihoods by Gauss-Hermite quadrature, with the exact
// gradient and Hessian of the quadrature sum, and the closed-form linear-regression panel
// likelihood. A panel is a maximal run of consecutive observations of the in range with equal
// identifier values; the caller has sorted the data and screened missing values.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// Model codes (also the code of _XTRENORM's control record).
enum : int { RE_PROBIT = 1, RE_LOGIT = 2, RE_CLOGLOG = 3, RE_POISSON = 4, RE_REGRESS = 5, RE_INTREG = 6 };

// The in-range data of one command, read once from the dataset: everything the panel
// likelihoods touch, observation after observation (index 0 is observation nobs1).
struct redatadf {
    int first = 1;                  // the observation of index 0
    int n = 0;                      // observations
    int nb = 0;                     // coefficients of the linear predictor (covariates and constant)
    std::vector<int> pstart;        // first index of each panel, then n
    std::vector<double> y;          // outcome: the count, the regression outcome or the lower bound
    std::vector<double> y2;         // upper bound (interval regression)
    std::vector<double> lgy;        // ln Gamma(y + 1) (Poisson)
    std::vector<i8> q;              // +1 where the outcome is not 0 (missing included), -1 where 0
    std::vector<i8> ctype;          // censoring type: 1 point, 2 left, 3 right, 0 interval
    std::vector<double> Z;          // n x nb covariates, 1 in the constant's column
    std::vector<double> eta;        // linear predictor, offset included
    std::vector<double> pw;         // panel weight (value in the panel's first observation)
    std::vector<double> plogf;      // panel log scale (0 when there is none)
    int npanels() const { return static_cast<int>(pstart.size()) - 1; }
};

// The control record of the running random-effects command, reached through redf_p.
struct redfdf {
    int model = RE_PROBIT;          // RE_PROBIT ... RE_INTREG
    int anc = 0;                    // index of the first variance parameter (= data->nb)
    int nquad = 0;                  // quadrature points
    std::vector<double> node;       // the rule: nodes (for exp(-x^2)) ...
    std::vector<double> wt;         // ... and weights
    redatadf* data = nullptr;       // the in-range data
    int ncd = 0;                    // panels floored in the latest evaluation (_XTRENORM)
    u8 cons = 1;                    // the linear predictor has a constant
    u8 refine = 1;                  // search a starting variance (binary and count models)
    u8 hasll0 = 0;                  // ll_0() was given
    double ll0 = 0;                 // its value
    int neq = 2;                    // equations: 2 (eta and one variance parameter) or 3
};
extern redfdf* redf_p;

// How one panel is integrated: the fixed rule scaled by sqrt(2) sigma_u, or the rule shifted
// to mu and scaled by sqrt(2) s (adaptive quadrature, s and mu held fixed).
struct renodedf {
    u8 adaptive = 0;
    double s = 1;
    double mu = 0;
};

// The result of one panel: lnS the log of its quadrature sum (the ordinary sum divided by
// sqrt(pi)); g (npar) and H (npar x npar, full) the gradient and Hessian of lnS over the
// coefficients and variance parameters.
struct repaneldf {
    int status = 0;      // 0 usable; 1 a node term overflowed; 2 the sum is not above 1e-307
    double S = 0;        // the sum (ordinary: of w_k L_k, before dividing by sqrt(pi))
    double lnS = 0;
    std::vector<double> g, H;
    // scratch of the node and observation terms
    std::vector<double> lk, tk, d1, d2, ds, dss, dns, rowG, rowK, rowN, a;
};

// Panel sums. floormode 1 (_XTRENORM): a sum not above 1e-307 is floored there and counted
// in redf_p->ncd, node terms are formed without a log scale and a Poisson node term is floored
// at 1e-307; floormode 0 (_XTLLCalc): node terms exp(l_k - logF) (0 when l_k is missing, an
// overflow sets status 1), a sum not above 1e-307 sets status 2. request 0: the value only,
// except that thetaonly asks for the variance parameter's gradient and Hessian elements (the
// adaptive probit evaluator). 0 or the Break code.
int repanel(const redfdf& r, int p, const double* b, const renodedf& nd, int request, int floormode, bool thetaonly, repaneldf* o);

// The linear-regression panel likelihood in closed form, added as w ln L to *ll, its gradient
// subtracted from g and minus its Hessian added to the upper triangle of V (row stride ld).
void funcregress(const redfdf& r, int p, const double* b, int deriv, double* ll, double* g, double* V, int ld);

// d phi(z) / Phi(d z): the derivative of ln Phi(d z); an asymptotic series below d z = -30.
double millsratio(int d, double z);

// The log of one observation's probability at linear predictor z (binary and count models),
// with its first and second derivatives in z.
void relogp(int model, int q, double y, double lgy, double z, double* lp, double* d1, double* d2);

// The grid-search likelihood: the total over all panels at rho (nodes scaled by
// sqrt(2 rho / (1 - rho))), in logs. 0, the Break code, or 430 ("cannot compute lnsig2u initial
// value " printed, *ll missing) when a panel's sum is not above 1e-307.
int regridll(const redfdf& r, double rho, double* ll);
// The grid search over rho = 0, .1, ... (see the grid-search likelihood): the refined starting
// rho in [.1, .7]. log prints one line per evaluation with the criterion's name crit. 0 or the
// likelihood's code.
int regetrho(const redfdf& r, int log, const char* crit, double* rho);

// Reads the in-range data for the model: outcome(s) from the varlist (the bounds of interval
// regression are its first two variables), covariates from variable covfirst (1-based entry of
// the varlist) on, the constant when cons is set, panels by ivar, the panel weight from wvar
// and the panel log scale from logfvar (<= 0 none), the censoring type from cvar. 0 or the
// Break code (a failed allocation passes to the caller).
int reloaddata(redatadf* d, int model, int covfirst, int cons, int ivar, int wvar, int logfvar, int cvar);
// eta = offset + Z b (offsetvar <= 0: none).
void relinpred(redatadf* d, const double* b, int offsetvar);

}  // namespace dorir

namespace dorir {

// The coefficient vector of _GetRho, _XTLLCalc and _GetAdap: name checked (ismatname), loaded
// into b (matsize doubles) and *K set to its columns. 0, or the code with its message printed:
// "could not load vector %s " (more than matsize elements or not full storage, 198), "could not
// load matrix %s" (198), "rowsof(beta) not 1 " (198).
int reloadb(const char* name, double* b, int* K);
// Prints text and an end of line at the error level and returns rc.
int remsg(int rc, const std::string& text);

}  // namespace dorir

namespace dorir {

// One observation's (index t) log probability or density at linear predictor z, with its first
// and second derivatives in z; sige is sigma_e of interval regression.
void reterm(const redatadf& d, int model, int t, double z, double sige, double* lp, double* d1, double* d2);

// The rule of n points into r: rows 1..n of the variables avar and wvar when both are given
// (> 0; more points than observations then gives "number of quadrature points must be less than
// or equal to number of obs" and 459), else computed. 0 or a code.
int rerule(redfdf* r, int n, int avar, int wvar);

}  // namespace dorir

namespace dorir {

// The one variable of option name(varname); none when the option is absent or names no variable
// or more than one (a list of several is not reported by the parser: the caller's message says
// it).
int reonevar(const char* name, int minabbrev, int none = 0);

}  // namespace dorir
