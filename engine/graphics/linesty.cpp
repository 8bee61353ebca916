// Line styles: dash strings to patterns (ls_mkpat), and the dash tracker that walks the points
// of a polyline along a pattern in a 65000-unit pattern space and emits the visible pieces
// through the device's callbacks, or through the gdi command's line functions for the old graph
// code. Records in linesty.h. Rounding is to the nearest integer, halves up.
#include "engine/graphics/linesty.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/gdi.h"

namespace dorir {

namespace {

int rnd(double x) {
    double r = std::floor(x + 0.5);
    if (!(r > -2147483647.0)) return -2147483647;
    if (r > 2147483647.0) return 2147483647;
    return static_cast<int>(r);
}

// The entry k of a pattern; beyond the table every entry reads as the closing 0.
int patat(const linestydf& ls, int k) { return k >= 0 && k < LS_NPAT ? ls.pat[k] : 0; }

// One cell of a dash string: lead, dash (ink) and trail.
void mkpat_u(int* lead, int* dash, int* trail, int cell, int ink) {
    *lead = (cell - ink) / 2;
    *trail = cell - ink - *lead;
    *dash = ink;
}

int linelen(int x0, int y0, int x1, int y1) {
    double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    return rnd(std::sqrt(dx * dx + dy * dy));
}

// The point at distance f along the segment (x0, y0)-(x1, y1) of length g.
void project(int y0, int x0, int y1, int x1, int f, int g, int* y, int* x) {
    if (g == 0) {
        *y = y1;
        *x = x1;
        return;
    }
    *y = y0 + rnd((static_cast<double>(y1) - y0) * f / g);
    *x = x0 + rnd((static_cast<double>(x1) - x0) * f / g);
}

// A visible piece, back in device space.
void dline(lstrackdf* t, int y0, int x0, int y1, int x1) {
    double dx0 = (x0 - t->bx) * t->invax, dy0 = (y0 - t->by) * t->invay;
    double dx1 = (x1 - t->bx) * t->invax, dy1 = (y1 - t->by) * t->invay;
    if (t->usrline) {
        t->usrline(t->usrdata, rnd(dx0), rnd(dy0), rnd(dx1), rnd(dy1), 0);
    } else {
        gdiline(dx0, dy0, dx1, dy1);
    }
}

}  // namespace

void ls_mkpat(linestydf* p, const char* text) {
    std::memset(p, 0, sizeof *p);
    if (!text || !*text || std::strcmp(text, "l") == 0) return;
    int lead0 = 0;
    int n = 0;
    int* pat = p->pat;
    for (const char* c = text; *c; c++) {
        int cell, ink;
        switch (*c) {
        case '#': cell = 300, ink = 0; break;
        case '-': cell = 1300, ink = 900; break;
        case '.': cell = 500, ink = 150; break;
        case '_': cell = 3000, ink = 2400; break;
        case 'l': cell = 3000, ink = 3000; break;
        default: std::memset(p, 0, sizeof *p); return;
        }
        int lead, dash, trail;
        mkpat_u(&lead, &dash, &trail, cell, ink);
        if (*c == '#') {
            if (n > 0) pat[n] += 300;
            continue;
        }
        if (n == 0) {
            lead0 = lead;
            pat[0] = 0;
            pat[1] = dash;
            pat[2] = dash + trail;
            n = 2;
        } else if (n <= 17) {
            pat[n] += lead;
            pat[n + 1] = pat[n] + dash;
            pat[n + 2] = pat[n + 1] + trail;
            n += 2;
        } else {
            pat[n] = 0;
            p->n = n - 1;
            return;
        }
    }
    if (n > 0) {
        pat[n] += lead0;
        if (pat[n] == pat[n - 1] || n + 1 > 19) {
            pat[n] = 0;
        } else {
            pat[n + 1] = 0;
            n += 1;
        }
    }
    p->n = n;
}

void ls_init(lstrackdf* t, const linestydf* pattern, double ylo, double yhi, double xlo, double xhi) {
    if (yhi == ylo) {
        t->ay = t->invay = 0;
    } else {
        t->ay = LS_SPACE / (yhi - ylo);
        t->invay = 1 / t->ay;
    }
    t->by = -t->ay * ylo;
    if (xhi == xlo) {
        t->ax = t->invax = 0;
    } else {
        t->ax = LS_SPACE / (xhi - xlo);
        t->invax = 1 / t->ax;
    }
    t->bx = -t->ax * xlo;
    t->lx = t->ly = t->pos = t->posidx = t->status = 0;
    t->ls = *pattern;
    t->usrmoveto = t->usrlineto = nullptr;
    t->usrline = nullptr;
    t->usrdata = nullptr;
}

void ls_setusrmoveto(lstrackdf* t, lsmovefn fn) { t->usrmoveto = fn; }
void ls_setusrlineto(lstrackdf* t, lsmovefn fn) { t->usrlineto = fn; }
void ls_setusrline(lstrackdf* t, lslinefn fn) { t->usrline = fn; }
void ls_setusrdata(lstrackdf* t, void* data) { t->usrdata = data; }

void ls_line(lstrackdf* t, double y, double x) {
    if (t->ls.n == 0) {
        int ix = rnd(x), iy = rnd(y);
        if (t->status == 0) {
            t->lx = ix;
            t->ly = iy;
            t->status = 1;
            return;
        }
        if (t->status == 1) {
            if (t->usrmoveto) {
                t->usrmoveto(t->usrdata, t->lx, t->ly, 0);
            } else {
                gdimoveto(t->lx, t->ly);
            }
            t->status = 2;
        }
        if (t->usrlineto) {
            t->usrlineto(t->usrdata, ix, iy, 0);
        } else {
            gdilineto(x, y);
        }
        t->lx = ix;
        t->ly = iy;
        return;
    }
    const linestydf& ls = t->ls;
    int X = rnd(x * t->ax + t->bx), Y = rnd(y * t->ay + t->by);
    if (t->status == 0) {
        t->lx = X;
        t->ly = Y;
        t->status = 1;
        return;
    }
    if (patat(ls, 1) <= 0) return;
    int px = t->lx, py = t->ly;
    int len = linelen(px, py, X, Y);
    // Each step passes one boundary; a walkable pattern consumes length every period, and the
    // bound only guards against a pattern that slipped past ls_walkable.
    long steps = 0, maxsteps = 40L * (static_cast<long>(len) + 2);
    for (;;) {
        int k;
        bool down;
        if (t->posidx == 0) {
            k = 1;
            down = true;
        } else if (patat(ls, t->posidx) == 0) {
            t->pos = 0;
            k = 1;
            down = true;
        } else {
            k = t->posidx + 1;
            down = (t->posidx % 2) == 0;
        }
        if (patat(ls, k) == 0) {
            t->pos = 0;
            k = 1;
            down = true;
        }
        int rem = patat(ls, k) - t->pos;
        if (len < rem || ++steps > maxsteps) {
            if (down) {
                dline(t, py, px, Y, X);
                t->status = 2;
                t->posidx = k - 1;
            }
            t->pos += len;
            t->lx = X;
            t->ly = Y;
            return;
        }
        int bx, by;
        project(py, px, Y, X, rem, len, &by, &bx);
        if (down) {
            dline(t, py, px, by, bx);
            t->status = 2;
        }
        px = bx;
        py = by;
        len = linelen(bx, by, X, Y);
        t->pos = patat(ls, k);
        t->posidx = k;
    }
}

void ls_gciinit(lstrackdf* t, const char* text) {
    linestydf p;
    ls_mkpat(&p, text);
    ls_init(t, &p, 31988, 0, 0, 32000);
}

void ls_finish(lstrackdf*) {}

bool ls_walkable(const linestydf* p) {
    if (p->n == 0) return true;
    if (p->n < 0 || p->n > 19) return false;
    if (p->pat[1] <= 0) return false;
    for (int k = 2; k < LS_NPAT && p->pat[k] != 0; k++)
        if (p->pat[k] < p->pat[k - 1]) return false;
    return true;
}

}  // namespace dorir
