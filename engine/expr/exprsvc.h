// Services of the expression subsystem used by the rest of the engine: compiled expressions
// and their evaluation (expr.h) and number formatting (numfmt.h). The floors below reach them
// through engine/data/exprhooks.h.
#pragma once
#include "engine/base/base.h"
#include "engine/expr/expr.h"
#include "engine/data/numfmt.h"

namespace dorir {


}  // namespace dorir
