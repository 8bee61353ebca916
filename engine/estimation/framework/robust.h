// Robust (sandwich) variance of single-equation models: the options robust, cluster() and
// score() read into an option record, the control record of one sandwich computation, the
// score variables estimators fill, the clustering note under a coefficient table, and the
// sandwich V = F D M D itself (robust.cpp, sandwich.cpp).
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct cmdline;

// The robust options of the current command, filled by robustopts.
struct robustoptdf {
    i32 scorevar = 0;  // variable that receives the scores; 0 none
    i32 clustvar = 0;  // the cluster() variable; 0 none
    u8 isrobust = 0;   // a robust variance is requested
    u8 ispweight = 0;  // the command carries probability weights
    u8 userscore = 0;  // scorevar is the user's score() variable (not a work variable)
};

// The control record of one single-equation sandwich computation: the option part first, so
// that a robustdf serves wherever a robustoptdf is asked for.
struct robustdf : robustoptdf {
    u8 hc2 = 0;                       // the regression's HC2 variant (not read by the sandwich)
    i32 xfirst = 0;                   // x_j is variable xfirst + j; 0: position j + 1 of the parsed list
    i32 touse = 0;                    // long variable: marker form (non-zero in the sample) or index form
    i32 nindex = 0;                   // 0 marker form; else observations 1..nindex of touse list the sample
    i32 wvar = 0;                     // double variable holding each observation's weight
    i32 k = 0;                        // coefficients without the constant
    i32 kdf = 1;                      // parameters of the small-sample factor
    i32 mapfirst = 0;                 // first parsed-list position of the mapped variables
    i32 mapend = 0;                   // one past the last
    const char* gammaname = nullptr;  // saved-state matrix of the mapping (k x (mapend - mapfirst + cons))
    double nsamp = 0;                 // N given by the caller; the number of clusters after a clustered run
    u8 cons = 1;                      // the model has a constant (last coefficient, value 1)
    u8 mapped = 0;                    // observation vectors go through the gamma matrix
    u8 dfadj = 0;                     // clustered: also multiply the factor by (N - 1)/(N - kdf)
    u8 hc3 = 0;                       // the regression's HC3 variant (not read by the sandwich)
    u8 zerov = 0;                     // an observation had leverage one: the factor becomes 0
    u8 nofactor = 0;                  // factor 1
    i32 df_r = 0;                     // out: residual degrees of freedom of the factor
};

// Reads robust, cluster() and the score option (scoremin 0: the command has none; name null:
// "score") into rec; 0 or a return code.
int robustopts(robustoptdf* rec, int clustermin, int robustmin, int scoremin, const char* scorename);
// The cluster() variable, 0 when absent, or a negated return code.
int findcluster(int minabbrev);
// The new score variable (filled with missing), 0 when none is made, or a negated return code.
int findscore(int minabbrev, const char* name);
// Makes the score work variable a robust computation needs; 0 or a return code.
int setrobust(robustoptdf* rec, int keep);
// The computation fields from the current estimation (sample marker, weights) and its parsed
// list, line.
void resetrobust(const cmdline& line, robustdf* rec);
// Makes count score variables: the user's from text (a stub with "*" or a list of names) or,
// with sys, work variables; the first one's number into *first. 0 or a return code.
int setscorevars(int* first, int sys, int count, const char* text, int firstnum);
int setuserscore(int count, const char* text, int firstnum);
int setsystemscore(int count);
void makescorevarsreal(int count, const char* text);
// Divides the stored scores of the sample by the weights (user scores of fits that line
// weights).
int resscore(const cmdline& line, robustdf* rec);
// Orders the observations obs by the value of the cluster variable cv (number or string;
// stable, so equal values keep their order): order lists positions of obs, ends[t] is 1 where
// a cluster ends at order[t]. Returns the number of clusters.
int clusterorder(int cv, const std::vector<int>& obs, std::vector<size_t>* order, std::vector<u8>* ends);
// One equation of a multi-equation sandwich: the variable of its scores (d log L_i / d eta of
// the equation, unweighted) and its regressors, then 1 when cons.
struct robusteqdf {
    i32 scorevar = 0;
    std::vector<int> xvars;
    u8 cons = 0;
};
// The control record of a multi-equation sandwich (callrobust).
struct robustmeqdf {
    std::vector<robusteqdf> eqs;  // the equations, their coefficients in this order
    i32 touse = 0;                // long variable, non-zero in the sample
    i32 wvar = 0;                 // weight variable; 0 without weights
    i32 clustvar = 0;             // cluster variable; 0 none
    double nsamp = 0;             // observations (N)
};
// The sandwich over all the equations' coefficients: V (leading dimension ld, the model-based
// variance D, full and symmetric) becomes F D M D with M the sum of the outer products of the
// observations' (or clusters') weighted score vectors (a frequency weight counts the
// observation's term that many times) and F = n/(n - 1), n the observations or clusters.
// Posts e(vcetype) "Robust" and, clustered, e(clustvar) and e(N_clust) (removed otherwise).
// 0, 908 (more coefficients than matsize) or the Break code; no room for the work arrays
// throws std::bad_alloc.
// line gives the observation range and the weight kind.
int callrobust(const cmdline& line, robustmeqdf* r, double* V, int ld);
// The note on clustered standard errors, its closing parenthesis in column 78.
void mentioncluster();

// The sandwich: V (leading dimension ld) holds D in its lower triangle over p = k + cons
// indexes; on return the robust variance over the whole p x p block. u is a work vector of p
// doubles. Posts e(vcetype) "Robust" (and e(clustvar), e(N_clust) when clustered). 0 or a
// return code. line gives the observation range, the weight kind and, for x_j without xfirst,
// the parsed list.
int robust(const cmdline& line, robustdf* rec, double* V, int ld, double* u);

}  // namespace dorir
