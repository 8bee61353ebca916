// The macro store and macro expansion.
//
// Expansion rewrites the command line in place. Reference grammar (a reference starts at a
// dollar sign or a grave accent):
//   $name | ${text} | $_*                  a global (or, with a leading underscore, a local)
//   `text'                                 after expanding the references inside, by its
//                                          first character:
//       name              a local          *                 all positional arguments
//       name(arg)         a function       name[char]        a characteristic
//       name++ name--     counter, old     ++name --name     counter, new
//       =exp              an expression    :fcn              an extended macro function
//       .ref              a class reference
// A backslash before $ or ` keeps it literal. A substituted value is rescanned in place; at
// most 20 successive substitutions may happen at one position, and references nest at most
// MACRO_MAXNEST deep (both "too many macros"). Substitution moves only the tail of the line;
// lines without $, ` or \ are scanned once, the partner of every grave accent is found from one
// table per change of the line, and Break is polled at every substitution.
#include "engine/parse/macro.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/base/cvalue.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/exprhooks.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/base/timer.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// Nothing is known above the parser until the floors there install their entries.
static const char* noobject(const char*) { return nullptr; }
static void noclear() {}
static void noproperty(const char*, std::span<char> dst) { copyz(dst, ""); }
static int nofunction(std::span<char> dst) {
    copyz(dst, "");
    return RC_SYNTAX;
}
macrohooksdf macrohooks = {noobject, noclear, noproperty, noproperty, nofunction};

u8 doold = 0;
int xpand_depth = 0;
int skip_len = 0;
char shortstr[40];
char resultspace[246];

// A name beginning with '_' is a local of the current level.
static inline dmkind kindof(const char* name) { return name[0] == '_' ? typelmac : DM_GLOBAL; }

// ---- store ---------------------------------------------------------------------------------------

int macsave(const char* name, const char* value) {
    size_t n = std::strlen(value);
    if (n == 0) return 0;
    if (!dmsave(name, kindof(name), static_cast<int>(n + 1), value, n + 1)) return RC_STOREMEM;
    return 0;
}

int macsave0(const char* name) { return dmsave(name, kindof(name), 1, "", 1) ? 0 : 950; }

static int resave_kind(const char* name, const char* value, dmkind kind) {
    size_t n = std::strlen(value);
    if (n == 0) {
        while (void* p = dmfind0(name, kind)) dmrm(p);
        return 0;
    }
    void* p = dmreadd(name, kind, static_cast<int>(n + 1), -1, n + 1);
    if (!p) return RC_STOREMEM;
    std::memcpy(p, value, n + 1);
    return 0;
}

int macresave(const char* name, const char* value) { return resave_kind(name, value, kindof(name)); }

int macresave_c(const char* name, const char* value) {
    if (typelmac <= DM_LOCAL0) return error(RC_SYNTAX);
    return resave_kind(name, value, typelmac - 1);
}

int macresaveq(const char* name, const char* value) {
    macerase(name);
    size_t n = std::strlen(value);
    size_t cap = static_cast<size_t>(macrolen - 5);
    if (n > cap) n = cap;
    char* buf = allocchar(static_cast<long>(n) + 5);
    if (!buf) return RC_POOL;
    buf[0] = '`';
    buf[1] = '"';
    std::memcpy(buf + 2, value, n);
    buf[n + 2] = '"';
    buf[n + 3] = '\'';
    buf[n + 4] = 0;
    int rc = dmsave(name, kindof(name), static_cast<int>(n + 5), buf, n + 5) ? 0 : 950;
    freechar(buf);
    return rc;
}

void macerase(const char* name) {
    dmkind k = kindof(name);
    while (void* p = dmfind0(name, k)) dmrm(p);
}

const char* macfind(const char* name, int* length) {
    int len = 0;
    const char* p = static_cast<const char*>(dmfind(name, kindof(name), &len));
    if (length) *length = p ? len : 0;
    return p;
}

const char* macptr(const char* name) { return static_cast<const char*>(dmfind(name, kindof(name), nullptr)); }

void macuse(const char* name, std::span<char> dst) {
    int len;
    const char* p = macfind(name, &len);
    copyz(dst, p ? std::string_view(p, strnlen(p, static_cast<size_t>(len))) : std::string_view());
}

void macuseshort(const char* name, char* dst, int size) {
    if (size > 0) macuse(name, {dst, static_cast<size_t>(size)});
}

