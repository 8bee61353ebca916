// Macro list functions.
//
// Grammar (after the word "list"):
//   uniq M | dups M | sort M | sizeof M | retok[enize] M | clean M | posof "elem" in M
//   M1 op M2          op: | (union)  & (intersection)  - (difference)  in  ==  ===
//   M := [local | global] name   or   (local | global) "(" name ")"      a bare name is a local
// An element is a blank-separated word, a "double-quoted" or `"compound-quoted"' string (its
// text is what lies inside the quotes). Lists are ordered multisets: each element of one list
// is matched against one still unmatched equal element of the other (byte equality).
#include "engine/parse/maclist.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// The elements of one list, split in place in a copy of the macro's text.
struct xmacdf {
    std::string text;          // the copy (each element's end overwritten by a NUL)
    std::vector<char*> el;     // the element texts
    std::vector<char> quote;   // 0 none, 1 double quotes, 2 compound quotes
    std::vector<char> flag;    // non-zero: not yet matched or removed
};

void setxmac(xmacdf* x, const char* value, char init) {
    x->text = value ? value : "";
    x->text.push_back(0);
    char* p = x->text.data();
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        char* start;
        char kind;
        char* next;
        if (*p == '"') {
            kind = 1;
            start = p + 1;
            char* q = std::strchr(start, '"');
            if (q) {
                *q = 0;
                next = q + 1;
            } else {
                next = start + std::strlen(start);
            }
        } else if (p[0] == '`' && p[1] == '"') {
            kind = 2;
            start = p + 2;
            int depth = 0;
            char* e = const_cast<char*>(pcompoundquotes(p, &depth));
            if (depth) {
                next = e;
            } else {
                e[-2] = 0;
                next = e;
            }
        } else {
            kind = 0;
            start = p;
            char* q = std::strchr(p, ' ');
            if (q) {
                *q = 0;
                next = q + 1;
            } else {
                next = p + std::strlen(p);
            }
        }
        x->el.push_back(start);
        x->quote.push_back(kind);
        x->flag.push_back(init);
        p = next;
    }
}

int count(const xmacdf& x) { return static_cast<int>(x.el.size()); }

// The result being built in dst; once an element does not fit, nothing more is appended.
struct resultdf {
    std::span<char> dst;
    long pos = 0;  // -1 once full
};

long addtores(resultdf* r, const char* text, int kind) {
    if (r->pos < 0) return -1;
    long n = static_cast<long>(std::strlen(text)) + (kind == 1 ? 2 : kind == 2 ? 4 : 0);
    long need = r->pos + (r->pos ? 1 : 0) + n;
    if (need >= macrolen || need >= static_cast<long>(r->dst.size())) return r->pos = -1;
    char* p = r->dst.data() + r->pos;
    if (r->pos) *p++ = ' ';
    if (kind == 1) *p++ = '"';
    if (kind == 2) {
        *p++ = '`';
        *p++ = '"';
    }
    size_t tl = std::strlen(text);
    std::memcpy(p, text, tl);
    p += tl;
    if (kind == 1) *p++ = '"';
    if (kind == 2) {
        *p++ = '"';
        *p++ = '\'';
    }
    *p = 0;
    return r->pos = p - r->dst.data();
}

void addel(resultdf* r, const xmacdf& x, int i) { addtores(r, x.el[static_cast<size_t>(i)], x.quote[static_cast<size_t>(i)]); }

