// Scratch string pool and string utilities.
#include "engine/parse/strpool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// The three pointers are null together when there is no pool; otherwise allocchar_pool <=
// allocchar_s <= allocchar_t.
char* allocchar_pool = nullptr;
char* allocchar_s = nullptr;
char* allocchar_t = nullptr;

// The pool is a fixed table, freed by the memory manager.
static const resetter reset_here({allocchar_pool, allocchar_s, allocchar_t});

// Hands out the next n bytes by moving allocchar_s up. Nothing is aligned, so the space suits
// characters only. With no pool, a negative n or too little room, it prints an error and returns
// null.
char* allocchar(long n) {
    if (!allocchar_s || n < 0 || allocchar_t - allocchar_s < n) return allocchar_error();
    char* p = allocchar_s;
    allocchar_s += n;
    return p;
}

std::span<char> allocmacro() {
    char* p = allocchar(macrolen);
    return {p, p ? static_cast<size_t>(macrolen) : 0};
}

// Releasing a mark also releases whatever was taken after it, so buffers must be given back in
// reverse order.
void freechar(char* mark) {
    if (mark) allocchar_s = mark;
}

char* allocchar_error() {
    keep outlev(c_outlev, LEV_ERROR);
    spout21("unexpectedly out of memory\n");
    return nullptr;
}

// The size is at least four times the longer of the two lengths, with a floor of 271200: a
// macrolen of 100000 and a conslen of 20000 give 400000, while 10000 for both gives the floor.
int alloc_allocchar(long* sizeout) {
    long big = macrolen > conslen ? macrolen : conslen;
    long size = 4 * big;
    if (macrolen + 2L * conslen > size) size = macrolen + 2L * conslen;
    if (size < 271200) size = 271200;
    char* block = static_cast<char*>(allocfixed(size, "achar"));
    if (!block) return 1;
    allocchar_pool = allocchar_s = block;
    allocchar_t = block + size;
    if (sizeout) *sizeout = size;
    return 0;
}

void qfree_allocchar() {
    if (allocchar_pool) freefixed(allocchar_pool);
    allocchar_pool = allocchar_s = allocchar_t = nullptr;
}

int getquotedstr(std::span<char> dst) {
    gettok(prsestd);
    if (token[0] != '"') return error(RC_SYNTAX);
    copyz(dst, token + 1);
    return 0;
}

void qedsave(const char* name, char c) {
    if (!name || !*name) return;
    char v[2] = {c, 0};
    macresave(name, v);
}

// ---- string functions ------------------------------------------------------------------

char* padout(std::span<char> dst, const char* text, int negative, int width) {
    std::string t = text;
    // Text "12", negative, width 6: 6 - 2 - 1 leaves 3 blanks, so the result is "   -12". Text
    // wider than width is not cut to it.
    int pad = width - static_cast<int>(t.size()) - (negative ? 1 : 0);
    std::string out;
    if (pad > 0) out.assign(static_cast<size_t>(pad), ' ');
    if (negative) out += '-';
    out += t;
    copyz(dst, out);
    return dst.data();
}

char* inscomma(std::span<char> text, int width) {
    char sep = dorir_dpc ? '.' : ',';
    int len = static_cast<int>(std::strlen(text.data()));
    // Blanks still count in len here. "1234567" needs 7 + 6 / 3 = 9 columns, so a width of 8
    // leaves it as it was.
    if (len == 0 || len >= 80 || width >= 80 || width < len + (len - 1) / 3) return text.data();
    std::string s = text.data();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // The sign comes off before the digits are counted, since "-123" would otherwise count as four
    // and get a separator after the minus.
    int neg = 0;
    if (!s.empty() && s.front() == '-') {
        neg = 1;
        s.erase(0, 1);
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    }
    int d = static_cast<int>(s.size());
    std::string out;
    for (int i = 0; i < d; i++) {
        // Separators go in 9, 6 and 3 characters from the end: "1234567" has d = 7 and gets them
        // before i = 1 and i = 4.
        if ((d > 9 && i == d - 9) || (d > 6 && i == d - 6) || (d > 3 && i == d - 3)) out += sep;
        out += s[static_cast<size_t>(i)];
    }
    return padout(text, out.c_str(), neg, width);
}

char* sprcomma(std::span<char> dst, unsigned long count, int width) {
    copyz(dst, std::to_string(count));
    return inscomma(dst, width);
}

// "cat" with "+s" gives "cats", "cats" with "-s" gives "cat", and "man" with "men" gives "men". A
// null rule means "+s"; an ending that the singular lacks is not taken off.
char* pluralstr(std::span<char> dst, double count, const char* singular, const char* rule) {
    std::string s = singular;
    std::string r = rule ? rule : "+s";
    std::string out;
    if (count == 1 || count == -1) {
        out = s;
    } else if (!r.empty() && r[0] == '+') {
        out = s + r.substr(1);
        if (out.size() > 244) out.resize(244);
    } else if (!r.empty() && r[0] == '-') {
        std::string tail = r.substr(1);
        out = s;
        if (!tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
            out = s.substr(0, s.size() - tail.size());
    } else {
        out = r;
    }
    copyz(dst, out);
    return dst.data();
}

char* pluralstrz(std::span<char> dst, const char* singular, const char* rule, double count) {
    return pluralstr(dst, (count == 1.0 || count == -1.0) ? 1 : 2, singular, rule);
}

// Returns 1 for text that is no number and 2 for one outside int. The range test precedes the
// cast, which is undefined beyond it; "-2.9" gives -2.
int cnvstoint4(const char* text, int* out) {
    double v;
    if (cnvstoz(text, &v, 0)) return 1;
    if (v < -2147483648.0 || v > 2147483647.0) return 2;
    *out = static_cast<int>(std::trunc(v));
    return 0;
}

int cnvstol(const char* text, long* out) {
    int rc = chkifint(text);
    if (rc) return rc;
    *out = std::strtol(text, nullptr, 10);
    return 0;
}

// The memory manager allocates the string pool (second) with its fixed tables.
void install_strpool() {
    register_fixedtables(2, alloc_allocchar, qfree_allocchar);
}

}  // namespace dorir
