// Characteristics.
#include "engine/data/chars.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/parse/checks.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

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

int getcharspec(char* owner, char* name, int allow_none, int allow_empty) {
    owner[0] = name[0] = 0;
    std::string t = gettok(prsevar);
    if (t.empty()) return allow_none ? 0 : error(198);
    if (t == "_dta") {
        std::strcpy(owner, "_dta");
    } else {
        int v = genfindvar(t.c_str());
        if (v < 0) return -v;
        std::strcpy(owner, var_name(v));
    }
    if (std::strcmp(gettok(prsestd), "[") != 0) return error(198);
    t = gettok(prsestd);
    if (t.empty()) return error(198);
    if (t == "]") return allow_empty ? 0 : error(198);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    std::snprintf(name, 33, "%s", t.c_str());
    return std::strcmp(gettok(prsestd), "]") == 0 ? 0 : error(198);
}

int charfcn(char* dst) {
    dst[0] = 0;
    char owner[40], name[40];
    if (int rc = getcharspec(owner, name, 0, 1)) return rc;
    if (name[0]) {
        charloadshort(owner, name, dst, macrolen);
        return 0;
    }
    std::string out;
    for (void* p = dmfind0(owner, DM_CHAR); p; p = dmnamenext(p, DM_CHAR)) {
        std::string n(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), 32));
        size_t len = out.size() + (out.empty() ? 0 : 1) + n.size();
        if (static_cast<int>(len) >= macrolen) break;
        if (!out.empty()) out += ' ';
        out += n;
    }
    std::memcpy(dst, out.c_str(), out.size() + 1);
    return 0;
}

}  // namespace dorir
