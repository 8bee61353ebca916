// The hooks of the estimation floor (engine/estimation): what it asks of the floors above, with
// the programs that need each filled (engine/base/seams.h): it declares none. install_estimation()
// fills the hooks and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// Fills, once however often it is called:
//   engine/estimation/linear/anoafter.cpp: anova_coef_hook of the matrix floor
void install_estimation();

}  // namespace dorir
