// The ado path (global macro S_ADO) and the searches along it: the path is split into its
// elements; each element is a directory or a system-directory word; a file is looked for in
// the directory and then in its letter subdirectory. Only "/" separates directories here.
#include "engine/kernel/adopath.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The elements of the ado path in order. An element longer than limit characters ends the
// list, as the path's end would.
static std::vector<std::string> adopath_elements(size_t limit) {
    std::vector<std::string> out;
    const char* value = macptr("S_ADO");
    if (!value) return out;
    std::string path(value, std::min<size_t>(std::strlen(value), 5399));
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && (path[i] == ' ' || path[i] == ';')) i++;
        if (i >= path.size()) break;
        std::string e;
        if (path[i] == '"') {
            size_t j = path.find('"', i + 1);
            if (j == std::string::npos) j = path.size();
            e = path.substr(i + 1, j - i - 1);
            i = j + 1;
        } else if (path.compare(i, 2, "`\"") == 0) {
            int open = 0;
            size_t j = static_cast<size_t>(pcompoundquotes(path.c_str() + i, &open) - path.c_str());
            e = path.substr(i + 2, (open ? j : j - 2) - i - 2);
            i = j;
        } else {
            size_t j = path.find(';', i);
            if (j == std::string::npos) j = path.size();
            e = path.substr(i, j - i);
            i = j;
        }
        if (e.size() > limit) break;
        out.push_back(e);
    }
    return out;
}

// The letter subdirectory of a file name ("style" for style files).
static std::string letterdir(const std::string& fname) {
    if (fname.size() > 6 && fname.compare(fname.size() - 6, 6, ".style") == 0) return "style";
    return std::string(1, fname[0]);
}

static std::string withext(const char* name, const char* ext) {
    std::string f = name;
    if (ext && *ext) f += std::string(".") + ext;
    return f;
}

// Elements that are URLs are passed over: files are never fetched from the network to be run
// as commands.
static bool usable(const std::string& elem) { return !pathisurl(elem.c_str()); }

bool srchado(const char* name, const char* ext, int n, std::string* out) {
    return srchado2(name, ext, nullptr, n, out);
}

bool srchado2(const char* name, const char* ext1, const char* ext2, int n, std::string* out) {
    if (!name || !*name) return false;
    std::string f1 = withext(name, ext1);
    std::string f2 = ext2 ? withext(name, ext2) : std::string();
    std::string sub = letterdir(f1);
    size_t extlen = ext1 ? std::strlen(ext1) : 0;
    if (ext2 && std::strlen(ext2) > extlen) extlen = std::strlen(ext2);
    size_t limit = extlen < 464 ? 464 - extlen : 0;
    for (const std::string& elem : adopath_elements(limit)) {
        if (!usable(elem)) continue;
        std::string dir = mapdirname(elem);
        std::vector<std::string> cands = {dir + f1};
        if (ext2) cands.push_back(dir + f2);
        cands.push_back(dir + sub + "/" + f1);
        if (ext2) cands.push_back(dir + sub + "/" + f2);
        for (const std::string& c : cands) {
            std::string p = prochome(c, false);
            if (realfileexists(p) && --n == 0) {
                if (out) *out = p;
                return true;
            }
        }
    }
    return false;
}

bool srchplugin(const char* name, const char* ext, std::string* out) {
    std::string f = withext(name, ext);
    std::string sub = letterdir(f);
    size_t extlen = ext ? std::strlen(ext) : 0;
    std::vector<std::string> elems = adopath_elements(extlen < 464 ? 464 - extlen : 0);
    // Elements as written first, then with the system-directory words mapped. A plug-in is
    // loaded only from an absolute directory, never through the working directory.
    for (int mapped = 0; mapped < 2; mapped++) {
        for (const std::string& elem : elems) {
            if (!usable(elem)) continue;
            std::string dir = prochome(mapped ? mapdirname(elem) : elem, false);
            if (dir.empty() || dir[0] != '/') continue;
            if (dir.back() != '/') dir += '/';
            for (const std::string& c : {dir + f, dir + sub + "/" + f}) {
                if (realfileexists(c)) {
                    if (out) *out = c;
                    return true;
                }
            }
        }
    }
    return false;
}

bool srchadofile(std::string* name) {
    size_t limit = name->size() < 498 ? 498 - name->size() : 0;
    for (const std::string& elem : adopath_elements(limit)) {
        if (!usable(elem)) continue;
        std::string dir = mapdirname(elem);
        if (dir.empty() || dir.back() != '/') dir += '/';
        std::string p = prochome(dir + *name);
        if (realfileexists(p)) {
            *name = p;
            return true;
        }
    }
    return false;
}

}  // namespace dorir