void macload(const char* value, int length, char* dst) { std::memcpy(dst, value, static_cast<size_t>(length)); }

const char* macnext(const char* prev, std::span<char> name) {
    void* p;
    if (!prev) {
        p = dmnext(nullptr, name, DM_GLOBAL, nullptr);
        if (!p) p = dmnext(nullptr, name, typelmac, nullptr);
    } else {
        void* cur = const_cast<char*>(prev);
        dmkind k = dmheader(cur)->kind;
        p = dmnext(cur, name, k, nullptr);
        if (!p && k == DM_GLOBAL) p = dmnext(nullptr, name, typelmac, nullptr);
    }
    return static_cast<const char*>(p);
}

void fmt18(char* dst, size_t size, double x) {
    keep dpc(dorir_dpc, u8{0});
    std::string num = sreforms("%18.0g", x);
    std::snprintf(dst, size, "%s", trimblnk(num.data()));
}

int macincr(const char* name, const char* op, std::span<char> dst, int which) {
    int len;
    const char* v = macfind(name, &len);
    if (!v) return macnotfound(name);
    char old[40];
    size_t n = strnlen(v, 39);
    std::memcpy(old, v, n);
    old[n] = 0;
    char* text = trimblnk(old);
    double x;
    if (cnvstoz(text, &x, 0)) return error(RC_TYPEMISMATCH);
    x += op[0] == '-' ? -1 : 1;
    char now[40];
    fmt18(now, sizeof now, x);
    size_t nl = std::strlen(now);
    if (which < 0) copyz(dst, text);
    if (std::strlen(v) == nl) {
        std::memcpy(const_cast<char*>(v), now, nl);
    } else {
        int rc = macresave(name, now);
        if (rc) return rc;
    }
    if (which > 0) copyz(dst, now);
    return 0;
}

// ---- expansion -----------------------------------------------------------------------------------

static int linelen;  // length of the line in console while it is being expanded

// References nested inside references (`a`b`c''' or $$$a) are expanded by recursion, one level
// per reference; deeper nesting is refused as too many macros.
constexpr int MACRO_MAXNEST = 1000;

// What dlr and xpand return for a ${ whose closing brace the line does not hold (nothing
// substituted, like 0). A ${ around it cannot be closed either: its scan stops there instead
// of going over the rest of the line once more, which for ${ nested n deep took 2^n scans.
constexpr int NOCLOSE = 2;

static bool broke = false;  // Break stopped the expansion (it unwinds as 920, reported as Break)

// The partners of the grave accents of the line from qfrom on (-1 for none), or qfrom -1 when
// the table is stale; every change of the line makes it stale.
static std::vector<int> qmatch;
static long qfrom = -1;

static const resetter reset_here({doold, xpand_depth, skip_len, shortstr, resultspace, linelen, broke, qmatch, qfrom});

static int xpand(char* pos);

// The expansion in progress, kept around a class-object reference: evaluating one may run
// class programs whose own lines are expanded in between.
struct expandsaved {
    keep<int> len{linelen};
    keep<int> depth{xpand_depth};
    keep<int> skip{skip_len};
    keep<u8> old{doold};
};

// The value of the class-object reference ref (the text after the period).
static const char* clsvalue(const char* ref) {
    expandsaved saved;
    return macrohooks.clsexpand(ref);
}

static inline bool isnamechar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
static inline bool isnamestart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// Replaces the reflen characters at pos by the vlen characters of value: 1, or 920 when the line
// would reach conslen (nothing changed).
static int subin(char* pos, int reflen, const char* value, int vlen) {
    if (pollbreak()) {
        broke = true;
        return RC_TOOMANYMACROS;
    }
    long newlen = static_cast<long>(linelen) - reflen + vlen;
    if (newlen >= conslen) return RC_TOOMANYMACROS;
    qfrom = -1;
    size_t tail = static_cast<size_t>(linelen - (pos - console) - reflen);
    if (vlen != reflen) std::memmove(pos + vlen, pos + reflen, tail + 1);
    if (vlen) std::memcpy(pos, value, static_cast<size_t>(vlen));
    linelen = static_cast<int>(newlen);
    doold = 0;
    return 1;
}

static int subinstr(char* pos, int reflen, const char* value) {
    return subin(pos, reflen, value ? value : "", value ? static_cast<int>(std::strlen(value)) : 0);
}

