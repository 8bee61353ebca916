// The dark-panel controls' drawing, shared by the backends: the three-part background and the
// white title. Each picture is placed at a point (never fitted into a rectangle): the caps sit
// half a cap's width inside the control's ends and the middle spans exactly between them,
// stretched in width only; all are centred in height.
#include <algorithm>
#include <cmath>

#include "winsys/controls.h"

namespace dorir::winsys {

namespace {

// Positions are rounded to single precision, as the control's geometry is kept.
double sp(double v) { return static_cast<double>(static_cast<float>(v)); }

// The picture stretched (or narrowed) to a width, column by column: the middle keeps its hard
// edges where it meets the caps.
Image stretched(const Image& img, int width) {
    Image out;
    out.width = width, out.height = img.height;
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(img.height));
    for (int x = 0; x < width; x++) {
        const int sx = std::min(img.width - 1, static_cast<int>(static_cast<long long>(x) * img.width / width));
        for (int y = 0; y < img.height; y++)
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(sx)];
    }
    return out;
}

void place(Painter& p, const Image& img, double x, double top, double width) {
    if (img.width <= 0 || img.height <= 0 || width < 1) return;
    const int w = static_cast<int>(std::lround(width));
    if (w == img.width)
        p.drawImage(img, sp(x), sp(top));
    else
        p.drawImage(stretched(img, w), sp(x), sp(top));
}

// The three parts in r; a button's pictures stand one point higher than centred.
void draw_background(Painter& p, const HudPictures& pics, const Rect& r, bool pressed, double lift) {
    const int v = pressed ? 1 : 0;
    const Image &left = pics.left[v], &fill = pics.fill[v], &right = pics.right[v];
    const double lw = left.width, rw = right.width;
    // The pictures' bottom edge, then their top for a y growing downward.
    auto top = [&](const Image& img) { return r.y + r.h - (r.h - img.height) / 2 - lift - img.height; };
    place(p, left, r.x + lw / 2, top(left), lw);
    place(p, right, r.x + r.w - rw - rw / 2, top(right), rw);
    place(p, fill, r.x + lw / 2 + lw, top(fill), (r.w - lw - lw / 2) - (rw + rw / 2));
}

void draw_title(Painter& p, const std::string& text, const Rect& r, int align, bool on) {
    if (text.empty()) return;
    p.setFont("LucidaGrande", 11);
    const TextSize ts = p.textSize(text);
    if (on)
        p.setColor(1, 1, 1);
    else
        p.setColor(0.55, 0.55, 0.55);
    double x = r.x;
    if (align == 1) x = r.x + (r.w - ts.width) / 2;
    p.save();
    p.clip(r);
    p.drawText(std::round(x), std::round(r.y + (r.h - ts.height) / 2), text);
    p.restore();
}

}  // namespace

void draw_hud_control(Painter& p, const Control& c, const Rect& r, bool pressed) {
    const HudPictures* pics = c.hudPictures().get();
    if (c.kind() == ControlKind::hudbutton) {
        if (pics) draw_background(p, *pics, r, pressed, 1);
        // The interior: the title, white and centred, in the frame less its bottom line.
        draw_title(p, c.title(), {r.x, r.y, r.w, r.h - 1}, 1, true);
        return;
    }
    if (pics) draw_background(p, *pics, r, pressed, 0);
    // The chosen row: where a pop-up puts its title (after its left margin, short of the
    // arrows), two points further right; white while the control is enabled.
    const int row = c.firstSelected();
    const std::string text = row >= 0 && row < static_cast<int>(c.items().size()) ? c.items()[static_cast<size_t>(row)] : c.title();
    const double arrows = pics ? pics->right[0].width : 20;
    draw_title(p, text, {r.x + 8 + 2, r.y, r.w - 8 - arrows, r.h}, 0, c.enabled());
}

}  // namespace dorir::winsys
