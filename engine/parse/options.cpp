// Option finders.
//
// An option is name or name(argument), recorded by the parser at the position of its name.
// A finder walks the options not yet taken in the order typed, compares the name typed with
// the option's name (cmdcmp: a prefix of at least the minimum abbreviation), and takes the
// first one whose form (with or without an argument) is the one asked for. Status bit 1 (2)
// records that a name matched, bit 0 (1) that the option was taken.
#include "engine/parse/options.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/numlist.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

// Matches the options a command asks for against the positions the parser recorded in optlist, by
// moving the tokenizer back to each one. Nearly every lookup goes through workopt_u, and the
// finder that called it then reads the argument from where the tokenizer stands. The tokenizer
// position, optavbl and lastio are shared by the finders, so an argument has to be read before the
// next search starts. A finder that rejects an argument returns its fallback value and only marks
// the option, which makes chkopt, run after the last finder, the place where the user hears of it.
double dflt_cilevel = 95;

double cilevel = 95;

static const resetter reset_here({dflt_cilevel, cilevel});

// Returns the option's 1-based number, or 0. With wantarg set, the tokenizer is left just past the
// "(", where the argument readers expect it.
static int workopt_u(const char* name, int minabbrev, int wantarg, bool lc) {
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] & 1) continue;
        settok(optlist[i]);
        const char* t = gettok(prseopt);
        if (!(lc ? cmdcmp_lc(t, name, minabbrev) : cmdcmp(t, name, minabbrev))) continue;
        // Set before the form is compared, so name(3) asked for without an argument stays at 2; a
        // later call that wants an argument can still take it.
        optavbl[i] |= 2;
        bool paren = std::strcmp(gettok(prseopt), "(") == 0;
        if (paren != (wantarg != 0)) continue;
        if (!paren) ungettok();
        optavbl[i] |= 1;
        lastio = i + 1;
        return i + 1;
    }
    lastio = 0;
    return 0;
}

int workopt(const char* name, int minabbrev, int wantarg) { return workopt_u(name, minabbrev, wantarg, false); }
int workopt_lc(const char* name, int minabbrev, int wantarg) { return workopt_u(name, minabbrev, wantarg, true); }

// Marks option i (1-based) malformed.
static void malformed(int i) {
    // Plain assignment clears the taken bit as well, so chkopt stops at this option.
    if (i > 0) optavbl[i - 1] = 2;
}

static int findopt_u(const char* name, int minabbrev, int dflt, bool lc) {
    if (workopt_u(name, minabbrev, 0, lc)) return 1;
    std::string no = std::string("no") + std::string(name).substr(0, 29);
    // The two added letters keep the abbreviation rule the same behind the "no": for "scale" with
    // minimum 5, "noscale" is compared with minimum 7.
    if (workopt_u(no.c_str(), minabbrev + 2, 0, lc)) return 0;
    return dflt;
}

int findopt(const char* name, int minabbrev, int dflt) { return findopt_u(name, minabbrev, dflt, false); }
int findopt_lc(const char* name, int minabbrev, int dflt) { return findopt_u(name, minabbrev, dflt, true); }

// Reads numbers separated by commas up to ")" after the option's "(".
static int oldnumbers(int i, double* arr, int n) {
    int k = 0;
    for (;;) {
        double v;
        // The limit is tested after a number is read: with n = 1, "5,6)" stores 5, then fails at 6
        // because k is already 1. The result is 0, but arr[0] keeps the 5.
        if (cnvstoz(gettok(prsenum), &v, 1) || k >= n) {
            malformed(i);
            return 0;
        }
        arr[k++] = v;
        const char* t = gettok(prsenum);
        if (std::strcmp(t, ")") == 0) return k;
        if (std::strcmp(t, ",") != 0) {
            malformed(i);
            return 0;
        }
    }
}

int old_findoptv(const char* name, int minabbrev, double* arr, int n, int casesens) {
    int i = workopt_u(name, minabbrev, 1, casesens == 0);
    return i ? oldnumbers(i, arr, n) : 0;
}