void gettimeordate(std::span<char> buf, int time) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    timerecdf t{};
    gettime(&t, 1);
    if (time)
        std::snprintf(buf.data(), buf.size(), "%02d:%02d:%02d", t.hour, t.minute, t.second);
    else
        std::snprintf(buf.data(), buf.size(), "%2d %s%5d", t.day, months[(t.month >= 1 && t.month <= 12) ? t.month - 1 : 0], t.year);
}

// The positional arguments `1', `2', ... up to the first undefined, joined by blanks.
static int subargs(char* pos, int reflen) {
    char* buf = allocchar(conslen);
    if (!buf) return RC_TOOMANYMACROS;
    int n = 0;
    char name[16];
    for (int i = 1;; i++) {
        std::snprintf(name, sizeof name, "_%d", i);
        const char* v = macptr(name);
        if (!v) break;
        int vl = static_cast<int>(std::strlen(v));
        if (n + (n ? 1 : 0) + vl >= conslen) {
            freechar(buf);
            return RC_TOOMANYMACROS;
        }
        if (n) buf[n++] = ' ';
        std::memcpy(buf + n, v, static_cast<size_t>(vl));
        n += vl;
    }
    int r = subin(pos, reflen, buf, n);
    freechar(buf);
    return r;
}

// The value of the macro called name (stored name: "_x" for a local) at pos.
static int subname(char* pos, int reflen, const char* name) {
    if (name[0] == '_' && name[1] == '*' && name[2] == 0) return subargs(pos, reflen);
    if (name[0] == 'S' && (std::strcmp(name, "S_DATE") == 0 || std::strcmp(name, "S_TIME") == 0)) {
        char b[40];
        gettimeordate(b, name[2] == 'T');
        return subinstr(pos, reflen, b);
    }
    return subinstr(pos, reflen, macptr(name));
}

// $name, ${text}, $_*
static int dlr(char* pos) {
    if (pos[1] == '$' || pos[1] == '`') {
        if (xpand(pos + 1) == 920) return RC_TOOMANYMACROS;
    }
    char* p = pos + 1;
    int maxname = vernum < 700 ? 8 : 32;
    char name[40];
    if (*p == '{') {
        int depth = 1;
        char* q = p + 1;
        while (*q) {
            if (*q == '{') {
                depth++;
            } else if (*q == '}') {
                if (--depth == 0) break;
            } else if (*q == '$' || *q == '`') {
                int r = xpand(q);
                if (r == 920 || r == NOCLOSE) return r;
                if (r) continue;  // look at the inserted text
            }
            q++;
        }
        if (!*q) return NOCLOSE;
        int n = 0;
        const char* s = p + 1;
        if (s[0] == '_' && s[1] == '*') {
            copyz(name, "_*");
            n = 2;
        } else if (isnamestart(*s)) {
            while (n < maxname && s < q && isnamechar(*s)) name[n++] = *s++;
        }
        name[n] = 0;
        if (!n) return subin(pos, static_cast<int>(q + 1 - pos), "", 0);
        return subname(pos, static_cast<int>(q + 1 - pos), name);
    }
    if (p[0] == '_' && p[1] == '*') return subname(pos, 3, "_*");
    if (!isnamestart(*p)) return 0;
    int n = 0;
    while (n < maxname && isnamechar(p[n])) {
        name[n] = p[n];
        n++;
    }
    name[n] = 0;
    return subname(pos, n + 1, name);
}

// The matching apostrophe of the grave accent at pos, nested pairs counted; null when none.
// One pass with a stack pairs every accent from pos to the end of the line; the table serves
// the following calls until the line changes, so a line of many unmatched accents is scanned
// once instead of once per accent.
static char* matchquote(char* pos) {
    long at = pos - console;
    if (qfrom < 0 || at < qfrom) {
        qmatch.assign(static_cast<size_t>(linelen + 1), -1);
        std::vector<int> open;
        for (long i = at; i < linelen; i++) {
            if (console[i] == '`') {
                open.push_back(static_cast<int>(i));
            } else if (console[i] == '\'' && !open.empty()) {
                qmatch[static_cast<size_t>(open.back())] = static_cast<int>(i);
                open.pop_back();
            }
        }
        qfrom = at;
    }
    int m = qmatch[static_cast<size_t>(at)];
    return m < 0 ? nullptr : console + m;
}

// Copies the n characters at text into space_for_macexp (cut to macrolen - 1) and returns it.
static char* takeout(const char* text, long n) {
    if (n > macrolen - 1) n = macrolen - 1;
    std::memcpy(space_for_macexp, text, static_cast<size_t>(n));
    space_for_macexp[n] = 0;
    return space_for_macexp;
}

