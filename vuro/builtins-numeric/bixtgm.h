// What the mixed-effects GLM built-ins share: counts and indices passed as reals, the targets
// of pointer vectors, and the family argument.
#pragma once
#include <cmath>
#include <string_view>

#include "vuro/builtins-numeric/biframe.h"
#include "vuro/ops/opstr.h"

namespace dorir {

// A count or index passed as a real (the scalar m, or element k of m), truncated; missing
// values fail every bounds test.
inline i64 xtgm_iv(double x) {
    if (!(x < 1e15) || x < -1e15) return i64{1} << 50;
    return static_cast<i64>(std::trunc(x));
}
inline i64 ival(const mmatdf* m) { return xtgm_iv(bi_scalar(m)); }
inline i64 ivalel(const mmatdf* m, i64 k) { return xtgm_iv(m_realel(m, k)); }

// The real matrix that element k of the pointer matrix P points to; null with 3010 (a NULL
// element) or the code of the failed check set.
inline const mmatdf* pointee(const mmatdf* P, i64 k) {
    const mmatdf* m = m_ptr(P)[k];
    if (!m) {
        bi_fail(3010);
        return nullptr;
    }
    return bi_check(m, {B_MAT, B_REAL}) ? m : nullptr;
}

// The family argument (a string 1 x 1) names the "logistic" family.
inline bool xtgm_logistic(const mmatdf* fam) {
    char buf[VW_SBUF];
    const char* bytes;
    i64 n;
    op_eltext(fam, 0, buf, &bytes, &n);
    return std::string_view(bytes, static_cast<size_t>(n)) == "logistic";
}

}  // namespace dorir
