// Boxes, the layout request, the grid of panels and the axis option record of the old graphs
// (spbox.h). All scaling is done in integers with spaxboc so that a graph lands on the same
// rows and columns everywhere.
#include "engine/oldgraph/spbox.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/graphics/fnt.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/gschemes.h"
#include "engine/oldgraph/oghooks.h"

namespace dorir {

// Cuts a drawing box into title, label and tick strips, divides a box into a grid of panels, and
// places text and lines in the results. The layout peels strips off from the outer edge inward,
// and a panel from the grid can go through the same layout again. Text sizes travel inside the
// boxes, so a cut passes them on and a scaling step changes them for one box alone. The axis
// functions work on a record whose min and max point at the caller's range, so they widen that
// range in place.
oghooksdf oghooks{};

// The graph command's handler fills the hooks while the program is loaded; they stay.
static const resetter reset_here({});

// A missing hook, or a setting of zero or less, counts as 100 percent, so callers can divide by
// the result.
int sptextsize() { return oghooks.textsize && *oghooks.textsize > 0 ? *oghooks.textsize : 100; }

int spaxboc(int a, int b, int c) { return axboc(a, b, c); }

int lencoor(int align, int lo, int hi) {
    if (align == -1) return lo;
    if (align == 1) return hi;
    // Halving before adding keeps the sum inside an int. Each half is truncated, so 3 and 5 give
    // 3.
    return lo / 2 + hi / 2;
}

int sptrunc(double v) {
    // NaN compares false with everything, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    // The lower limit is one above the smallest int, so a result can be negated without overflow.
    if (v <= -2147483647.0) return -2147483647;
    return static_cast<int>(v);
}

void boxsplit(const gphboxdf& box, int side, int amount, gphboxdf* strip, gphboxdf* rest) {
    // Works from a copy because callers pass the same object as box and as strip or rest, as
    // spcrbox does with its area.
    gphboxdf b = box;
    gphboxdf s = b, r = b;
    switch (side) {
    case S_TOP: s.bottom = b.top + amount; r.top = b.top + amount; break;
    case S_LEFT: s.right = b.left + amount; r.left = b.left + amount; break;
    case S_BOTTOM: s.top = b.bottom - amount; r.bottom = b.bottom - amount; break;
    default: s.left = b.right - amount; r.right = b.right - amount; break;
    }
    if (strip) *strip = s;
    if (rest) *rest = r;
}

void boxset(gphboxdf* box, gphboxdf* strip, int height, int width) {
    // Text size follows the box: 23063 rows at 100 percent give a height of 923, and 32000 columns
    // give a width of 444.
    const int ts = sptextsize();
    *box = {0, 0, height, width, axboc(height, ts, 2500), axboc(width, ts, 7200), 0};
    if (strip) {
        // The strip takes 2.98 percent of the height, 687 of 23063 rows. Its text size comes from
        // the box alone and ignores the text-size setting.
        boxsplit(*box, S_BOTTOM, axboc(height, 298, 10000), strip, box);
        strip->th = axboc(height, 10, 336);
        strip->tw = axboc(width, 10, 963);
    }
}

void boxmtxt(gphboxdf* box, int pct) {
    box->th = axboc(box->th, pct, 100);
    box->tw = axboc(box->tw, pct, 100);
}

void boxind(gphboxdf* dst, const gphboxdf& src, int pct) {
    // The inset is a share of the width and is used for the rows too, so the margin is equal on
    // all four sides.
    const int d = axboc(src.right - src.left, pct, 100);
    *dst = src;
    dst->top += d;
    dst->left += d;
    dst->bottom -= d;
    dst->right -= d;
}

void boxlin(const gphboxdf& box, int pos, int dir) {
    // A dir of -1 or 1 draws along row pos across the box; other values draw along column pos from
    // bottom to top.
    if (dir == -1 || dir == 1) gciline(pos, box.right, pos, box.left);
    else gciline(box.bottom, pos, box.top, pos);
}

void boxtxt(const gphboxdf& box, const char* text, int align) {
    if (!box.vert) {
        gcifontsize(box.th, box.tw);
        // The text sits 21.5 percent of its height above the bottom edge, 198 rows for a height of
        // 923.
        gcitext(text, box.bottom - axboc(box.th, 215, 1000), lencoor(align, box.left, box.right), 0, align);
    } else {
        gcifontsize(box.tw, box.th);
        // Rotated text runs upward, so the bottom edge takes the part of the low end and align -1
        // starts there.
        gcitext(text, lencoor(align, box.bottom, box.top), box.right - axboc(box.th, 215, 1000), 1, align);
    }
}

void boxlbl(const gphboxdf& box, const char* text, int pos, int align) {
    std::string t = text;
    size_t a = t.find_first_not_of(' ');
    // A text that is empty or all blanks draws nothing; leaving here also keeps npos out of the
    // substr below.
    if (a == std::string::npos) return;
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    gcifontsize(box.th, box.tw);
    if (align == 1) {
        gcitext(t.c_str(), pos + box.th / 2, box.right, 0, 1);
    } else if (align == -1) {
        gcitext(t.c_str(), pos + box.th / 2, box.left, 0, -1);
    } else {
        const int row = box.bottom - axboc(box.th, 215, 1000);
        // A centred label that would pass the right edge is set flush against it instead. The font
        // size must be set before this, since fntswid measures with the current one.
        if (fntswid(t.c_str(), 0) / 2 > box.right - pos) gcitext(t.c_str(), row, box.right, 0, 1);
        else gcitext(t.c_str(), row, pos, 0, 0);
    }
}

void spopinit(spoptdf* req) {
    // Zero means an absent slot and a default magnification, so callers set only what they want to
    // differ.
    std::memset(req, 0, sizeof *req);
    req->lblwid = 8;
}

int dfltmag(int mag, int side, int slot) {
    if (mag) return mag;
    // The first bottom line defaults to full size, other title and label slots to 70 percent,
    // ticks to 45.
    if (slot == 0) return side == S_BOTTOM ? 100 : 70;
    return slot <= 3 ? 70 : 45;
}

// Cuts sides in the order top, left, bottom, right, and slots from the outside in. Each strip
// comes out of what the earlier ones left, so changing the order moves the boxes.
void spcrbox(const gphboxdf& box, spoptdf* req) {
    gphboxdf area = box;
    const int ts = sptextsize();
    for (int side = 0; side < 4; side++) {
        for (int slot = 0; slot < 5; slot++) {
            gphboxdf& sb = req->slot[side][slot];
            if (!req->present[side][slot]) {
                sb = area;
                sb.vert = 0;
                // An absent slot is an empty strip at the area's edge.
                boxsplit(area, side, 0, &sb, nullptr);
                continue;
            }
            int m = dfltmag(req->mag[side][slot], side, slot);
            int thick, gap, vert;
            if ((side == S_LEFT || side == S_RIGHT) && slot == 2) {
                const int ch = axboc(area.tw, m, 100);
                // Vertical-axis labels stay horizontal, so the strip is sized by characters: width
                // 444 at 70 percent is 311, and 8 characters at 1.32 widths each need 3284
                // columns.
                thick = axboc(ch, req->lblwid * 132, 100);
                gap = ch;
                vert = 0;
            } else {
                // Divides the text-size setting back out, because area.th already contains it. At
                // 150 percent a tick of 45 becomes 30, and 30 percent of 1384 is the same 415 rows
                // as 45 percent of 923.
                if (slot >= 3) m = axboc(m, 100, ts);
                thick = axboc(area.th, m, 100);
                // Ticks get no gap, so they touch the area.
                gap = slot <= 3 ? axboc(thick, 20, 100) : 0;
                vert = side == S_LEFT || side == S_RIGHT;
            }
            boxsplit(area, side, thick, &sb, &area);
            boxsplit(area, side, gap, nullptr, &area);
            boxmtxt(&sb, m);
            sb.vert = vert;
        }
    }
    // The strips were cut while the area was still shrinking, so their long sides are now trimmed
    // to the final area to line up with it.
    for (int side = 0; side < 4; side++)
        for (int slot = 0; slot < 5; slot++) {
            gphboxdf& sb = req->slot[side][slot];
            if (side == S_TOP || side == S_BOTTOM) {
                sb.left = area.left;
                sb.right = area.right;
            } else {
                sb.top = area.top;
                sb.bottom = area.bottom;
            }
        }
    // The first bottom line is the exception and spans the full width of the box.
    req->slot[S_BOTTOM][0].left = box.left;
    req->slot[S_BOTTOM][0].right = box.right;
    req->area = area;
    const int in = axboc(box.right - box.left, 2, 100);
    req->plot = area;
    req->plot.top += in;
    req->plot.left += in;
    req->plot.bottom -= in;
    req->plot.right -= in;
}

void setarr(int k, gridcelldf* cell) {
    const int n = cell->n;
    // The panels without the total fill the smallest square that holds them, row by row.
    const int c = cell->total ? n - 1 : n;
    int e = 1;
    while (e * e < c) e++;
    cell->dim = e;
    cell->row = (k - 1) / e + 1;
    cell->col = (k - 1) % e + 1;
    if (cell->total && k == n) {
        // A full square has no free corner, so the total opens a new row and column: 4 panels and
        // a total give a grid of 3 with the total at 3,3. With 3 panels and a total it takes the
        // free cell 2,2.
        if (c == e * e) {
            cell->dim = e + 1;
            cell->row = cell->col = e + 1;
        } else {
            cell->row = cell->col = e;
        }
    } else if (cell->total && c == e * e) {
        // The other panels must report the enlarged grid as well, or their cells would not match
        // the total's.
        cell->dim = e + 1;
    }
}

// Both ends are scaled from lo, so cell k ends exactly where k + 1 begins and rounding does not
// build up: 0 to 100 in 3 cells cuts at 33 and 67.
void setsubd(int k, int n, int lo, int hi, int* first, int* last) {
    *first = lo + axboc(k - 1, hi - lo, n);
    *last = lo + axboc(k, hi - lo, n);
}

void boxsub(int k, int n, int total, const gphboxdf& box, gphboxdf* panel, u8 edges[4]) {
    gridcelldf me{n, total, 0, 0, 0};
    setarr(k, &me);
    const int d = me.dim;
    gphboxdf p = box;
    setsubd(me.col, d, box.left, box.right, &p.left, &p.right);
    setsubd(me.row, d, box.top, box.bottom, &p.top, &p.bottom);
    if (d == 2) {
        p.th = axboc(box.th, 3, 4);
        p.tw = axboc(box.tw, 3, 4);
    } else if (d >= 3) {
        p.th = axboc(box.th, 2, d);
        p.tw = axboc(box.tw, 2, d);
    }
    *panel = p;
    if (!edges) return;
    // A side counts as an edge when no other panel lies beyond it in the same row or column. With
    // 3 panels in a grid of 2, panel 2 keeps its bottom edge because the cell below is empty.
    edges[0] = edges[1] = edges[2] = edges[3] = 1;
    for (int j = 1; j <= n; j++) {
        if (j == k) continue;
        gridcelldf o{n, total, 0, 0, 0};
        setarr(j, &o);
        if (o.col == me.col && o.row < me.row) edges[0] = 0;
        if (o.col == me.col && o.row > me.row) edges[2] = 0;
        if (o.row == me.row && o.col < me.col) edges[1] = 0;
        if (o.row == me.row && o.col > me.col) edges[3] = 0;
    }
}

// Drops automatic values by zeroing their counts, so they can be made anew when the range changes;
// values the user gave stay.
void fixauto(axisoptdf* a) {
    if (a->lblbare || a->autolbl) a->nlbl = 0;
    if (a->tickbare || a->autotick) a->ntick = 0;
    if (a->linebare) a->nline = 0;
}

void dfltlbl(axisoptdf* a, int quarter) {
    const double lo = *a->min, hi = *a->max;
    if (a->nlbl == 0) {
        a->autolbl = 1;
        a->lbl[0] = lo;
        a->lbl[1] = hi;
        a->nlbl = 2;
    }
    if (a->ntick == 0 && quarter) {
        a->autotick = 1;
        // The ticks fall on the middle and the quarters: a range of 0 to 8 gives 4, 2 and 6.
        const double c = (lo + hi) / 2;
        a->tick[0] = c;
        a->tick[1] = (c + lo) / 2;
        a->tick[2] = (c + hi) / 2;
        a->ntick = 3;
    }
}

void adjminmax(axisoptdf* a, const double* v, int n) {
    for (int i = 0; i < n; i++) {
        // Missing values lie at or above misval and must not stretch the range, which this
        // function only ever widens.
        if (v[i] >= misval) continue;
        if (v[i] < *a->min) *a->min = v[i];
        if (v[i] > *a->max) *a->max = v[i];
    }
}

void clean2(axisoptdf* a) {
    if (a->nscale == 2) adjminmax(a, a->scale, 2);
    adjminmax(a, a->line, a->nline);
    adjminmax(a, a->lbl, a->nlbl);
    adjminmax(a, a->tick, a->ntick);
}

// Two separate tests, so the first value sets both ends of a range that starts inverted. Unlike
// adjminmax, it does not skip missing values.
void updminmax(double range[2], double v) {
    if (v < range[0]) range[0] = v;
    if (v > range[1]) range[1] = v;
}

int done(int rc, u8 wasopen) {
    gciclose(wasopen);
    return rc;
}

namespace {

int topad(int vertical) {
    int a;
    if (vertical) a = gci_fontheight > 0 ? SP_ROWS / gci_fontheight : 1600;
    else a = gci_fontwidth > 0 ? axboc(SP_COLS / gci_fontwidth, 72, 100) : 1600;
    // Padding per character grows as the text gets smaller, from 55 to 194. A width of 444 gives a
    // of 52, then 117, and 105 after the horizontal cut to 90 percent. Testing a <= 30 first also
    // keeps a zero out of the division.
    int b = a >= 1600 ? 194 : a <= 30 ? 55 : 200 - 4331 / a;
    return vertical ? b : axboc(b, 90, 100);
}

}  // namespace

int fntswid(const char* text, int vertical) {
    int sum = 0, n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++, n++) {
        int c = *p;
        int start, count;
        // Characters outside 32 to 130 are measured as a blank. The unsigned pointer keeps high
        // bytes from turning negative.
        fntep(c >= 32 && c <= 130 ? c - 32 : 0, &start, &count);
        sum += fnt(start);
    }
    const int size = vertical ? gci_fontheight : gci_fontwidth;
    return axboc(sum + topad(vertical) * n, size, 255);
}

}  // namespace dorir
