// Numeric display formats. A value is decomposed once into 19 significant decimal digits (the
// C library's correctly rounded "%25.18e" conversion); every later rounding is half-up on that
// digit string, so the text shown never depends on binary rounding after the conversion.
// The general form (%w.0g) tries a fixed layout and falls back to exponential notation; the
// significant-digit form (%w.dg, d >= 1) picks fixed or exponential by the exponent; %f is
// printf's fixed notation widened up to 8 columns and exponential beyond; thousands
// separators are inserted into the printed text and dropped again when they do not fit.
#include "engine/data/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/strfns.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"
#include "engine/data/fmtinfo.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

// Non-zero makes unloadf set deccomma for whatever format it decodes, so points and commas trade
// places in printed numbers even when the format itself was written with a point.
u8 dorir_dpc = 0;

static const resetter reset_here({dorir_dpc});

// ---- decoding ----------------------------------------------------------------------------

static int readint(const char*& p) {
    int sign = 1;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1;
        p++;
    }
    int v = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits past the cap are still consumed but no longer added, so v stays at 999999 or
        // less, the multiplication cannot overflow, and p still ends just after the number.
        if (v < 100000) v = v * 10 + (*p - '0');
        p++;
    }
    return sign * v;
}

// Splits a format into its parts without reporting errors; values out of range are brought into
// range at the end. fmt must start with its percent sign, which is skipped unread.
void unloadf(numfmtdf* fi, const char* fmt) {
    const char* p = fmt + 1;
    fi->just = 1;
    if (*p == '-') {
        fi->just = -1;
        p++;
    }
    // Must be looked at before readint, which takes the leading zero as part of the width:
    // "%09.2f" gives zeros 1 and width 9.
    fi->zeros = (*p == '0');
    fi->width = readint(p);
    fi->decimals = 0;
    fi->commasep = 0;
    if (*p == '.' || *p == ',') {
        fi->commasep = (*p == ',');
        p++;
        fi->decimals = readint(p);
    }
    fi->type = *p;
    if (*p) p++;
    fi->comma = (*p == 'c') ? 'c' : ' ';
    fi->deccomma = (fi->commasep || dorir_dpc) ? 1 : 0;
    fi->extra = 0;
    // The layout routines work on at most 26 columns; the remainder travels separately as padding.
    // A width of 30 becomes width 26 and extra 4.
    if (fi->width > 26) {
        fi->extra = fi->width - 26;
        fi->width = 26;
    }
    if (fi->width < 1) fi->width = 1;
    // Decimals that exceed the width are dropped to 0, not clipped to the width: "%5.9f" is
    // treated as "%5.0f".
    if (fi->decimals > fi->width || fi->decimals < 0) fi->decimals = 0;
    if (fi->type != 'f' || fi->comma == 'c') fi->zeros = 0;
}

// Expects a finite value; render sends missing and non-finite ones elsewhere first. The result
// reads as 0.DIGITS times ten to the exponent, with the sign kept apart, and digits always holds
// 19 characters and a terminator.
void unloadz(digitsdf* z, double value) {
    // The 19 correctly rounded significant digits, as printf's "%.18e" gives them (to_chars
    // rounds the same way and is many times faster).
    char buf[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for it.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 18);
    *res.ptr = 0;
    const char* p = buf;
    while (*p == ' ') p++;
    z->sign = 0;
    if (*p == '-') {
        z->sign = 1;
        p++;
    }
    int n = 0;
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9' && n < 19) z->digits[n++] = *p;
        p++;
    }
    while (n < 19) z->digits[n++] = '0';
    z->digits[19] = 0;
    int e = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Moving the point in front of the first digit makes the exponent the count of integer digits:
    // 1234.5 gives 4, 0.05 gives -1. Zero gives 1, which is why it later prints as a single 0.
    z->exponent = e + 1;
}

