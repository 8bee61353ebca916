// The version built-ins (korviversion, korvisetversion, callersversion), facts about the
// running function and the platform (args, byteorder, isfleeting), swap, and the limits of the
// double type as the engine uses them (smallestdouble, maxdouble, mindouble).
#include "engine/base/reset.h"
#include "engine/base/version.h"
#include "engine/data/vartype.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"

namespace dorir {

namespace {

void bikorviversion(int, int) {
    m_xeqerrid = "korviversion()";
    bi_closedbl(0, DORIR_VERNUM);
}

// korvisetversion() reads the version in force; korvisetversion(v) sets it (100 to 1010 after
// rounding), and with it the missing-value convention.
void bikorvisetversion(int nargs, int) {
    m_xeqerrid = "korvisetversion()";
    if (nargs == 0) return bi_closedbl(0, vernum);
    const mmatdf* v = *m_stak;
    if (!bi_check(v, {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return;
    const int to = int4ofdouble(bi_scalar(v));
    if (to < 100 || to > DORIR_VERNUM) return static_cast<void>(bi_fail(3300));
    vernum = to;
    mvmodern = to > 799;
    bi_closevoid(1);
}

void bicallersversion(int, int) {
    m_xeqerrid = "callersversion()";
    bi_closedbl(0, m_rt.callerversion / 100.0);
}

// 2: least significant byte first.
void bibyteorder(int, int) {
    m_xeqerrid = "byteorder()";
    bi_closedbl(0, 2);
}

void biargs(int, int) {
    m_xeqerrid = "args()";
    bi_closedbl(0, m_rt.nargs);
}

// isfleeting(x): 1 for an array held by at most one holder besides the stack slot.
void biisfleeting(int, int) {
    m_xeqerrid = "isfleeting()";
    const mmatdf* x = *m_stak;
    bi_closedbl(1, vo_ismat(x) && x->view == VW_ARRAY && x->refcnt <= 2);
}

// swap(a, b): the two objects exchange their contents, each keeping its name and identity.
void biswap(int, int) {
    m_xeqerrid = "swap()";
    mmatdf* a = bi_arg(2, 0);
    mmatdf* b = bi_arg(2, 1);
    if (!bi_check(a, {B_MAT}) || !bi_check(b, {B_MAT})) return;
    m_swapmat(a, b);
    bi_closevoid(2);
}

void bismallestdouble(int, int) {
    m_xeqerrid = "smallestdouble()";
    bi_closedbl(0, smallest_stdouble);
}
void bimaxdouble(int, int) {
    m_xeqerrid = "maxdouble()";
    bi_closedbl(0, max_stdouble);
}
void bimindouble(int, int) {
    m_xeqerrid = "mindouble()";
    bi_closedbl(0, min_realdouble);
}

}  // namespace

static const resetter reset_here({});

void install_biversion() {
    bi_install("korviversion", bikorviversion);
    bi_install("korvisetversion", bikorvisetversion);
    bi_install("callersversion", bicallersversion);
    bi_install("byteorder", bibyteorder);
    bi_install("args", biargs);
    bi_install("isfleeting", biisfleeting);
    bi_install("swap", biswap);
    bi_install("smallestdouble", bismallestdouble);
    bi_install("maxdouble", bimaxdouble);
    bi_install("mindouble", bimindouble);
}

}  // namespace dorir
