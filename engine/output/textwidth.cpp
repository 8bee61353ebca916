// The columns of shown text (see textwidth.h). The widths of characters follow the terminals'
// rule of the East Asian Width property (wide and full-width characters two cells) and of the
// combining marks (none), for the blocks a statistics package's text meets.
#include "engine/output/textwidth.h"

#include <algorithm>
#include <cstring>

#include "engine/base/base.h"
#include "engine/base/strutil.h"

namespace dorir {

namespace {

struct rangedf {
    char32_t lo, hi;   // the first and last code point of the range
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

int tw_char(const unsigned char* p, size_t n, char32_t* c) {
    const size_t k = n > 0 ? utf8_char_length(p, n) : 0;
    if (k == 0) {
        *c = n > 0 ? p[0] : 0;
        return n > 0 ? 1 : 0;
    }
    char32_t v = k == 1 ? p[0] : p[0] & (0x7F >> k);
    for (size_t i = 1; i < k; i++) v = (v << 6) | (p[i] & 0x3F);
    *c = v;
    return static_cast<int>(k);
}

int tw_cells(char32_t c) {
    if (c < 0x300) return 1;
    if (in(zero_width, c)) return 0;
    return in(wide, c) ? 2 : 1;
}

size_t tw_ascii_long(const char* s, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        u64 w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (i < n && p[i] < 0x80) i++;
    return i;
}

int tw_width_rest(const char* s, size_t n, size_t ascii) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    int w = static_cast<int>(ascii);
    for (size_t i = ascii; i < n;) {
        if (p[i] < 0x80) {
            w++;
            i++;
            continue;
        }
        char32_t c = 0;
        i += static_cast<size_t>(tw_char(p + i, n - i, &c));
        w += tw_cells(c);
    }
    return w;
}

size_t tw_cut(std::string_view s, int cols, size_t bytes, int* used) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    const size_t limit = std::min(n, bytes);
    const size_t want = cols > 0 ? static_cast<size_t>(cols) : 0;
    // The ASCII start is a column a byte.
    size_t i = tw_ascii(s.data(), std::min(limit, want));
    int w = static_cast<int>(i);
    while (i < limit) {
        char32_t c = p[i];
        const int k = p[i] < 0x80 ? 1 : tw_char(p + i, n - i, &c);
        const int cells = tw_cells(c);
        if (w + cells > cols || i + static_cast<size_t>(k) > limit) break;
        w += cells;
        i += static_cast<size_t>(k);
    }
    // The marks after the last character taken have no width and went with it; those of a
    // character that did not fit stay with that character.
    if (used) *used = w;
    return i;
}

size_t tw_cut(std::string_view s, int cols, int* used) { return tw_cut(s, cols, s.size(), used); }

size_t tw_skip(std::string_view s, int from) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    int w = 0;
    size_t i = 0;
    while (i < n && w < from) {
        char32_t c = p[i];
        const int k = p[i] < 0x80 ? 1 : tw_char(p + i, n - i, &c);
        w += tw_cells(c);
        i += static_cast<size_t>(k);
    }
    // The marks of the last character taken go with it.
    while (i < n && p[i] >= 0x80) {
        char32_t c = 0;
        const int k = tw_char(p + i, n - i, &c);
        if (tw_cells(c) != 0) break;
        i += static_cast<size_t>(k);
    }
    return i;
}

void tw_padto(std::string& s, int cols, int align) {
    const int w = tw_width(s);
    if (w >= cols) return;
    const size_t extra = static_cast<size_t>(cols - w);
    const size_t before = align > 0 ? extra : align < 0 ? 0 : extra / 2;
    if (before) s.insert(0, before, ' ');
    if (extra > before) s.append(extra - before, ' ');
}

std::string tw_pad(std::string_view s, int cols, int align) {
    std::string out(s);
    tw_padto(out, cols, align);
    return out;
}

std::string tw_fit(std::string_view s, int cols, int align) { return tw_pad(s.substr(0, tw_cut(s, cols)), cols, align); }

std::string tw_latin1(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        char32_t c = 0;
        i += static_cast<size_t>(tw_char(p + i, s.size() - i, &c));
        if (c <= 0xFF) {
            out += static_cast<char>(c);
        } else {
            out.append(static_cast<size_t>(tw_cells(c)), '?');
        }
    }
    return out;
}

}  // namespace dorir