// name(argument): arg runs from a to the first ')' before end.
static int fcnsub(char* pos, int reflen, const char* fname, const char* a, const char* end) {
    const char* close = static_cast<const char*>(std::memchr(a, ')', static_cast<size_t>(end - a)));
    if (!close) return subin(pos, reflen, "", 0);
    while (a < close && *a == ' ') a++;
    while (close > a && close[-1] == ' ') close--;
    char arg[80];
    bool longarg = close - a >= static_cast<long>(sizeof arg);
    long an = longarg ? static_cast<long>(sizeof arg) - 1 : close - a;
    std::memcpy(arg, a, static_cast<size_t>(an));
    arg[an] = 0;
    const std::span<char> pool = allocmacro();
    if (pool.empty()) return RC_TOOMANYMACROS;
    char* const buf = pool.data();
    buf[0] = 0;
    keep dpc(dorir_dpc, u8{0});
    bool macval = false;
    if (!longarg) {
        if ((fname[0] == 'r' || fname[0] == 'e' || fname[0] == 's') && fname[1] == 0) {
            int found = fname[0] == 'r' ? retval_find(arg) : fname[0] == 'e' ? estval_find(arg) : sretval_find(arg);
            if (found) retval_get_as_string(buf, macrolen);
            if (fname[0] == 'e' && !buf[0] &&
                ((std::strcmp(arg, "b") == 0 && dmfind("_b", DM_ESTRESULT, nullptr)) ||
                 (std::strcmp(arg, "V") == 0 && dmfind("VCE", DM_ESTRESULT, nullptr))))
                copyz(pool, "matrix");
        } else if (std::strcmp(fname, "return") == 0) {
            if (myretval_find(arg)) retval_get_as_string(buf, macrolen);
        } else if (std::strcmp(fname, "c") == 0) {
            // The period is for the numbers; c(dp), the one text that reads it, names the
            // setting as it stands.
            if (std::strcmp(arg, "dp") == 0) dpc.restore();
            cvalue(arg, buf, macrolen);
        } else if (std::strcmp(fname, "macval") == 0) {
            if (xpand_depth == 1 && std::strlen(arg) < 32) {
                macval = true;
                const char* v;
                if (arg[0] == '.') {
                    v = clsvalue(arg + 1);
                    macrohooks.clsclear();
                } else {
                    char lname[40];
                    lname[0] = '_';
                    copyz(lname + 1, sizeof lname - 1, arg);
                    v = macptr(lname);
                }
                if (v) std::snprintf(buf, static_cast<size_t>(macrolen), "%s", v);
            }
        } else if (std::strcmp(fname, "ferest") == 0) {
            foreachrest(pool);
        } else if (std::strcmp(fname, "gdi") == 0) {
            macrohooks.gdistring(arg, pool);
        } else if (std::strcmp(fname, "_gedi") == 0) {
            macrohooks.gedistring(arg, pool);
        }
    }
    dpc.restore();
    int len = static_cast<int>(std::strlen(buf));
    int r = subin(pos, reflen, buf, len);
    if (r == 1 && macval && len) skip_len = len;
    freechar(buf);
    return r;
}

// name[char]: the characteristic; c runs from after '[' to end.
static int charsub(char* pos, int reflen, const char* owner, const char* c, const char* end) {
    const char* close = static_cast<const char*>(std::memchr(c, ']', static_cast<size_t>(end - c)));
    if (!close || close - c > 32) return subin(pos, reflen, "", 0);
    char cname[40];
    std::memcpy(cname, c, static_cast<size_t>(close - c));
    cname[close - c] = 0;
    char* buf = allocchar(macrolen > CHARLEN ? macrolen : CHARLEN);
    if (!buf) return RC_TOOMANYMACROS;
    charload(owner, cname, {buf, static_cast<size_t>(macrolen > CHARLEN ? macrolen : CHARLEN)});
    int r = subinstr(pos, reflen, buf);
    freechar(buf);
    return r;
}

// A counter reference: name is the local's stored name ("_x").
static int incrsub(char* pos, int reflen, const char* name, char op, int which) {
    char o[2] = {op, 0};
    if (macincr(name, o, shortstr, which)) return subin(pos, reflen, "", 0);
    return subinstr(pos, reflen, shortstr);
}

