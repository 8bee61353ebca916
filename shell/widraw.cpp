// Drawing rendered lines in a text window: a grid of fixed character cells, each piece in the
// pen of its colour code and its font style, box-drawing codes stroked as lines that join
// across rows, the selection in the system's selection colours and find matches in dark text on
// yellow.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "shell/wicells.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/controls.h"

namespace dorir {

bool wi_isinsellinerange(const wininfodf* wi, int L) {
    if (!wi->selected) return false;
    int a = std::min(wi->anchorline, wi->curline), b = std::max(wi->anchorline, wi->curline);
    return L >= a && L <= b;
}

bool wi_isinselcolrange(const wininfodf* wi, int column, int L) {
    if (!wi->selected) return false;
    int T, B, a, b;
    if (wi->anchorline <= wi->curline) {
        T = wi->anchorline, a = wi->anchorcol, B = wi->curline, b = wi->curcol;
    } else {
        T = wi->curline, a = wi->curcol, B = wi->anchorline, b = wi->anchorcol;
    }
    if (L < T || L > B) return false;
    if (T == B) {
        if (b == -1) return false;   // an end column of -1 selects nothing here
        int lo = std::max(0, std::min(a, b)), hi = std::max(a, b);
        return column >= lo && column <= hi;
    }
    if (L > T && L < B) return true;
    if (L == T) return column >= a;
    return b >= 0 && column <= b;   // the bottom line: 0 to b
}

// The first match of the find text in text[from..n), or -1.
static int find_match(const wininfodf* wi, const char* text, int n, int from) {
    int flen = static_cast<int>(std::strlen(wi->findtext));
    if (flen == 0) return -1;
    for (int i = std::max(0, from); i + flen <= n; i++) {
        int k = 0;
        for (; k < flen; k++) {
            unsigned char c = static_cast<unsigned char>(text[i + k]), f = static_cast<unsigned char>(wi->findtext[k]);
            if (!wi->matchcase) c = static_cast<unsigned char>(std::tolower(c)), f = static_cast<unsigned char>(std::tolower(f));
            if (c != f) break;
        }
        if (k == flen) return i;
    }
    return -1;
}

// The examined text: at most 1,023 bytes of it.
static int examined_length(const char* text) { return static_cast<int>(strnlen(text, 1023)); }

bool wi_isinhicolrange(const wininfodf* wi, const u8* pieces, const char* text, int column) {
    int n = examined_length(text);
    int flen = static_cast<int>(std::strlen(wi->findtext));
    if (!flen) return false;
    for (int s = 0;;) {
        u8 attr;
        int end = tpl_renpiece(pieces, s, &attr);
        if (end <= s) return false;
        for (int m = find_match(wi, text, n, s); m >= 0; m = find_match(wi, text, n, m + flen))
            if (column >= m && column < m + flen) return true;
        s = end;
    }
}

}  // namespace dorir

