// Value-label sets and variable labels.
#include "engine/data/vlabel.h"

#include <cstring>

#include "engine/data/dm.h"
#include "engine/data/vartype.h"

namespace dorir {

void* vlfind(const char* name) { return dmfind(name, DM_VLABEL, nullptr); }

// A set is n (int32), txtlen (int32), n text offsets, n values (int32, ascending) and the texts.
double vlsearch(void* set, const char* text) {
    if (!set) return misval;
    const char* p = static_cast<const char*>(set);
    i32 n, txtlen;
    std::memcpy(&n, p, 4);
    std::memcpy(&txtlen, p + 4, 4);
    const char* txt = p + 8 + 8 * static_cast<size_t>(n);
    for (i32 i = 0; i < n; i++) {
        i32 off, val;
        std::memcpy(&off, p + 8 + 4 * static_cast<size_t>(i), 4);
        std::memcpy(&val, p + 8 + 4 * static_cast<size_t>(n + i), 4);
        if (off >= 0 && off < txtlen && std::strcmp(txt + off, text) == 0) return stdouble_of_stlong(val);
    }
    return misval;
}
// Entry i of a set: its value (long encoding) and its text.
static void vlentry(const char* p, i32 n, i32 i, i32* val, const char** text) {
    i32 off;
    std::memcpy(&off, p + 8 + 4 * static_cast<size_t>(i), 4);
    std::memcpy(val, p + 8 + 4 * static_cast<size_t>(n + i), 4);
    *text = p + 8 + 8 * static_cast<size_t>(n) + off;
}

const char* vlfindzval(void* set, double z) {
    if (!set) return nullptr;
    if (z != stdouble_of_stlong(stlong_of_stdouble(z))) return nullptr;
    const i32 want = stlong_of_stdouble(z);
    const char* p = static_cast<const char*>(set);
    i32 n;
    std::memcpy(&n, p, 4);
    i32 lo = 0, hi = n - 1;
    while (lo <= hi) {
        i32 mid = lo + (hi - lo) / 2, val;
        const char* text;
        vlentry(p, n, mid, &val, &text);
        if (val == want) return text;
        if (val < want)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

int vlmaxlen(void* set) {
    if (!set) return 0;
    const char* p = static_cast<const char*>(set);
    i32 n;
    std::memcpy(&n, p, 4);
    int best = 0;
    for (i32 i = 0; i < n; i++) {
        i32 val;
        const char* text;
        vlentry(p, n, i, &val, &text);
        int len = static_cast<int>(std::strlen(text));
        if (len > best) best = len;
    }
    return best;
}

int vladdcode_for_var(int, const char*) { return 0; }
void refresh_labelsets(void**) {}

int putvarlab(const char* varname, const char* label) {
    while (void* p = dmfind0(varname, DM_VARLABEL)) dmrm(p);
    size_t n = std::strlen(label);
    if (n == 0) return 0;
    return dmsave(varname, DM_VARLABEL, static_cast<int>(n + 1), label, n + 1) ? 0 : 950;
}

const char* getvarlab(const char* varname) {
    const char* p = static_cast<const char*>(dmfind(varname, DM_VARLABEL, nullptr));
    return p ? p : "";
}

}  // namespace dorir
