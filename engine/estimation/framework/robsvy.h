// Design-based robust variance of models with one or more equations: V = D M D from one score
// variable per equation, with strata, primary sampling units (PSUs or clusters), a finite-
// population correction (fpc), a subpopulation, the small-sample constant m ("minus") and
// weights of every kind, and on request the variance under simple random sampling (SRS).
// The accumulation routines, the change test of the walks over sorted observations and the
// fpc checks serve every design-based variance.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"

namespace dorir {

// The control record of one computation.
struct robsvydf {
    cmdline line;                 // the observation range, the if clause and the weight
    int neq = 1;                  // equations, one score variable each
    int k = 0;                    // coefficients: the order of D and V
    int vkind = 5;                // where D lives: 5 e(V), 9 a user matrix, 19 the array dio
    double* dio = nullptr;        // vkind 19: D (lower triangle, leading dimension dld) in, V out
    int dld = 0;
    int touse = 0;                // the caller's sample marker (non-zero in use); 0: marked here
    int wvar = 0;                 // with touse: the variable of the weights; 0 none
    int minus = 1;                // the small-sample constant m
    int strata = 0, psu = 0, fpc = 0, subpop = 0;  // design variables; 0 none
    std::vector<int> scorevars;   // per equation
    std::vector<int> eqrange;     // per equation: first and last coefficient (inclusive)
    std::vector<int> xvars;       // per coefficient: the variable multiplying the score; 0 a constant
    std::vector<rcpdf> xrcp;      // per coefficient: its time-series operators (empty: none at all)
    std::string vname;            // name of D ("VCE" or the user matrix)
    std::string vsrsname;         // user matrix receiving the SRS variance
    u8 fatal = 1;                 // too few observations and single units are errors (else V = 0)
    u8 srssubpop = 0;             // SRS variance from the subpopulation's counts
    u8 psunamed = 1;              // messages say "PSU" (0: "cluster")
    u8 vsrs = 0;                  // also the SRS variance
    u8 zeroweight = 0;            // keep zero weights (not frequency weights)
    // Filled by the sample marking and the walks.
    std::vector<int> index;       // observations in use (sorted by strata, PSU for the walks)
    std::vector<double> w;        // their weights (1 without weights), by index position
    int nused = 0;                // observations in use
    int nsub = 0;                 // of them in the subpopulation
    int nstrata = 1;              // out: strata
    double n = 0;                 // observations, or the sum of frequency weights (rounded)
    double nclust = 0;            // out: PSUs (observations without PSUs)
    double sumw = 0, sumwsub = 0; // weight sums, all and in the subpopulation
};

// ---- accumulation on the lower triangle of an n x n block, row stride matsize -------------
// (addV and addV0 take another row stride in ld; 0 is matsize.)
void scalar_mult_V(int n, double* V, double a);
// u = a u - T in place, then V += b u u'.
void addV(int n, double* u, const double* T, double* V, double a, double b, int ld = 0);
// V += a u u'.
void addV0(int n, const double* u, double* V, double a, int ld = 0);
// u = a u in place, then V += b u u'.
void addVnos(int n, double* u, double* V, double a, double b);
// d_i += a u_i^2; V(c, i) += a u_i u_c for c < i (the strict upper triangle).
void addVsrs(int n, const double* u, double* d, double* V, double a);

// The change test of a walk over sorted observations: four slots, each remembering the last
// value of a variable (a number, or a string for string variables).
struct sameslots {
    double num[4] = {0, 0, 0, 0};
    std::string str[4];
};
// Observation given negated: remember its value in the slot and return true. Otherwise true
// when the value equals the slot's, else remember it and return false.
bool same(sameslots* s, int slot, int var, int obs);

// Checks the fpc value of observation obs against the stratum's value so far (*last, -1 at
// the start of each stratum); 0 or 462 with its message.
int checkfpc1(double* last, int fpcvar, int obs);
// Multiplies *factor by the stratum's correction for fpc f and count sampled units (a rate
// when f <= 1, else a population total); *last is the previous stratum's fpc (-1 none).
// 0 or 462 with its message.
int checkfpc2(double* factor, double* last, double f, double count);
// The weight of observation obs in *w (wtype the weight kind): 0 use it, -1 leave the
// observation out (missing, or a zero weight not kept), or 401/402 with its message.
int getweight(double* w, int obs, int zeroweight, int wtype);

// True when design variable v (0: none) has a value in observation obs: non-missing, or for a
// string variable not empty.
bool designpresent(int v, int obs);
// Orders a sample (observation numbers, with one weight each) by stratum, then PSU (variables,
// 0 for none); stable, so ties keep their order, and nothing moves when the sample is already in
// that order. String values order by their text.
void designsort(std::vector<int>* index, std::vector<double>* w, int strata, int psu);

// Marks the sample (if, in, complete observations, weights; or takes the caller's marker) and
// computes the robust variance, which replaces D (e(V) with e(vcetype), e(clustvar),
// e(N_clust); the user matrix; or the array). No observations: the note "no observations" and
// 0 (the array becomes zero). 0 or a return code.
int alloc_v(robsvydf* r);

}  // namespace dorir
