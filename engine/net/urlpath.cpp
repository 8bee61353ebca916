// Telling URLs from file names.
#include "engine/net/urlpath.h"

#include <cctype>
#include <cstring>

namespace dorir {

bool pathisurl(const char* name) {
    const char* p = name;
    while (std::isalpha(static_cast<unsigned char>(*p))) p++;
    return p > name && std::strncmp(p, "://", 3) == 0;
}

}  // namespace dorir
