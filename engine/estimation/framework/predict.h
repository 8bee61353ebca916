// The statistics of _predict: one value per observation from the last built-in estimation into
// a variable, after least squares (the linear prediction, its standard error, the residual and
// the regression diagnostics), after the maximum-likelihood classes (the index, its standard
// error, probabilities and, after multi-equation fits, the standard error of the difference of
// two equations), after anova and manova. The coefficient vector "_b", the variance "VCE", the
// names "colnames" and, for least squares, the regression state "regress" are read back. The
// handler, commands/estimation/framework/predictcmd.cpp, reads the options into a preddf and
// labels the variable.
#pragma once
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/parse/tsops.h"

namespace dorir {

struct mstripedf;
struct s_pa;

enum : int { P_XB = 0, P_RES = 1, P_STDP = 2, P_STDR = 3, P_HAT = 4, P_RSTD = 5, P_COOK = 6, P_PROB = 7, P_RSTU = 8, P_STDF = 9, P_STDDP = 10 };

// One perfect-prediction rule as predict applies it.
struct ruledf {
    double value;  // the rule's value
    int var;       // its variable
    u8 kind;       // 1, 2 or 3
    u8 outcome;    // 1 success, 0 failure
};

// The work record of one run.
struct preddf {
    cmdline line;          // the new variable and the observation range
    int stat = P_XB;       // statistic of the calculation
    int requested = P_XB;  // statistic as the options chose it (for the label)
    int nidx = 0;          // coefficients in the index
    int depvar = 0;        // dependent variable when a residual is needed
    bool deprcp = false;   // the dependent variable goes through deprecipe
    rcpdf deprecipe{};     // its time-series recipe
    int offvar = 0;        // offset variable; 0 none
    int consvar = 0;       // variable replacing the constant 1; 0 none
    long nmiss = 0;        // missing values generated
    bool studentize = false;  // residual degrees of freedom above 1
    int ncols = 0;         // columns per equation
    int neq = 1;           // equations
    int eq1 = -1, eq2 = -1;  // chosen equations (32767 the base outcome)
    std::vector<double> V, x, b;  // variance (nidx x nidx), covariates, coefficients
    std::vector<ruledf> rules;
    double offset = 0, y = 0;
    double s2 = 1, s = 1, kr = 0, dfr1 = 0, s2adj = 0;
    bool needxb = false, needres = false, needvar = false, missing = false;
    bool asif = false, userules = false, logoff = false, given = false;
    int cls = 0;
    std::vector<int> map;           // per column: -1 zero, 0 the constant, else a variable
    std::vector<rcpdf> maprcp;      // per column: its recipe (used when maphas)
    std::vector<u8> maphas;
};


// The rules of the perfect-prediction reduction ("rules" among the saved states) into
// w->rules, a note for each rule whose variable is gone. 0 or a code (9777 for a rule on a
// variable with operators).
int ldrules(preddf* w);
// Computes statistic w.stat into variable var over w.line's range (missing outside it), by the
// estimation class w.cls: st the regression state (null but after least squares), names and
// ncolnames the coefficients' names. 0 or a code.
int predrun(preddf& w, int var, const s_pa* st, const mstripedf* names, int ncolnames);

}  // namespace dorir
