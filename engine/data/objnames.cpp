// Object-name lists, default file names and byte order.
#include "engine/data/objnames.h"

#include <cstring>
#include <string>

#include "engine/data/dm.h"
#include "engine/base/errors.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/files/urlpath.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/base/loopstate.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

static bool iskeyword(const char* t) {
    for (const char* const* k = keyword; std::strcmp(*k, " ") != 0; k++)
        if (std::strcmp(*k, t) == 0) return true;
    return false;
}

// chkdvlist grammar:  { name | _all } ...   ended by the end of the line or a keyword
int chkdvlist(int kind, int allowempty, int keeppos, const char* what) {
    tokposdf start, after, before;
    stattok(&start);
    after = start;
    int count = 0;
    bool all = false;
    bool leftover = false;
    for (;;) {
        stattok(&before);
        const char* t = gettok(prsestd);
        if (!*t) break;
        if (iskeyword(t)) {
            leftover = true;
            resettok(&before);
            break;
        }
        if (std::strcmp(t, "_all") == 0) {
            all = true;
        } else {
            int rc = chkname(t, 1);
            if (rc) return rc;
            if (!dmfind(t, kind, nullptr)) {
                u8 save = c_outlev;
                c_outlev = 3;
                spout21((std::string(what) + " " + t + " not found\n").c_str());
                c_outlev = save;
                return 111;
            }
        }
        count++;
        stattok(&after);
    }
    if (keeppos) {
        resettok(&after);
    } else {
        resettok(&start);
        if (leftover) return error(198);
    }
    if (count) return all ? -1 : 0;
    if (allowempty) return -2;
    return required("name or _all");
}

static bool issep(char c) { return dorir_console ? c == '/' : ismacsep(c); }

void dfltprfx(char* name) {
    if (issep(name[0])) return;
    std::string r = filepf;
    if (!r.empty() && !issep(r.back())) r += '/';
    r += name;
    if (r.size() > 498) r.resize(498);
    std::memcpy(name, r.c_str(), r.size() + 1);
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
