// Path utilities of the package installer.
#include "engine/net/pathutil.h"

#include <cctype>
#include <cstring>

namespace dorir {

bool pathisurl(const char* name) {
    if (!name) return false;
    const char* p = name;
    while (std::isalpha(static_cast<unsigned char>(*p))) p++;
    return p != name && std::strncmp(p, "://", 3) == 0;
}

}  // namespace dorir
