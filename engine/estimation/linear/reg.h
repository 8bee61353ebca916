// Least-squares regression: the fit behind regress (cross products, inverse, coefficients,
// statistics, conventional or sandwich variance, e() and the saved state "regress") and the
// display of a regression's results from its saved state (reg.cpp, regdisplay.cpp).
#pragma once
#include <vector>

#include "engine/base/base.h"
#include "engine/expr/ddreal.h"
#include "engine/parse/parse.h"

namespace dorir {

struct robustdf;
struct accumdf;
struct s_pa;
struct ivmapdf;

// The regress option record.
struct regoptdf {
    int dof = -1;         // residual degrees of freedom of dof(#); -1 when absent
    u8 means = 0;         // print the table of means while the cross products are built
    u8 constant = 1;      // include a constant (0 after noconstant; 1 under hascons)
    u8 hascons = 0;       // the regressors already contain a constant
    u8 bmat = 0;          // coefficients from the inverse instead of the Cholesky solve
    u8 rssmat = 0;        // sums of squares from the matrices instead of a data pass
    u8 format = 1;        // the means table uses each variable's display format
    u8 mse1 = 0;          // mean squared error forced to 1
    u8 tsscons = 0;       // total sum of squares about the mean without a constant (implies rssmat)
    u8 checkorder = 1;    // the order condition of the instrumental-variables model
    char depname[274] = "";  // the dependent variable's posted name ("" from the list)
    cmdline line;            // the command line fitted: list, range, if and weight
};

// The fit: cross products and inverse (step 1), coefficients, statistics, variance and e()
// (step 2), or with a parenthesised list in the parsed list the instrumental-variables fit
// (reg12iv); 0, 2000 (no observations) or a return code.
int reg12(regoptdf* opts, robustdf* rob);
// Two-stage least squares for a list with one parenthesised instrument list: the list is
// sorted into the dependent variable, the endogenous and the exogenous regressors and the
// excluded instruments; one pass gives every cross product, the projected normal equations
// are solved, the residuals are those of the regressors themselves. 0, 2000 or a return code
// (a failed allocation passes through to the dispatcher, which reports 909).
int reg12iv(regoptdf* opts, robustdf* rob);

// Pieces shared by the two fits.
// The exact cross products of the parsed list over the sample (about the means when centred);
// e() is cleared once the sample is known. 0, 2000 (no observations), 1400 or a return code.
int regaccum(const regoptdf* o, const robustdf* rob, int centred, accumdf* acc);
// A matrix of the saved state (type MAT_FULL or MAT_SYMMETRIC); false when the store fails.
bool storeestmat(const char* name, u32 type, const double* src, int ld, int rows, int cols);
// Fills the names and flags of st and saves it as "regress" of length k with the stripe
// "colnames" from positions 1..end-1 of the parsed list (and "_cons"). 0 or a return code.
int savespa(const regoptdf* o, s_pa* st, int k, int end);
// The end of a fit once st holds the statistics: the adjusted R-squared, the variance (the
// sandwich when rob asks for it, with the scores through map when given, whose matrix "z'z" is
// dropped afterwards; or the score() variable), "_b" (from bdd), the robust Wald F, the record
// "regress" and the postings of e() (map: the instrumental-variables fit, no likelihood).
// V is the unscaled inverse, k x k. 0 or a return code.
int regfinish(const cmdline& line, s_pa* st, robustdf* rob, const ddreal* bdd, std::vector<double> V, int k, int cons,
              const ivmapdf* map);

// Prints the last regression from its saved state: the analysis-of-variance header (or the
// compact header of a robust fit) and the coefficient table, with beta standardised
// coefficients, eformlabel exponentiated coefficients under that label (null: none), and plus
// a table left open. 0, 1 (Break), 301 or another code.
int reg3(int beta, int header, const char* eformlabel, int plus);

}  // namespace dorir
