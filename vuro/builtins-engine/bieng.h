// What the engine and string built-ins share beyond the numeric frame (biframe.h): the services
// of the kernel they reach through hooks, the reading of string elements, the element-wise
// shape of several arguments, the making of results, the variable lookups by name, and the
// one-variable and text arguments of the dataset built-ins.
#pragma once
#include <string>
#include <string_view>

#include "engine/base/base.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/ops/opstr.h"

namespace dorir {

struct rcpdf;

// What the built-ins ask of the kernel, which sits above them: filled while the program is
// loaded (engine/kernel/bihooks.cpp).
struct bikernelhooksdf {
    int (*selreq)();  // dispatches the word in cmd with the rest of the line in the tokenizer
    // c() value: 1 and *number, 2 and *text, 0 for an unknown name.
    int (*cfcn)(const char* name, const char** text, double* number);
    void (*timer_on)(int t);
    void (*timer_off)(int t);
    void (*timer_clear)(int t);  // -1 clears all
    void (*timer_report)(int t, double* seconds, double* starts);
};
extern bikernelhooksdf bikernelhooks;

// ---- string elements ---------------------------------------------------------------------------
// The bytes of string element k (an array's stored bytes, NUL bytes included; a view's cell
// read into the buffer up to its NUL).
struct bitext {
    char buf[VW_SBUF];
    std::string_view get(const mmatdf* m, i64 k) {
        const char* p;
        i64 n;
        op_eltext(m, k, buf, &p, &n);
        return {p, static_cast<size_t>(n)};
    }
    // The same, as text: up to the first NUL byte.
    std::string_view text(const mmatdf* m, i64 k) {
        std::string_view s = get(m, k);
        const size_t z = s.find('\0');
        return z == std::string_view::npos ? s : s.substr(0, z);
    }
};

// Element k of a string array set to the bytes of s; 0, or 1 with m_xrc 3900.
inline int bi_setstr(mmatdf* m, i64 k, std::string_view s) {
    return selreplace(m_str(m), k, s.data(), static_cast<i64>(s.size()));
}

// The shape of an element-wise result: the largest rows and columns of the arguments, each of
// which must be c-conformable with it; false with m_xrc 3200 otherwise.
bool bi_conform(std::initializer_list<const mmatdf*> args, int* rows, int* cols);

// A new temporary of that type and shape (null after 3900 with its message).
inline mmatdf* bi_mk(int eltype, int rows, int cols) { return m_mkmat(m_tname, eltype, rows, cols); }
// Closes with a new string 1 x 1 holding s.
inline void bi_closesv(int n, std::string_view s) { bi_closestr(n, s.data(), static_cast<long>(s.size())); }

// Truncation toward zero to an int: below -2147483648 gives -2147483647, above 2147483647
// (missing values included) gives 2147483647.
int nintval(double x);

// A real switch (1 x 1, array or view): on when not 0, a missing value counting as on. False
// with 3102, 3253 or 3204 in that order.
bool bi_switch(const mmatdf* m, bool* on);

// ---- variables -------------------------------------------------------------------------------
// The number of the variable named name: exact match, or with abbreviate an unambiguous
// abbreviation when the varabbrev setting is on. Negative when it does not resolve; then, when
// required, the engine's message has been shown and m_xrc is 3500.
int stu_varindex(const char* name, int abbreviate, int required);
// Splits an operator-prefixed name at its last period, finds the variable and normalises the
// prefix into *recipe; non-zero on failure, and then, when required, m_xrc is 3598 after the
// engine's message.
int stu_tsvarindex(rcpdf* recipe, int* var, const char* name, int required);

// The one-variable argument of the attribute built-ins: a real 1 x 1 rounded to a variable
// number 1..nvar (else 3300), or a string 1 x 1 naming one exactly (3500). Checks 3102, 3103,
// 3204, 3255 first. 0 after a failure with m_xrc set.
int bi_onevar(const mmatdf* m);
// The text argument (3102, 3103, 3254, 3204 in that order); false after a failure.
bool bi_textarg(const mmatdf* m);

}  // namespace dorir
