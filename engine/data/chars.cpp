// Characteristics.
#include "engine/data/chars.h"

#include <cstring>

#include "engine/data/dm.h"

namespace dorir {

char* charload(const char* owner, const char* name, char* buf) {
    buf[0] = 0;
    for (void* p = dmfind0(owner, DM_CHAR); p; p = dmnamenext(p, DM_CHAR)) {
        const char* payload = static_cast<const char*>(p);
        if (std::strncmp(payload, name, 32) != 0 || std::strlen(name) > 32) continue;
        size_t size = dmheader(p)->size;
        if (size <= 33) return buf;
        size_t n = strnlen(payload + 33, size - 33);
        if (n >= static_cast<size_t>(CHARLEN)) n = CHARLEN - 1;
        std::memcpy(buf, payload + 33, n);
        buf[n] = 0;
        return buf;
    }
    return buf;
}

}  // namespace dorir
