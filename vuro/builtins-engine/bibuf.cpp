// Binary buffers: bufput encodes reals or strings into a string scalar at a byte offset in a
// binary format and byte order, bufget decodes them, bufbfmtlen and bufbfmtisnum describe a
// format. The integer formats with missing codes carry the dataset's missing-value encodings;
// every check comes before the first byte is written.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/parse/strpool.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

namespace {

// The binary formats (table of the Part in this file's header comment).
enum bfkind { BF_BAD, BF_Z8, BF_Z4, BF_B4, BF_B4S, BF_B4U, BF_B2, BF_B2S, BF_B2U, BF_B1, BF_B1S, BF_B1U, BF_S, BF_SS };

// Defaults are the refusal: a bfmtdf returned untouched has kind BF_BAD, which the callers test
// before using width or numeric. The width is the number of bytes one element takes in the buffer.
struct bfmtdf {
    bfkind kind = BF_BAD;
    int width = 0;
    bool numeric = false;
};

// String formats are told by their last letter and carry their own width; numeric ones must equal
// a table entry exactly, so "%3b" is refused.
bfmtdf procbfmt(const std::string& f) {
    static const struct {
        const char* text;
        bfkind kind;
        int width;
    } nums[] = {{"%8z", BF_Z8, 8},  {"%4z", BF_Z4, 4},   {"%4b", BF_B4, 4},  {"%4bs", BF_B4S, 4},
                {"%4bu", BF_B4U, 4}, {"%2b", BF_B2, 2}, {"%2bs", BF_B2S, 2}, {"%2bu", BF_B2U, 2},
                {"%1b", BF_B1, 1},  {"%1bs", BF_B1S, 1}, {"%1bu", BF_B1U, 1}};
    bfmtdf r;
    // The lower bound of 2 also keeps the look at the next-to-last character within the string.
    if (f.size() < 2 || f.size() > 19 || f[0] != '%') return r;
    const char last = f.back();
    // "%4bs" ends in s too, but the b before it sends it on to the table, while "%12s" is taken
    // here as a string of width 12.
    if (last == 'S' || (last == 's' && f[f.size() - 2] != 'b')) {
        int n;
        // A nonzero return from cnvstoint4 counts as failure. Width 0 passes, and such a field
        // takes no bytes.
        if (cnvstoint4(f.substr(1, f.size() - 2).c_str(), &n) || n < 0) return r;
        r.kind = last == 'S' ? BF_SS : BF_S;
        r.width = n;
        return r;
    }
    for (const auto& e : nums)
        if (f == e.text) return {e.kind, e.width, true};
    return r;
}

// The checks of C, B, offset and fmt shared by bufget and bufput (steps 1-4).
bool checkfour(const mmatdf* C, const mmatdf* B, const mmatdf* off, const mmatdf* fmt) {
    return bi_check(C, {B_MAT, B_REAL, B_COLVEC, B_ARRAY}) && bi_check(B, {B_MAT, B_STRING, B_SCALAR, B_ARRAY}) &&
           bi_check(off, {B_MAT, B_REAL, B_SCALAR, B_ARRAY}) && bi_check(fmt, {B_MAT, B_STRING, B_SCALAR, B_ARRAY});
}

// C's content, the format and the offset (steps 7-9); reverse tells a byte-reversed buffer.
bool checkcontent(const mmatdf* C, const mmatdf* fmt, const mmatdf* off, bfmtdf* f, bool* reverse, i64* offset) {
    // The row count must be settled before the second element is read below.
    if (C->rows != 2) return bi_fail(3300);
    const double order = m_dbl(C)[0];
    const int version = int4ofdouble(m_dbl(C)[1]);
    // Order 1 reverses the bytes of each number on its way in or out, order 2 keeps the host's own
    // order; string fields are not affected.
    if ((order != 1 && order != 2) || version < 100 || version > 1010) return bi_fail(3300);
    *reverse = order == 1;
    bitext t;
    *f = procbfmt(std::string(t.text(fmt, 0)));
    if (f->kind == BF_BAD) return bi_fail(3302);
    *offset = int4ofdouble(m_dbl(off)[0]);
    // Only the lower bound can be judged here. The upper one depends on how many fields are wanted
    // and is left to fits().
    if (*offset < 0) return bi_fail(3300);
    return true;
}

// The missing-value code (0 for ., 1-26 for .a-.z) of a double in the missing range, or -1.
int misscode(double x) {
    // The sign is dropped and the code read from bits 40 to 47 of the double: 0x1p1023 gives 0,
    // 0x1.001p1023 gives 1 and 0x1.01ap1023 gives 26. Other bit patterns in the range can give up
    // to 255, so callers must test for codes above 26.
    const double e = std::fabs(x);
    if (!(e >= 0x1p1023) || std::isinf(e) || std::isnan(e)) return -1;
    u64 b;
    std::memcpy(&b, &x, 8);
    return static_cast<int>((b >> 40) & 0xFF);
}

// The value is copied bytewise because a byte offset need not be aligned for T.
template <class T>
void putbytes(char* at, T v, bool reverse) {
    std::memcpy(at, &v, sizeof v);
    if (reverse) std::reverse(at, at + sizeof v);
}

template <class T>
T getbytes(const char* at, bool reverse) {
    // The reversal works on a private copy, so the caller's buffer stays as it is and a T is
    // formed only once its bytes are in host order.
    char b[sizeof(T)];
    std::memcpy(b, at, sizeof b);
    if (reverse) std::reverse(b, b + sizeof b);
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

// Writes one element at a position that fits() has already admitted. The three helpers below
// return i64, so that even 4294967295 is held exactly before it is narrowed to the field's type.
void bufnumput(char* at, bfkind k, double x, bool reverse) {
    const double e = std::fabs(x);
    const int code = misscode(x);
    // The plain missing value is stored as base and the lettered ones follow it: with base 101,
    // code 2 is stored as 103. Codes above 26 fall back to base.
    auto coded = [&](i64 base) { return code >= 0 && code <= 26 ? base + code : base; };
    auto tr = [&](double lim, i64 base) -> i64 {
        if (code >= 0) return coded(base);
        // Cuts the fraction and caps at base, so for %1b 100.7 becomes 100, while 120 becomes 101
        // and reads back as missing. NaN fails the comparison and gets base as well.
        if (e < lim) return std::min(static_cast<i64>(std::trunc(x)), base);
        return base;
    };
    // No missing codes here: whatever reaches the limit, missing values included, takes the
    // largest value of its sign. For %1bs, 300 gives 127 and -300 gives -127.
    auto sgn = [&](double lim, i64 big) -> i64 { return e < lim ? static_cast<i64>(std::trunc(x)) : x < 0 ? -big : big; };
    auto uns = [&](double lim, i64 big) -> i64 { return e >= lim || std::isnan(x) ? big : x < 0 ? 0 : static_cast<i64>(std::trunc(x)); };
    switch (k) {
    case BF_Z8: putbytes(at, x, reverse); break;
    case BF_Z4: {
        float f;
        if (code >= 0) {
            // A double in the missing range is too large for a float, so the missing value is
            // rebuilt from its code instead of being cast.
            double m = extmisval(code <= 26 ? code : 0);
            stfloat(&f, m);
        } else if (e >= 0x1p127 || std::isnan(x)) {
            // The test uses the absolute value, so large negative numbers become missing too.
            stfloat(&f, misval);
        } else if (e < 0x1p-127) {
            // Tiny numbers are stored as zero and lose their sign: -1e-40 becomes plain 0.
            f = 0;
        } else {
            f = static_cast<float>(x);
        }
        putbytes(at, f, reverse);
        break;
    }
    // The base leaves exactly 26 codes above it: 2147483621 + 26 is 2147483647, the top of i32. In
    // the same way 32741 + 26 is 32767 and 101 + 26 is 127.
    case BF_B4: putbytes(at, static_cast<i32>(tr(0x1p31, 2147483621)), reverse); break;
    case BF_B4S: putbytes(at, static_cast<i32>(sgn(0x1p31, 2147483647)), reverse); break;
    case BF_B4U: putbytes(at, static_cast<u32>(uns(0x1p32, 4294967295LL)), reverse); break;
    case BF_B2: putbytes(at, static_cast<i16>(tr(0x1p15, 32741)), reverse); break;
    case BF_B2S: putbytes(at, static_cast<i16>(sgn(0x1p15, 32767)), reverse); break;
    case BF_B2U: putbytes(at, static_cast<u16>(uns(0x1p16, 65535)), reverse); break;
    case BF_B1: putbytes(at, static_cast<i8>(tr(0x1p7, 101)), reverse); break;
    case BF_B1S: putbytes(at, static_cast<i8>(sgn(0x1p7, 127)), reverse); break;
    case BF_B1U: putbytes(at, static_cast<u8>(uns(0x1p8, 255)), reverse); break;
    default: break;
    }
}

// The counterpart of bufnumput; the bases here must match the ones used there. The s and u formats
// give back plain numbers, so 255 under %1bu is 255 and not missing.
double bufnumget(const char* at, bfkind k, bool reverse) {
    switch (k) {
    case BF_Z8: return getbytes<double>(at, reverse);
    case BF_Z4: {
        const float f = getbytes<float>(at, reverse);
        return stdouble_of_stfloatp(&f);
    }
    case BF_B4: {
        const i32 v = getbytes<i32>(at, reverse);
        return v < 2147483621 ? v : extmisval(v - 2147483621);
    }
    case BF_B4S: return getbytes<i32>(at, reverse);
    case BF_B4U: return getbytes<u32>(at, reverse);
    case BF_B2: {
        const i16 v = getbytes<i16>(at, reverse);
        return v < 32741 ? v : extmisval(v - 32741);
    }
    case BF_B2S: return getbytes<i16>(at, reverse);
    case BF_B2U: return getbytes<u16>(at, reverse);
    case BF_B1: {
        const i8 v = getbytes<i8>(at, reverse);
        // The same boundary as in the wider formats, written the other way round: 100 is a number,
        // 101 the plain missing value and 103 is extmisval(2).
        return v <= 100 ? v : extmisval(v - 101);
    }
    case BF_B1S: return getbytes<i8>(at, reverse);
    case BF_B1U: return getbytes<u8>(at, reverse);
    default: return misval;
    }
}

// The room check: offset + count fields of width within the buffer's length L.
bool fits(i64 offset, i64 count, int width, i64 L) {
    i64 bytes, end;
    // A true return from either arithmetic helper means refusal. With offset 4, three %4b fields
    // end at byte 16, so a length of 16 passes and 15 does not.
    if (m_canmultiply(&bytes, count, width) || m_canadd(&end, offset, bytes) || end > L) return bi_fail(3300);
    return true;
}

void bibufget(int nargs, int) {
    m_xeqerrid = "bufget()";
    const mmatdf* C = bi_arg(nargs, 0);
    const mmatdf* B = bi_arg(nargs, 1);
    const mmatdf* off = bi_arg(nargs, 2);
    const mmatdf* fmt = bi_arg(nargs, 3);
    // With five arguments the last one is the column count and the rows stay 1, so a fifth
    // argument of 3 asks for a 1 x 3 result; a row count is given only with six.
    const mmatdf* rm = nargs == 6 ? bi_arg(nargs, 4) : nullptr;
    const mmatdf* cm = nargs >= 5 ? bi_arg(nargs, nargs - 1) : nullptr;
    if (!checkfour(C, B, off, fmt)) return;
    if (rm && !bi_check(rm, {B_MAT, B_REAL, B_SCALAR, B_ARRAY})) return;
    if (cm && !bi_check(cm, {B_MAT, B_REAL, B_SCALAR, B_ARRAY})) return;
    bfmtdf f;
    bool reverse;
    i64 offset;
    if (!checkcontent(C, fmt, off, &f, &reverse, &offset)) return;
    const int r = rm ? int4ofdouble(m_dbl(rm)[0]) : 1, c = cm ? int4ofdouble(m_dbl(cm)[0]) : 1;
    if (m_checkrandc(r, c)) return;
    const char* blk = m_str(B)[0];
    // An empty string may have no block. Its length is then 0, so fits() lets through only
    // requests for no bytes at offset 0.
    const i64 L = blk ? sel_length(blk) : 0;
    if (!fits(offset, static_cast<i64>(r) * c, f.width, L)) return;
    mmatdf* res = bi_mk(f.numeric ? MT_REAL : MT_STRING, r, c);
    if (!res) return;
    const char* at = blk ? sel_bytes(blk) + offset : nullptr;
    // Elements are stored row by row, so a 2 x 2 result in %2b takes bytes 0, 2, 4 and 6 as (1,1),
    // (1,2), (2,1) and (2,2).
    for (i64 k = 0; k < m_nel(res); k++, at += f.width) {
        if (f.numeric) {
            m_dbl(res)[k] = bufnumget(at, f.kind, reverse);
            continue;
        }
        size_t n = static_cast<size_t>(f.width);
        // The s kind ends at the first zero byte, the S kind keeps the full width: the bytes a, b,
        // 0, c give "ab" under %4s and all four bytes under %4S.
        if (f.kind == BF_S) n = strnlen(at, n);
        // Until bi_close takes it, the result belongs to this function and must be freed on
        // failure.
        if (bi_setstr(res, k, std::string_view(at, n))) return vo_freemat(res);
    }
    bi_close(nargs, res);
}

// Overwrites bytes inside the string B already holds; its length does not change.
void bibufput(int nargs, int) {
    m_xeqerrid = "bufput()";
    const mmatdf* C = bi_arg(nargs, 0);
    mmatdf* B = bi_arg(nargs, 1);
    const mmatdf* off = bi_arg(nargs, 2);
    const mmatdf* fmt = bi_arg(nargs, 3);
    const mmatdf* X = bi_arg(nargs, 4);
    if (!checkfour(C, B, off, fmt) || !bi_check(X, {B_MAT, B_REALSTR})) return;
    bfmtdf f;
    bool reverse;
    i64 offset;
    if (!checkcontent(C, fmt, off, &f, &reverse, &offset)) return;
    if (f.numeric && X->eltype != MT_REAL) return static_cast<void>(bi_fail(3253));
    if (!f.numeric && X->eltype != MT_STRING) return static_cast<void>(bi_fail(3254));
    char* blk = m_str(B)[0];
    const i64 L = blk ? sel_length(blk) : 0;
    // Room for the whole of X is tested once, so the loop needs no check of its own.
    if (!fits(offset, m_nel(X), f.width, L)) return;
    char* at = blk ? sel_bytes(blk) + offset : nullptr;
    bitext t;
    for (i64 k = 0; k < m_nel(X); k++, at += f.width) {
        if (f.numeric) {
            // X, unlike the other arguments, is not required to be an array, so its elements go
            // through accessors and not through m_dbl.
            bufnumput(at, f.kind, m_realel(X, k), reverse);
            continue;
        }
        const std::string_view s = t.get(X, k);
        // Longer strings are cut and shorter ones padded with zero bytes: under %5s "ab" takes two
        // bytes and three zeros, while "abcdefg" leaves "abcde" with no zero after it.
        const size_t n = std::min(s.size(), static_cast<size_t>(f.width));
        std::memcpy(at, s.data(), n);
        std::memset(at + n, 0, static_cast<size_t>(f.width) - n);
    }
    bi_closevoid(nargs);
}

// One body for both queries: "%2bu" gives 2 and 1, "%12s" gives 12 and 0.
template <bool Len>
void bibfmt(int nargs, int) {
    m_xeqerrid = Len ? "bufbfmtlen()" : "bufbfmtisnum()";
    const mmatdf* fmt = bi_arg(nargs, 0);
    if (!bi_check(fmt, {B_MAT, B_STRING, B_SCALAR, B_ARRAY})) return;
    bitext t;
    const bfmtdf f = procbfmt(std::string(t.text(fmt, 0)));
    if (f.kind == BF_BAD) return static_cast<void>(bi_fail(3302));
    bi_closedbl(nargs, Len ? f.width : f.numeric ? 1 : 0);
}

}  // namespace

static const resetter reset_here({});

void install_bibuf() {
    bi_install("bufget", bibufget);
    bi_install("bufput", bibufput);
    bi_install("bufbfmtlen", bibfmt<true>);
    bi_install("bufbfmtisnum", bibfmt<false>);
}

}  // namespace dorir
