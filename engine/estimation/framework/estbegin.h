// The opening the estimation commands share: the previous r() results cleared, the estimation
// sample's variable declared, the command line parsed by the command's own syntax and its
// variables checked numeric, and the rule of the by prefix for a line without variables.
#pragma once
#include "engine/base/loopstate.h"
#include "engine/parse/parse.h"

namespace dorir {

// The steps of the opening after the estimation sample is declared, each taken unless the
// command leaves it out.
struct eststeps {
    bool wrkvar = true;   // an earlier working variable's failure is forgotten (addwrkvar(0, 0))
    bool numeric = true;  // the variables of a list given must be numeric
    bool byfit = true;    // under by a line without variables (a replay) is refused, and the
                          // options are read afresh in each group
};

// In this order: r() cleared (killus), the sample declared (dclestcmd), the working variable's
// failure forgotten, the line parsed by spec into *line, its variables checked, the by rule.
// *fit, where given, tells once the line is parsed whether it names variables to fit (else the
// command replays its last results). 0, or the code of the step that failed.
int estbegin(const parsespec& spec, cmdline* line, bool* fit = nullptr, eststeps steps = {});

}  // namespace dorir
