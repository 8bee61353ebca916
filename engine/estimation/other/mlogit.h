// The numerical side of multinomial logit: the likelihood evaluator the Newton-Raphson
// optimizer calls, the reparameterisation that imposes linear constraints while iterating, the
// score variables and the robust variance. J outcomes (ascending values), the base outcome at
// index ibase, J - 1 equations of K coefficients each (covariates, then the constant), p =
// (J - 1)K parameters, parameter e*K + j being coefficient j of equation e; equation e belongs
// to outcome e below the base and to outcome e + 1 from it on.
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct s_qdv;
struct s_mu;

// What the evaluator needs beside s_qdv during a fit (s_qdv::estrec).
struct mufitdf {
    s_mu* mu = nullptr;
    int K = 0;                  // coefficients per equation
    int p = 0;                  // parameters
    int Z = 0;                  // constraint rows (0 without constraints)
    std::vector<double> T;      // p x (Z + F): full = T [kk; free]
    std::vector<double> kk;     // Z transformed constants
    std::vector<double> full;   // the full parameter vector of the current evaluation
    std::vector<double> gfull;  // the full gradient
    std::vector<double> Hfull;  // the full Hessian (p x p)
    std::vector<double> x;      // the observation's regressors
    std::vector<double> zero;   // zeros for reading the regressors
};

// The index of outcome y among the values (exact equality), -1 when none.
int muoutcome(const s_mu* m, double y);
// The evaluator: f = minus the log likelihood, g and H over the free parameters; f missing
// when a linear predictor overflows. 0 or the Break code.
int mulf(s_qdv* q, double* b, double* f, double* g, double* H, int flag);
// Builds the constraint transform from "Cns" (which must have p + 1 columns) and replaces
// params (p values) by the free vector; q->k becomes the number of free parameters. 0, 412,
// 503, 950 or the Break code.
int mucnsset(s_qdv* q, mufitdf* m, double* params);
// The full vector from the free one (b, q->k values) into full (p values).
void muundo(const mufitdf* m, const double* b, double* full);
// With constraints, the variance of the full vector from that of the free parameters (H, row
// stride matsize) into V (p x p, row stride matsize).
void muundovar(const mufitdf* m, const double* H, int F, double* V);
// Fills the J - 1 score variables first, first + 1, ... from the posted coefficients ("_b").
int mlogscore(s_qdv* q, const s_mu* mu, int first);
// Replaces "VCE" by the robust (clustered when cluster is set) variance from the scores and
// reposts the Wald test. 0 or a code.
int makerob(s_qdv* q, const s_mu* mu, int first, int cluster, int cnsflag);

}  // namespace dorir
