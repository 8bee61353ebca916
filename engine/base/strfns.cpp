// The engine's string routines (strfns.h): every routine works on bytes, changes only ASCII
// letters and blanks, and stays inside the string it is given.
#include "engine/base/strfns.h"

#include <cstring>

namespace dorir {

int kv_strindex(const char* s1, const char* s2) {
    if (!*s1) return 0;
    if (!*s2) return 1;
    const char* p = std::strstr(s1, s2);
    return p ? static_cast<int>(p - s1) + 1 : 0;
}

int kv_strindexnot(const char* s1, const char* s2) {
    for (const char* p = s1; *p; p++)
        if (!std::strchr(s2, *p)) return static_cast<int>(p - s1) + 1;
    return 0;
}

char* stupper(char* s) {
    for (char* p = s; *p; p++)
        if (isasciilower(static_cast<unsigned char>(*p))) *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

char* stlower(char* s) {
    for (char* p = s; *p; p++)
        if (isasciiupper(static_cast<unsigned char>(*p))) *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}

char* stproper(char* s) {
    bool after_letter = false;  // the byte before, once lower-cased, is a lower-case letter
    for (char* p = s; *p; p++) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool letter = isasciiletter(c);
        if (letter) {
            const char lower = static_cast<char>(isasciiupper(c) ? c - 'A' + 'a' : c);
            *p = after_letter ? lower : static_cast<char>(lower - 'a' + 'A');
        }
        after_letter = letter;
    }
    return s;
}

char* ltrim(char* s) {
    size_t k = std::strspn(s, " ");
    if (k) std::memmove(s, s + k, std::strlen(s + k) + 1);
    return s;
}

char* rtrim(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') n--;
    s[n] = 0;
    return s;
}

char* itrim(char* s) {
    char* r = s + std::strspn(s, " ");  // leading blanks stay
    char* w = r;
    while (*r) {
        if (*r == ' ') {
            char* q = r;
            while (*q == ' ') q++;
            if (!*q) {  // trailing blanks stay as they are
                std::memmove(w, r, static_cast<size_t>(q - r) + 1);
                return s;
            }
            *w++ = ' ';
            r = q;
        } else {
            *w++ = *r++;
        }
    }
    *w = 0;
    return s;
}

char* streverse(char* s) {
    size_t n = std::strlen(s);
    for (size_t i = 0, j = n; i + 1 < j; i++, j--) {
        char t = s[i];
        s[i] = s[j - 1];
        s[j - 1] = t;
    }
    return s;
}

}  // namespace dorir
