// IEEE and IBM hexadecimal floating point, and the transport missing-value codes (xptconv.h).
#include "engine/files/xpt/xptconv.h"

#include <cmath>
#include <cstring>

#include "engine/data/vartype.h"

namespace dorir {

namespace {

u32 be32(const u8* p) { return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3]; }

void put32(u8* p, u32 v) {
    p[0] = static_cast<u8>(v >> 24);
    p[1] = static_cast<u8>(v >> 16);
    p[2] = static_cast<u8>(v >> 8);
    p[3] = static_cast<u8>(v);
}

}  // namespace

void myreverse(u8* buf, int n) {
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        const u8 t = buf[i];
        buf[i] = buf[j];
        buf[j] = t;
    }
}

// Splits the binary exponent x into a shift r of 0 to 3 and a power of 16, since IBM exponents
// count hexadecimal digits. For 0.5, x is -1, so r is 3 and e is 64; the leading one moves to
// 0x800000 and the bytes begin 40 80.
void ieee2xpt(const u8* ieee, u8* xport) {
    std::memset(xport, 0, 8);
    if (ieee[0] == 0xFF && ieee[1] == 0xFF) {
        xport[0] = ieee[2] == 0x2D ? 0x6D : static_cast<u8>(~ieee[2]);
        return;
    }
    const u32 hi = be32(ieee), lo = be32(ieee + 4);
    if (hi == 0 && lo == 0) return;
    const int x = static_cast<int>((hi >> 20) & 0x7ff) - 1023;
    u32 mhi = (hi & 0xfffff) | 0x100000, mlo = lo;
    const int r = x & 3;
    // Without a shift this step must be skipped: mlo >> 32 is undefined for a 32-bit value.
    if (r) {
        mhi = (mhi << r) | (mlo >> (32 - r));
        mlo <<= r;
    }
    const int e = (x >> 2) + 65;
    xport[0] = static_cast<u8>((e & 0x7f) | ((hi & 0x80000000u) ? 0x80 : 0));
    xport[1] = static_cast<u8>(mhi >> 16);
    xport[2] = static_cast<u8>(mhi >> 8);
    xport[3] = static_cast<u8>(mhi);
    put32(xport + 4, mlo);
}

void xpt2ieee(const u8* xport, u8* ieee) {
    std::memset(ieee, 0, 8);
    bool restzero = true;
    for (int i = 1; i < 8; i++)
        if (xport[i]) restzero = false;
    // A code byte followed by seven zeros is a missing value, so this comes before the bytes are
    // read as a number.
    if (xport[0] && restzero) {
        ieee[0] = ieee[1] = 0xFF;
        ieee[2] = static_cast<u8>(~xport[0]);
        return;
    }
    u32 hi = be32(xport), lo = be32(xport + 4);
    if (hi == 0 && lo == 0) return;
    u32 f = hi & 0xffffff;
    int e = xport[0] & 0x7f;
    if (f == 0 && lo == 0) return;  // a zero fraction: zero whatever the exponent
    // Normalise: the leading hexadecimal digit must not be zero.
    while ((f & 0xf00000) == 0) {
        // f and lo shift as one 56-bit fraction, a hexadecimal digit at a time. The fraction is
        // not zero here, so the loop ends.
        f = ((f << 4) | (lo >> 28)) & 0xffffff;
        lo <<= 4;
        e--;
    }
    const int c = (f & 0x800000) ? 3 : (f & 0x400000) ? 2 : (f & 0x200000) ? 1 : 0;
    if (c) {
        lo = (lo >> c) | (f << (32 - c));
        f >>= c;
    }
    // The leading one stands for 2^(c-4) x 16^(e-64); with the bias 1023 that gives c + 4e + 763.
    // For 1.0 (41 10 ...), c is 0 and e is 65: 1023.
    const u32 exp = static_cast<u32>(c + 4 * e + 763);
    const u32 ihi = (hi & 0x80000000u) | (exp << 20) | (f & 0xfffff);
    put32(ieee, ihi);
    put32(ieee + 4, lo);
}

// Big-endian IEEE is the hub: a little-endian source is first reversed in scratch, leaving from
// unchanged. For the other sources the buffers must not overlap, because both converters clear the
// target before reading.
int cnxptiee(const u8* from, int fromtype, u8* to, int totype) {
    if (fromtype == XPT_NATIVE) fromtype = XPT_IEEELE;
    if (totype == XPT_NATIVE) totype = XPT_IEEELE;
    if (fromtype < 0 || fromtype > 3) return -1;
    u8 scratch[8];
    if (fromtype == XPT_IEEELE) {
        if (totype == XPT_IEEELE) {
            std::memcpy(to, from, 8);
            return 0;
        }
        std::memcpy(scratch, from, 8);
        myreverse(scratch, 8);
        from = scratch;
        fromtype = XPT_IEEEBE;
    }
    if (totype < 1 || totype > 3) return -2;
    if (fromtype == totype) {
        std::memmove(to, from, 8);
        return 0;
    }
    if (fromtype == XPT_IBM) {
        xpt2ieee(from, to);
        if (totype == XPT_IEEELE) myreverse(to, 8);
        return 0;
    }
    if (totype == XPT_IBM) {
        ieee2xpt(from, to);
        return 0;
    }
    std::memmove(to, from, 8);
    myreverse(to, 8);
    return 0;
}

double xpt_value(const u8* bytes, int len) {
    u8 v[8] = {};
    std::memcpy(v, bytes, static_cast<size_t>(len < 8 ? len : 8));
    bool restzero = true;
    for (int i = 1; i < 8; i++)
        if (v[i]) restzero = false;
    // Missing codes are settled before the conversion: xpt2ieee stores the complement of the code
    // byte, not the letter number that xpt_bytes looks for.
    if (v[0] && restzero) {
        if (v[0] >= 'A' && v[0] <= 'Z') return extmisval(v[0] - 'A' + 1);
        if (v[0] == '_') return extmisval('U' - 'A' + 1);
        return misval;
    }
    u8 out[8];
    cnxptiee(v, XPT_IBM, out, XPT_NATIVE);
    double x;
    std::memcpy(&x, out, 8);
    return x;
}

void xpt_bytes(double x, u8* out) {
    std::memset(out, 0, 8);
    if (ismissing(x)) {
        u64 b;
        std::memcpy(&b, &x, 8);
        // Bits 40 to 47 hold the letter number: 1 becomes "A", 21 "U", and anything outside 1 to
        // 26 ".". A value read from "_" therefore goes out as "U".
        const int k = static_cast<int>((b >> 40) & 0xff);
        out[0] = k >= 1 && k <= 26 ? static_cast<u8>('A' + k - 1) : '.';
        return;
    }
    // Below this limit the exponent would wrap: a binary exponent of -261 gives e = -1, which the
    // seven-bit mask turns into 127.
    if (std::fabs(x) < XPT_TINY) return;
    u8 in[8];
    std::memcpy(in, &x, 8);
    cnxptiee(in, XPT_NATIVE, out, XPT_IBM);
}

}  // namespace dorir
