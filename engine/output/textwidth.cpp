// The columns of shown text (see textwidth.h). The width of a character is utf8proc's
// (utf8proc_charwidth), whose tables follow the Unicode data of its release: two cells for the
// wide and full-width characters of the East Asian Width property and the emoji shown as
// pictures, none for the combining marks and the characters of no width. It reads no locale.
#include "engine/output/textwidth.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

#include "engine/base/base.h"
#include "engine/base/strutil.h"

namespace dorir {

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
    // Below the first combining mark every character is a cell: ASCII and Latin-1, and the
    // control codes, which the outputs show as a character of one cell (line drawing, U+FFFD)
    // where the library gives them none.
    if (c < 0x300) return 1;
    if (c > 0x10FFFF) return 1;
    return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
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