// Keeps the first n digits (at least one) and rounds on the digit after them alone, away from zero
// on a 5. dst and z must be different objects, because the terminator written at position n would
// otherwise replace the digit that decides the rounding.
void refround(digitsdf* dst, const digitsdf* z, int n) {
    dst->sign = z->sign;
    dst->exponent = z->exponent;
    if (n >= 19) {
        std::memcpy(dst->digits, z->digits, sizeof dst->digits);
        return;
    }
    if (n < 1) n = 1;
    std::memcpy(dst->digits, z->digits, static_cast<size_t>(n));
    dst->digits[n] = 0;
    if (z->digits[n] >= '5') {
        int i = n - 1;
        while (i >= 0 && dst->digits[i] == '9') dst->digits[i--] = '0';
        if (i >= 0) {
            dst->digits[i]++;
        } else {
            // Every kept digit was a 9, so the carry makes a new leading digit: 9996 to three
            // digits becomes 100 with the exponent one higher. Callers must therefore use the
            // rounded exponent, not the one they passed in.
            dst->digits[0] = '1';
            for (int k = 1; k < n; k++) dst->digits[k] = '0';
            dst->exponent++;
        }
    }
}

// ---- text helpers ------------------------------------------------------------------------

static void swapcomma(char* s) {
    // Both characters are exchanged in one pass, so 1,234.5 becomes 1.234,5; two separate
    // replacements would merge them. A second call undoes the first, so each text must go through
    // here once.
    for (; *s; s++) {
        if (*s == '.')
            *s = ',';
        else if (*s == ',')
            *s = '.';
    }
}

// Removes leading and trailing blanks and pads to width on the side the justification says.
static void lrjustify(char* out, const char* text, int width, int just) {
    const char* b = text;
    while (*b == ' ') b++;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') e--;
    int len = static_cast<int>(e - b);
    int pad = width > len ? width - len : 0;
    // Built in a separate buffer because leftpad passes the same string as source and destination.
    // Text longer than width is kept whole, not cut.
    char tmp[600];
    int k = 0;
    if (just >= 0)
        for (int i = 0; i < pad; i++) tmp[k++] = ' ';
    std::memcpy(tmp + k, b, static_cast<size_t>(len));
    k += len;
    if (just < 0)
        for (int i = 0; i < pad; i++) tmp[k++] = ' ';
    tmp[k] = 0;
    std::memcpy(out, tmp, static_cast<size_t>(k) + 1);
}

// Left-justifies text in place: blanks removed, then padded with trailing blanks to width.
static void leftpad(char* s, int width) { lrjustify(s, s, width, -1); }

// Inserts thousands separators into the integer digits of a printed number; the text is kept
// without them when the result would be longer than width.
static void addfcommas(char* text, int width, int just) {
    const char* p = text;
    int L = 0;
    while (p[L] == ' ') L++;
    p += L;
    char sign = 0;
    if (*p == '+' || *p == '-') sign = *p++;
    int D = 0;
    while (p[D] >= '0' && p[D] <= '9') D++;
    // One separator goes before each full group of three after the first digit: 1234567 has D = 7
    // and needs 2. Up to three digits need none and the text stays as it is.
    int k = (D - 1) / 3;
    if (k < 1) return;
    char tmp[600];
    int n = 0;
    // The separators take the place of leading blanks, so a right-justified text keeps its length
    // when it had at least k blanks.
    if (just >= 0)
        for (int i = 0; i < L - k; i++) tmp[n++] = ' ';
    if (sign) tmp[n++] = sign;
    // Length of the leading group, 1 to 3: seven digits give 1 (1,234,567), six give 3 (123,456).
    // For positions inside that group i - first is negative and its remainder is not 0, so no
    // separator is put there.
    int first = (D - 1) % 3 + 1;
    for (int i = 0; i < D; i++) {
        if (i > 0 && (i - first) % 3 == 0) tmp[n++] = ',';
        tmp[n++] = p[i];
    }
    const char* rest = p + D;
    size_t rl = std::strlen(rest);
    std::memcpy(tmp + n, rest, rl);
    n += static_cast<int>(rl);
    if (just < 0)
        for (int i = 0; i < L - k; i++) tmp[n++] = ' ';
    tmp[n] = 0;
    if (n > width) return;
    std::memcpy(text, tmp, static_cast<size_t>(n) + 1);
}

// ---- fixed layout of the general form ----------------------------------------------------

