// Cluster analysis and dissimilarities: the measure codes and the measure option, the pair
// formulas every user of the measures shares, and the workers behind _cluster, _clustermat and
// matrix dissimilarity. The families differ on purpose: the linkage stores 1 - S and turns its
// heights back into similarities, the comparison stores S, single linkage and k-means keep zero
// rules of their own, and only matrix dissimilarity leaves out missing values (Gower).
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/vartype.h"

namespace dorir {

struct cmdline;

// ---- measure codes -------------------------------------------------------------------------
// 1-14 binary similarities, 15-16 continuous similarities, 17-23 continuous dissimilarities,
// 24 Gower's dissimilarity for mixed data; 0 stands for distances taken from a matrix.
enum : int {
    MS_KULCZ = 1, MS_ANDER, MS_HAMANN, MS_MATCH, MS_JACCARD, MS_RUSSELL, MS_DICE, MS_ANTIDICE,
    MS_ROGERS, MS_SNEATH, MS_OCHIAI, MS_YULE, MS_GOWER2, MS_PEARSON, MS_CORR, MS_ANGLE,
    MS_LROOT,   // L(#): (sum |x - y|^#)^(1/#)
    MS_LPOWER,  // Lpower(#): sum |x - y|^#
    MS_L1, MS_L2, MS_L2SQ, MS_LINF, MS_CANBERRA, MS_GOWER,
};
constexpr bool ms_isbinary(int code) { return code >= MS_KULCZ && code <= MS_PEARSON; }
constexpr bool ms_issim(int code) { return code >= MS_KULCZ && code <= MS_ANGLE; }

// Linkage method codes of the general linkage.
enum : int { LK_AVERAGE = 1, LK_COMPLETE, LK_SINGLE, LK_MEDIAN, LK_WAVERAGE, LK_CENTROID, LK_WARDS };

// Reads the measure keyword among the parsed options: the code (20, L2, when none is given
// and required is 0), the argument # of L(#) and Lpower(#) (else 0) and the dissimilarity flag
// (0 for codes 1-16). A checkvars line whose list holds one variable or none is refused for the
// measures that compare profiles of two or more values (null: no check). 0, 198 after a
// message, or the Break flag.
int prsedist(int* code, double* arg, int required, const cmdline* checkvars, u8* dissim);

// ---- the pair formulas ------------------------------------------------------------------------
// The counts of a binary pair, each side weighted by presence (1 for nonzero, 0 for zero) or by
// the value itself where that side holds proportions: a both present, b in x only, c in y only,
// d in neither; n = a + b + c + d, ni = a + b, nj = a + c, m = a + d.
struct bincountdf {
    double a = 0, b = 0, c = 0, d = 0;  // the four counts
    double n = 0;                       // the number of values compared
    double ni = 0, nj = 0;              // presence sums of x and of y
    double m = 0;                       // the agreements
};
// The counts of x and y (p values each); propx/propy: that side holds proportions.
bincountdf ms_counts(const double* x, const double* y, int p, bool propx, bool propy);
// The similarity of a binary measure (codes 1-14) from its counts, with its zero rules.
double ms_binsim(int code, const bincountdf& k);

// What the all-pairs and one-against-all forms need besides the two profiles.
struct msctx {
    int code = 0;        // the measure
    int p = 0;           // values per profile
    double power = 0;    // the # of L(#) and Lpower(#)
    // Gower (code 24) only, one entry per variable:
    std::vector<u8> binvar;      // 1: the variable is binary
    std::vector<double> bigval;  // its largest value (1 for a binary variable)
    std::vector<double> smlval;  // its smallest value (0 for a binary variable)
};
// The value of the pair under the measure: S for codes 1-16, D for 17-24. mx and my are the
// means of the two profiles (read by the correlation only).
double ms_pair(const msctx& c, const double* x, const double* y, double mx, double my);
// A profile whose p values are all equal. Its deviations from its mean are 0 by definition, but
// the mean computed in floating point (sum / p, or the sum of value / p) often misses the value
// by one unit in the last place (0.1 three times, 1.1 six times, 1 / 6 six times), which left a
// tiny sum of squares and made the correlation of two constant profiles come out as -1, 0 or a
// height below zero instead of the zero rules' answer. Every correlation form tests this first.
bool ms_constant(const double* x, int p);
// The mean of a profile: its value itself when it is constant, else the sum divided by p.
double ms_mean(const double* x, int p);
// Classifies the variables of the N profiles in X (N x p) for Gower's measure: binary when every
// value that is not missing is 0 or 1; the ranges over all values (missing ones included).
void ms_gowerprep(msctx* c, const std::vector<double>& X, int N);

// ---- the data -------------------------------------------------------------------------------
// The observations of the in range of line that satisfy the if condition, in order (1-based
// numbers).
std::vector<int> cls_selected(const cmdline& line);
// The values of the variables of line at the given observations, row by row (rows x variables).
std::vector<double> cls_profiles(const cmdline& line, const std::vector<int>& rows);
// A named option's single word (fewer than 33 characters) into name; "" when absent.
void cls_nameopt(const char* opt, int minabbrev, std::string* name);
// Writes value[k] at observation rows[k] of variable v and missing in every other observation.
void cls_writevar(int v, const std::vector<int>& rows, const std::vector<double>& value);
// "no observations" and 2000.
int cls_noobs();
// stsqrt inline, for the distance loops: missing for a negative argument.
inline double cls_sqrt(double x) { return x < 0 ? misval : std::sqrt(x); }
// One poll of a fast inner loop: the pump gets its turn every poll_rate_rarely steps.
inline int cls_pollrare() {
    if (!dorir_console && ++poll_counter >= poll_rate_rarely) search_event();
    return stopflag;
}

// ---- the workers --------------------------------------------------------------------------------
// The agglomeration over the lower triangle D (element (i-1)(i-2)/2 + j holds D[i, j], i > j,
// indexed from 1) of N clusters by the method: ord[k] the id of the leaf at position k, hgt[k]
// the height of the join between positions k and k + 1 and pht[k] its merge number when some
// merge was lower than the one before it (else missing), positions 1..N (index 0 unused).
// When merges is not null it receives g and h of every merge in turn. 0, 9400 (method), 459 (no
// pair below missing is left) or the Break flag.
int cls_agglomerate(double* D, int N, int method, std::vector<int>* ord, std::vector<double>* hgt,
                    std::vector<double>* pht, std::vector<int>* merges = nullptr);
// The general linkage (measure 0: the distances of matrix matname). Reads idvar(), ordvar(),
// hgtvar(), phtvar().
int linkclus(const cmdline& line, int measure, int method, const char* matname, double arg);
// Single linkage by the pointer representation. Reads idvar(), ordvar(), hgtvar(), pivar(),
// lamvar().
int singclus(const cmdline& line, int measure, double power);
// k-means and k-medians with the starting centres in the last k observations.
int kmeans(const cmdline& line, int k, int measure, double power);
// Every selected observation against observation obs into variable v.
int compmeas(const cmdline& line, int v, int obs, int measure, int propcompares, int propvars, double arg);

// ---- matrix dissimilarity kernels ---------------------------------------------------------------
// The items compared (observations of the sample, or variables) and their values.
struct dissimdf {
    int code = MS_L2;       // the measure
    double param = 0;       // the # of L(#) and Lpower(#)
    bool obsmode = true;    // items are observations; else variables
    bool prop = false;      // the binary measures take the values as proportions
    int N = 0;              // items
    int len = 0;            // values per item (variables, or sample members)
    std::vector<double> V;  // N x len: the values of item i at V[i * len ...]
};
// Fills L, the lower triangle with the diagonal of the N x N result row by row (the matrix
// store's symmetric form), with the measure between every pair of items and of each item with
// itself, and turns similarities into dissimilarities when asked (oneminus, standard). 0, 198
// (L() argument below 1) or the Break flag.
int builddis(const dissimdf& d, double* L, bool oneminus, bool standard);

}  // namespace dorir
