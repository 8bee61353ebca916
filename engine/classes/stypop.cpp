// Style-file lists: the files TYPE-NAME.style (or another extension) along the ado path give
// the style names of a type; each file's "sequence" and "label" lines order and label its name.
// The lists go into two class arrays, OBJ.TYPE (names) and OBJ_LABEL.TYPE (labels), made once
// per object and type. Meta names p#REST stand for p1REST to p15REST.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsstyle.h"
#include "engine/classes/clstype.h"
#include "engine/files/kvdir.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/parse/macro.h"

namespace dorir {

static char extension[33] = ".style";  // the extension of the files being listed

static const resetter reset_here({extension});

constexpr int MAXSTYLES = 500;  // names one list holds

// One name of a list.
struct stylenm {
    std::string name;   // at most 32 characters
    std::string label;  // at most 32 characters
    int order;          // from the file's sequence line; INT_MAX without one
};

// The next element of a path list after pos (the start when pos is null) into dst, mapped to
// its directory; the position after it, or null at the end of the list or after an element of
// more than 499 characters. An element in a compound quote that is never closed runs to the
// end of the list.
const char* extrpath(std::string* dst, const char* list, const char* pos) {
    const char* p = pos ? pos : list;
    while (*p == ' ' || *p == ';') p++;
    if (!*p) return nullptr;
    std::string e;
    if (*p == '"') {
        const char* q = std::strchr(p + 1, '"');
        if (!q) q = p + std::strlen(p);
        e.assign(p + 1, q);
        p = *q ? q + 1 : q;
    } else if (p[0] == '`' && p[1] == '"') {
        int level = 0;
        const char* q = p;
        const char* close = nullptr;
        while (*q) {
            if (q[0] == '`' && q[1] == '"') {
                level++;
                q += 2;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (--level == 0) {
                    close = q;
                    break;
                }
                q += 2;
            } else {
                q++;
            }
        }
        if (close) {
            e.assign(p + 2, close);
            p = close + 2;
        } else {
            e.assign(p + 2);
            p += std::strlen(p);
        }
    } else {
        const char* q = p;
        while (*q && *q != ' ' && *q != ';') q++;
        e.assign(p, q);
        p = q;
    }
    if (e.size() > 499) return nullptr;
    *dst = prochome(mapdirname(e));
    return p;
}

std::string derivelblname(const char* objname) { return std::string(objname).substr(0, 26) + "_LABEL"; }

static std::string defaultlabel(const std::string& name) {
    std::string l = name;
    if (!l.empty() && l[0] >= 'a' && l[0] <= 'z') l[0] = static_cast<char>(l[0] - 'a' + 'A');
    return l;
}

// Reads the sequence and label lines of a style file; false when it cannot be opened.
static bool readstyle(const std::string& path, int* order, std::string* label) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    bool seq = false, lab = false;
    char line[80];
    while (!(seq && lab) && std::fgets(line, sizeof line, f)) {
        if (!std::strchr(line, '\n') && !std::feof(f)) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        char* p = skipblnk(line);
        trimws(p);
        if (std::strncmp(p, "sequence", 8) == 0 && (p[8] == ' ' || p[8] == '\t')) {
            seq = true;
            char* e = nullptr;
            long v = std::strtol(p + 8, &e, 10);
            while (e && (*e == ' ' || *e == '\t')) e++;
            if (e && e != p + 8 && !*e && v >= INT_MIN && v <= INT_MAX) *order = static_cast<int>(v);
        } else if (std::strncmp(p, "label", 5) == 0 && (p[5] == ' ' || p[5] == '\t')) {
            lab = true;
            char* q = skipblnk(p + 5);
            std::string w;
            if (*q == '"') {
                char* close = std::strchr(q + 1, '"');
                w = close ? std::string(q + 1, close) : std::string(q + 1);
            } else {
                char* e = q;
                while (*e && *e != ' ' && *e != '\t') e++;
                w.assign(q, e);
            }
            if (!w.empty() && w.size() <= 32) *label = w;
        }
    }
    std::fclose(f);
    return true;
}

static void savename(std::vector<stylenm>* names, const std::string& name, int order, const std::string& label) {
    if (names->size() >= MAXSTYLES) return;
    for (const stylenm& s : *names)
        if (s.name == name) return;
    names->push_back({name, label, order});
}

