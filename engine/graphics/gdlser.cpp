// Serset requests of the encoder: a scatter, a connected line, weighted markers and values
// named by a serset are expanded into primitive opcodes here, so the display list never needs
// the serset again; and the jitter generator with its seed maker.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "engine/graphics/serdraw.h"

namespace dorir {

namespace {
// Each jseed call advances this state twice, so the starting value fixes the whole sequence of
// seeds.
int gen_seed = 1001;  // the state behind jseed
const resetter reset_here({gen_seed});
}  // namespace

// One multiplicative step: the product is taken in unsigned arithmetic, where wrapping is defined,
// and the mask keeps 31 bits. A state of 0 stays 0 and gives a each time; an odd state stays odd
// because the multiplier is odd.
double zrandom(int* seed, double a, double b) {
    *seed = static_cast<int>((static_cast<u32>(*seed) * 68969u) & 0x7fffffffu);
    return *seed / 2147483646.0 * (b - a) + a;
}

int jrandom(int* seed, int a, int b) {
    *seed = static_cast<int>((static_cast<u32>(*seed) * 68969u) & 0x7fffffffu);
    // Adding 0.5 before the cast rounds to the nearest step. With a = 1 and b = 5 a fraction of
    // 0.6 gives 2.4 + 0.5 = 2.9, cut to 2, so 3; the two end values get half the share of the
    // inner ones.
    return static_cast<int>(*seed / 2147483646.0 * (b - a) + 0.5) + a;
}

void jitter(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount) {
    if (xlo > xhi) std::swap(xlo, xhi);
    if (ylo > yhi) std::swap(ylo, yhi);
    if (amount > 0) {
        // The amount is the diameter of a disc around the point. dx is drawn first, then dy within
        // the chord left at that dx: amount 10 and dx 3 give h = sqrt(25 - 9) = 4. Testing h2
        // keeps rounding at the rim from sending a negative number to sqrt.
        double half = amount / 2;
        double dx = zrandom(seed, -half, half);
        double h2 = half * half - dx * dx;
        double h = h2 > 0 ? std::sqrt(h2) : 0;
        double dy = zrandom(seed, -h, h);
        *x += dx;
        *y += dy;
    }
    // The box is applied even when amount is 0, so a point outside it moves to the edge. NaN fails
    // each comparison and passes through.
    if (*x < xlo) *x = xlo;
    if (*x > xhi) *x = xhi;
    if (*y < ylo) *y = ylo;
    if (*y > yhi) *y = yhi;
}

int jseed() {
    int a = jrandom(&gen_seed, 1000, 99999);
    int b = jrandom(&gen_seed, 1, 5);
    // 2 * b - 1 is 1, 3, 5, 7 or 9, so the seed is odd and lies in 10001..999999; a = 1234 and b =
    // 3 give 12345. An odd seed can never bring the generator to its stuck state 0.
    return a * 10 + 2 * b - 1;
}

void ser_valuetext(int v, int i, const char* fmt, std::span<char> out) {
    // Emptied first, so that each early return leaves an empty text.
    copyz(out, "");
    if (!fmt || !*fmt) return;
    int t = serset_vartype(v);
    if (t == 0) return;
    char buf[512];
    if (t < ST_BYTE) {
        char s[256];
        serset_sdata(v, i, s);
        if (std::strcmp(fmt, "%s") == 0) {
            copyz(out, s);
            return;
        }
        fmtinfodf f;
        if (chkfmt(fmt, 12, &f) || f.cls != 's') return;
        int len = static_cast<int>(std::strlen(s));
        // With width 10 and "abc" the pad is 7: all of it goes right for a negative just, 3 left
        // and 4 right for 0, and all left otherwise. A text longer than the width is not cut.
        int pad = f.width > len ? f.width - len : 0;
        int left = f.just < 0 ? 0 : f.just == 0 ? pad / 2 : pad;
        std::string r = std::string(static_cast<size_t>(left), ' ') + s + std::string(static_cast<size_t>(pad - left), ' ');
        copyz(out, r);
        return;
    }
    fmtinfodf f;
    if (chkfmt(fmt, 1, &f)) return;
    safereforms(buf, fmt, serset_data(v, i));
    copyz(out, trimblnk(buf));
}

// ---- the encoder's serset requests --------------------------------------------------------------

int gdlscatter(ginfodf* gi, int id, int xvar, int yvar) {
    serwalk w{gi, id, xvar, yvar};
    w.points(true, [&](int, int X, int Y) { gdlpoint(gi, X, Y); });
    return 0;
}

int gdlscatterline(ginfodf* gi, int id, int xvar, int yvar) {
    serwalk w{gi, id, xvar, yvar};
    w.line([&](int X, int Y) { gdlmoveto(gi, X, Y); }, [&](int X, int Y) { gdllineto(gi, X, Y); });
    return 0;
}

int gdlscatterweight(ginfodf* gi, int id, int xvar, int yvar, int wvar, double scale) {
    serwalk w{gi, id, xvar, yvar};
    w.points(true, [&](int i, int X, int Y) {
        // A weight at or above misval draws no marker. Since the root is used, four times the
        // weight gives about twice the size, so the marker's area follows the weight.
        double wt = stsqrt(serset_data(wvar, i));
        if (wt >= misval) return;
        double s = std::floor(gi->reg.symsize * (wt * scale) + 0.5);
        // NaN passes the misval test above, and casting NaN or a value beyond int is undefined, so
        // both are dealt with before the cast.
        int size = std::isnan(s) ? 0 : s > 32767 ? 32767 : s < -32768 ? -32768 : static_cast<int>(s);
        gdlspoint(gi, X, Y, size);
    });
    return 0;
}

int gdlscattervalue(ginfodf* gi, int id, int xvar, int yvar, int vvar, const char* format) {
    serwalk w{gi, id, xvar, yvar};
    // One buffer serves all points; ser_valuetext rewrites it each time, so no text is left over
    // from the point before.
    char text[512];
    w.points(false, [&](int i, int X, int Y) {
        ser_valuetext(vvar, i, format, text);
        gdltextout(gi, X, Y, text);
    });
    return 0;
}

const char* (*gdl_labeltext)(const void* obj, const char* member) = nullptr;

std::string gdl_labelname(double v) {
    char buf[512];
    if (v >= misval) {
        safereforms(buf, "%2.0g", v);
        // The first character of the formatted text is dropped; the test on buf[0] keeps an empty
        // text from being read past its end.
        return std::string("__D_M") + trimblnk(buf + (buf[0] ? 1 : 0));
    }
    // The integer part as text: the same digits as %d wherever an int holds it, and no overflow
    // beyond (such a name is longer than any member's and so names nothing).
    double t = std::trunc(v < 0 ? -v : v);
    std::snprintf(buf, sizeof buf, "%.0f", t);
    // The sign goes into the prefix because t has lost it: -3.7 gives "__D_N3" and 3.7 gives
    // "__D_3".
    return std::string(v < 0 ? "__D_N" : "__D_") + buf;
}

int gdlscatterlabel(ginfodf* gi, int id, int xvar, int yvar, int vvar, const void* labels) {
    if (!gdl_labeltext || !labels) return 0;
    serwalk w{gi, id, xvar, yvar};
    w.points(false, [&](int i, int X, int Y) {
        // The temporary name lives only until this statement ends, so the returned text must not
        // point into it.
        const char* text = gdl_labeltext(labels, gdl_labelname(serset_data(vvar, i)).c_str());
        if (text && *text) gdltextout(gi, X, Y, text);
    });
    return 0;
}

}  // namespace dorir