static bool ingfmt(char* out, const digitsdf& z, int w, int extra, int just, bool comma) {
    // Lays the value out without an exponent in w columns plus extra, or returns false so that the
    // caller can choose another form. n is the number of significant digits that fit once the sign
    // place, the point and the zeros after the point are taken off: 0.05 in 9 columns has m = -1
    // and n = 6.
    int m = z.exponent;
    int n = w - 2 - (m < 0 ? -m : 0);
    if (comma && m >= 4) {
        n -= (m - 1) / 3;
        if (n <= 0) return false;
    }
    // The first test refuses small values that would lose too many digits to zeros: in 9 columns
    // 0.00001 still passes with n = 3, while 0.000001 has n = 2 and fails. The second refuses
    // integer parts that do not fit, such as 12345678 in 9 columns.
    if (n < std::max(w - 6, 2) || m > n) return false;
    digitsdf r;
    refround(&r, &z, n);
    int o = r.exponent;
    // Rounding can add an integer digit: 9999999.7 in 9 columns rounds to 10000000, which has 8
    // digits where 7 fit.
    if (o > n) return false;
    int nd = static_cast<int>(std::strlen(r.digits));
    int lz = o < 0 ? -o : 0;

    char ip[64];
    int il = 0;
    // Integer positions beyond the 19 digits held are filled with zeros, as for a 22-digit integer
    // in 26 columns.
    for (int i = 0; i < o; i++) ip[il++] = i < nd ? r.digits[i] : '0';
    ip[il] = 0;
    if (comma && il > 3) {
        int gl = il + (il - 1) / 3;
        if (gl <= w - 1) {
            char g[64];
            int first = (il - 1) % 3 + 1, k = 0;
            for (int i = 0; i < il; i++) {
                if (i > 0 && (i - first) % 3 == 0) g[k++] = ',';
                g[k++] = ip[i];
            }
            g[k] = 0;
            std::memcpy(ip, g, static_cast<size_t>(k) + 1);
            il = k;
        }
    }
    char fr[64];
    int fl = 0;
    // The fraction loses its trailing zeros, and an empty fraction loses its point too. Values
    // below 1 get no zero before the point, so 0.05 is shown as .05.
    for (int i = o > 0 ? o : 0; i < nd; i++) fr[fl++] = r.digits[i];
    while (fl > 0 && fr[fl - 1] == '0') fl--;
    fr[fl] = 0;

    int V = 1 + il + (fl > 0 ? 1 + lz + fl : 0);
    if (V > w) return false;
    bool neg = z.sign != 0;
    int k = 0;
    auto put = [&](char c) { out[k++] = c; };
    if (just >= 0) {
        for (int i = 0; i < w - V + extra; i++) put(' ');
        put(neg ? '-' : ' ');
    } else if (neg) {
        put('-');
    }
    for (int i = 0; i < il; i++) put(ip[i]);
    if (fl > 0) {
        put('.');
        for (int i = 0; i < lz; i++) put('0');
        for (int i = 0; i < fl; i++) put(fr[i]);
    }
    if (just < 0) {
        // Left-justified text has no blank in the sign place, so a number without a minus gets one
        // more trailing blank and the total length stays the same.
        int pad = w - V + extra + (neg ? 0 : 1);
        for (int i = 0; i < pad; i++) put(' ');
    }
    out[k] = 0;
    return true;
}

// ---- exponential notation ----------------------------------------------------------------

static void inefmt(char* out, const digitsdf& z, int w, int extra, int decimals, int just) {
    int W = std::max(w, 8);
    int m1 = z.exponent - 1;
    // Decimals that fit beside the sign place, first digit, point, e, exponent sign and two or
    // three exponent digits. With W = 9 and a two-digit exponent that leaves 2, as in 1.23e+07.
    int a = (m1 >= -99 && m1 <= 99) ? W - 7 : W - 8;
    int d = (decimals > 0 && decimals < a) ? decimals : a;
    if (d < 0) d = 0;
    digitsdf r;
    refround(&r, &z, d + 1);
    int e = r.exponent - 1;
    int nd = static_cast<int>(std::strlen(r.digits));
    char t[128];
    int k = 0;
    t[k++] = r.digits[0];
    t[k++] = '.';
    for (int i = 1; i <= d; i++) t[k++] = i < nd ? r.digits[i] : '0';
    t[k++] = 'e';
    t[k++] = e < 0 ? '-' : '+';
    int ae = e < 0 ? -e : e;
    k += std::snprintf(t + k, sizeof t - static_cast<size_t>(k), ae >= 100 ? "%03d" : "%02d", ae);
    int ed = ae >= 100 ? 3 : 2;
    bool neg = z.sign != 0;
    int o = 0;
    if (just >= 0) {
        int blanks = W + extra - 5 - d - ed;
        for (int i = 0; i < blanks; i++) out[o++] = ' ';
        out[o++] = neg ? '-' : ' ';
        std::memcpy(out + o, t, static_cast<size_t>(k));
        o += k;
        out[o] = 0;
    } else {
        if (neg) out[o++] = '-';
        std::memcpy(out + o, t, static_cast<size_t>(k));
        o += k;
        out[o] = 0;
        leftpad(out, w);
    }
}