static int findoptv_u(const char* name, int minabbrev, double* arr, int n, int missingok, bool lc) {
    int i = workopt_u(name, minabbrev, 1, lc);
    if (!i) return 0;
    // On this path missingok is not consulted, and the numbers must be separated by commas.
    if (n <= 1) return oldnumbers(i, arr, n);
    int k = znumlist(arr, 1, n, missingok ? NL_MISSING : 0, ")", misval, misval);
    if (k < 0 || std::strcmp(gettok(prsenum), ")") != 0) {
        malformed(i);
        return 0;
    }
    return k;
}

int findoptv(const char* name, int minabbrev, double* arr, int n, int missingok) {
    return findoptv_u(name, minabbrev, arr, n, missingok, false);
}
int findoptv_lc(const char* name, int minabbrev, double* arr, int n, int missingok) {
    return findoptv_u(name, minabbrev, arr, n, missingok, true);
}

int findopta(const char* name, int minabbrev, int dflt) {
    double v;
    if (findoptv(name, minabbrev, &v, 1, 1) != 1) return dflt;
    // An argument of 2.5 differs from its floor, 2, and yields dflt. The range test has to precede
    // the cast, since converting an out-of-range double to int is undefined.
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) {
        malformed(lastio);
        return dflt;
    }
    return static_cast<int>(v);
}

int findvlist(const char* name, int minabbrev, int* dst, int max) {
    int i = workopt(name, minabbrev, 1);
    if (!i) return 0;
    int count = 0;
    if (varlistoption(dst, &count, max, ")")) {
        malformed(i);
        return 0;
    }
    return count;
}

void cpyarg(std::span<char> dst) {
    const char* b = wheretok();
    const char* p = b;
    // Starts at 1 because workopt_u has already consumed the opening parenthesis. For "a(b)c)"
    // depth goes 2, 1, 0 and the copy is "a(b)c".
    int depth = 1;
    while (*p) {
        // Quoted text is stepped over whole, so a parenthesis inside quotes does not change the
        // depth.
        if (const char* q = pquoted(p); q != p) {
            p = q;
            continue;
        }
        if (*p == '(') depth++;
        if (*p == ')' && --depth == 0) break;
        p++;
    }
    std::string_view arg(b, static_cast<size_t>(p - b));
    copyz(dst, arg.substr(0, static_cast<size_t>(macrolen - 1)));
    settok(dst.data());
}

// The argument of the option just taken, copied into a scratch buffer; null (option malformed)
// when the pool is exhausted.
static char* takearg(int i) {
    // The caller owns the buffer returned and must release it with freechar.
    const std::span<char> buf = allocmacro();
    if (buf.empty()) {
        spout21("9701\n");
        malformed(i);
        return nullptr;
    }
    cpyarg(buf);
    return buf.data();
}

// Quotes are stripped and a quoted string counts as one word, so ("a b") passes with maxwords 1
// while (a b) is malformed. dst stays "" on every failure.
char* findargn(const char* name, int minabbrev, char* dst, int size, int maxwords) {
    dst[0] = 0;
    int i = workopt(name, minabbrev, 1);
    if (!i) return dst;
    char* buf = takearg(i);
    if (!buf) return dst;
    std::string out;
    int words = 0;
    bool bad = false;
    const char* p = buf;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        std::string w;
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            const char *s, *e, *rest;
            if (parse_quoted_string(p, &s, &e, &rest)) {
                bad = true;
                break;
            }
            w.assign(s, e);
            p = rest;
        } else {
            const char* e = std::strchr(p, ' ');
            if (!e) e = p + std::strlen(p);
            w.assign(p, e);
            p = e;
        }
        if (++words > maxwords) {
            bad = true;
            break;
        }
        if (!out.empty()) out += ' ';
        out += w;
    }
    freechar(buf);
    // Equality fails too, because the terminating zero needs a byte: size 8 holds at most 7
    // characters.
    if (bad || static_cast<int>(out.size()) >= size) {
        malformed(i);
        return dst;
    }
    std::memcpy(dst, out.c_str(), out.size() + 1);
    return dst;
}

