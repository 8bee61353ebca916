// Services of the expression subsystem used by the rest of the engine: compiled expressions
// and their evaluation (expr.h), number formatting (numfmt.h), the decimal-point setting and
// the =exp clause of the error command.
#pragma once
#include "engine/base.h"
#include "engine/expr/expr.h"
#include "engine/expr/numfmt.h"

namespace dorir {

extern u8 dorir_dpc;  // 1 when the comma is the decimal point

// Parses the rest of the command line as "= exp" (no varlist, if or in) and evaluates it at
// the first observation; 0 with the value stored, or a return code after its message.
int parse_error_exp(double* value);

}  // namespace dorir