// `text'
static int quote(char* pos) {
    if (pos[1] == '"') return 0;
    char* e = matchquote(pos);
    if (!e) return 0;
    int tailkeep = linelen - static_cast<int>(e - console);
    for (char* q = pos + 1; q < e;) {
        if (*q == '$' || *q == '`') {
            int r = xpand(q);
            if (r == 920) return RC_TOOMANYMACROS;
            e = console + (linelen - tailkeep);
            if (r == 1 && (e < q || *e != '\'')) {
                // The reference inside ran past the partner and took it away (a ${ closed by
                // a brace after it): the partner is looked for again.
                e = matchquote(pos);
                if (!e) return 1;
                tailkeep = linelen - static_cast<int>(e - console);
            }
            if (r == 1) continue;
        }
        q++;
    }
    const char* text = pos + 1;
    long len = e - text;
    int reflen = static_cast<int>(len + 2);
    if (len == 0) return subin(pos, reflen, "", 0);
    char c = text[0];
    char lname[40];
    lname[0] = '_';
    if (c == '=') {
        return subinstr(pos, reflen, exprhooks.xpand(takeout(text + 1, len - 1)));
    }
    if (c == ':') {
        const std::span<char> buf = allocmacro();
        if (buf.empty()) return 0;
        extended_xpand(takeout(text + 1, len - 1), buf);
        int r = subinstr(pos, reflen, buf.data());
        freechar(buf);
        return r;
    }
    if (c == '.') {
        const char* v = clsvalue(takeout(text + 1, len - 1));
        int r = subinstr(pos, reflen, v);
        macrohooks.clsclear();
        return r;
    }
    if (c == '*') return subargs(pos, reflen);
    if ((c == '+' || c == '-') && len > 1 && text[1] == c) {
        // ++name, --name: the name runs to a quote, dollar sign or character outside printable ASCII
        long maxn = vernum < 700 ? 7 : macrolen - 2;
        long n = 0;
        const char* s = text + 2;
        while (s + n < e && n < maxn) {
            unsigned char ch = static_cast<unsigned char>(s[n]);
            if (ch == '`' || ch == '\'' || ch == '$' || ch < 32 || ch > 126) break;
            n++;
        }
        char* name = space_for_macexp;
        name[0] = '_';
        std::memcpy(name + 1, s, static_cast<size_t>(n));
        name[n + 1] = 0;
        return incrsub(pos, reflen, name, c, 1);
    }
    if (isnamechar(c)) {
        int maxn = vernum < 700 ? 7 : 31;
        int n = 0;
        while (n < maxn && text + n < e && isnamechar(text[n])) {
            lname[n + 1] = text[n];
            n++;
        }
        lname[n + 1] = 0;
        const char* after = text + n;
        if (after < e) {
            if (*after == '(') return fcnsub(pos, reflen, lname + 1, after + 1, e);
            if (*after == '[') return charsub(pos, reflen, lname + 1, after + 1, e);
            if ((after[0] == '+' || after[0] == '-') && after + 1 < e && after[1] == after[0])
                return incrsub(pos, reflen, lname, after[0], -1);
        }
        return subname(pos, reflen, lname);
    }
    // anything else names a local of that text, which normally does not exist
    if (len > 31) return subin(pos, reflen, "", 0);
    std::memcpy(lname + 1, text, static_cast<size_t>(len));
    lname[len + 1] = 0;
    return subname(pos, reflen, lname);
}

// Expands the reference at pos repeatedly: 0 nothing substituted, 1 substituted, 920, or
// NOCLOSE (nothing substituted, a ${ without its closing brace).
static int xpand(char* pos) {
    if (xpand_depth >= MACRO_MAXNEST) return RC_TOOMANYMACROS;
    int n = 0;
    while (*pos == '$' || *pos == '`') {
        xpand_depth++;
        int r = *pos == '$' ? dlr(pos) : quote(pos);
        xpand_depth--;
        if (r == 920) return RC_TOOMANYMACROS;
        if (r == NOCLOSE && !n) return NOCLOSE;
        if (r != 1) break;
        if (++n > 20) return RC_TOOMANYMACROS;
        if (skip_len) break;
    }
    return n ? 1 : 0;
}

// Removes the character at p from the line.
static void dropchar(char* p) {
    std::memmove(p, p + 1, static_cast<size_t>(linelen - (p - console)));
    linelen--;
    qfrom = -1;
}

