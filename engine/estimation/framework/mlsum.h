// The sums a likelihood-evaluator program asks for over the estimation sample of the ML_ model
// (the handlers, commands/estimation/framework/mlsumcmds.cpp, read the names, options and the
// model's design rows into an mlcalldf): mlsum (the log likelihood Σ w·f), mlvecsum (one
// equation's gradient row Σ w·f·x'), mlmatsum (a Hessian block Σ w·f·x₁x₂') and the by-group
// blocks of _mlmatbysum and mlmatbysum (Σ over groups of (Σ w·a)(Σ b·x₁)(Σ c·x₂)'). Every total
// adds its terms with Neumaier's compensated summation (Neumaier 1974, "Rundungsfehleranalyse
// einiger Verfahren zur Summation endlicher Summen", ZAMM 54): the rounding error of each
// addition, found exactly by the two-sum step, is summed apart and added at the end, so a total
// is within about 2u of the sum of the rounded terms unless the terms cancel by a factor near
// 1/(n u). The tests pin the exact cases (1e16 + 100 ones, 2^53 + 64 ones) and agreement with
// exact sums.
#pragma once
#include <string>

#include "engine/base/loopstate.h"

namespace dorir {

// One call of a sum command: its names, equations and the model it read.
struct mlcalldf {
    std::string sname;  // the scalar: the sum (mlsum) or missing for an incomplete sum
    std::string mname;  // the matrix result
    int e1 = 1;         // row equation
    int e2 = 1;         // column equation
    int samp = 0;       // sample marker
    int wvar = 0;       // weight variable; 0 none
    int k1 = 0;         // entries of the first design row in model (from 0)
    int k2 = 0;         // entries of the second (from k1); 0 for one equation
    cmdline line;       // the command line as parsed
    cmdline model;      // the design rows readmodel made the command's list
};

// The variables of a by-group sum.
struct byvarsdf {
    int by = 0;  // the grouping variable
    int a = 0;   // Σ w·a per group (missing a counts as 0)
    int b = 0;   // Σ b·x₁ per group
    int c = 0;   // Σ c·x₂ per group (different equations)
};

// mlsum: Σ w·f of the =exp clause over the sample (with useif, over those satisfying the if
// condition) into the scalar c.sname, missing when a term or weight is missing or the sum is
// not finite. 0 or a code.
int mlsum_run(mlcalldf& c, bool useif);
// mlvecsum: the row Σ w·f·x' of equation c.e1 into the matrix c.mname. 0 or a code; the scalar
// c.sname is set to missing when an observation lacks a value.
int mlvecsum_run(mlcalldf& c);
// mlmatsum: the block Σ w·f·x₁x₂' (symmetric for one equation) into the matrix c.mname; as
// mlvecsum_run for missing values.
int mlmatsum_run(mlcalldf& c);
// The by-group sums: walks the observations in their order, a group being a run of equal by()
// values, and stores Σ_groups B·s₁s₂' (the lower triangle of B·s₁s₁' for one equation).
int bysum(mlcalldf* c, const byvarsdf& v);

}  // namespace dorir
