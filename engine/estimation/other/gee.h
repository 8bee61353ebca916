// The passes of generalized estimating equations (Liang and Zeger 1986, Biometrika 73:13-22),
// which a program of the ado level alternates: the parameters of the working correlation from
// residuals panel by panel (_GEEUC), the working-correlation matrix built from them (_GEERC),
// and one pass over the panels accumulating the Fisher-scoring pieces sum A'R^-1WA and
// sum A'R^-1We (the beta pass) or the bread and the meat of the variance with the scale sum
// (the variance pass, _GEEBT). Panels are maximal runs of consecutive observations with equal
// by() values. The handlers, commands/estimation/other/geecmds.cpp, parse the lines.
#pragma once
#include <vector>

#include "engine/base/base.h"
#include "engine/base/strutil.h"

namespace dorir {

// The working-correlation structures, by their names' order in setcorr.
enum geecorrdf : int { C_NONE = 0, C_INDEP, C_EXCHAN, C_STATM, C_ARM, C_NONST, C_UNSTR, C_FIXED };
// The links and families of _GEEBT, by the order of their names in the S_X_link and S_X_mvar
// macros' tables.
enum geelinkdf : int { L_LOG = 1, L_LOGIT, L_RECIP, L_PROBIT, L_IDENT, L_CLOGLOG, L_NBINOM, L_POWER, L_OPOWER };
enum geefamdf : int { F_POISS = 1, F_BINOM, F_GAMMA, F_GAUSS, F_NBINOM, F_IGAUSS };

// The correlation structure of a name (exact, case-sensitive); C_NONE for any other.
int setcorr(const char* name);

// One _GEEUC call: the residual and weight variables, the structure's name, the time and by()
// variables, the band b and the panel size n, and the scalar or matrix a() written.
struct geeucdf {
    int rvar = 0, evar = 0, tvar = 0, byv = 0, b = 0, n = 0;
    bool fixsing = false;
    const char* aname = "";
    const char* tyname = "";
};
// The correlation parameters of structure u.tyname into a(): the exchangeable sum as a scalar,
// the stationary or m-dependent lags as a 1 x n row, the nonstationary or unstructured cells as
// a symmetric n x n matrix; nothing for another structure. 0 or a code (9651 for a time outside
// 1..n).
int geeucorr_u(const geeucdf& u);

// The working correlation of structure cname (band b, n x n) into the existing matrix rname
// from the parameters in a(). 0 or a code.
int geercorr_u(const char* cname, const char* aname, const char* rname, int n, int b);

// One _GEEBT call's options, variables and work.
struct geebetadf {
    int mui = 0, Nvar = 0, wvar = 0, depv = 0, scorevar = 0, byv = 0, tvar = 0;
    int k = 0, n = 0;
    double phi = 0, nu = 0, p = 0;
    int link = L_IDENT, family = F_GAUSS, structure = 0;
    bool robust = false, fwt = false, varpass = false, cons = true;
    name_t phiname = "", xxname = "", xyname = "", b1name = "", Rname = "";
    std::vector<double> b1;         // current coefficients
    std::vector<double> R;          // working correlation, n x n
    std::vector<double> xx, xy;     // accumulators (k x k; k x 1 or k x k)
    std::vector<double> rinv;       // inverse of the panel's block, m x m (leading dimension matsize)
    std::vector<u8> pattern;        // positions of the last inverted block
    const int* xvars = nullptr;     // the regressors: the variables of the parsed list
    bool havepattern = false;
};
// The pass over the panels into xx() and xy() (and, in the variance pass, the scale into phi()
// and the scores into score()). 0 or a code (430 when the estimates diverge).
int geebeta_u(geebetadf* s);

}  // namespace dorir
