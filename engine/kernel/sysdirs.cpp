// System directories and searches along the ado path.
#include "engine/kernel/sysdirs.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "engine/kernel/paths.h"
#include "engine/parse/macro.h"

namespace dorir {

char sysdir_dorir[512];
char sysdir_updates[512];
char sysdir_base[512];
char sysdir_site[512];
char sysdir_plus[512];
char sysdir_personal[512];
char sysdir_oldplace[512];

static bool readable(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool is_dorir_dir(const char* dir) {
    char marker[32];
    std::snprintf(marker, sizeof marker, "rorivir.%03d", 100);
    return readable(std::string(dir) + marker);
}

int suffixdn(char* dir) {
    size_t n = std::strlen(dir);
    if (n > 0 && dir[n - 1] == '/') return 0;
    if (n + 1 > 498) return 1;
    dir[n] = '/';
    dir[n + 1] = 0;
    return 0;
}

void defaultado(char* buf) { std::strcpy(buf, "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"); }

std::string mapdirname(const std::string& elem) {
    struct worddf {
        const char* word;
        const char* dir;
    };
    const worddf words[] = {{"DORIR", sysdir_dorir},   {"UPDATES", sysdir_updates},     {"BASE", sysdir_base},
                            {"SITE", sysdir_site},     {"QBNPLUS", sysdir_plus},        {"PLUS", sysdir_plus},
                            {"PERSONAL", sysdir_personal}, {"OLDPLACE", sysdir_oldplace}};
    for (const worddf& w : words)
        if (elem == w.word) return w.dir;
    if (elem.empty() || elem.back() == '/') return elem;
    return elem + "/";
}

// Splits the ado path into its elements (quoted elements may hold semicolons).
static std::vector<std::string> adopath_elements(const std::string& path) {
    std::vector<std::string> out;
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
            int depth = 1;
            size_t j = i + 2;
            while (j < path.size()) {
                if (path.compare(j, 2, "`\"") == 0) {
                    depth++;
                    j += 2;
                } else if (path.compare(j, 2, "\"'") == 0) {
                    if (--depth == 0) break;
                    j += 2;
                } else {
                    j++;
                }
            }
            e = path.substr(i + 2, j - i - 2);
            i = j + 2;
        } else {
            size_t j = path.find(';', i);
            if (j == std::string::npos) j = path.size();
            e = path.substr(i, j - i);
            i = j;
        }
        out.push_back(e);
    }
    return out;
}

bool srchado(const char* name, const char* ext, int n, std::string* out) {
    const char* path = macptr("S_ADO");
    if (!path || !*path) return false;
    std::string fname = name;
    if (ext && *ext) fname += std::string(".") + ext;
    std::string sub = (fname.size() > 6 && fname.compare(fname.size() - 6, 6, ".style") == 0)
                          ? std::string("style")
                          : std::string(1, fname[0]);
    for (const std::string& elem : adopath_elements(path)) {
        std::string dir = mapdirname(elem);
        for (const std::string& cand : {dir + fname, dir + sub + "/" + fname}) {
            std::string p = prochome(cand, false);
            if (readable(p) && --n == 0) {
                if (out) *out = p;
                return true;
            }
        }
    }
    return false;
}

}  // namespace dorir
