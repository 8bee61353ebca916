// Services of the expression subsystem used by the rest of the engine: compiled expressions
// and their evaluation (expr.h), number formatting (numfmt.h) and the decimal-point setting.
#pragma once
#include "engine/base/base.h"
#include "engine/expr/expr.h"
#include "engine/data/numfmt.h"

namespace dorir {


}  // namespace dorir
