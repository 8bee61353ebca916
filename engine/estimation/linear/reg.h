// Least-squares regression: the fit behind regress (cross products, inverse, coefficients,
// statistics, conventional or sandwich variance, e() and the saved state "regress") and the
// display of a regression's results from its saved state (reg.cpp, regdisplay.cpp).
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct robustdf;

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
};

// The fit: cross products and inverse (step 1), coefficients, statistics, variance and e()
// (step 2); 0, 2000 (no observations) or a return code.
int reg12(regoptdf* opts, robustdf* rob);
// Prints the last regression from its saved state: the analysis-of-variance header (or the
// compact header of a robust fit) and the coefficient table, with beta standardised
// coefficients, eformlabel exponentiated coefficients under that label (null: none), and plus
// a table left open. 0, 1 (Break), 301 or another code.
int reg3(int beta, int header, const char* eformlabel, int plus);

}  // namespace dorir
