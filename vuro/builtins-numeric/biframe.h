// What the numeric built-ins share: their arguments on the Vuro stack (the first one deepest,
// the last on top), the argument checks in the order a built-in lists them, the dimension
// rule, the Break poll, the closing that puts the result in the first argument's slot, and
// the installation of handlers by the built-in's name. Every check sets m_xrc and answers
// false on failure; a failing built-in returns with its arguments on the stack and its name
// in m_xeqerrid, so that the machine reports the code under that name.
#pragma once
#include <initializer_list>

#include "engine/base/base.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/voview.h"

namespace dorir {

// Argument k (0 the first) of a built-in called with n arguments.
inline mmatdf* bi_arg(int n, int k) { return m_stak[k - n + 1]; }

// The tests a built-in makes of an argument, each with its run-time code.
enum bitest : u8 {
    B_MAT,      // a matrix, not a function (3102)
    B_ARRAY,    // not a dataset view (3103)
    B_SCALAR,   // 1 x 1 (3204)
    B_VECTOR,   // one row or one column; 0 x 0 is none (3201)
    B_ROWVEC,   // one row (3202)
    B_COLVEC,   // one column (3203)
    B_SQUARE,   // rows equal to columns (3205)
    B_REAL,     // real elements (3253)
    B_STRING,   // string elements (3254)
    B_COMPLEX,  // complex elements (3252)
    B_NUMERIC,  // real or complex (3251)
    B_REALSTR,  // real or string (3255)
    B_NUMSTR,   // real, complex or string (3256)
    B_POINTER,  // pointer elements (3257)
};

// Makes the tests in the order given; false, with m_xrc set by the first that fails.
bool bi_check(const mmatdf* m, std::initializer_list<bitest> tests);

// Fails the built-in with code; always false (so that checks can return it).
inline bool bi_fail(int code) {
    m_xrc = code;
    return false;
}

// The value of a real 1 x 1 (array or view).
inline double bi_scalar(const mmatdf* m) { return m_realel(m, 0); }

// The dimension rule: a missing d, d below 0 or above 2147483647 sets m_xrc to 3300 and gives
// 0; otherwise d truncated toward zero (2.9 gives 2). Callers convert every dimension first and
// test m_xrc once.
int getidx0(double d);

// One Break poll (the event pump at the poll rate); true, with m_xrc 1, when Break is pending.
bool bi_break();

// Closes a built-in of n arguments: every argument is released and result, which may be one
// of them, takes the first argument's slot (pushed when n is 0); the name is cleared. False
// after a full stack (3998), the result then freed.
bool bi_close(int n, mmatdf* result);
// Closes with the void value (a real 0 x 0) in place of the n arguments.
void bi_closevoid(int n);
// Closes with a new real 1 x 1 holding value.
void bi_closedbl(int n, double value);
// Closes with a new string 1 x 1 holding the n bytes of text.
void bi_closestr(int n, const char* text, long length);

// The error command's display of the standard message of a return code (it rounds rc and
// gives the code, 0 for none); filled by the kernel while the program is loaded.
extern int (*bi_exterror)(double rc);

// Installs h in the handler slot of every built-in record named name.
void bi_install(const char* name, bihandler h);

// An element-wise loop over a result of rows x cols: Break is polled once per row.
template <class F>
bool bi_rows(int rows, F&& row) {
    for (int i = 0; i < rows; i++) {
        if (bi_break()) return false;
        row(i);
    }
    return true;
}

}  // namespace dorir
