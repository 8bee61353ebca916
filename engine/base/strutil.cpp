// Skipping and trimming blanks and white space.
#include "engine/base/strutil.h"

#include <cstring>

namespace dorir {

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