// ---- fixed notation (%f) -----------------------------------------------------------------

// Returns true when the value went to exponential notation (nothing more is to be done).
static bool inffmt(numtext_t& out, const digitsdf& z, const numfmtdf& fi, double value) {
    int w = fi.width, d = fi.decimals;
    int neg = value < 0 ? 1 : 0;
    int m = z.exponent;
    if (m > 0) {
        // Columns left for integer digits after the decimals, the point and a minus sign. When
        // they are too few, the field grows to what is needed, up to 8: under "%5.2f" 12345.67
        // needs exactly 8 and prints whole, 123456.78 needs 9 and goes to exponential.
        int cols = w - d - (d > 0 ? 1 : 0) - neg;
        if (cols < m) {
            int need = m + d + (d > 0 ? 1 : 0) + neg;
            if (need > 8) {
                inefmt(out, z, fi.width, fi.extra, d, fi.just);
                if (fi.deccomma) swapcomma(out);
                return true;
            }
            w = need;
        }
    }
    if (fi.comma == 'c') {
        std::snprintf(out, sizeof out, "%*.*f", w, d, value);
        // Separators go in while the text is still right-justified, so they can use its leading
        // blanks. The swap comes last so that the inserted commas are exchanged as well: 1234.5
        // with two decimals ends as 1.234,50.
        addfcommas(out, w, 1);
        if (fi.just < 0) leftpad(out, w);
        if (fi.deccomma) swapcomma(out);
    } else if (fi.deccomma) {
        std::snprintf(out, sizeof out, fi.zeros ? "%0*.*f" : "%*.*f", w, d, value);
        swapcomma(out);
    } else if (fi.zeros) {
        std::snprintf(out, sizeof out, "%0*.*f", w, d, value);
    } else {
        // What "%*.*f" writes, through to_chars (the same correctly rounded digits, without the
        // format parsing of snprintf), padded with blanks to the width.
        char digits[600];
        const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, d);
        // A failed conversion counts as no digits, and n and pad together stay within 511, which
        // bounds where the terminator is written.
        const size_t n = std::min(r.ec == std::errc() ? static_cast<size_t>(r.ptr - digits) : 0, size_t{511});
        const size_t pad = n < static_cast<size_t>(w) ? std::min(static_cast<size_t>(w) - n, size_t{511} - n) : 0;
        if (fi.just < 0) {
            std::memcpy(out, digits, n);
            std::memset(out + n, ' ', pad);
        } else {
            std::memset(out, ' ', pad);
            std::memcpy(out + pad, digits, n);
        }
        out[n + pad] = 0;
    }
    return false;
}

// ---- significant-digit form (%w.dg, d >= 1) ----------------------------------------------

static void insigfigfmt(numtext_t& out, const digitsdf& z, const numfmtdf& fi) {
    // Chooses a width a that makes ingfmt show the wanted number of digits, or exponential
    // notation, then justifies the result in the full width. The digits asked for are first held
    // between 2 and w - 2.
    int w = fi.width;
    if (w <= 3) w = 4;
    int d = fi.decimals;
    if (d > w - 2) d = w - 2;
    if (d <= 1) d = 2;
    int m = z.exponent;
    bool expform = false;
    int a = w;
    if (m <= 0) {
        // Columns for the sign place, the point, the zeros after it and d digits. Under "%9.3g"
        // 0.01234 has m = -1, so e = 6 and ingfmt shows .0123; values below 0.00001 go to
        // exponential.
        int e = d - m + 2;
        if (w - 6 >= d) {
            if (1 - m > 5 || w < e)
                expform = true;
            else
                a = e;
        } else if (w >= e) {
            a = e;
        } else if (m < -6) {
            expform = true;
        } else {
            a = w;
        }
    } else {
        int c = std::min(w, d + 2);
        if (w - 2 < m)
            expform = true;
        else if (c - 2 >= m)
            a = c;
        else
            a = m + 2;
    }
    char t[600];
    int total = w + fi.extra;
    if (expform) {
        int m1 = m - 1;
        bool three = m1 < -99 || m1 > 99;
        int W2 = w;
        if (three) {
            if (w - 7 >= d) W2 = d + 7;
        } else if (w - 6 >= d) {
            // inefmt spends 7 columns on everything but decimals, so d + 6 leaves d - 1 decimals
            // and thus d significant digits. The three-digit exponent above needs one column more.
            W2 = d + 6;
        }
        inefmt(t, z, W2, 0, 0, fi.just);
        lrjustify(out, t, total, fi.just);
        return;
    }
    bool ok = ingfmt(t, z, a, 0, fi.just, false);
    if (!ok) inefmt(t, z, a, 0, 0, fi.just);
    if (fi.comma == 'c' && ok && static_cast<int>(std::strlen(t)) < w) {
        rtrim(t);
        addfcommas(t, w, fi.just);
    }
    lrjustify(out, t, total, fi.just);
}

