// Sized copies, and skipping and trimming blanks and white space.
#include "engine/base/strutil.h"

#include <cstring>

namespace dorir {

bool copyz(char* dst, size_t cap, std::string_view src) {
    if (cap == 0) return false;
    size_t n = src.size() < cap ? src.size() : cap - 1;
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

}  // namespace dorir
