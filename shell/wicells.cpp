// The cells of a rendered line (see wicells.h). The widths of characters follow the terminals'
// rule of the East Asian Width property (wide and full-width characters two cells) and of the
// combining marks (none), for the blocks a statistics package's text meets.
#include "shell/wicells.h"

#include <algorithm>

#include "engine/base/strutil.h"
#include "engine/output/kdm.h"

namespace dorir {

namespace {

struct rangedf {
    char32_t lo, hi;
};

// Combining marks and the characters of no width: drawn with the character before them.
constexpr rangedf zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};
// Wide and full-width characters: two cells.
constexpr rangedf wide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <size_t N>
bool in(const rangedf (&table)[N], char32_t c) {
    for (const rangedf& r : table)
        if (c >= r.lo && c <= r.hi) return true;
    return false;
}

}  // namespace

int wi_utf8char(const unsigned char* p, int n, char32_t* c) {
    const size_t k = n > 0 ? utf8_char_length(p, static_cast<size_t>(n)) : 0;
    if (k == 0) return 0;
    char32_t v = k == 1 ? p[0] : p[0] & (0x7F >> k);
    for (size_t i = 1; i < k; i++) v = (v << 6) | (p[i] & 0x3F);
    *c = v;
    return static_cast<int>(k);
}

int wi_charcells(char32_t c) {
    if (in(zero_width, c)) return 0;
    return in(wide, c) ? 2 : 1;
}

void wi_linecells(const u8* pieces, const char* text, int n, wilinecellsdf* out) {
    out->clusters.clear();
    out->bytes = std::max(0, n);
    out->cells = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    int cell = 0;
    int owed = 0;   // the cells the bytes so far would have taken beyond those they take
    // Whether the blank at byte i is a gap of the layout (see wicells.h).
    auto gap = [&](int i) {
        if (i + 1 >= n) return true;
        if (u[i + 1] == ' ') return true;
        u8 next = 0;
        return tpl_renpiece(pieces, i + 1, &next) > i + 1 && (next & ATTR_WIDE);
    };
    for (int c = 0; c < n;) {
        u8 attr = 0;
        int end = tpl_renpiece(pieces, c, &attr);
        if (end <= c) end = n;   // text beyond the piece table: plain
        end = std::min(end, n);
        const int first = static_cast<int>(out->clusters.size());
        for (int i = c; i < end;) {
            wicelldf k{i, 1, cell, 1};
            char32_t ch = 0;
            if (!(attr & (ATTR_WIDE | ATTR_CHARSET)) && u[i] >= 0x80) {
                const int len = wi_utf8char(u + i, end - i, &ch);
                if (len > 0) {
                    const int w = wi_charcells(ch);
                    if (w == 0 && static_cast<int>(out->clusters.size()) > first) {
                        // A mark joins the character before it in its piece.
                        out->clusters.back().bytes += len;
                        owed += len;
                        i += len;
                        continue;
                    }
                    k.bytes = len;
                    k.cells = std::max(w, 1);
                    owed += k.bytes - k.cells;
                }
            } else if (u[i] == ' ' && !(attr & ATTR_WIDE) && owed > 0 && gap(i)) {
                k.cells += owed;
                owed = 0;
            }
            out->clusters.push_back(k);
            cell += k.cells;
            i += k.bytes;
        }
        c = end;
    }
    out->cells = cell;
}

int wilinecellsdf::clusterOf(int i) const {
    if (i < 0 || i >= bytes || clusters.empty()) return -1;
    auto it = std::upper_bound(clusters.begin(), clusters.end(), i, [](int b, const wicelldf& k) { return b < k.byte; });
    return static_cast<int>(it - clusters.begin()) - 1;
}

int wilinecellsdf::cellOf(int i) const {
    if (i < 0) return i;
    if (i >= bytes) return cells + (i - bytes);
    const int k = clusterOf(i);
    return k < 0 ? i : clusters[static_cast<size_t>(k)].cell;
}

int wilinecellsdf::byteAt(int c) const {
    if (c < 0) return c;
    if (c >= cells) return bytes + (c - cells);
    // The last cluster that begins at or before the cell.
    auto it = std::upper_bound(clusters.begin(), clusters.end(), c, [](int x, const wicelldf& k) { return x < k.cell; });
    if (it == clusters.begin()) return 0;
    return std::prev(it)->byte;
}

int wilinecellsdf::clusterStart(int i) const {
    const int k = clusterOf(i);
    return k < 0 ? i : clusters[static_cast<size_t>(k)].byte;
}

int wilinecellsdf::clusterEnd(int i) const {
    const int k = clusterOf(i);
    return k < 0 ? i : clusters[static_cast<size_t>(k)].byte + clusters[static_cast<size_t>(k)].bytes;
}

}  // namespace dorir