// ---- missing values and hexadecimal forms ------------------------------------------------

static u64 bitsof(double x) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

const char* mvprform(double value) {
    // The returned text lives in this one buffer and is overwritten by the next call, so a caller
    // must use or copy it first.
    static char retdotbuf[4];
    u64 b = bitsof(value);
    // Bits 40 to 47 carry the letter: 0 is a plain point, 1 to 26 are .a to .z. For a lettered
    // value, any bit set below them adds an underscore. An infinity has none of these bits and
    // shows as a point.
    int k = static_cast<int>((b >> 40) & 0xff);
    if (k == 0) {
        copyz(retdotbuf, ".");
    } else if (k <= 26) {
        retdotbuf[0] = '.';
        retdotbuf[1] = static_cast<char>('a' + k - 1);
        retdotbuf[2] = (b & 0xFFFFFFFFFFULL) ? '_' : 0;
        retdotbuf[3] = 0;
    } else {
        copyz(retdotbuf, ".z_");
    }
    return retdotbuf;
}

static void srefxfmt(numtext_t& out, double v) {
    u64 b = bitsof(v);
    int be = static_cast<int>((b >> 52) & 0x7ff);
    int e = be - 1023;
    // Sign, leading digit, 13 hexadecimal mantissa digits and a signed hexadecimal exponent, 21
    // characters in all: 1 gives +1.0000000000000X+000.
    std::snprintf(out, sizeof out, "%c%c.%013llxX%c%03x", (b >> 63) ? '-' : '+', be == 0 ? '0' : '1',
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFFULL), e < 0 ? '-' : '+',
                  static_cast<unsigned>(e < 0 ? -e : e));
}

static void hexbytes(char* out, const unsigned char* bytes, int n, bool high) {
    static const char hx[] = "0123456789abcdef";
    // bytes are in the machine's order (little-endian on every supported machine)
    int k = 0;
    for (int i = 0; i < n; i++) {
        // With high set the most significant byte comes first: the double 1 gives
        // 3ff0000000000000, otherwise 000000000000f03f.
        unsigned char c = high ? bytes[n - 1 - i] : bytes[i];
        out[k++] = hx[c >> 4];
        out[k++] = hx[c & 15];
    }
    out[k] = 0;
}

static void sref16hfmt(numtext_t& out, double v, bool high) {
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    hexbytes(out, b, 8, high);
}

static void sref8hfmt(numtext_t& out, double v, bool high) {
    // The value is rounded to a float before its bytes are taken, so 0.1 shows as 3dcccccd with
    // the high byte first.
    float f = static_cast<float>(v);
    unsigned char b[4];
    std::memcpy(b, &f, 4);
    hexbytes(out, b, 4, high);
}

// The width and side of a missing value's text: the format's full width.
static void missingtext(numtext_t& out, const char* fmt, double v) {
    int width = 0, just = 1;
    const char* p = fmt + 1;
    const char* q = (*p == '-' || *p == '~') ? p + 1 : p;
    if (*q == 't' || *q == 'd') {
        fmtinfodf fi;
        if (chkfmt(fmt, 13, &fi) == 0) {
            width = fi.width;
            just = fi.just < 0 ? -1 : 1;
        }
    } else {
        if (*p == '-') {
            just = -1;
            p++;
        }
        // Read directly and not through unloadf, so a width above 26 is used whole here.
        width = readint(p);
    }
    const char* t = mvprform(v);
    std::snprintf(out, sizeof out, just < 0 ? "%-*s" : "%*s", width, t);
}

// ---- dispatch ----------------------------------------------------------------------------

