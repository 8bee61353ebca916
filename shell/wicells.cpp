// The cells of a rendered line (see wicells.h); the widths of characters are those of the
// output floor's text widths (engine/output/textwidth.h).
#include "shell/wicells.h"

#include <algorithm>

#include "engine/base/strutil.h"
#include "engine/output/kdm.h"
#include "engine/output/textwidth.h"

namespace dorir {

// The test for n comes first because a negative n cast to size_t would become a huge length. When
// no character begins at p, the function returns before tw_char and *c stays as the caller set it.
int wi_utf8char(const unsigned char* p, int n, char32_t* c) {
    if (n <= 0 || utf8_char_length(p, static_cast<size_t>(n)) == 0) return 0;
    return tw_char(p, static_cast<size_t>(n), c);
}

int wi_charcells(char32_t c) { return tw_cells(c); }

// The clusters cover bytes 0 to n and cells 0 to cells without gaps, in rising order, and the
// binary searches below depend on that. For "e", a two-byte combining accent and a three-byte wide
// character, they are {0, 3, 0, 1} and {3, 3, 1, 2}, so six bytes take three cells.
void wi_linecells(const u8* pieces, const char* text, int n, wilinecellsdf* out) {
    out->clusters.clear();
    out->bytes = std::max(0, n);
    out->cells = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    int cell = 0;
    for (int c = 0; c < n;) {
        u8 attr = 0;
        int end = tpl_renpiece(pieces, c, &attr);
        if (end <= c) end = n;   // text beyond the piece table: plain
        // A character cut off by n or by the piece's end does not decode, so its bytes become
        // clusters of one cell each.
        end = std::min(end, n);
        // Clusters from this index on belong to the current piece. A mark never joins an earlier
        // one, since a run is drawn with the attribute of a single piece.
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
                        i += len;
                        continue;
                    }
                    k.bytes = len;
                    // A mark that opens its piece has nothing to join and gets a cell of its own.
                    k.cells = std::max(w, 1);
                }
            }
            out->clusters.push_back(k);
            cell += k.cells;
            i += k.bytes;
        }
        c = end;
    }
    out->cells = cell;
}

std::string wi_linepicture(const u8* pieces, const char* text, int n) {
    wilinecellsdf m;
    wi_linecells(pieces, text, n, &m);
    std::string out;
    for (const wicelldf& k : m.clusters) {
        out.append(text + k.byte, static_cast<size_t>(k.bytes));
        // A blank's own cell is one; a character's as wi_charcells gives it (a byte of no
        // character one).
        int own = 0;
        for (int i = k.byte; i < k.byte + k.bytes;) {
            char32_t c = 0;
            const int len = wi_utf8char(reinterpret_cast<const unsigned char*>(text + i), k.byte + k.bytes - i, &c);
            own += len ? wi_charcells(c) : 1;
            i += len ? len : 1;
        }
        // The minimum of one matches wi_linecells: a lone mark counts 0 here but holds one cell,
        // so no blank follows it.
        out.append(static_cast<size_t>(std::max(0, k.cells - std::max(own, 1))), ' ');
    }
    return out;
}

int wilinecellsdf::clusterOf(int i) const {
    if (i < 0 || i >= bytes || clusters.empty()) return -1;
    // This finds the first cluster starting after i, and the one before it holds i. With starts 0
    // and 3, byte 2 gives index 1, less one is 0.
    auto it = std::upper_bound(clusters.begin(), clusters.end(), i, [](int b, const wicelldf& k) { return b < k.byte; });
    return static_cast<int>(it - clusters.begin()) - 1;
}

int wilinecellsdf::cellOf(int i) const {
    if (i < 0) return i;
    // Positions past the end map one to one, so byteAt undoes this: with 6 bytes in 3 cells, byte
    // 8 is cell 5 and cell 5 is byte 8.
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
    // Both cells of a wide character lead to its first byte.
    return std::prev(it)->byte;
}

int wilinecellsdf::clusterStart(int i) const {
    const int k = clusterOf(i);
    return k < 0 ? i : clusters[static_cast<size_t>(k)].byte;
}

int wilinecellsdf::clusterEnd(int i) const {
    const int k = clusterOf(i);
    // Outside the text start and end are both i, so callers clip the result to the text
    // themselves, as wi_selection_text does.
    return k < 0 ? i : clusters[static_cast<size_t>(k)].byte + clusters[static_cast<size_t>(k)].bytes;
}

}  // namespace dorir
