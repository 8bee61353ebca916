// Wildcard matching with "*", "?" and backslash escapes, by backtracking to the last "*".
#include "engine/expr/matchfcn.h"

namespace dorir {

int matchfcn(const char* name, int nlen, const char* pattern, int plen) {
    int n = 0, p = 0;
    int starp = -1, starn = 0;  // the last "*" met and the name position it stands for
    while (n < nlen) {
        if (p < plen) {
            char c = pattern[p];
            if (c == '*') {
                starp = ++p;
                starn = n;
                continue;
            }
            if (c == '?') {
                p++;
                n++;
                continue;
            }
            bool escaped = c == '\\' && p + 1 < plen &&
                           (pattern[p + 1] == '*' || pattern[p + 1] == '?' || pattern[p + 1] == '\\');
            char lit = escaped ? pattern[p + 1] : c;
            if (lit == name[n]) {
                p += escaped ? 2 : 1;
                n++;
                continue;
            }
        }
        if (starp < 0) return 0;
        p = starp;
        n = ++starn;
    }
    while (p < plen && pattern[p] == '*') p++;
    return p == plen ? 1 : 0;
}

}  // namespace dorir
