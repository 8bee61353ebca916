// Value-label sets and variable labels.
#include "engine/data/vlabel.h"

#include <cstring>
#include <map>
#include <string>

#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"

namespace dorir {

void* vlfind(const char* name) { return dmfind(name, DM_VLABEL, nullptr); }

// A set is n (int32), txtlen (int32), n text offsets, n values (int32, ascending) and the texts.
double vlsearch(void* set, const char* text) {
    if (!set) return misval;
    const char* p = static_cast<const char*>(set);
    i32 n, txtlen;
    std::memcpy(&n, p, 4);
    std::memcpy(&txtlen, p + 4, 4);
    const char* txt = p + 8 + 8 * static_cast<size_t>(n);
    for (i32 i = 0; i < n; i++) {
        i32 off, val;
        std::memcpy(&off, p + 8 + 4 * static_cast<size_t>(i), 4);
        std::memcpy(&val, p + 8 + 4 * static_cast<size_t>(n + i), 4);
        if (off >= 0 && off < txtlen && std::strcmp(txt + off, text) == 0) return stdouble_of_stlong(val);
    }
    return misval;
}
// Entry i of a set: its value (long encoding) and its text.
static void vlentry(const char* p, i32 n, i32 i, i32* val, const char** text) {
    i32 off;
    std::memcpy(&off, p + 8 + 4 * static_cast<size_t>(i), 4);
    std::memcpy(val, p + 8 + 4 * static_cast<size_t>(n + i), 4);
    *text = p + 8 + 8 * static_cast<size_t>(n) + off;
}

const char* vlfindzval(void* set, double z) {
    if (!set) return nullptr;
    if (z != stdouble_of_stlong(stlong_of_stdouble(z))) return nullptr;
    const i32 want = stlong_of_stdouble(z);
    const char* p = static_cast<const char*>(set);
    i32 n;
    std::memcpy(&n, p, 4);
    i32 lo = 0, hi = n - 1;
    while (lo <= hi) {
        i32 mid = lo + (hi - lo) / 2, val;
        const char* text;
        vlentry(p, n, mid, &val, &text);
        if (val == want) return text;
        if (val < want)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

int vlmaxlen(void* set) {
    if (!set) return 0;
    const char* p = static_cast<const char*>(set);
    i32 n;
    std::memcpy(&n, p, 4);
    int best = 0;
    for (i32 i = 0; i < n; i++) {
        i32 val;
        const char* text;
        vlentry(p, n, i, &val, &text);
        int len = static_cast<int>(std::strlen(text));
        if (len > best) best = len;
    }
    return best;
}

int vladdcode_for_var(int, const char*) { return 0; }
void refresh_labelsets(void**) {}

bool vallabinuse(const char* name) {
    if (!*name) return false;
    for (int v = 0; v < nvar; v++)
        if (std::strcmp(lbllist[v], name) == 0) return true;
    char owner[33], cname[33];
    std::string text(CHARLEN, '\0');
    for (void* c = charnext(nullptr, nullptr, owner, cname, text); c; c = charnext(c, nullptr, owner, cname, text))
        if (std::strncmp(cname, "_lang_l_", 8) == 0 && std::strcmp(text.c_str(), name) == 0) return true;
    return false;
}

bool vlsetok(const char* set, long len) {
    if (len < 8) return false;
    i32 n, t;
    std::memcpy(&n, set, 4);
    std::memcpy(&t, set + 4, 4);
    if (n < 0 || t < 0 || (len - 8) / 8 < n || len != 8 + 8 * static_cast<long>(n) + t) return false;
    if (n > 0 && (t == 0 || set[len - 1] != 0)) return false;
    for (i32 i = 0; i < n; i++) {
        i32 off;
        std::memcpy(&off, set + 8 + 4 * static_cast<size_t>(i), 4);
        if (off < 0 || off >= t) return false;
    }
    return true;
}

bool vlrevbytes(char* set, long len) {
    if (len < 8) return false;
    revbytes(set, 4);
    revbytes(set + 4, 4);
    i32 n;
    std::memcpy(&n, set, 4);
    if (n < 0 || (len - 8) / 8 < n) return false;
    for (i32 i = 0; i < 2 * n; i++) revbytes(set + 8 + 4 * static_cast<size_t>(i), 4);
    return true;
}

int vloldvlab(const char* name, int n, const i16* values, const char* texts) {
    std::map<i32, std::string> labels;
    for (int i = 0; i < n; i++) labels.emplace(values[i], std::string(texts + 8 * i, strnlen(texts + 8 * i, 8)));
    size_t t = 0;
    for (const auto& [v, text] : labels) t += text.size() + 1;
    i32 m = static_cast<i32>(labels.size());
    size_t len = 8 + 8 * labels.size() + t;
    char* p = static_cast<char*>(dmadd(name, DM_VLABEL, static_cast<int>(len), len));
    if (!p) return 950;
    i32 tt = static_cast<i32>(t);
    std::memcpy(p, &m, 4);
    std::memcpy(p + 4, &tt, 4);
    i32 i = 0, off = 0;
    for (const auto& [v, text] : labels) {
        std::memcpy(p + 8 + 4 * static_cast<size_t>(i), &off, 4);
        std::memcpy(p + 8 + 4 * static_cast<size_t>(m + i), &v, 4);
        std::memcpy(p + 8 + 8 * static_cast<size_t>(m) + off, text.c_str(), text.size() + 1);
        off += static_cast<i32>(text.size() + 1);
        i++;
    }
    return 0;
}

int chklabisshort(void* set, const char* name) {
    if (vlmaxlen(set) <= 32000) return 0;
    u8 save = c_outlev;
    c_outlev = 1;
    spoutkdm((std::string("{p 0 13}value label ") + name + " contains labels longer than 32000 characters{p_end}\n").c_str());
    c_outlev = save;
    dmrm(set);
    return 1;
}

void chklabisshortend(int removed) {
    if (!removed) return;
    u8 save = c_outlev;
    c_outlev = 1;
    std::string s = "{p 4 4}The maximum length of labels in this version of Dorir is 32000. The value label";
    s += removed > 1 ? "s mentioned were" : " mentioned was";
    s += " not loaded.{p_end}\n";
    spoutkdm(s.c_str());
    c_outlev = save;
}

int putvarlab(const char* varname, const char* label) {
    while (void* p = dmfind0(varname, DM_VARLABEL)) dmrm(p);
    size_t n = std::strlen(label);
    if (n == 0) return 0;
    return dmsave(varname, DM_VARLABEL, static_cast<int>(n + 1), label, n + 1) ? 0 : 950;
}

const char* getvarlab(const char* varname) {
    const char* p = static_cast<const char*>(dmfind(varname, DM_VARLABEL, nullptr));
    return p ? p : "";
}

}  // namespace dorir
