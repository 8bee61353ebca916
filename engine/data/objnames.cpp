// Object-name lists, default file names and byte order.
#include "engine/data/objnames.h"

#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/files/urlpath.h"
#include "engine/base/loopstate.h"

namespace dorir {

static bool issep(char c) { return dorir_console ? c == '/' : ismacsep(c); }

void dfltprfx(std::span<char> name) {
    if (issep(name[0])) return;
    std::string r = filepf;
    if (!r.empty() && !issep(r.back())) r += '/';
    r += name.data();
    if (r.size() > 498) r.resize(498);
    copyz(name, r);
}

void dflttype(const char* ext) {
    dfltprfx(filesp);
    size_t n = std::strlen(filesp);
    if (n == 0 || filesp[n - 1] == ':') return;
    bool url = !dorir_console && pathisurl(filesp);
    for (size_t i = n; i-- > 0;) {
        char c = filesp[i];
        bool ends = dorir_console ? (c == '/' || c == '\\') : url ? c == '/' : ismacsep(c);
        if (ends) break;
        if (c == '.') return;
    }
    std::string r = std::string(filesp) + "." + ext;
    if (r.size() > sizeof filesp - 1) r.resize(sizeof filesp - 1);
    std::memcpy(filesp, r.c_str(), r.size() + 1);
}

int isrel(const char* path) {
    if (path[0] == '/' || path[0] == '\\' || path[0] == '.') return 0;
    if (path[0] && path[1] == ':') return 0;
    return 1;
}

void revbytes(void* buf, int n) {
    unsigned char* b = static_cast<unsigned char*>(buf);
    if (n > 88) n = 88;
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        unsigned char t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

int indexc(const char* text, const char* set) {
    size_t i = std::strcspn(text, set);
    return text[i] ? static_cast<int>(i) : -1;
}

}  // namespace dorir