// The rules before version 3.2: `%name' is a macro, grave accents are deleted.
static int oldmacexp() {
    int samepos = 0;
    long lastpos = -1;
    char* p = console;
    while (*p) {
        if (*p == '`') {
            dropchar(p);
            continue;
        }
        if (*p == '%' && isnamestart(p[1])) {
            char name[10];
            int n = 0;
            while (n < 8 && isnamechar(p[1 + n])) {
                name[n] = p[1 + n];
                n++;
            }
            name[n] = 0;
            const char* v = macptr(name);
            if (subinstr(p, n + 1, v) == 920) return broke ? 1 : error(RC_TOOMANYMACROS);
            // A value that starts with a reference to itself would never end.
            long at = p - console;
            samepos = at == lastpos ? samepos + 1 : 0;
            lastpos = at;
            if (samepos >= 20) return error(RC_TOOMANYMACROS);
            p = console;
            continue;
        }
        p++;
    }
    return 0;
}

int macexp() {
    if (!procflg) return 0;
    xpand_depth = 0;
    skip_len = 0;
    broke = false;
    qfrom = -1;
    doold = vernum < 320;
    linelen = static_cast<int>(std::strlen(console));
    int rc = 0;
    char* p = console;
    for (;;) {
        // The next character that can start a reference or an escape (by hand: a string search
        // would look at the whole rest of the line each time where it is checked).
        while (*p && *p != '$' && *p != '`' && *p != '\\') p++;
        if (!*p) break;
        if (*p == '\\') {
            if (p[1] == '$' || p[1] == '`') {
                dropchar(p);
                p++;
            } else if (p[1] == '\\') {
                if (vernum < 900) {
                    dropchar(p);
                    p++;
                } else if (p[2] == '$' || p[2] == '`') {
                    dropchar(p);
                    p++;
                } else {
                    p += 2;
                }
            } else {
                p++;
            }
            continue;
        }
        int r = xpand(p);
        if (r == 920) {
            rc = RC_TOOMANYMACROS;
            break;
        }
        if (skip_len) {
            p += skip_len;
            skip_len = 0;
        } else {
            p++;
        }
    }
    settok(console);
    if (broke) return 1;
    if (rc) return error(RC_TOOMANYMACROS);
    if (doold) return oldmacexp();
    return 0;
}

void extended_xpand(const char* text, std::span<char> dst) {
    wprogtype = 0;
    vable = ifable = oable = ABLE_OPTIONAL;
    opable = byable = wable = uable = wgtable = ABLE_NOTALLOWED;
    parinfo.tsok = ABLE_NOTALLOWED;
    allowskip = 0;
    lvxtra = 0;
    v_or_o_req = 0;
    vexists = 1;
    wgtallowt = DEFWEIGHTS;
    settok(text);
    if (macrohooks.exfcn(dst)) copyz(dst, "");
}

// ---- around parsing ---------------------------------------------------------------------------------

int lookforclear() {
    int paren = 0, brack = 0;
    bool options = false;
    for (;;) {
        const char* t = gettok(prsestd);
        if (!*t) return 0;
        if (t[1] == 0) {
            switch (t[0]) {
            case '(': paren++; continue;
            case ')':
                if (--paren < 0) return 0;
                continue;
            case '[': brack++; continue;
            case ']':
                if (--brack < 0) return 0;
                continue;
            case ',':
                if (paren == 0 && brack == 0) options = !options;
                continue;
            default: break;
            }
        }
        if (options && paren == 0 && brack == 0 && std::strcmp(t, "clear") == 0) return 1;
    }
}

bool clearasked() {
    tokposdf pos;
    stattok(&pos);
    const bool found = lookforclear() != 0;
    resettok(&pos);
    return found;
}

void optionallyclear() {
    if ((nvar || nobs) && clearasked()) drop_all(0);
}

void pfixeq() {
    tokposdf pos;
    stattok(&pos);
    const char* t = gettok(prsestd);
    bool push = *t && std::strcmp(t, ",") != 0 && std::strcmp(t, "=") != 0;
    resettok(&pos);
    if (push) pushtok("=");
}

void killus() {
    retval_clear();
    for (double& u : usresult) u = misval;
}

void foreachrest(std::span<char> dst) {
    copyz(dst, "");
    if (!fe_mname) return;
    const char* list = macfind(fe_mname, nullptr);
    if (!list || static_cast<int>(std::strlen(list)) < fe_loc) return;
    copyz(dst, std::string_view(skipblnk(list + fe_loc)).substr(0, static_cast<size_t>(macrolen - 1)));
}

}  // namespace dorir
