// The conditional (fixed-effects) logit likelihood of grouped 0/1 outcomes, for the estimator
// _clogit and the evaluator command _clogit_lf. A group g of n observations with m positive
// outcomes contributes w_g log P_g, P_g = exp(sum of the positives' indexes) / B(m, n), B the
// sum over all m-subsets of the group of exp(sum of their indexes). Groups with one positive
// take the closed form; the others the recursion B(k, t) = B(k, t-1) + e_t B(k-1, t-1) with its
// first and second derivatives (Gail, Lubin and Rubinstein 1981, Biometrika 68:703-707),
// computed on covariates centred at their group means and indexes shifted by their group
// maximum, and the second derivatives on doubly centred values, so that no exponential
// overflows and no covariance is formed as a difference of second moments. Against R's
// survival::clogit (method "exact") the coefficients, standard errors and log likelihood agree
// to 10 digits or more (bench/otherml_accuracy.sh).
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// One fit's or one evaluation's data, in position order: the observations of each group
// together, its outcome-0 observations first.
struct clogdf {
    u8 evaluator = 0;         // 0: criterion -lnL (the estimator); 1: lnL (the evaluator command)
    u8 warn = 1;              // estimator: print the notes of the screening
    u8 multiple = 0;          // some group had two or more positive outcomes
    int groupvar = 0;         // group variable
    int weightvar = 0;        // weight variable (double), 0 without weights
    int offset = 0;           // offset variable, 0 none (the screening may clear it)
    int scorevar = 0;         // evaluator: variable receiving the scores, 0 none
    int k = 0;                // covariates: positions 1..k of the parsed list
    double ll0 = 0;           // lnL at b = 0 without offset: -sum w_g log C(n_g, m_g)
    std::vector<int> obs;     // by position: the observation number
    std::vector<int> gend;    // kept groups: one past the last position of each
    std::vector<double> gw;   // kept groups: the group's weight
    std::vector<u8> pos;      // by position: the outcome is not 0
    std::vector<double> X;    // by position: the k covariates (clogcache)
    std::vector<double> off;  // by position: the offset (clogcache; empty without offset)
};

// Fills the position index from the observations of the in range marked in the sample
// (outcome-class variable marker non-zero), adding weights to *wsum under frequency weights,
// and unless sorted puts it in group and outcome order. The number of positions.
int clogindex(clogdf* c, int marker, int sorted, double* wsum);
// The group screening: drops groups whose outcome does not vary (the estimator also unmarks
// their observations in sampvar and omits covariates and the offset without within-group
// variation from the parsed list), computes ll0 and the multiple-positive flag, prints the
// notes. 0, 407, 2000 (no group kept; the estimator returns -2000) or the Break code.
int checkgroups(clogdf* c, int sampvar, double* wsum);
// Copies the covariates and offset of the kept positions (after the screening).
void clogcache(clogdf* c);
// One evaluation at b: f the criterion; with deriv the gradient g and the second-derivative
// matrix H (k x k, row stride matsize, both triangles; the covariance sum, positive
// semidefinite, in both flavours); the evaluator also writes the scores when scorevar is set
// and deriv >= 1. f is missing when a group's likelihood is 0. 0 or the Break code.
int clogeval(clogdf* c, const double* b, double* f, double* g, double* H, int deriv);
// log C(n, j) as a sum of logarithms of ratios (no factorial is formed).
double logcomb(int n, int j);

}  // namespace dorir
