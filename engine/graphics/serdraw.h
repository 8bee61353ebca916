// Drawing from sersets: the walks over a serset's observations that the encoder (which expands
// a scatter request into primitive opcodes) and the PostScript renderer (which draws the
// decode-only serset opcodes) share, the text of a value in a display format, and the jitter
// generator whose state lives in the jitterseed register.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/gi.h"
#include "engine/data/vartype.h"
#include "engine/graphics/serset.h"

namespace dorir {

// The jitter generator: a multiplicative congruential step (multiplier 68969, modulus 2^31).
double zrandom(int* seed, double a, double b);
int jrandom(int* seed, int a, int b);
// Moves (x, y) by a random amount within a disc of diameter amount and clamps it to the bounds.
void jitter(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount);
// A fresh jitter seed: an odd number from 10001 to 999999, the same sequence in every run.
int jseed();

// The text of observation i of variable v in the display format fmt (a string variable laid
// out by a string format), at most 511 characters; "" when the format does not suit.
void ser_valuetext(int v, int i, const char* fmt, std::span<char> out);

// The slope and intercept of the line that takes lo to a and hi to b: the place on a graph's box
// of a value of an axis whose range is lo to hi. The old graph commands have it too (scpscal),
// with their boxes' edges the other way round.
inline void linthrough(double lo, double hi, double a, double b, double* slope, double* intercept) {
    *slope = (b - a) / (hi - lo);
    *intercept = a - *slope * lo;
}

// A point cloud: serset o.id current for its duration (an unknown serset draws nothing), and
// every observation whose x and y are present given to fn(Y, X), placed in the box o.gb by the
// ranges of its variables; a range of one value (or none) puts the points at the box's middle.
template <class Fn>
void pointcloud(const goptdf& o, Fn fn) {
    int saved;
    serset_borrow(&saved);
    if (serset_set(o.id) == 0) {
        auto scal = [](double lo, double hi, double a, double b, double* s, double* c) {
            if (lo == hi || lo >= misval || hi >= misval) {
                *s = 0;
                *c = (a + b) / 2;
                return;
            }
            linthrough(lo, hi, a, b, s, c);
        };
        double ax, bx, ay, by;
        scal(serset_min(o.xvar), serset_max(o.xvar), o.gb.xmin, o.gb.xmax, &ax, &bx);
        scal(serset_min(o.yvar), serset_max(o.yvar), o.gb.ymin, o.gb.ymax, &ay, &by);
        const int N = serset_no();
        for (int i = 0; i < N; i++) {
            const double x = serset_data(o.xvar, i), y = serset_data(o.yvar, i);
            if (x >= misval || y >= misval) continue;
            fn(gdl_trunc(y * ay + by), gdl_trunc(x * ax + bx));
        }
    }
    serset_return(saved);
}

// The walks; each makes serset id current for its duration (an unknown serset draws nothing)
// and gives the observations whose x and y are present to the sink, positioned by the graph's
// maps (truncated, held to the stream's 16-bit range).
struct serwalk {
    ginfodf* gi;
    int id, xvar, yvar;

    // Runs fn(i, X, Y) for every drawable observation; jitter (when the register is not 0)
    // moves the point first and the advanced seed is stored back in the register.
    template <class Fn>
    void points(bool withjitter, Fn fn) {
        int saved;
        serset_borrow(&saved);
        if (serset_set(id) == 0) {
            const regdf& r = gi->reg;
            bool jit = withjitter && r.jitter != 0;
            int seed = static_cast<int>(r.jitterseed);
            double xlo = gdi_x(gi, r.xbounds0), xhi = gdi_x(gi, r.xbounds1);
            double ylo = gdi_y(gi, r.ybounds0), yhi = gdi_y(gi, r.ybounds1);
            int N = serset_no();
            for (int i = 0; i < N; i++) {
                double x = serset_data(xvar, i), y = serset_data(yvar, i);
                if (x >= misval || y >= misval) continue;
                double px = gdi_x(gi, x), py = gdi_y(gi, y);
                if (jit) jitter(&px, &py, &seed, xlo, xhi, ylo, yhi, r.jitter);
                fn(i, gdl_trunc(px), gdl_trunc(py));
            }
            if (jit) gi->reg.jitterseed = seed;
        }
        serset_return(saved);
    }

    // The connected line: moveto(X, Y) and lineto(X, Y) by the scatter-line registers.
    template <class Move, class Line>
    void line(Move moveto, Line lineto) {
        int saved;
        serset_borrow(&saved);
        if (serset_set(id) == 0) {
            const regdf& r = gi->reg;
            bool pending = true;
            int cx = 0, cy = 0;
            int N = serset_no();
            for (int i = 0; i < N; i++) {
                double x = serset_data(xvar, i), y = serset_data(yvar, i);
                if (x >= misval || y >= misval) {
                    if (!r.scatterline_connect_missing) pending = true;
                    continue;
                }
                int X = gdl_trunc(gdi_x(gi, x)), Y = gdl_trunc(gdi_y(gi, y));
                if (pending || (r.scatterline_connect_type == 4 && X < cx)) {
                    moveto(X, Y);
                } else {
                    if (r.scatterline_connect_type == 2) lineto(X, cy);
                    if (r.scatterline_connect_type == 3) lineto(cx, Y);
                    lineto(X, Y);
                }
                cx = X;
                cy = Y;
                pending = false;
            }
        }
        serset_return(saved);
    }
};

}  // namespace dorir
