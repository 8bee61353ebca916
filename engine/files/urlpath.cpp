// Telling URLs from file names, and the suffixes of the system's own file types.
#include "engine/files/urlpath.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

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

std::string pathgetsuffix(const char* name, int window) {
    long n = static_cast<long>(std::strlen(name));
    for (long i = n - 1; i >= 1 && i >= n - (window - 1); i--) {
        if (name[i] == '/') break;
        if (name[i] == '.') return std::string(name + i);
    }
    return "";
}

static bool suffixin(const char* name, std::initializer_list<const char*> list) {
    std::string s = pathgetsuffix(name, 12);
    for (const char* x : list)
        if (s == x) return true;
    return false;
}

bool pathkorvisuffix(const char* name) {
    return suffixin(name, {".ado", ".mnu", ".png", ".pngb", ".hlp", ".kvhlp", ".class", ".dlg", ".idlg", ".ihlp",
                           ".scheme", ".plugin", ".style", ".vuro", ".vlib", ".vo", ".key", ".maint"});
}

bool pathasciisuffix(const char* name) {
    return suffixin(name, {".do", ".ado", ".mnu", ".hlp", ".kvhlp", ".class", ".vuro", ".scheme", ".style", ".key",
                           ".dlg", ".idlg", ".ihlp", ".maint", ".tut", ".raw", ".txt", ".dct", ".csv"});
}

}  // namespace dorir
