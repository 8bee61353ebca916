// Uniform random numbers and the state of the engine's one generator (uniform, runiform,
// uniformseed, rseed: Vuro and the command language draw from the same stream), and the
// built-ins that end a run or report an error: exit, _error and error.
#include <string>

#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/expr/rng.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"

namespace dorir {

int (*bi_exterror)(double rc) = nullptr;

namespace {

// uniform(r, c) and runiform(r, c): r x c uniforms on [0, 1), drawn in row order.
void biuniform(int, int) {
    m_xeqerrid = "uniform()";
    if (bi_break()) return;
    const mmatdf* r = bi_arg(2, 0);
    const mmatdf* c = bi_arg(2, 1);
    if (!bi_check(r, {B_MAT, B_ARRAY, B_SCALAR, B_REAL}) || !bi_check(c, {B_MAT, B_ARRAY, B_SCALAR, B_REAL})) return;
    const int rows = getidx0(bi_scalar(r)), cols = getidx0(bi_scalar(c));
    if (m_xrc) return;
    mmatdf* u = m_mkmat(m_tname, MT_REAL, rows, cols);
    if (!u) return;
    double* d = m_dbl(u);
    const i64 n = m_nel(u);
    for (i64 k = 0; k < n; k++) d[k] = urnuni();
    bi_close(2, u);
}

// uniformseed() and rseed() give the state string; with an argument they set the state from
// a number (the nearest integer) or restore it from a state string.
void biuniformseed(int nargs, int) {
    m_xeqerrid = "uniformseed()";
    if (bi_break()) return;
    if (nargs == 0) {
        char buf[38];
        const std::string state = geturnseed(buf);
        return bi_closestr(0, state.data(), static_cast<long>(state.size()));
    }
    const mmatdf* s = *m_stak;
    if (!bi_check(s, {B_MAT, B_ARRAY, B_SCALAR, B_REALSTR})) return;
    if (s->eltype == MT_REAL) {
        seturnseed_i4(int4ofdouble(bi_scalar(s)));
    } else {
        const char* block = m_str(s)[0];
        if (seturnseed(block ? sel_bytes(block) : "")) return static_cast<void>(bi_fail(3300));
    }
    bi_closevoid(1);
}

// exit() and exit(rc): the run ends, with return code rc (0 without one).
void biexit(int nargs, int) {
    if (nargs == 0) {
        m_xrc = MX_EXIT;
        return;
    }
    m_xeqerrid = "exit()";
    const mmatdf* a = *m_stak;
    if (!bi_check(a, {B_MAT, B_REAL, B_SCALAR})) return;
    const double v = bi_scalar(a);
    if (!(v >= 0 && v <= 2147483647.0)) return static_cast<void>(bi_fail(3300));
    const int rc = static_cast<int>(v);
    m_xeqerrid = nullptr;
    m_xrc = rc == 0 ? MX_EXIT : -rc;
}

// error(rc): the standard message of return code rc, as the error command shows it; rc is the
// value, and the run goes on.
void bierror(int, int) {
    m_xeqerrid = "error()";
    const mmatdf* a = *m_stak;
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return;
    const double v = bi_scalar(a);
    const int rc = bi_exterror ? bi_exterror(v) : int4ofdouble(v);
    bi_closedbl(1, rc);
}

// The valid code of a real 1 x 1 (1 to 2147483647, truncated), or 0 with 3300.
int errcode(const mmatdf* a) {
    const double v = bi_scalar(a);
    if (!(v >= 1 && v <= 2147483647.0)) return bi_fail(3300);
    return static_cast<int>(v);
}

// The text of a string 1 x 1, which may hold at most 100 bytes (3300).
bool errtext(const mmatdf* a, std::string* text) {
    const char* block = m_str(a)[0];
    const i64 n = block ? sel_length(block) : 0;
    if (n > 100) return bi_fail(3300);
    *text = block ? sel_bytes(block) : "";
    return true;
}

// _error(rc), _error(text), _error(rc, text): an error raised in the name of the calling
// function, with the standard message of rc or with text (code 3498 without rc).
void bi_error(int nargs, int) {
    m_xeqerrid = "_error()";
    const mmatdf* a = bi_arg(nargs, 0);
    std::string text;
    if (nargs == 1) {
        if (!bi_check(a, {B_MAT, B_ARRAY, B_REALSTR, B_SCALAR})) return;
        if (a->eltype == MT_REAL) {
            const int rc = errcode(a);
            if (rc == 0) return;
            m_xeqerrid = nullptr;
            m_xrc = rc;
            return;
        }
        if (!errtext(a, &text)) return;
        m_xeqerrid = nullptr;
        return m_custom_xeqerr(3498, text.c_str());
    }
    const mmatdf* msg = bi_arg(nargs, 1);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL, B_SCALAR}) || !bi_check(msg, {B_MAT, B_ARRAY, B_STRING, B_SCALAR})) return;
    const int rc = errcode(a);
    if (rc == 0 || !errtext(msg, &text)) return;
    m_xeqerrid = nullptr;
    m_custom_xeqerr(rc, text.c_str());
}

}  // namespace

static const resetter reset_here({});

void install_birand() {
    bi_install("uniform", biuniform);
    bi_install("uniformseed", biuniformseed);
    bi_install("exit", biexit);
    bi_install("error", bierror);
    bi_install("_error", bi_error);
}

}  // namespace dorir