char* findargasis(const char* name, int minabbrev, char* dst, int size) {
    dst[0] = 0;
    int i = workopt(name, minabbrev, 1);
    if (!i) return dst;
    char* buf = takearg(i);
    if (!buf) return dst;
    size_t n = std::strlen(buf);
    if (static_cast<int>(n) >= size)
        malformed(i);
    else
        std::memcpy(dst, buf, n + 1);
    freechar(buf);
    return dst;
}

char* unquotearg(char* arg) {
    const char* p = arg;
    while (*p == ' ') p++;
    const char *s, *e, *rest;
    if ((*p == '"' || (p[0] == '`' && p[1] == '"')) && parse_quoted_string(p, &s, &e, &rest) == 0) {
        while (*rest == ' ') rest++;
        // Text after the closing quote means the quotes do not enclose the whole argument, so arg
        // is left unchanged.
        if (!*rest) {
            // Source and destination overlap within arg, hence memmove.
            std::memmove(arg, s, static_cast<size_t>(e - s));
            arg[e - s] = 0;
        }
    }
    return arg;
}

int findusg(int minabbrev, std::span<char> dst, int saving) {
    copyz(dst, "");
    int i = workopt(saving ? "saving" : "using", minabbrev, 1);
    if (!i) return 0;
    if (gettokfn(dst)) {
        copyz(dst, "");
        malformed(i);
        return 0;
    }
    const char* t = gettok(prsestd);
    if (std::strcmp(t, ")") == 0) return 1;
    // The tokens are read in order by the short-circuit; "replace" must be spelled in full, and
    // any comma after a using name is malformed.
    if (saving && std::strcmp(t, ",") == 0 && std::strcmp(gettok(prsestd), "replace") == 0 &&
        std::strcmp(gettok(prsestd), ")") == 0)
        return 2;
    copyz(dst, "");
    malformed(i);
    return 0;
}

int findscal(int dflt) {
    wgtdflt(dflt);
    // The option "scale" is looked up only for the old =exp form; typed with a bracketed weight it
    // stays untaken here. Without it the old form counts as AWEIGHT, and "noscale" selects
    // FWEIGHT.
    if (wgtold) {
        int scale = findopt("scale", 5, 1);
        wgttype = origwgttype = scale ? AWEIGHT : FWEIGHT;
        return scale;
    }
    return wgttype == AWEIGHT;
}

int findlevellike(const char* name, int minabbrev) {
    char text[80];
    findargasis(name, minabbrev, text, sizeof text);
    // lastio stays set when findargasis rejects an argument of 80 characters or more, so the taken
    // bit is tested too.
    if (!lastio || !(optavbl[lastio - 1] & 1)) {
        cilevel = dflt_cilevel;
        return 0;
    }
    return chkcilevel(&cilevel, text, 1);
}

int findlevel(int minabbrev) { return findlevellike("level", minabbrev); }

void resetopt() {
    // Clears only the statuses; the recorded positions remain, so the same options can be searched
    // again.
    for (int i = 0; i < noptn; i++) optavbl[i] = 0;
}

int chkopt() {
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] & 1) continue;
        settok(optlist[i]);
        std::string msg = "option ";
        msg += gettok(prseopt);
        // An untouched foo(3) gives "option foo() not allowed".
        msg += std::strcmp(gettok(prseopt), "(") == 0 ? "() " : " ";
        msg += (optavbl[i] & 2) ? "incorrectly specified\n" : "not allowed\n";
        keep outlev(c_outlev, LEV_ERROR);
        spout21(msg.c_str());
        return RC_SYNTAX;
    }
    return 0;
}

// An empty prefix matches every word.
int strhit(const char* prefix, const char* word) {
    return std::strncmp(prefix, word, std::strlen(prefix)) == 0 ? 1 : 0;
}

}  // namespace dorir
