// Shared inside the expression machinery: the run-time description of the opcodes that the
// evaluator calls through the routine table, and small compiler helpers.
#pragma once
#include "engine/expr/expr.h"

namespace dorir {

// How the evaluator calls the routine of a function opcode.
struct opinfodf {
    u8 nnum;     // numeric arguments
    u8 nstr;     // string arguments
    u8 nmat;     // matrix-name arguments (passed after the strings)
    u8 rkind;    // 0 numeric result, 1 string result
    exprfcn fn;  // the routine; none yet gives "." or ""
};
// The table, indexed by opcode (0..OP_LAST).
const opinfodf* opinfo();

// Kind of the entry below places under the top of the compile-time type stack.
int ct_at_below(int below);

// Rows of the fixed-arity table.
int cl1_f_rows();

}  // namespace dorir
