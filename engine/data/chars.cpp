// Characteristics.
#include "engine/data/chars.h"

#include <cstring>

#include "engine/data/dm.h"

namespace dorir {

// The characteristic owner[name], or null.
static void* charfind(const char* owner, const char* name) {
    if (std::strlen(name) > 32) return nullptr;
    for (void* p = dmfind0(owner, DM_CHAR); p; p = dmnamenext(p, DM_CHAR))
        if (std::strncmp(static_cast<const char*>(p), name, 32) == 0) return p;
    return nullptr;
}

char* charloadshort(const char* owner, const char* name, char* buf, int size) {
    if (size <= 0) return buf;
    buf[0] = 0;
    void* p = charfind(owner, name);
    if (!p) return buf;
    size_t have = dmheader(p)->size;
    if (have <= 33) return buf;
    const char* text = static_cast<const char*>(p) + 33;
    size_t n = strnlen(text, have - 33);
    if (n >= static_cast<size_t>(size)) n = static_cast<size_t>(size) - 1;
    std::memcpy(buf, text, n);
    buf[n] = 0;
    return buf;
}

char* charload(const char* owner, const char* name, char* buf) { return charloadshort(owner, name, buf, CHARLEN); }

int charsave(const char* owner, const char* name, const char* text) {
    if (void* p = charfind(owner, name)) dmrm(p);
    if (!text || !*text) return 0;
    size_t n = strnlen(text, CHARLEN - 1);
    char* p = static_cast<char*>(dmadd(owner, DM_CHAR, 0, 33 + n + 1));
    if (!p) return 950;
    std::memset(p, 0, 33);
    std::strncpy(p, name, 32);
    std::memcpy(p + 33, text, n);
    p[33 + n] = 0;
    return 0;
}

}  // namespace dorir
