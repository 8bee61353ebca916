// Element-wise mathematical functions of real and complex matrices: ln (and log), exp, sqrt,
// sin, cos, tan and lngamma with their complex forms (vuro/ops/cxscalar.h), the real-only
// atanr, acosr, asinr, lnfactorial and factorial, and arg, the angle of complex numbers. The
// real functions are the expression language's own routines (engine/expr/mathfn.h,
// engine/dist/dist.h) with its screening of missing arguments, so that each gives the same
// double as the expression function of its name; a real argument always gives a real result
// (the logarithm of a negative number is missing, never complex). An expression result is
// transformed in place: sqrt(X:*1) makes no second matrix.
#include <cmath>

#include "engine/base/reset.h"
#include "engine/dist/dist.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/ops/cxscalar.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

using cxfn = void (*)(double*, double*, double, double);

// f over every element of the real or complex matrix on top; g the complex form, or null for
// a function of reals only (a complex argument then gives 3253).
template <double (*F)(double)>
void doeop(const char* id, cxfn g) {
    m_xeqerrid = id;
    mmatdf* x = *m_stak;
    if (!bi_check(x, {B_MAT, B_NUMERIC})) return;
    if (bi_break()) return;
    if (x->eltype == MT_COMPLEX && !g) {
        m_xrc = 3253;
        return;
    }
    mmatdf* r = consumable(x) ? x : m_mkmat(m_tname, x->eltype, x->rows, x->cols);
    if (!r) return;
    const i64 n = m_nel(x);
    double* d = m_dbl(r);
    if (x->eltype == MT_COMPLEX) {
        const double* re = m_dbl(x);
        const double* im = m_imag(x);
        double* di = m_imag(r);
        for (i64 k = 0; k < n; k++) g(&d[k], &di[k], re[k], im[k]);
    } else if (x->view == VW_ARRAY) {
        const double* s = m_dbl(x);
        for (i64 k = 0; k < n; k++) d[k] = finite_or_missing(F(s[k]));
    } else {
        for (i64 k = 0; k < n; k++) d[k] = finite_or_missing(F(v_el1(x, k)));
    }
    op_unary(r);
    m_xeqerrid = nullptr;
}

// The routines with the expression language's screening of missing arguments.
template <double (*F)(double)>
double screened(double x) {
    return x_screened(x, F);
}
double lgma(double x) { return x >= misval ? misval : stlgma(x); }
double lfctrl(double x) { return x >= misval ? misval : stlfctrl(x); }

void bilog(int, int) { doeop<screened<stlog>>("ln()", cxln); }
void biexp(int, int) { doeop<screened<stexp>>("exp()", cxexp); }
void bisqrt(int, int) { doeop<screened<stsqrt>>("sqrt()", cxsqrt); }
void bisin(int, int) { doeop<screened<stsin>>("sin()", cxsin); }
void bicos(int, int) { doeop<screened<stcos>>("cos()", cxcos); }
void bitan(int, int) { doeop<screened<sttan>>("tan()", cxtan); }
void bilgma(int, int) { doeop<lgma>("lngamma()", cxlgma); }
void biatan(int, int) { doeop<screened<starctan>>("atanr()", nullptr); }
void biacos(int, int) { doeop<screened<stacos>>("acosr()", nullptr); }
void biasin(int, int) { doeop<screened<stasin>>("asinr()", nullptr); }
void bilfctrl(int, int) { doeop<lfctrl>("lnfactorial()", nullptr); }
void bifctrl(int, int) { doeop<stfctrl>("factorial()", nullptr); }

// arg(Z): the angle of each complex element, from -pi to pi; missing when a part is.
void biarg(int, int) {
    m_xeqerrid = "arg()";
    mmatdf* z = *m_stak;
    if (!bi_check(z, {B_MAT, B_ARRAY, B_COMPLEX})) return;
    if (bi_break()) return;
    mmatdf* r = m_mkmat(m_tname, MT_REAL, z->rows, z->cols);
    if (!r) return;
    const i64 n = m_nel(z);
    const double* re = m_dbl(z);
    const double* im = m_imag(z);
    for (i64 k = 0; k < n; k++) m_dbl(r)[k] = re[k] >= misval || im[k] >= misval ? misval : starctan2(im[k], re[k]);
    bi_close(1, r);
}

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bimath() {
    bi_install("ln", bilog);  // log shares the slot
    bi_install("exp", biexp);
    bi_install("sqrt", bisqrt);
    bi_install("sin", bisin);
    bi_install("cos", bicos);
    bi_install("tan", bitan);
    bi_install("lngamma", bilgma);
    bi_install("atanr", biatan);
    bi_install("acosr", biacos);
    bi_install("asinr", biasin);
    bi_install("lnfactorial", bilfctrl);
    bi_install("factorial", bifctrl);
    bi_install("arg", biarg);
}

}  // namespace dorir
