// Services of the expression subsystem used by the rest of the engine: compiled expressions
// and their evaluation (expr.h), number formatting (numfmt.h) and the decimal-point setting.
#pragma once
#include "engine/base/base.h"
#include "engine/expr/expr.h"
#include "engine/expr/numfmt.h"

namespace dorir {

extern u8 dorir_dpc;  // 1 when the comma is the decimal point

}  // namespace dorir