// Takes one file of a directory when its name is type-NAME followed by the extension.
static void takefile(std::vector<stylenm>* names, const std::string& dir, const std::string& file, const std::string& type) {
    const std::string head = type + "-";
    if (file.compare(0, head.size(), head) != 0) return;
    const size_t dot = file.find('.', head.size());
    if (dot == std::string::npos || file.compare(dot, std::string::npos, extension) != 0) return;
    const std::string name = file.substr(head.size(), dot - head.size());
    if (name.empty() || name.size() > 32) return;
    const std::string path = dir + file;
    if (name.size() >= 2 && name[0] == 'p' && name[1] == '#') {
        int seq = INT_MAX;
        std::string unused;
        if (!readstyle(path, &seq, &unused)) return;
        const std::string rest = name.substr(2);
        for (int i = 1; i <= 15; i++) {
            const std::string gen = "p" + std::to_string(i) + rest;
            if (gen.size() > 32) continue;  // names are held in 33 bytes
            long long order = static_cast<long long>(seq) + i - 1;
            savename(names, gen, order > INT_MAX ? INT_MAX : static_cast<int>(order), defaultlabel(gen));
        }
        return;
    }
    if (name[0] == 'p' && name.size() >= 2 && name[1] >= '0' && name[1] <= '9') return;
    for (const stylenm& s : *names)
        if (s.name == name) return;
    int order = INT_MAX;
    std::string label = defaultlabel(name);
    if (!readstyle(path, &order, &label)) return;
    savename(names, name, order, label);
}

static void scandir(std::vector<stylenm>* names, const std::string& dir, const std::string& type) {
    kvdirdf it;
    if (kv_dir_open(&it, dir.c_str(), 0)) return;
    std::string entry;
    while (!stopflag && kv_dir_next(&it, 1, &entry) == 0) takefile(names, it.path, entry, type);
    kv_dir_close(&it);
}

// Stores the texts as the array member type of the instance objname (made of class null when
// there is none); false on failure.
static bool storelist(const std::string& objname, const std::string& type, const std::vector<std::string>& texts) {
    clskey obj = cls_keyofnm(objname.c_str());
    if (!obj) {
        if (cls_new_instance(&obj, objname.c_str(), "null", 0)) return false;
        obj = cls_keyofnm(objname.c_str());
    }
    if (!obj || nodetype(obj) != CLS_CLASS) return false;
    clskey arr = cls_keyofnm_inclass(obj, type.c_str());
    if (!arr) {
        if (cls_declare_array(obj, type.c_str())) return false;
        arr = cls_keyofnm_inclass(obj, type.c_str());
    }
    cls_ptr_drill(&arr, nullptr, nullptr, nullptr);
    if (!arr || nodetype(arr) != CLS_ARRAY) return false;
    for (size_t i = 0; i < texts.size(); i++)
        if (cls_arr_setstr(arr, static_cast<i64>(i), texts[i].c_str())) return false;
    return true;
}

void stypopclear(const char* objname) {
    for (const std::string& n : {std::string(objname), derivelblname(objname)}) {
        clskey k = cls_keyofnm(n.c_str());
        if (k && nodetype(k) == CLS_CLASS) cls_unlink_name(n.c_str(), 0);
    }
}

static int populate(const char* objname, const char* type) {
    if (clskey obj = cls_keyofnm(objname)) {
        if (nodetype(obj) != CLS_CLASS || cls_keyofnm_inclass(obj, type)) return 0;
    }
    const char* ado = macptr("S_ADO");
    if (!ado) return 1;
    const std::string sub = pathgetadosubdir((std::string(type) + extension).c_str());
    std::vector<stylenm> names;
    std::string dir;
    for (const char* pos = extrpath(&dir, ado, nullptr); pos && !stopflag; pos = extrpath(&dir, ado, pos)) {
        scandir(&names, dir, type);
        if (!sub.empty()) scandir(&names, dir + sub + "/", type);
    }
    std::stable_sort(names.begin(), names.end(), [](const stylenm& a, const stylenm& b) {
        if (a.order != b.order) return a.order < b.order;
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    std::vector<std::string> n, l;
    for (const stylenm& s : names) {
        n.push_back(s.name);
        l.push_back(s.label);
    }
    if (!storelist(objname, type, n)) return 1;
    if (!storelist(derivelblname(objname), type, l)) {
        stypopclear(objname);
        return 1;
    }
    return 0;
}

int stypopext(const char* objname, const char* type, const char* ext) {
    if (std::strlen(ext) > 32) return 1;
    copyz(extension, ext);
    return populate(objname, type);
}

int stypop(const char* objname, const char* type) { return stypopext(objname, type, ".style"); }

}  // namespace dorir