static void render(numtext_t& out, const char* fmt, double value) {
    // Negative zero compares equal to 0 and is replaced, so no minus sign or sign bit is shown for
    // it.
    if (value == 0) value = 0.0;
    const char* p = fmt + 1;
    // The hexadecimal forms are tested before missing values, so a missing value shows its own
    // bits under them.
    if (p[0] == '2' && p[1] == '1' && p[2] == 'x') {
        srefxfmt(out, value);
        return;
    }
    if (p[0] == '1' && p[1] == '6' && (p[2] == 'H' || p[2] == 'L')) {
        sref16hfmt(out, value, p[2] == 'H');
        return;
    }
    if (p[0] == '8' && (p[1] == 'H' || p[1] == 'L')) {
        sref8hfmt(out, value, p[1] == 'H');
        return;
    }
    // Values at or above "." are missing; non-finite values (which the engine turns into
    // missing values before they are stored) are shown the same way.
    if (value >= misval || !std::isfinite(value)) {
        missingtext(out, fmt, value);
        return;
    }
    const char* q = (*p == '-' || *p == '~') ? p + 1 : p;
    if (*q == 'd' || *q == 't') {
        pctfmtdate(out, fmt, value);
        return;
    }
    numfmtdf fi;
    unloadf(&fi, fmt);
    digitsdf z;
    unloadz(&z, value);
    switch (fi.type) {
    case 'f':
        // inffmt has already exchanged points and commas, so this case returns instead of reaching
        // the swap at the end, which would undo it. Its plain comma branch pads on the left only,
        // hence the left justification here.
        if (!inffmt(out, z, fi, value) && fi.deccomma && fi.just < 0) leftpad(out, fi.width);
        return;
    case 'g':
        if (fi.decimals >= 1) {
            insigfigfmt(out, z, fi);
        } else if (!ingfmt(out, z, fi.width, fi.extra, fi.just, fi.comma == 'c')) {
            // Without separators more digits fit: 1234567 in 9 columns has no room for two commas
            // and a sign place, but prints plain. Exponential is the last resort.
            if (fi.comma != 'c' || !ingfmt(out, z, fi.width, fi.extra, fi.just, false))
                inefmt(out, z, fi.width, fi.extra, 0, fi.just);
        }
        break;
    default: inefmt(out, z, fi.width, fi.extra, fi.decimals, fi.just); break;
    }
    if (fi.deccomma) swapcomma(out);
}

std::string sreforms(const char* fmt, double value) {
    numtext_t t;
    render(t, fmt, value);
    return t;
}

char* safereforms(std::span<char> dst, const char* fmt, double value) {
    numtext_t t;
    render(t, fmt, value);
    copyz(dst, t);
    return dst.data();
}

int reforms(const char* fmt, double value) {
    numtext_t t;
    render(t, fmt, value);
    return spout21(t);
}

int reformint(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%d", n);
    return spout21(b);
}

int reformptr(const void* p) {
    char b[32];
    std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    return spout21(b);
}

std::string sreforms_memval_u(const char* suffix, double value) {
    std::string t = sreforms("%20.3fc", value);
    size_t a = t.find_first_not_of(' ');
    t = a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
    if (suffix) t += suffix;
    if (t.size() > 511) t.resize(511);
    return t;
}

// 1572864 bytes give 1.500M.
std::string sreforms_memval(double bytes) { return sreforms_memval_u("M", bytes / 1048576.0); }

int format_mem_amt(std::span<char> buf, u64 bytes) {
    // Whole megabytes are shown as M, anything else in k with the remainder under 1024 bytes
    // dropped: 10485760 gives 10M, 1572864 gives 1536k, 1500 gives 1k. The result is snprintf's
    // count, which can exceed what a short buffer received.
    if ((bytes & 0xFFFFFULL) == 0)
        return std::snprintf(buf.data(), buf.size(), "%luM", static_cast<unsigned long>(bytes >> 20));
    return std::snprintf(buf.data(), buf.size(), "%luk", static_cast<unsigned long>(bytes / 1024));
}

std::string sendbackasstr(double value) {
    char b[512];
    // Eighteen columns leave 16 significant digits for values of 0.1 and up, so 0.1 + 0.2 comes
    // back as .3. The text follows dorir_dpc and may hold a decimal comma.
    safereforms(b, "%18.0g", value);
    std::string s = b;
    size_t a = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, e - a + 1);
}

}  // namespace dorir
