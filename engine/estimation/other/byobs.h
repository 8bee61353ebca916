// The run of a _byobs group: its update and score subcommands, parsed and compiled by the
// handler (commands/estimation/other/byobscmd.cpp), executed observation by observation, so
// that a subcommand sees for the current observation what the earlier ones have just stored and
// for earlier observations what the whole group stored.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/base.h"
#include "engine/expr/expr.h"
#include "engine/parse/tsops.h"

namespace dorir {

// One subcommand.
struct byobsentrydf {
    int kind = 0;                      // 1 update, 2 score
    int var = 0;                       // the target variable
    double missval = 0;                // stored for a missing result (score: also used for a missing value)
    std::unique_ptr<exppgmdf> exp;     // update: the expression
    std::unique_ptr<exppgmdf> cond;    // the subcommand's if condition, null without one
    std::vector<double> b;             // score: the coefficients of the equation's columns
    std::vector<int> vars;             // score: the variable of each column, 0 for "_cons"
    std::vector<rcpdf> rcp;            // score: the recipe of each column (empty without operators)
    std::vector<u8> hasrcp;            // score: the column carries operators
    std::vector<double> missvec;       // score: the missvec() values, one per scored column
    bool hasmissvec = false;
};

// Runs the group over the observations nobs1..nobs2 that satisfy gcond (null: all), in
// order, each subcommand whose own condition holds storing into its variable; the sort order
// is cut at the first sort key the group stores into. 0 or a code.
int byobs_run(std::vector<byobsentrydf>& list, exppgmdf* gcond);

}  // namespace dorir
