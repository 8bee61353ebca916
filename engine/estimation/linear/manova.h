// Multivariate analysis of variance: the model record of a manova fit (several dependent
// variables over the terms of anova.h, whose term records, parser, design pass and hypothesis
// rows it shares), the saved state "manova" with its vector form, the tests of hypotheses
// against the residual or an error term, the four multivariate statistics, the table, the
// transformations and test matrices of manovatest, and the design-column listing of anovadef.
//
// Cross-product columns: 0..ny-1 the dependent variables (centred at their weighted means
// under dev), ny the constant, ny+1.. the cells. The named working matrices live in the
// saved-state kind: "mL" (X'X)^-(X'X), "mH" and "mH2" constraint rows, "ytransform".
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/estimation/linear/anova.h"

namespace dorir {

constexpr int USB_MANOVA = 16;  // usb kind (level) of the saved object "manova"
constexpr int LASTEST_MANOVA = 25;

// The model record.
struct manova_struct {
    anova_struct mdl;            // terms, independent variables and their types, cells, constant,
                                 // dev, sstype (always 1), scalewgt, termcap and matsize (wsize)
    std::vector<i16> yvars;      // 1-based variable numbers of the dependent variables, typed order
    std::vector<double> ymeans;  // their weighted means when centred, else 0
    i32 ycap = 0;                // room for dependent variables (matsize when made)
    i16 rank = 0;                // cons + ncols less the columns dropped as collinear
    double nobs = 0;             // observations (sum of the scaled weights)
    std::string cmdline;         // "manova" and the rest of the line (new models only)

    int ny() const { return static_cast<int>(yvars.size()); }
    int k() const { return mdl.k(); }
};

// ---- saved state (manostate.cpp) -------------------------------------------------------------
void manonew(manova_struct* m);
// Saves the model as "manova" (kind 5, level 16, length field k). 0 or 950.
int dynsave_manova_struct(const manova_struct& m, int k);
// Loads the saved state (payload null: the object "manova"). false when absent or malformed.
bool malloc_and_load_manova_struct(manova_struct* m, const void* payload = nullptr, int length = -1);
// The vector form: R of 23 + ny reals and S of 4 byte strings. 0, 459, 610 or 950.
int get_usb_manova(const void* payload, std::vector<double>* R, std::vector<std::string>* S);
int put_usb_manova(const char* name, const std::vector<double>& R, const std::vector<std::string>& S);
// Names of the independent ("mvn") or dependent ("_bn") variables saved with the fit.
bool loadnames(const char* stripe, std::vector<std::string>* names);

// ---- matrices (manotests.cpp) ------------------------------------------------------------------
// Stores rows x cols of a row-major array (leading dimension ld) under name in the matrix kind;
// names: rows and columns from the lists, an empty list giving r1.. / c1... false on failure.
bool mstore(const char* name, int kind, u32 type, const double* src, int ld, int rows, int cols,
            const std::vector<std::string>* rownames = nullptr, const std::vector<std::string>* colnames = nullptr);
bool mfetch(const char* name, int kind, std::vector<double>* dst, int* rows, int* cols);
void mdrop(const char* name, int kind);
// The names of the dependent variables (from "_bn", or the dataset while fitting).
std::vector<std::string> ynames(const manova_struct& m);
// Cholesky factor of the symmetric q x q array in place (lower triangle, upper cleared),
// compensated sums; 506 when a pivot is too small. Inverse of a lower-triangular array.
int mcholesky(double* W, int ld, int q);
int mltriaginv(double* W, int ld, int q);

// What a test yields: hypothesis df (independent constraints), error df (error-term tests),
// usable eigenvalues, the rank of E + H, and the eigenvalues of E^-1 H largest first.
struct mtestdf {
    int nuh = 0, nue = 0, neig = 0, prank = 0;
    std::vector<double> eig;
};
// The test of "mH" against the residual E; H stored under name (kind). stats: eigenvalues too;
// showdrop: " Constraint # dropped" for dependent rows. 0 or a code.
int justdotest(const manova_struct& m, mtestdf* t, const char* name, int kind, bool stats, bool showdrop);
// The test of "mH" against the error SSCP of the rows "mH2"; ename, when given, receives it.
int jdo2(const manova_struct& m, mtestdf* t, const char* name, const char* ename, int kind);
// The four statistics (4 x 6) and s, m, n (3 x 1) of one test. 0, 950, 9327 or Break.
int compmstat(const char* statname, const char* auxname, int kind, const double* lambda, int neig, double nuh,
              double p, double nue);
// Posts N, df_m, df_r, k_eq and the tests of the model and of every term into e().
int manoextrabld(const manova_struct& m);
// The name of the term at list position pos from the "mvn" names.
std::string mtermname(const manova_struct& m, int pos, const std::vector<std::string>& vn);

// ---- tables (manotab.cpp) ----------------------------------------------------------------------
int manotab(const manova_struct& m);
int mprtot(int w);
// One block of rows: with stats the four statistics of the matrix name (kind), else the stub
// and df only.
int mline(const char* name, int kind, const std::string stub[4], int df, bool stats);
void mseperat(int w);
void bseperat(int w);
void tseperat();
// The stub of a set of terms (manovatest), lines of at most width - 1; the longest line.
int sethdr(const anotdf& set, const std::vector<std::string>& vn, int width, std::string lines[4]);
int manorptlv(const manova_struct& m, const std::vector<std::string>& vn);

// ---- transformations, test matrices, column listing (manoxcon.cpp) -------------------------------
// Checks the user matrix matname as a transformation of the dependent variables, stores it
// as storename and prints it. 0 or a code.
int ytransinternal(const manova_struct& m, const char* matname, const char* storename);
// Checks matname as a test matrix over the design columns, stores it and prints the constraints.
int xcontrastin(const manova_struct& m, const char* matname, const char* storename);
// The listing of design columns: print ("Order of columns" with a trailer line for more than one
// dependent variable when trailer is set) or r(tid#); the alternative listing r(tn#), r(tl#).
// ny 0 lists an anova model (one dependent variable, no trailer).
int mdoit(const anova_struct& m, int ncols, int ny, bool print, bool trailer, const std::vector<std::string>& vn);
int mdoalt(const anova_struct& m, int ncols, const std::vector<std::string>& vn);

}  // namespace dorir
