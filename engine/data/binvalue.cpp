// The binary values of the file command (binvalue.h).
#include "engine/data/binvalue.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/base.h"
#include "engine/data/vartype.h"

namespace dorir {

// The bytes of a number in a binary format, in the machine's order.
void binvalue(const binfmtdf& f, double x, unsigned char (&out)[8]) {
    if (f.kind == 'z') {
        if (f.length == 8) {
            // Eight bytes are the double's own bits, so binread gives back x bit for bit, a
            // missing value included.
            std::memcpy(out, &x, 8);
        } else {
            float fl;
            stfloat(&fl, x);
            std::memcpy(out, &fl, 4);
        }
        return;
    }
    // Held in 64 bits because the unsigned 4-byte limit, 4294967295, does not fit a signed 32-bit
    // integer.
    i64 v;
    if (f.missing) {
        if (f.length == 1)
            v = stbyte_of_stdouble(x);
        else if (f.length == 2)
            v = stint_of_stdouble(x);
        else
            v = stlong_of_stdouble(x);
    } else {
        const double hi = f.sign ? (f.length == 1 ? 127 : f.length == 2 ? 32767 : 2147483647)
                                 : (f.length == 1 ? 255 : f.length == 2 ? 65535 : 4294967295.0);
        // The signed range is symmetric: one byte stops at -127, so -128 is written as -127.
        const double lo = f.sign ? -hi : 0;
        // NaN has to be caught here, as it would fail both comparisons and reach the integer cast,
        // which is undefined for it. For unsigned one-byte values, 300 gives 255, -5 gives 0 and
        // 3.9 gives 3.
        if (x != x || x >= misval || x > hi)
            v = static_cast<i64>(hi);
        else if (x < lo)
            v = static_cast<i64>(lo);
        else
            v = static_cast<i64>(std::trunc(x));
    }
    // Negative values wrap modulo 2^32; on a little-endian machine the low bytes come first, so -2
    // in two bytes is FE FF.
    u32 u = static_cast<u32>(v);
    std::memcpy(out, &u, static_cast<size_t>(f.length));
}

// A number read in a binary format (bytes in the machine's order).
double binread(const binfmtdf& f, const unsigned char* in) {
    if (f.kind == 'z') {
        if (f.length == 8) {
            double d;
            std::memcpy(&d, in, 8);
            return d;
        }
        float fl;
        std::memcpy(&fl, in, 4);
        return stdouble_of_stfloatp(&fl);
    }
    if (f.length == 1) {
        if (!f.sign) return in[0];
        return f.missing ? stdouble_of_stbyte(static_cast<signed char>(in[0])) : static_cast<signed char>(in[0]);
    }
    if (f.length == 2) {
        // Copied rather than read through a cast pointer, since in may not be aligned.
        u16 u;
        std::memcpy(&u, in, 2);
        if (!f.sign) return u;
        return f.missing ? stdouble_of_stint(static_cast<i16>(u)) : static_cast<i16>(u);
    }
    u32 u;
    std::memcpy(&u, in, 4);
    if (!f.sign) return u;
    return f.missing ? stdouble_of_stlong(static_cast<i32>(u)) : static_cast<i32>(u);
}

void binreverse(unsigned char* p, int n) {
    // The middle byte of an odd n stays in place, and n below 2 changes nothing.
    for (int i = 0, j = n - 1; i < j; i++, j--) std::swap(p[i], p[j]);
}

}  // namespace dorir
