// Sized copies, skipping and trimming blanks and white space, and UTF-8 characters.
#include "engine/base/strutil.h"

#include <cstring>

namespace dorir {

bool copyz(char* dst, size_t cap, std::string_view src) {
    if (cap == 0) return false;
    // One byte is kept for the terminator: with cap 5, "abcdef" gives n = 4, stores "abcd" and
    // returns false.
    size_t n = src.size() < cap ? src.size() : cap - 1;
    // memmove because src may overlap dst; an empty view may have a null data pointer, so nothing
    // is copied then.
    if (n) std::memmove(dst, src.data(), n);
    dst[n] = 0;
    return n == src.size();
}

bool catz(char* dst, size_t cap, std::string_view src) {
    if (cap == 0) return false;
    const void* end = std::memchr(dst, 0, cap);
    if (!end) {
        dst[cap - 1] = 0;
        return false;
    }
    size_t n = static_cast<size_t>(static_cast<const char*>(end) - dst);
    // n is below cap here, so at least the terminator fits: "abc" in 8 bytes leaves 5, room for
    // four more characters.
    return copyz(dst + n, cap - n, src);
}

char* skipblnk(char* s) {
    while (*s == ' ') s++;
    return s;
}
const char* skipblnk(const char* s) {
    while (*s == ' ') s++;
    return s;
}

static bool isws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char* skipws(char* s) {
    while (isws(*s)) s++;
    return s;
}

// Cuts the tail in place but returns a pointer past the leading blanks, which may not be s itself.
char* trimblnk(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') s[--n] = 0;
    return skipblnk(s);
}

char* trimws(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && isws(s[n - 1])) s[--n] = 0;
    return skipws(s);
}

size_t utf8_char_length(const unsigned char* p, size_t n) {
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // Checked before any later byte is read, so a character cut off by the end of the text gives
    // 0.
    if (len == 0 || len > n) return 0;
    for (size_t i = 1; i < len; i++)
        if ((p[i] & 0xC0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    if (c == 0xE0 && p[1] < 0xA0) return 0;
    if (c == 0xED && p[1] > 0x9F) return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;
    if (c == 0xF4 && p[1] > 0x8F) return 0;
    return len;
}

}  // namespace dorir