namespace dorir::shell {

using winsys::Painter;

static const winpendf& pen_of_code(const wininfodf* wi, int code) { return wi->pen[code == 0 || code == 3 ? 3 : code]; }

// The style bits of a piece: italic 2 from the font bits 1, bold 1 from the font bits 2 or the
// pen numbered by the colour code, underline 4 from bit 5 or that pen.
static int style_of(const wininfodf* wi, u8 attr) {
    int code = attr & ATTR_COLOR, font = (attr & ATTR_FONT) >> 3;
    const winpendf& p = wi->pen[code];
    int bits = 0;
    if (font == 1) bits |= 2;
    if (font == 2 || p.bold) bits |= 1;
    if ((attr & ATTR_UL) || p.ul) bits |= 4;
    return bits;
}

static bool is_box(char c) { return (c >= 1 && c <= 8) || c == '+' || c == '-' || c == '|'; }

void wi_cbctextout(wininfodf* wi, Painter& p, int x, int y, const char* text, int len, bool special, bool charset) {
    WinInfoView* v = wi->view;
    if (!v) return;
    p.save();
    rgb8df fg = v->fgColor();
    p.setColor255(fg.r, fg.g, fg.b);
    p.setLineWidth(1);
    p.setLineCap(winsys::LineCap::square);
    const int cw = wi->charwidth;
    for (int i = 0; i < len; i++) {
        int L = x + i * cw;
        char c = text[i];
        if (!special || !is_box(c)) {
            unsigned char b = static_cast<unsigned char>(c);
            if (charset && b >= 0x80) {
                // A letter of the system's own character set: one byte, one character.
                const std::string u = shown_utf8(text + i, 1, true);
                v->drawText(p, u.data(), static_cast<int>(u.size()), L, y, 1);
                continue;
            }
            // A byte from 128 up here is one that no well-formed character holds.
            v->drawText(p, text + i, 1, L, y, 1);
            continue;
        }
        p.setAntialias(false);
        int R = L + cw, C = L + cw / 2, T = y, M = y + wi->charheight / 2, B = y + wi->lineheight;
        auto seg = [&](int x0, int y0, int x1, int y1) { p.strokeLine(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5); };
        switch (c) {
        case 1: seg(L, M, R, M), seg(C, M, C, B); break;
        case 2: seg(L, M, R, M), seg(C, M, C, T - 1); break;
        case 3: seg(C, T, C, B), seg(C, M, R, M); break;
        case 4: seg(C, T, C, B), seg(C, M, L - 1, M); break;
        case 5: seg(L, M, C, M), seg(C, M, C, T - 1); break;
        case 6: seg(C, T, C, M), seg(C, M, R, M); break;
        case 7: seg(L, M, C, M), seg(C, M, C, B); break;
        case 8: seg(R - 1, M, C, M), seg(C, M, C, B); break;
        case '+': seg(L, M, R, M), seg(C, T, C, B); break;
        case '-': seg(L, M, R, M); break;
        default: seg(C, T, C, B); break;
        }
        p.setAntialias(true);
    }
    p.restore();
}

// Fills cells from..to (exclusive) of the row at y.
static void fill_cells(wininfodf* wi, Painter& p, int from, int to, int y, rgb8df c) {
    p.setColor255(c.r, c.g, c.b);
    p.fillRect({double(wi->xmargin + from * wi->charwidth), double(y), double((to - from) * wi->charwidth), double(wi->lineheight)});
}

// Draws clusters [a, b) of a line, all of one piece (attribute attr) and one state, each in its
// cells; plain characters of one cell are drawn together.
static void draw_run(wininfodf* wi, Painter& p, const wilinecellsdf& cells, size_t a, size_t b, const char* text, u8 attr,
                     bool bold, int y) {
    WinInfoView* v = wi->view;
    const int cw = wi->charwidth;
    auto x_of = [wi, cw](const wicelldf& k) { return wi->xmargin + k.cell * cw; };
    for (size_t i = a; i < b;) {
        const wicelldf& k = cells.clusters[i];
        const unsigned char c = static_cast<unsigned char>(text[k.byte]);
        const bool single = k.bytes == 1 && k.cells == 1;
        if ((attr & ATTR_WIDE) || ((attr & ATTR_CHARSET) && c >= 0x80) || (bold && single)) {
            wi_cbctextout(wi, p, x_of(k), y, text + k.byte, 1, attr & ATTR_WIDE, attr & ATTR_CHARSET);
            i++;
            continue;
        }
        if (!single || c < 0x20 || c >= 0x7F || bold) {
            v->drawText(p, text + k.byte, k.bytes, x_of(k), y, k.cells);
            i++;
            continue;
        }
        size_t j = i + 1;
        while (j < b) {
            const wicelldf& m = cells.clusters[j];
            const unsigned char d = static_cast<unsigned char>(text[m.byte]);
            if (m.bytes != 1 || m.cells != 1 || d < 0x20 || d >= 0x7F || ((attr & ATTR_CHARSET) && d >= 0x80)) break;
            j++;
        }
        const wicelldf& last = cells.clusters[j - 1];
        v->drawText(p, text + k.byte, last.byte + 1 - k.byte, x_of(k), y, last.cell + 1 - k.cell);
        i = j;
    }
}

void wi_drawaline(wininfodf* wi, Painter& p, const tpldf* line, int L) {
    WinInfoView* v = wi->view;
    if (!line || !v) return;
    // Matches are highlighted while the window's find bar is shown.
    const bool hion = wi->findbar && static_cast<const winsys::Control*>(wi->findbar)->visible() && wi->highlight && wi->findtext[0];
    const int y = (L - wi_base(wi)) * wi->lineheight;
    const u8* pieces = tpl_pieces(line);
    const char* text = tpl_text(line);
    const int n = std::min(tpl_textlen(line), 255);
    wilinecellsdf cells;
    wi_linecells(pieces, text, n, &cells);
    const bool selline = wi->selected && wi_isinsellinerange(wi, L);
    auto selected = [&](const wicelldf& k) { return selline && wi_isinselcolrange(wi, k.byte, L); };
    // The bytes of the find text's matches.
    std::vector<u8> hit(static_cast<size_t>(std::max(n, 0)), 0);
    if (hion) {
        const int flen = static_cast<int>(std::strlen(wi->findtext));
        for (int m = find_match(wi, text, n, 0); m >= 0; m = find_match(wi, text, n, m + flen))
            std::fill(hit.begin() + m, hit.begin() + std::min(n, m + flen), u8{1});
    }
    p.save();
    // The selection's cells in its colour, a match's outside it in yellow.
    for (const wicelldf& k : cells.clusters) {
        if (selected(k))
            fill_cells(wi, p, k.cell, k.cell + k.cells, y, SELECTED_TEXT_BG);
        else if (hit[static_cast<size_t>(k.byte)])
            fill_cells(wi, p, k.cell, k.cell + k.cells, y, HIGHLIGHT_YELLOW);
    }
    // The state of a cell: 2 selected, 1 a match on yellow, 0 plain.
    auto state = [&](const wicelldf& k) { return selected(k) ? 2 : hit[static_cast<size_t>(k.byte)] ? 1 : 0; };
    // The text, a run of one piece and one state at a time.
    for (size_t a = 0; a < cells.clusters.size();) {
        const wicelldf& k = cells.clusters[a];
        u8 attr = 0;
        int end = tpl_renpiece(pieces, k.byte, &attr);
        if (end <= k.byte) end = n;
        const int s = state(k);
        size_t b = a + 1;
        while (b < cells.clusters.size() && cells.clusters[b].byte < end && state(cells.clusters[b]) == s) b++;
        if (s == 2) {
            v->setFgColor(SELECTED_TEXT.r, SELECTED_TEXT.g, SELECTED_TEXT.b);
        } else if (s == 1) {
            v->setFgColor(HIGHLIGHT_TEXT.r, HIGHLIGHT_TEXT.g, HIGHLIGHT_TEXT.b);
        } else {
            const winpendf& pen = pen_of_code(wi, attr & ATTR_COLOR);
            v->setFgColor(pen.pred, pen.pgreen, pen.pblue);
        }
        const int bits = style_of(wi, attr);
        const int old = v->setStyle(bits);
        draw_run(wi, p, cells, a, b, text, attr, bits & 1, y);
        v->setStyle(old);
        a = b;
    }
    p.restore();
}

}  // namespace dorir::shell
