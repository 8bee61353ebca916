// hash1(x [, n [, byteorder]]): the one-at-a-time hash of the bytes of x's elements in storage
// order (a number's 8 bytes in the chosen byte order, a complex element's real part first, a
// string's stored bytes, a pointer's address), as 1 to 4294967296 or, with n, 1 to n.
#include <cstring>

#include "engine/base/hashcode.h"
#include "engine/base/reset.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/ops/opstr.h"

namespace dorir {

namespace {

void bihash(int nargs, int) {
    m_xeqerrid = "hash1()";
    const mmatdf* x = bi_arg(nargs, 0);
    if (!bi_check(x, {B_MAT})) return;
    if (x->eltype == MT_STRUCT) return static_cast<void>(bi_fail(3250));
    double range = 0;
    int order = 2;
    if (nargs >= 2) {
        const mmatdf* n = bi_arg(nargs, 1);
        if (!bi_check(n, {B_REAL, B_SCALAR})) return;
        const double v = bi_scalar(n);
        if (v < misval) {
            if (!(v >= 1 && v <= 2147483647.0)) return static_cast<void>(bi_fail(3300));
            range = static_cast<double>(static_cast<i64>(v));
        }
    }
    if (nargs == 3) {
        const mmatdf* b = bi_arg(nargs, 2);
        if (!bi_check(b, {B_REAL, B_SCALAR})) return;
        const double v = bi_scalar(b);
        if (v == 1)
            order = 1;
        else if (v != 2 && v < misval)
            return static_cast<void>(bi_fail(3300));
    }
    u32 h = 0;
    const i64 count = m_nel(x);
    char buf[VW_SBUF];
    for (i64 k = 0; k < count; k++) {
        switch (x->eltype) {
        case MT_REAL: {
            const double v = m_realel(x, k);
            h = hashcode(h, order, &v, sizeof v);
            break;
        }
        case MT_COMPLEX:
            h = hashcode(h, order, m_dbl(x) + k, sizeof(double));
            h = hashcode(h, order, m_imag(x) + k, sizeof(double));
            break;
        case MT_STRING: {
            const char* bytes;
            i64 n;
            op_eltext(x, k, buf, &bytes, &n);
            h = hashcode(h, 2, bytes, static_cast<size_t>(n));
            break;
        }
        case MT_POINTER: {
            const mmatdf* p = m_ptr(x)[k];
            h = hashcode(h, order, &p, sizeof p);
            break;
        }
        }
    }
    bi_closedbl(nargs, hashcode_epilog(h, range) + 1);
}

}  // namespace

static const resetter reset_here({});

void install_bihash() {
    bi_install("hash1", bihash);
}

}  // namespace dorir
