// Telling URLs from file names.
#include "engine/files/urlpath.h"

#include <cctype>
#include <cstring>

namespace dorir {

bool pathisurl(const char* name) {
    const char* p = name;
    while (std::isalpha(static_cast<unsigned char>(*p))) p++;
    return p > name && std::strncmp(p, "://", 3) == 0;
}

void pathgetadosubdir(const char* file, char* dst) {
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    size_t n = std::strlen(base);
    if (n >= 6 && std::strcmp(base + n - 6, ".style") == 0) {
        std::strcpy(dst, "style");
        return;
    }
    dst[0] = base[0];
    dst[1] = 0;
}

}  // namespace dorir
