// The string functions of the expression language (strfcn.h): substrings, substitution, words,
// wildcard matching, abbreviation, plurals and the routines of strfns.h behind their opcodes. Every
// routine writes its result, at most 245 bytes, into the result slot it is given; positions
// and counts of any size or missing are compared as doubles before any conversion.
#include "engine/expr/strfcn.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/base/strfns.h"
#include "engine/base/strutil.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/matchfcn.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tsops.h"

namespace dorir {

void substr(std::span<char> out, const char* s, double pos, double len) {
    out[0] = 0;
    const double n = static_cast<double>(std::strlen(s));
    // A missing length, or one of 247 or more, is the rest of the string.
    double l = len >= misval ? 247 : std::trunc(len);
    double p = pos >= misval ? n + 1 : std::trunc(pos);
    if (p < 0) p = p + n + 1 > 0 ? p + n + 1 : n + 1;
    if (p > n || p == 0 || l <= 0) return;
    const double rest = n - p + 1;
    copyz(out, std::string_view(s + static_cast<size_t>(p) - 1, static_cast<size_t>(l < rest ? l : rest)));
}

void subinstr(std::span<char> out, const char* s1, const char* s2, const char* s3, double n, bool word) {
    const size_t l2 = std::strlen(s2), l3 = std::strlen(s3);
    if (l2 == 0) {  // nothing to search for: the empty string, whatever s1, s3 and n are
        out[0] = 0;
        return;
    }
    // The number of replacements allowed; -1 for no limit.
    long long most = -1;
    if (n < misval) {
        double t = std::trunc(n);
        most = t >= 2147483648.0 ? -1 : t <= 0 ? 0 : static_cast<long long>(t);
    }
    std::string w(s1);
    long long count = 0;
    bool prevblank = true;  // the byte before the position is a blank (or there is none)
    for (size_t i = 0; i < w.size();) {
        if (most >= 0 && count >= most) break;
        const char c = w[i];
        if (c == s2[0] && (!word || prevblank) && w.compare(i, l2, s2) == 0 &&
            (!word || i + l2 == w.size() || w[i + l2] == ' ')) {
            w.replace(i, l2, s3);
            count++;
            if (l3) prevblank = s3[l3 - 1] == ' ';
            i += l3;  // inserted text is never matched again
            if (w.size() > 243) {
                w.resize(w.size() < 244 ? w.size() : 244);
                break;
            }
            continue;
        }
        prevblank = c == ' ';
        i++;
    }
    copyz(out, std::string_view(w).substr(0, 244));
}

void lcl_wordfcn(std::span<char> out, const char* s, double n) {
    out[0] = 0;
    if (n >= misval) return;
    double t = std::trunc(n);
    if (t == 0 || std::fabs(t) >= 2147483621.0) return;
    long k = static_cast<long>(std::fabs(t));
    const char* b = s;
    const char* e = s + std::strlen(s);
    if (t > 0) {
        for (const char* p = b;;) {
            while (*p == ' ') p++;
            if (!*p) return;
            const char* q = p;
            while (*q && *q != ' ') q++;
            if (--k == 0) {
                copyz(out, std::string_view(p, static_cast<size_t>(q - p)));
                return;
            }
            p = q;
        }
    }
    for (const char* q = e;;) {
        while (q > b && q[-1] == ' ') q--;
        if (q == b) return;
        const char* p = q;
        while (p > b && p[-1] != ' ') p--;
        if (--k == 0) {
            copyz(out, std::string_view(p, static_cast<size_t>(q - p)));
            return;
        }
        q = p;
    }
}

int lcl_wordcntfcn(const char* s) {
    int n = 0;
    for (const char* p = s; *p;) {
        while (*p == ' ') p++;
        if (!*p) break;
        n++;
        while (*p && *p != ' ') p++;
    }
    return n;
}

int dmatchfcn(const char* s, const char* pattern) {
    if (std::strcmp(s, pattern) == 0) return 1;
    return matchfcn(s, static_cast<int>(std::strlen(s)), pattern, static_cast<int>(std::strlen(pattern)));
}

// abbrev(s, n): s without its outer blanks, abbreviated as variable names are to n characters
// (rounded; missing n leaves it whole).
static void abvarfcn(std::span<char> out, const char* s, double n) {
    char t[EXP_STRLEN];
    copyz(t, s);
    rtrim(ltrim(t));
    if (n >= misval) {
        copyz(out, t);
        return;
    }
    double r = std::floor(n + 0.5);
    int w = r < 0 ? 0 : r > 100 ? 100 : static_cast<int>(r);
    copyz(out, tsabvar(t, w));
}

// ---- the opcodes' routines ------------------------------------------------------------------

namespace {

// A routine that changes a copy of its string argument in place.
template <char* (*F)(char*)>
double inplace(const double*, const char* const* s, std::span<char> out) {
    copyz(out, s[0]);
    F(out.data());
    return 0;
}

char* bothtrim(char* s) { return rtrim(ltrim(s)); }

char* subdp(char* s) {
    if (dorir_dpc)
        for (char* p = s; *p; p++)
            if (*p == '.') *p = ',';
    return s;
}

struct routinedf {
    int op;      // opcode
    exprfcn fn;  // its routine
};

const routinedf routines[] = {
    {OP_LOWER, inplace<stlower>},
    {OP_UPPER, inplace<stupper>},
    {OP_LTRIM, inplace<ltrim>},
    {OP_RTRIM, inplace<rtrim>},
    {OP_TRIM, inplace<bothtrim>},
    {OP_PROPER, inplace<stproper>},
    {OP_ITRIM, inplace<itrim>},
    {OP_REVERSE, inplace<streverse>},
    {OP_STRSUBDP, inplace<subdp>},
    {OP_WORDCOUNT, [](const double*, const char* const* s, std::span<char>) { return double(lcl_wordcntfcn(s[0])); }},
    {OP_STRPOS, [](const double*, const char* const* s, std::span<char>) { return double(kv_strindex(s[0], s[1])); }},
    {OP_INDEXNOT, [](const double*, const char* const* s, std::span<char>) { return double(kv_strindexnot(s[0], s[1])); }},
    {OP_STRMATCH, [](const double*, const char* const* s, std::span<char>) { return double(dmatchfcn(s[0], s[1])); }},
    {OP_SUBSTR,
     [](const double* a, const char* const* s, std::span<char> out) {
         substr(out, s[0], a[0], a[1]);
         return 0.0;
     }},
    {OP_WORD,
     [](const double* a, const char* const* s, std::span<char> out) {
         lcl_wordfcn(out, s[0], a[0]);
         return 0.0;
     }},
    {OP_ABBREV,
     [](const double* a, const char* const* s, std::span<char> out) {
         abvarfcn(out, s[0], a[0]);
         return 0.0;
     }},
    {OP_SUBINSTR,
     [](const double* a, const char* const* s, std::span<char> out) {
         subinstr(out, s[0], s[1], s[2], a[0], false);
         return 0.0;
     }},
    {OP_SUBINWORD,
     [](const double* a, const char* const* s, std::span<char> out) {
         subinstr(out, s[0], s[1], s[2], a[0], true);
         return 0.0;
     }},
    // plural(n, s [, rule]): s, or its plural by the rule ("+s" when none) unless n is 1 or -1.
    {OP_PLURAL2,
     [](const double* a, const char* const* s, std::span<char> out) {
         pluralstrz(out, s[0], nullptr, a[0]);
         return 0.0;
     }},
    {OP_PLURAL3,
     [](const double* a, const char* const* s, std::span<char> out) {
         pluralstrz(out, s[0], s[1], a[0]);
         return 0.0;
     }},
};

}  // namespace

void strfcn_register() {
    for (const routinedf& r : routines)
        if (!oproutine(r.op)) expr_register(r.op, r.fn);
}

}  // namespace dorir
