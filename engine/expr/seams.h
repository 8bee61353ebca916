// The hooks of the expression floor (engine/expr): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h): it declares none. install_expr() fills the
// hooks and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// Fills, once however often it is called:
//   engine/expr/exprsvc.cpp: exprhooks of the data floor
void install_expr();

}  // namespace dorir