bool eq(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The first unmatched element of x equal to text (searching from the end when last), or -1.
int xinlist(const xmacdf& x, const char* text, bool last) {
    int n = count(x);
    for (int k = 0; k < n; k++) {
        int i = last ? n - 1 - k : k;
        if (x.flag[static_cast<size_t>(i)] && eq(x.el[static_cast<size_t>(i)], text)) return i;
    }
    return -1;
}

// Reads a macro name: [local|global] name, (local|global)(name); the stored name into dst.
int getmacname(std::string* dst) {
    std::string w = gettok(prsestd);
    bool global = false;
    if (w == "local" || w == "global") {
        global = w == "global";
        w = gettok(prsestd);
        if (w == "(") {
            w = gettok(prsestd);
            if (std::strcmp(gettok(prsestd), ")") != 0) return error(RC_SYNTAX);
        }
    }
    std::string stored = global ? w : "_" + w;
    if (int rc = chkname(stored.c_str(), 1)) return rc;
    *dst = stored;
    return 0;
}

int endofline() { return gettok(prsestd)[0] ? error(RC_SYNTAX) : 0; }

// The operand of a unary form, with nothing after it.
int operand(xmacdf* x, char init) {
    std::string name;
    if (int rc = getmacname(&name)) return rc;
    if (int rc = endofline()) return rc;
    setxmac(x, macptr(name.c_str()), init);
    return 0;
}

int uniqfcn(std::span<char> dst, bool uniq) {
    xmacdf a;
    if (int rc = operand(&a, 1)) return rc;
    resultdf r{dst};
    for (int i = 0; i < count(a); i++) {
        bool dup = false;
        for (int j = 0; j < i && !dup; j++) dup = eq(a.el[static_cast<size_t>(j)], a.el[static_cast<size_t>(i)]);
        if (dup != uniq) addel(&r, a, i);
    }
    return 0;
}

int sortfcn(std::span<char> dst) {
    xmacdf a;
    if (int rc = operand(&a, 1)) return rc;
    resultdf r{dst};
    int n = count(a);
    for (int i = 0; i + 1 < n; i++) {
        for (int j = i + 1; j < n; j++)
            if (std::strcmp(a.el[static_cast<size_t>(i)], a.el[static_cast<size_t>(j)]) > 0) {
                std::swap(a.el[static_cast<size_t>(i)], a.el[static_cast<size_t>(j)]);
                std::swap(a.quote[static_cast<size_t>(i)], a.quote[static_cast<size_t>(j)]);
            }
        addel(&r, a, i);
    }
    if (n) addel(&r, a, n - 1);
    return 0;
}

int sizeoffcn(std::span<char> dst) {
    xmacdf a;
    if (int rc = operand(&a, 1)) return rc;
    copyz(dst, std::to_string(count(a)));
    return 0;
}

int retokfcn(std::span<char> dst, bool clean) {
    xmacdf a;
    if (int rc = operand(&a, 1)) return rc;
    resultdf r{dst};
    for (int i = 0; i < count(a); i++) {
        const char* t = a.el[static_cast<size_t>(i)];
        int kind = a.quote[static_cast<size_t>(i)];
        if (clean) kind = std::strchr(t, '"') ? 2 : std::strchr(t, ' ') ? 1 : 0;
        addtores(&r, t, kind);
    }
    return 0;
}

int posoffcn(std::span<char> dst) {
    const char *s, *e, *rest;
    if (parse_quoted_string(peektok_chr(), &s, &e, &rest)) return error(RC_SYNTAX);
    std::string elem(s, e);
    settok(rest);
    if (std::strcmp(gettok(prsestd), "in") != 0) return error(RC_SYNTAX);
    xmacdf a;
    if (int rc = operand(&a, 1)) return rc;
    int pos = 0;
    for (int i = 0; i < count(a) && !pos; i++)
        if (eq(a.el[static_cast<size_t>(i)], elem.c_str())) pos = i + 1;
    copyz(dst, std::to_string(pos));
    return 0;
}

int orfcn(std::span<char> dst, const std::string& aname, const xmacdf& b) {
    const char* araw = macptr(aname.c_str());
    xmacdf a;
    setxmac(&a, araw, 1);
    resultdf r{dst};
    copyz(dst, araw ? araw : "");
    r.pos = static_cast<long>(std::strlen(dst.data()));
    for (int i = 0; i < count(b); i++) {
        int j = xinlist(a, b.el[static_cast<size_t>(i)], false);
        if (j >= 0) {
            a.flag[static_cast<size_t>(j)] = 0;
            continue;
        }
        if (addtores(&r, b.el[static_cast<size_t>(i)], b.quote[static_cast<size_t>(i)]) < 0) {
            copyz(dst, "");
            keep outlev(c_outlev, LEV_ERROR);
            spout21("extended macro function list:  resulting macro too long\n");
            return RC_TOOMANYMACROS;
        }
    }
    return 0;
}

// Marks, for each element of `by`, the first (or last) unmatched equal element of x; returns
// whether every element of `by` found one.
bool matchall(xmacdf* x, const xmacdf& by, bool last) {
    bool all = true;
    for (int i = 0; i < count(by); i++) {
        int j = xinlist(*x, by.el[static_cast<size_t>(i)], last);
        if (j < 0)
            all = false;
        else
            x->flag[static_cast<size_t>(j)] = 0;
    }
    return all;
}

int binary(std::span<char> dst) {
    std::string aname, bname;
    if (int rc = getmacname(&aname)) return rc;
    std::string op = gettok(prsestd);
    if (op == "==") {
        if (std::strcmp(gettok(prsestd), "=") == 0)
            op = "===";
        else
            ungettok();
    }
    if (op != "|" && op != "-" && op != "in" && op != "&" && op != "==" && op != "===") return error(RC_SYNTAX);
    if (int rc = getmacname(&bname)) return rc;
    if (int rc = endofline()) return rc;
    xmacdf a, b;
    setxmac(&a, macptr(aname.c_str()), 1);
    setxmac(&b, macptr(bname.c_str()), 1);
    resultdf r{dst};
    copyz(dst, "");
    if (op == "|") return orfcn(dst, aname, b);
    if (op == "&" || op == "-") {
        matchall(&a, b, op == "-");
        bool keepmatched = op == "&";
        for (int i = 0; i < count(a); i++)
            if ((a.flag[static_cast<size_t>(i)] == 0) == keepmatched) addel(&r, a, i);
        return 0;
    }
    bool yes;
    if (op == "in") {
        yes = matchall(&b, a, false);
    } else if (op == "==") {
        yes = count(a) == count(b);
        for (int i = 0; yes && i < count(a); i++) yes = eq(a.el[static_cast<size_t>(i)], b.el[static_cast<size_t>(i)]);
    } else {
        yes = count(a) == count(b) && matchall(&a, b, false);
    }
    copyz(dst, yes ? "1" : "0");
    return 0;
}

}  // namespace

int maclistfcn(std::span<char> dst) {
    copyz(dst, "");
    tokposdf pos;
    stattok(&pos);
    std::string w = gettok(prsestd);
    if (w == "uniq") return uniqfcn(dst, true);
    if (w == "dups") return uniqfcn(dst, false);
    if (w == "sort") return sortfcn(dst);
    if (w == "sizeof") return sizeoffcn(dst);
    if (cmdcmp(w.c_str(), "retokenize", 5)) return retokfcn(dst, false);
    if (w == "clean") return retokfcn(dst, true);
    if (w == "posof") return posoffcn(dst);
    resettok(&pos);
    return binary(dst);
}

}  // namespace dorir
