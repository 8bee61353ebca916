// The stroke font: glyph tables (fntglyphs.inc), the program-wide settings, the layout of a
// string (width, alignment, rotation) and the strokes sent back to the renderer. Rounding is to
// the nearest integer with halves upward.
#include "engine/graphics/fnt.h"

#include <cmath>

#include "engine/base/reset.h"

namespace dorir {

namespace {
#include "engine/graphics/fntglyphs.inc"

// Turns a string into pen moves and lines at the height, angle and alignment held in four shared
// settings. fnt_setstick fills them from a graph's metrics; measuring and drawing read them
// afresh, so both must run under the same values. fnt_drawstick measures the text for its
// alignment, has fnt_charstrokes decode one character at a time, then rotates, shifts and emits
// the points.
constexpr double aspect_ratio = 29.0 / 57.0;  // width of a character cell over its height

long rnd(double v) {
    // The negated test also catches NaN, which becomes the lower limit. Limiting v first keeps the
    // cast within a 32-bit long.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<long>(std::floor(v + 0.5));
}

int glyph_of(int code) { return code >= 32 && code <= 130 ? code - 32 : 0; }

void rotate(int* p, int* q) {
    double t = fnt_angle * 2 * M_PI / 3600;
    double c = std::cos(t), s = std::sin(t);
    // Both results are worked out before either is stored, since each needs the old p and q.
    int np = static_cast<int>(rnd(*p * c - *q * s));
    int nq = static_cast<int>(rnd(*p * s + *q * c));
    *p = np;
    *q = nq;
}

int charwidth(int advance) { return static_cast<int>(rnd(fnt_height * aspect_ratio * advance / 255)); }

}  // namespace

int fnt_height = 50;
int fnt_angle = 0;
u8 fnt_halign = 0;
u8 fnt_valign = 2;

static const resetter reset_here({fnt_height, fnt_angle, fnt_halign, fnt_valign});

void fntep(int index, int* start, int* count) {
    if (index < 0 || index >= FNT_NGLYPH) index = 0;
    *start = fontep[index];
    *count = fontep[index + 1] - fontep[index];
}

int fnt(int position) { return position >= 0 && position < FNT_NBYTES ? fonttbl[position] : 0; }

void fnt_setstick(const ginfodf* gi, int angle, int halign, int valign, double size) {
    // size is in points, 72 to the inch. At 5760 units per inch 12 points make 960, and 200/255 of
    // that gives height 753. A ysize of 0 ends as height 0.
    double h = size * gi->reg.y_metric * 200 / (72 * gi->reg.ysize * 255);
    fnt_height = std::isfinite(h) ? static_cast<int>(rnd(h < 0 ? 0 : h > 1e6 ? 1e6 : h)) : 0;
    fnt_angle = angle;
    fnt_halign = static_cast<u8>(halign);
    fnt_valign = static_cast<u8>(valign);
}

int fnt_padding(const ginfodf* gi) {
    double cellw = fnt_height * aspect_ratio;
    // c is how many cells fit across the graph. The last branch divides only when c is above 30,
    // never by zero: c = 100 gives 200 - 43 = 157, and 90% of that is 141.
    long c = cellw > 0 ? rnd(gi->reg.x_metric / cellw) : 1600;
    long p = c >= 1600 ? 194 : c <= 30 ? 55 : 200 - 4331 / c;
    return static_cast<int>(rnd(p * 90 / 100.0));
}

int fnt_stringwidth(const ginfodf* gi, const char* text, int length) {
    int pad = fnt_padding(gi);
    long w = 0;
    for (int i = 0; i < length && text[i]; i++) {
        int start, count;
        fntep(glyph_of(static_cast<unsigned char>(text[i])), &start, &count);
        w += charwidth(fnt(start)) + pad;
    }
    return static_cast<int>(w);
}

void fnt_charstrokes(const ginfodf* gi, int character, fntstrokesdf* list) {
    int start, count;
    fntep(glyph_of(character), &start, &count);
    int w = charwidth(fnt(start));
    list->n = 0;
    list->advance = w + fnt_padding(gi);
    bool lifted = true;
    // Byte 0 is the advance, so pairs start at 1. A pair 255, 255 is no point but lifts the pen
    // for the next one.
    for (int i = 1; i + 1 < count && list->n < FNT_MAXPTS; i += 2) {
        int x = fnt(start + i), y = fnt(start + i + 1);
        if (x == 255 && y == 255) {
            lifted = true;
            continue;
        }
        int k = list->n++;
        list->x[k] = static_cast<int>(rnd(x * static_cast<double>(w) / 255));
        // 200 is the baseline: at height 255, y = 0 lands 200 above it and y = 255 lands 55 below.
        list->y[k] = static_cast<int>(rnd((200 - y) * static_cast<double>(fnt_height) / 255));
        list->pen[k] = lifted ? 0 : 1;
        lifted = false;
    }
}

void fnt_drawstick(ginfodf* gi, int x, int y, int length, const char* text, void* data, gdlrenderfn renderer) {
    int ox = 0, oy = 0;
    if (fnt_halign == 1) ox = -(fnt_stringwidth(gi, text, length) / 2);
    if (fnt_halign == 2) ox = -fnt_stringwidth(gi, text, length);
    int cap = static_cast<int>(rnd(200.0 * fnt_height / 255));
    if (fnt_valign == 0) oy = -cap;
    if (fnt_valign == 1) oy = -(cap / 2);
    if (fnt_valign == 3) oy = static_cast<int>(rnd(55.0 * fnt_height / 255));
    if (fnt_angle != 0) rotate(&ox, &oy);
    int orx = x + ox, ory = y + oy;
    int cx = 0, cy = 0;
    long advance = 0;
    fntstrokesdf list;
    for (int i = 0; i < length && text[i]; i++) {
        fnt_charstrokes(gi, static_cast<unsigned char>(text[i]), &list);
        for (int k = 0; k < list.n; k++) {
            int px = list.x[k], py = list.y[k];
            if (fnt_angle != 0) rotate(&px, &py);
            px += orx + cx;
            py += ory + cy;
            if (k > 0 && list.pen[k]) {
                gi->opt.x1 = px;
                gi->opt.y1 = py;
                renderer(data, 49);
            } else {
                gi->opt.x0 = px;
                gi->opt.y0 = py;
                renderer(data, 50);
            }
        }
        advance += list.advance;
        // Rotating the running total, not each step, keeps rounding errors from adding up along
        // slanted text.
        cx = static_cast<int>(advance);
        cy = 0;
        if (fnt_angle != 0) rotate(&cx, &cy);
    }
}

}  // namespace dorir
