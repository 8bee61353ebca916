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
