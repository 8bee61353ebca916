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

std::string pathgetadosubdir(const char* file) {
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    size_t n = std::strlen(base);
    if (n >= 6 && std::strcmp(base + n - 6, ".style") == 0) return "style";
    return std::string(base, base[0] ? 1 : 0);
}

}  // namespace dorir
