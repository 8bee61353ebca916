// Shared inside the expression machinery: the routines of the CALL opcodes, a program's stack
// effect, small compiler helpers and the value rules of the operators.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/mathfn.h"
#include "engine/base/version.h"

namespace dorir {

// The routine installed for a CALL opcode; null when none is (or op takes none).
exprfcn oproutine(int op);

// What the program leaves on the evaluator's stacks by the list's pops and pushes: false when
// an opcode is unassigned, an operand is cut off or a stack would run short.
bool pgmstack(const exppgmdf* pgm, opstackdf* left);

// Kind of the entry below places under the top of the compile-time type stack.
int ct_at_below(int below);

// Copies the observation range and frame of the current command into the program.
void xeq_setrange(exppgmdf* pgm);

// Rows of the fixed-arity table.
int cl1_f_rows();

// One row of the function tables as the help of the functions lists it: the name and its
// fewest and most arguments (255: any number). Old-version rows carry the highest version
// (times 100) that knows them, the others 0; matrix functions are marked.
struct fcnrowdf {
    const char* name;  // function name
    int minargs;       // fewest arguments
    int maxargs;       // most arguments
    int maxver;        // highest version that knows the row (old-version table), else 0
    bool matrix;       // a matrix function (matrix context only)
};
// Every row of the fixed-arity, old-version, variable-arity, scalar-of-a-matrix and matrix
// tables, in table order.
std::vector<fcnrowdf> expr_fcnrows();

// ---- the value rules of the operators and one-number functions ----------------------------
// Shared by the evaluator and the block evaluator, so that both give the same results.

// The system missing value "." (2^1023, the value of misval) as a constant, so that loops over
// values need not read the global.
constexpr double MISSING = 0x1p1023;

inline bool xmiss(double x) { return x >= MISSING; }

// The final value of an evaluation: what is not finite is ".".
inline double finite_or_missing(double x) { return std::isfinite(x) ? x : MISSING; }

// An operand of a comparison: infinities and NaN are "."; under the old convention (modern
// false) every missing value is ".".
inline double cmpval(double x, bool modern) {
    if (!std::isfinite(x)) return MISSING;
    if (!modern && x >= MISSING) return MISSING;
    return x;
}
inline double cmpval(double x) { return cmpval(x, mvmodern != 0); }

inline double x_or(double a, double b) { return (a != 0 || b != 0) ? 1 : 0; }
inline double x_and(double a, double b) { return (a != 0 && b != 0) ? 1 : 0; }
inline double x_eq(double a, double b) { return cmpval(a) == cmpval(b) ? 1 : 0; }
inline double x_ne(double a, double b) { return cmpval(a) != cmpval(b) ? 1 : 0; }
inline double x_ge(double a, double b) { return cmpval(a) >= cmpval(b) ? 1 : 0; }
inline double x_le(double a, double b) { return cmpval(a) <= cmpval(b) ? 1 : 0; }
inline double x_lt(double a, double b) { return cmpval(a) < cmpval(b) ? 1 : 0; }
inline double x_gt(double a, double b) { return cmpval(a) > cmpval(b) ? 1 : 0; }
// Written without short-circuits so that loops over them compile to vector code.
inline double x_add(double a, double b) { return (xmiss(a) | xmiss(b)) ? MISSING : a + b; }
inline double x_sub(double a, double b) { return (xmiss(a) | xmiss(b)) ? MISSING : a - b; }
inline double x_mul(double a, double b) { return (xmiss(a) | xmiss(b)) ? MISSING : a * b; }
inline double x_div(double a, double b) { return (xmiss(a) | xmiss(b) | (b == 0)) ? MISSING : a / b; }
inline double x_pow(double a, double b) { return (xmiss(a) || xmiss(b)) ? MISSING : stpow(a, b); }
inline double x_not(double x) { return x == 0 ? 1 : 0; }
inline double x_neg(double x) { return xmiss(x) ? MISSING : -x; }
inline double x_abs(double x) { return xmiss(x) ? MISSING : std::fabs(x); }
inline double x_sign(double x) { return xmiss(x) ? MISSING : (x > 0 ? 1 : (x < 0 ? -1 : 0)); }
inline double x_int(double x) { return xmiss(x) ? x : stint(x); }
inline double x_floor(double x) { return xmiss(x) ? x : std::floor(x); }
inline double x_ceil(double x) { return xmiss(x) ? x : -std::floor(-x); }
// One-number routines called only for non-missing arguments.
inline double x_screened(double x, double (*f)(double)) { return xmiss(x) ? MISSING : f(x); }
inline double x_log10(double x) {
    if (xmiss(x)) return MISSING;
    x = stlog(x);
    return xmiss(x) ? x : x / std::log(10.0);
}

// How many compile and bracket hooks other families registered (expr_register_compile and
// expr_register_bracket of expr.h): each hook counts once, however often the engine started.
size_t expr_compilehook_count();
size_t expr_brackethook_count();

}  // namespace dorir
