// The expression compiler. Grammar, from the loosest operator to the tightest (each binary
// level associates to the left; relational operators are each a level of their own):
//   exp   := exp "|" exp | exp "&" exp | exp "==" exp | exp ">=" exp | exp "<=" exp
//          | exp "<" exp | exp ">" exp | exp "!=" exp | exp "~=" exp
//          | exp "+" exp | exp "-" exp | exp "*" exp | exp "/" exp
//          | ("!" | "~" | "-") exp          (from version 5.0 binding less tightly than "^")
//          | exp "^" exp                    (rightmost first: 2^3^2 is (2^3)^2)
//          | "(" exp ")" | string [":" lblname] | number | name [ "(" args ")" | "[" exp "]" ]
// The compiler works on the captured text by splitting: for a piece it finds the loosest
// operator outside quotes and brackets (the rightmost of its kind), compiles the two sides and
// emits the operator, so the program comes out in postfix order. The split map built once per
// compile answers where that operator is, where a bracket's partner is and where an argument
// list's commas are, so a compile costs n log n in the length of the text; pieces nest at most
// EXP_MAXDEPTH deep. Errors leave through an exception caught by the compile driver, which
// returns the code.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/parse/varlist.h"
#include "engine/base/loopstate.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/base/reset.h"

namespace dorir {

static exppgmdf ifpgm_rec{{}, {}, -1, -1, 0, 0, 0, 0, nullptr, nullptr, 0, 0};
static exppgmdf wepgm_rec{{}, {}, -1, -1, 0, 0, 0, 0, nullptr, nullptr, 0, 0};
exppgmdf* ifpgm = &ifpgm_rec;
exppgmdf* wepgm = &wepgm_rec;

double systak[EXP_NLIT];
int nsystak = 0;
char ssystak[EXP_SLITLEN];
int nssystak = 0;

u8 allowvn = 1, allowvn_explicit = 0, allowmatops = 0, commaisop = 0, inmissing = 0, rcp_initialized = 0,
   compile_for_algebra_only = 0;

// The compile-time type stack.
struct ctdf {
    exppgmdf* pgm;                // the program being built
    int depth;                    // entries on the stack
    int nstr;                     // string entries
    int nmat;                     // matrix entries
    u8 type[EXP_MAXSTACK];        // kind of each entry
};
static ctdf ct;

exppgmdf* compiling_program() { return ct.pgm; }

// A failed compile leaves by throwing its code (rcerror), caught by compexp_u.
[[noreturn]] void aborterror(int rc) {
    errsay(rc);
    throwrc(rc);
}

[[noreturn]] void abortout(int rc) { throwrc(rc); }

static void errline(const char* text) {
    c_outlev = LEV_ERROR;
    spout_setcoloroflev();
    spout21(text);
}

// ---- emission ------------------------------------------------------------------------------

void eqpush(int kind) {
    if (kind == CT_NONE) return;
    if (ct.depth >= EXP_MAXSTACK) aborterror(130);
    if (kind == CT_STR && ct.nstr >= EXP_MAXSTR) aborterror(130);
    if (kind == CT_MAT && ct.nmat >= EXP_MAXMAT) aborterror(130);
    ct.type[ct.depth++] = static_cast<u8>(kind);
    if (kind == CT_STR) ct.nstr++;
    if (kind == CT_MAT) ct.nmat++;
}

// Appends one word to the program.
static void eqsavword(int word) {
    exppgmdf* p = ct.pgm;
    if (p->lastword + 1 >= EXP_MAXWORDS) aborterror(130);
    p->words[++p->lastword] = static_cast<i16>(word);
}

void eqsavop(int opcode, int operand, int kind) {
    eqsavword(opcode);
    if (operand != -1) eqsavword(operand);
    eqpush(kind);
}

void pop(int kind, int n) {
    for (int i = 0; i < n; i++) {
        if (ct.depth == 0 || ct.type[ct.depth - 1] != kind) aborterror(109);
        ct.depth--;
        if (kind == CT_STR) ct.nstr--;
        if (kind == CT_MAT) ct.nmat--;
    }
}

int ct_top() { return ct.depth ? static_cast<int>(ct.type[ct.depth - 1]) : static_cast<int>(CT_NONE); }

int ct_at_below(int below) { return ct.depth > below ? static_cast<int>(ct.type[ct.depth - 1 - below]) : static_cast<int>(CT_NONE); }

static void toomanyliterals() {
    errline("too many literals\n");
    abortout(130);
}

int eqaddlt(double value) {
    for (int i = 0; i < nsystak; i++)
        if (systak[i] == value) return i + 1;
    if (nsystak >= EXP_NLIT) toomanyliterals();
    systak[nsystak++] = value;
    return nsystak;
}

int eqaddsl(const char* text) {
    for (int off = 0; off < nssystak; off += static_cast<int>(std::strlen(ssystak + off)) + 1)
        if (std::strcmp(ssystak + off, text) == 0) return off;
    int n = static_cast<int>(std::strlen(text)) + 1;
    if (nssystak + n > EXP_SLITLEN) toomanyliterals();
    std::memcpy(ssystak + nssystak, text, static_cast<size_t>(n));
    int off = nssystak;
    nssystak += n;
    return off;
}

void exppgm_clear(exppgmdf* pgm) {
    for (double& s : pgm->sums) s = 0;
    pgm->lastword = -1;
    pgm->lastsum = -1;
    pgm->textbeg = pgm->textend = nullptr;
    pgm->restype = 0;
    pgm->matflag = 0;
}

void initialize_xeq() {
    for (double& s : ifpgm->sums) s = 0;
    for (double& s : wepgm->sums) s = 0;
}

void initialize_compexp_shared() {
    nsystak = 0;
    nssystak = 0;
    dynmattype = 5;
}

void initialize_compexp_xeq() {
    initialize_compexp_shared();
    initialize_xeq();
}

// ---- text capture ------------------------------------------------------------------------

static bool isopchar(char c, int comma) {
    if (!c) return false;
    if (std::strchr("|&=><+-*/^:!~#", c)) return true;
    return comma && (c == '\\' || c == ',');
}

static int toofewquotes() {
    errline("too few quotes\n");
    return RC_UNBALANCED;
}

// Copies a quoted string starting at p (a double quote, or a backquote and a double quote)
// to out; returns the position after it, or null at the end of the text.
static const char* copyquoted(const char* p, std::string& out) {
    if (p[0] == '"') {
        out += *p++;
        while (*p && *p != '"') out += *p++;
        if (!*p) return nullptr;
        out += *p++;
        return p;
    }
    int depth = 0;
    while (*p) {
        if (p[0] == '`' && p[1] == '"') {
            depth++;
            out += "`\"";
            p += 2;
        } else if (p[0] == '"' && p[1] == '\'') {
            out += "\"'";
            p += 2;
            if (--depth == 0) return p;
        } else {
            out += *p++;
        }
    }
    return nullptr;
}

static bool quotestart(const char* p) { return p[0] == '"' || (p[0] == '`' && p[1] == '"'); }

// Captures the expression at the tokenizer into out; see cpyexp.
static int capturexp(std::string& out, int bracketends, int comma) {
    const char* p = c_ptr;
    out.clear();
    int par = 0, brk = 0;
    char last = '+';
    for (;;) {
        const char* before = p;  // the expression ends here unless the next character goes on
        if (par > 0 || brk > 0) {
            // Inside parentheses or brackets blanks are dropped and everything else taken.
            if (!*p) {
                errline("too few ')' or ']'\n");
                return RC_UNBALANCED;
            }
            if (*p == ' ') {
                p++;
                continue;
            }
        } else {
            bool blanks = false;
            while (*p == ' ') {
                p++;
                blanks = true;
            }
            char c = *p;
            bool ends = false;
            if (!c) {
                if (isopchar(last, comma)) {
                    errsay(RC_SYNTAX);
                    return RC_SYNTAX;
                }
                ends = true;
            } else if ((c == ',' && !comma) || c == '{' || c == '}') {
                ends = true;
            } else if (c == '=' && p[1] != '=' && !isopchar(last, comma)) {
                ends = true;
            } else if (blanks && !isopchar(last, comma) && !isopchar(c, comma) && c != '\'') {
                ends = true;
            }
            if (ends) {
                p = before;
                break;
            }
        }
        if (quotestart(p)) {
            p = copyquoted(p, out);
            if (!p) return toofewquotes();
            last = out.back();
            continue;
        }
        char c = *p;
        if (c == '(') {
            par++;
        } else if (c == '[') {
            brk++;
        } else if (c == ')') {
            if (par == 0) {
                errline("too many ')' or ']'\n");
                return RC_UNBALANCED;
            }
            par--;
        } else if (c == ']') {
            if (brk == 0) {
                if (bracketends && par == 0) {
                    p = before;
                    break;
                }
                errline("too many ')' or ']'\n");
                return RC_UNBALANCED;
            }
            brk--;
        }
        out += c;
        last = c;
        p++;
    }
    c_ptr = p;
    lc_ptr = nullptr;
    return 0;
}

int cpyexp(std::span<char> dst, int bracketends, int comma) {
    std::string out;
    if (int rc = capturexp(out, bracketends, comma)) return rc;
    copyz(dst, out);
    return 0;
}

// ---- the split map ---------------------------------------------------------------------------
// One pass over the text being compiled records, for every character, whether it lies in a
// quoted string and its bracket depth (parentheses and brackets alike), the partner of every
// bracket, and the positions of every operator and comma, sorted by (operator, depth,
// position). A piece of the text is balanced, so its top level is the depth before its first
// character; the splitter's questions become binary searches. Texts the map does not hold
// (or pieces that do not start where a split can start them) are scanned as before.

static bool isdig(char c);
static bool ishexd(char c);
static bool nefmt(const char* begin, const char* end, const char* p);

namespace {

// The operators the splitter looks for, in the order of their codes in the map.
const char* const mapops[] = {"|", "&", "==", ">=", "<=", "<", ">", "!=", "~=", "+", "-", "*", "/", "#", "^", "\\", ","};
constexpr int NMAPOPS = sizeof mapops / sizeof mapops[0];

int mapop(const char* op) {
    for (int i = 0; i < NMAPOPS; i++)
        if (std::strcmp(op, mapops[i]) == 0) return i;
    return -1;
}

struct splitmapdf {
    const char* base = nullptr;   // the text mapped; null while none is
    const char* limit = nullptr;  // its end
    std::vector<int> depth;       // bracket depth before each character
    std::vector<u8> quoted;       // 1 inside a quoted string and on its closing quote
    std::vector<int> partner;     // an unquoted bracket's partner; -1 for other characters
    std::vector<u64> ops;         // key(operator, depth, position) of every operator, sorted
    std::vector<int> digrun;      // digits and periods in a row from each position
    std::vector<int> hexrun;      // hexadecimal digits in a row from each position

    // Positions and depths stay below 2^24 (the command line is shorter).
    static u64 key(int op, int d, long pos) {
        return (static_cast<u64>(op) << 48) | (static_cast<u64>(d) << 24) | static_cast<u64>(pos);
    }

    void clear() {
        base = limit = nullptr;
        ops.clear();
    }

    // Maps text; leaves nothing mapped when the text is too long or not balanced.
    void build(const char* text, const char* end) {
        clear();
        long n = end - text;
        if (n <= 0 || n >= (1L << 23)) return;
        depth.assign(static_cast<size_t>(n) + 1, 0);
        quoted.assign(static_cast<size_t>(n), 0);
        partner.assign(static_cast<size_t>(n), -1);
        digrun.assign(static_cast<size_t>(n) + 1, 0);
        hexrun.assign(static_cast<size_t>(n) + 1, 0);
        for (long i = n - 1; i >= 0; i--) {
            const size_t k = static_cast<size_t>(i);
            if (isdig(text[i]) || text[i] == '.') digrun[k] = digrun[k + 1] + 1;
            if (ishexd(text[i])) hexrun[k] = hexrun[k + 1] + 1;
        }
        std::vector<int> open;
        for (long i = 0; i < n;) {
            depth[static_cast<size_t>(i)] = static_cast<int>(open.size());
            char c = text[i];
            if (c == '"' || (c == '`' && i + 1 < n && text[i + 1] == '"')) {
                long j = i;
                if (c == '"') {
                    j++;
                    while (j < n && text[j] != '"') j++;
                    if (j == n) return;
                    j++;
                } else {
                    int d = 0;
                    for (;;) {
                        if (j >= n) return;
                        if (text[j] == '`' && j + 1 < n && text[j + 1] == '"') {
                            d++;
                            j += 2;
                        } else if (text[j] == '"' && j + 1 < n && text[j + 1] == '\'') {
                            j += 2;
                            if (--d == 0) break;
                        } else {
                            j++;
                        }
                    }
                }
                for (long k = i; k < j; k++) {
                    quoted[static_cast<size_t>(k)] = k > i;  // a piece may start at the opening quote
                    depth[static_cast<size_t>(k)] = static_cast<int>(open.size());
                }
                i = j;
                continue;
            }
            if (c == '(' || c == '[') {
                open.push_back(static_cast<int>(i));
            } else if (c == ')' || c == ']') {
                if (open.empty()) return;
                partner[static_cast<size_t>(open.back())] = static_cast<int>(i);
                partner[static_cast<size_t>(i)] = open.back();
                open.pop_back();
            } else {
                for (int k = 0; k < NMAPOPS; k++) {
                    size_t len = std::strlen(mapops[k]);
                    if (static_cast<long>(len) > n - i || std::memcmp(text + i, mapops[k], len) != 0) continue;
                    // Whether a sign belongs to a number depends on the piece only when the
                    // number's digits run back to the piece's start or the sign ends the piece;
                    // those two are asked about apart (mappedsplit).
                    if ((k == 9 || k == 10) && (i == 0 || !nefmt(text, end, text + i))) continue;
                    ops.push_back(key(k, static_cast<int>(open.size()), i));
                }
            }
            i++;
        }
        if (!open.empty()) {
            ops.clear();
            return;
        }
        depth[static_cast<size_t>(n)] = 0;
        std::sort(ops.begin(), ops.end());
        base = text;
        limit = end;
    }

    // The map holds a piece that lies in the text and does not start inside a quoted string.
    bool holds(const char* b, const char* e) const {
        return base && b >= base && e <= limit && b < e && !quoted[static_cast<size_t>(b - base)];
    }

    // The rightmost operator op at depth d at a position in (lo, hi]; null when none.
    const char* rightmost(int op, int d, long lo, long hi) const {
        if (hi <= lo) return nullptr;
        auto it = std::upper_bound(ops.begin(), ops.end(), key(op, d, hi));
        if (it == ops.begin()) return nullptr;
        --it;
        if ((*it >> 24) != (key(op, d, 0) >> 24)) return nullptr;
        long pos = static_cast<long>(*it & 0xFFFFFF);
        return pos > lo ? base + pos : nullptr;
    }
};

const splitmapdf nomap;                 // maps nothing
const splitmapdf* splitmapp = &nomap;   // the map of the compile that runs

}  // namespace

// The first operator op from the right at the top level of the piece: the mapped search.
static const char* mappedsplit(const char* begin, const char* end, int op, int oplen) {
    const splitmapdf& m = *splitmapp;
    long b = begin - m.base, e = end - m.base;
    int d = m.depth[static_cast<size_t>(b)];
    long hi = e - oplen;
    if (op != 9 && op != 10) return m.rightmost(op, d, b, hi);
    const char sign = *mapops[op];
    const char* t = m.base;
    // The piece's last character is a sign only when nefmt says so for this piece.
    long last = e - 1;
    if (last > b && t[last] == sign && !m.quoted[static_cast<size_t>(last)] && m.depth[static_cast<size_t>(last)] == d &&
        nefmt(begin, end, t + last))
        return t + last;
    hi = e - 2;
    // A sign after an exponent letter whose digits run back to the piece's start (1e-5, 0x1p-3
    // at the start of the piece) is judged for this piece; the map judged it for the whole
    // text. There is at most one of each kind, found from the runs of digits.
    long amb[2] = {-1, -1};
    bool ambop[2] = {false, false};
    long le = b + m.digrun[static_cast<size_t>(b)];
    if (le < hi + 1 && std::strchr("eEdD", t[le]) && t[le + 1] == sign) {
        amb[0] = le + 1;
        bool follow = le + 2 == e || isdig(t[le + 2]);
        ambop[0] = !(le > b && follow);
    }
    long lx = b + m.hexrun[static_cast<size_t>(b)];
    if (lx < e && t[lx] == '.') lx += 1 + m.hexrun[static_cast<size_t>(lx) + 1];
    if (lx < hi + 1 && (t[lx] == 'x' || t[lx] == 'X') && t[lx + 1] == sign) {
        amb[1] = lx + 1;
        bool follow = lx + 2 < e && ishexd(t[lx + 2]);
        ambop[1] = !(lx > b && (t[b] == '0' || t[b] == '1') && follow);
    }
    auto judged = [&](long q) { return q == amb[0] || q == amb[1]; };
    const char* r = m.rightmost(op, d, b, hi);
    while (r && judged(r - t) && !ambop[r - t == amb[0] ? 0 : 1]) r = m.rightmost(op, d, b, r - t - 1);
    for (int k = 0; k < 2; k++)
        if (ambop[k] && amb[k] > b && amb[k] <= hi && (!r || t + amb[k] > r)) r = t + amb[k];
    return r;
}

// ---- splitting -----------------------------------------------------------------------------

int eqstrip(const char* begin, const char* end) {
    if (end - begin < 2 || (*begin != '(' && *begin != '[')) return 0;
    if (splitmapp->holds(begin, end)) return splitmapp->partner[static_cast<size_t>(begin - splitmapp->base)] == end - 1 - splitmapp->base;
    int depth = 0;
    const char* p = begin;
    while (p < end) {
        if (quotestart(p)) {
            if (p[0] == '"') {
                p++;
                while (p < end && *p != '"') p++;
                if (p < end) p++;
            } else {
                int d = 0;
                while (p < end) {
                    if (p[0] == '`' && p + 1 < end && p[1] == '"') {
                        d++;
                        p += 2;
                    } else if (p[0] == '"' && p + 1 < end && p[1] == '\'') {
                        p += 2;
                        if (--d == 0) break;
                    } else {
                        p++;
                    }
                }
            }
            continue;
        }
        if (*p == '(' || *p == '[') depth++;
        if (*p == ')' || *p == ']') {
            if (--depth == 0) return p == end - 1;
        }
        p++;
    }
    return 0;
}

static bool isalnum_(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
static bool isdig(char c) { return c >= '0' && c <= '9'; }
static bool ishexd(char c) { return isdig(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Is the sign at p (inside begin..end) an operator rather than part of a number?
static bool nefmt(const char* begin, const char* end, const char* p) {
    char prev = p[-1];
    if (std::strchr("#*-/^", prev)) return false;
    const char* letter = p - 1;
    if (prev == 'e' || prev == 'E' || prev == 'd' || prev == 'D') {
        const char* r = letter - 1;
        while (r >= begin && (isdig(*r) || *r == '.')) r--;
        bool run = r < letter - 1;
        bool free = r < begin || !isalnum_(*r);
        bool follow = p + 1 == end || isdig(p[1]);
        if (run && free && follow) return false;
    }
    if (prev == 'x' || prev == 'X') {
        const char* r = letter - 1;
        int dots = 0;
        while (r >= begin && (ishexd(*r) || (*r == '.' && dots == 0))) {
            if (*r == '.') dots++;
            r--;
        }
        bool run = r < letter - 1;
        bool first01 = run && (r[1] == '0' || r[1] == '1');
        bool free = r < begin || !(isalnum_(*r) || *r == '.');
        bool follow = p + 1 < end && ishexd(p[1]);
        if (run && first01 && free && follow) return false;
    }
    return true;
}

const char* eqsplr(const char* begin, const char* end, const char* op) {
    int oplen = static_cast<int>(std::strlen(op));
    if (splitmapp->holds(begin, end)) {
        int k = mapop(op);
        if (k >= 0) return mappedsplit(begin, end, k, oplen);
    }
    int depth = 0, compound = 0;
    bool simple = false;
    for (const char* p = end - 1; p > begin; p--) {
        char c = *p;
        if (compound > 0) {
            if (c == '\'' && p[-1] == '"') {
                compound++;
                p--;
            } else if (c == '"' && p[-1] == '`') {
                compound--;
                p--;
            }
            continue;
        }
        if (simple) {
            if (c == '"') simple = false;
            continue;
        }
        if (c == '\'' && p[-1] == '"') {
            compound = 1;
            p--;
            continue;
        }
        if (c == '"') {
            simple = true;
            continue;
        }
        if (c == ')' || c == ']') depth++;
        if (c == '(' || c == '[') depth--;
        if (depth == 0 && p + oplen <= end && std::memcmp(p, op, static_cast<size_t>(oplen)) == 0) {
            if ((c == '+' || c == '-') && oplen == 1 && !nefmt(begin, end, p)) continue;
            return p;
        }
    }
    return nullptr;
}

// The position after the quoted string that starts at p (as copyquoted reads it), not looking
// at or beyond end; null when it does not end before end.
static const char* skipquoted(const char* p, const char* end) {
    if (p[0] == '"') {
        const char* q = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
        return q ? q + 1 : nullptr;
    }
    int depth = 0;
    while (p < end) {
        if (p[0] == '`' && p + 1 < end && p[1] == '"') {
            depth++;
            p += 2;
        } else if (p[0] == '"' && p + 1 < end && p[1] == '\'') {
            p += 2;
            if (--depth == 0) return p;
        } else {
            p++;
        }
    }
    return nullptr;
}

const char* findsplit(const char* begin, const char* end, char c) {
    int depth = 0;
    const char* p = begin;
    while (p < end) {
        if (quotestart(p)) {
            p = skipquoted(p, end);
            if (!p) return nullptr;
            continue;
        }
        if (*p == '(' || *p == '[') depth++;
        if (*p == ')' || *p == ']') depth--;
        if (depth == 0) {
            if (c == '.' && p + 1 < end && p[0] == '.' && p[1] == '.') return p;
            if (c != '.' && *p == c) return p;
        }
        p++;
    }
    return nullptr;
}

// Positions of the top-level commas inside the pair begin..end (both brackets included).
static std::vector<const char*> argsplit(const char* begin, const char* end) {
    std::vector<const char*> cuts;
    const char* b = begin + 1;
    const char* e = end - 1;
    if (splitmapp->holds(begin, end)) {
        const splitmapdf& m = *splitmapp;
        int d = m.depth[static_cast<size_t>(b - m.base)];
        u64 lo = splitmapdf::key(NMAPOPS - 1, d, b - m.base);
        u64 hi = splitmapdf::key(NMAPOPS - 1, d, e - m.base);
        for (auto it = std::lower_bound(m.ops.begin(), m.ops.end(), lo); it != m.ops.end() && *it < hi; ++it)
            cuts.push_back(m.base + (*it & 0xFFFFFF));
        return cuts;
    }
    int depth = 0;
    const char* p = b;
    while (p < e) {
        if (quotestart(p)) {
            p = skipquoted(p, e);
            if (!p) break;
            continue;
        }
        if (*p == '(' || *p == '[') depth++;
        if (*p == ')' || *p == ']') depth--;
        if (depth == 0 && *p == ',') cuts.push_back(p);
        p++;
    }
    return cuts;
}

int eqaprse(const char* begin, const char* end, int compile) {
    const char* b = begin + 1;
    const char* e = end - 1;
    if (b == e) return 0;
    std::vector<const char*> cuts = argsplit(begin, end);
    int n = static_cast<int>(cuts.size()) + 1;
    if (compile) {
        // Last argument first, so that the first ends on top of the stack.
        const char* hi = e;
        for (int i = n - 1; i >= 0; i--) {
            const char* lo = i == 0 ? b : cuts[static_cast<size_t>(i) - 1] + 1;
            eqparse(lo, hi);
            hi = lo - 1;
        }
    }
    return n;
}

// ---- pieces --------------------------------------------------------------------------------

static void matctxerror() {
    errline("matrix operators that return matrices not allowed in this context\n");
    abortout(509);
}

static void markmatrix() { ct.pgm->matflag = 1; }

// A number on top becomes a 1 x 1 matrix (opcode 119); a string cannot.
static void tomat() {
    int k = ct_top();
    if (k == CT_STR) aborterror(109);
    if (k == CT_NUM) {
        pop(CT_NUM, 1);
        eqsavop(OP_NUM2MAT, -1, CT_MAT);
    }
}

// An arithmetic operator with a matrix operand (matrix context): minus negates its right
// operand and adds; plus turns a number into a 1 x 1 matrix; times multiplies two matrices or
// scales a matrix by a number; divide needs a number on the right.
static void compilematrixop(int numop) {
    markmatrix();
    int r = ct_at_below(0), l = ct_at_below(1);
    if (r == CT_STR || l == CT_STR) aborterror(109);
    switch (numop) {
    case OP_SUB:
        if (r == CT_MAT) {
            pop(CT_MAT, 1);
            eqsavop(OP_MATNEG, -1, CT_MAT);
        } else {
            pop(CT_NUM, 1);
            eqsavop(OP_NEG, -1, CT_NUM);
        }
        [[fallthrough]];
    case OP_ADD:
        if (r == CT_NUM) {
            pop(CT_NUM, 1);
            eqsavop(OP_NUM2MAT, -1, CT_MAT);
            pop(CT_MAT, 2);
            eqsavop(OP_MATADD, -1, CT_MAT);
        } else if (l == CT_NUM) {
            pop(CT_MAT, 1);
            pop(CT_NUM, 1);
            eqsavop(OP_NUMADDMAT, -1, CT_MAT);
        } else {
            pop(CT_MAT, 2);
            eqsavop(OP_MATADD, -1, CT_MAT);
        }
        return;
    case OP_MUL:
        if (r == CT_MAT && l == CT_MAT) {
            pop(CT_MAT, 2);
            eqsavop(OP_MATMUL, -1, CT_MAT);
        } else {
            pop(r, 1);
            pop(l, 1);
            eqsavop(OP_MATMULNUM, -1, CT_MAT);
        }
        return;
    case OP_DIV:
        if (r != CT_NUM) aborterror(109);
        pop(CT_NUM, 1);
        pop(CT_MAT, 1);
        eqsavop(OP_MATDIVNUM, -1, CT_MAT);
        return;
    default: aborterror(109);
    }
}

static void binop(int numop, int strop) {
    if (ct_at_below(0) == CT_MAT || ct_at_below(1) == CT_MAT) {
        if (!allowmatops) matctxerror();
        compilematrixop(numop);
        return;
    }
    if (strop >= 0 && ct_top() == CT_STR) {
        pop(CT_STR, 2);
        eqsavop(strop, -1, strop == OP_SCAT ? CT_STR : CT_NUM);
        return;
    }
    pop(CT_NUM, 2);
    eqsavop(numop, -1, CT_NUM);
}

static void unary(char c) {
    if (c == '-') {
        int k = ct_top();
        if (k == CT_STR) aborterror(109);
        if (k == CT_MAT) {
            if (!allowmatops) matctxerror();
            pop(CT_MAT, 1);
            eqsavop(OP_MATNEG, -1, CT_MAT);
            markmatrix();
            return;
        }
        pop(CT_NUM, 1);
        eqsavop(OP_NEG, -1, CT_NUM);
    } else {
        pop(CT_NUM, 1);
        eqsavop(OP_NOT, -1, CT_NUM);
    }
}

// A minus sign and a number whose magnitude lies at or above "." (-1e308): a negative number,
// not the negation of a literal that would count as missing; true when so compiled.
static bool hugenegative(const char* begin, const char* end) {
    if (*begin != '-' || end - begin > 25) return false;
    char buf[32];
    std::memcpy(buf, begin, static_cast<size_t>(end - begin));
    buf[end - begin] = 0;
    double v;
    if (cnvstoz(buf, &v, 0) != 0 || !std::isfinite(v) || -v < misval) return false;
    eqsavop(OP_LIT, eqaddlt(v), CT_NUM);
    return true;
}

static bool unaryfirst(const char* begin, const char* end) {
    char c = *begin;
    if (c != '!' && c != '~' && c != '-') return false;
    if (begin + 1 == end) aborterror(198);
    if (hugenegative(begin, end)) return true;
    eqparse(begin + 1, end);
    unary(c);
    return true;
}

static void qstr(const char* begin, const char* end) {
    std::string text;
    const char* rest;
    if (*begin == '"') {
        const char* q = begin + 1;
        while (q < end && *q != '"') q++;
        if (q >= end) aborterror(198);
        text.assign(begin + 1, q);
        rest = q + 1;
    } else {
        int depth = 0;
        const char* q = begin;
        const char* close = nullptr;
        while (q < end) {
            if (q[0] == '`' && q + 1 < end && q[1] == '"') {
                depth++;
                q += 2;
            } else if (q[0] == '"' && q + 1 < end && q[1] == '\'') {
                q += 2;
                if (--depth == 0) {
                    close = q;
                    break;
                }
            } else {
                q++;
            }
        }
        if (!close) aborterror(198);
        text.assign(begin + 2, close - 2);
        rest = close;
    }
    if (text.size() > EXP_STRLEN - 1) text.resize(EXP_STRLEN - 1);
    if (rest == end) {
        eqsavop(OP_SLIT, eqaddsl(text.c_str()), CT_STR);
        return;
    }
    if (*rest != ':' || rest + 1 == end) aborterror(198);
    std::string lbl(rest + 1, end);
    double v = vlsearch(vlfind(lbl.c_str()), text.c_str());
    if (v >= misval) {
        c_outlev = LEV_TEXT;
        spout21(("(value label " + text + " not found)\n").c_str());
        v = misval;
    }
    eqsavop(OP_LIT, eqaddlt(v), CT_NUM);
}

// Runs a variable lookup without the variables that the running command has created but not
// yet shown: they neither match a name nor make an abbreviation ambiguous.
template <class F>
static auto visibleonly(F lookup) {
    keep n(nvar);
    if (i_nvar < nvar) nvar = i_nvar;
    return lookup();
}

// Refuses a name that is exactly a variable the running command has created (generate's new
// variable) as the plain names do: the dataset's last variable is not found.
static void refusehidden(const char* name) {
    if (sysfindvar(name) <= i_nvar) return;
    c_outlev = LEV_ERROR;
    gnrnotfound(varlist[nvar - 1]);
    abortout(111);
}

// A plain name as a visible variable: its number, nvar + 1 when there is none (a text that
// cannot be a name is none), or the negated code of an ambiguous abbreviation.
static int findvisible(const std::string& name) {
    if (!i_nvar || chkname(name.c_str(), 0)) return nvar + 1;
    return visibleonly([&] { return dorir_findvar(name.c_str(), 11, !dorir_varabbrev); });
}

// The plain load of variable v: string or numeric.
static void loadvar(int v) {
    bool s = is_strtype(typlist[v - 1]);
    eqsavop(s ? OP_SVAR : OP_VAR, v, s ? CT_STR : CT_NUM);
}

// A variable under time-series operators (L2D.x): opcode 109 with the canonical operator text
// in the string pool and the variable number; an operator that cancels out (LF.x) is the plain
// variable. The time-series setting is read once per compile, after the lookup.
static void compiletsop(const std::string& name) {
    refusehidden(name.c_str() + name.rfind('.') + 1);
    rcpdf r;
    int v = 0;
    if (int rc = visibleonly([&] { return rcpfindvar(&r, &v, name.c_str()); })) abortout(rc);
    if (is_strtype(typlist[v - 1])) abortout(tsstringvar(v));
    if (!rcp_initialized) {
        if (int rc = rcpxeqinit()) abortout(rc);
        rcp_initialized = 1;
    }
    if (rcpempty(&r)) {
        loadvar(v);
        return;
    }
    eqsavword(OP_TSOP);
    eqsavword(eqaddsl(rcpstr(&r, 0)));
    eqsavword(v);
    eqpush(CT_NUM);
}

// A plain name: a variable, a matrix or a scalar.
static void compilename(const std::string& name) {
    if (allowvn) {
        if (name.find('.') != std::string::npos) {
            compiletsop(name);
            return;
        }
        refusehidden(name.c_str());
        int v = findvisible(name);
        if (v < 0) abortout(-v);
        if (v >= 1 && v <= i_nvar) {
            loadvar(v);
            return;
        }
    }
    if (ismatrixname(name.c_str())) {
        eqsavop(OP_MATNAME, eqaddsl(name.c_str()), CT_MAT);
        ct.pgm->matflag = 1;
        return;
    }
    double value;
    if (sclrld(name.c_str(), &value, 0) == 0) {
        eqsavop(OP_LIT, eqaddlt(value), CT_NUM);
        return;
    }
    char buf[EXP_STRLEN];
    if (ssclrld(name.c_str(), buf, 0) == 0) {
        buf[EXP_STRLEN - 1] = 0;
        eqsavop(OP_SLIT, eqaddsl(buf), CT_STR);
        return;
    }
    c_outlev = LEV_ERROR;
    abortout(gnrnotfound(name.c_str()));
}

static std::vector<exprbrackethook>& brackethooks() {
    static std::vector<exprbrackethook> hooks;
    return hooks;
}

// As the compile hooks: registered again at every start, kept once.
void expr_register_bracket(exprbrackethook hook) {
    std::vector<exprbrackethook>& hooks = brackethooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

size_t expr_brackethook_count() { return brackethooks().size(); }

// The class family's compiler of class references; installed while the program is loaded.
static exprclassrefhook classrefhook = nullptr;

void expr_register_classref(exprclassrefhook hook) { classrefhook = hook; }

static bool bracketform(const std::string& name, const char* begin, const char* end) {
    for (exprbrackethook h : brackethooks())
        if (h(name.c_str(), begin, end)) return true;
    return false;
}

// One subscript part of M[rows, cols]: a range a..b (upper bound compiled first, then the
// lower), a row or column name (the range it covers), or one number (duplicated). Leaves two
// numbers on the stack; returns true when the part was a single number.
static bool subpart(const std::string& mat, const char* b, const char* e, int which) {
    while (b < e && *b == ' ') b++;
    while (e > b && e[-1] == ' ') e--;
    if (b >= e) aborterror(198);
    auto bound = [&](const char* pb, const char* pe) {
        eqparse(pb, pe);
        if (ct_top() == CT_STR) {
            eqsavop(OP_MATNAME, eqaddsl(mat.c_str()), CT_MAT);
            pop(CT_MAT, 1);
            pop(CT_STR, 1);
            eqsavop(OP_MATINDEX, which, CT_NUM);
        } else {
            pop(CT_NUM, 1);
            eqpush(CT_NUM);
        }
    };
    if (const char* dd = findsplit(b, e, '.')) {
        bound(dd + 2, e);
        bound(b, dd);
        return false;
    }
    eqparse(b, e);
    if (ct_top() == CT_STR) {
        eqsavop(OP_MATNAME, eqaddsl(mat.c_str()), CT_MAT);
        pop(CT_MAT, 1);
        pop(CT_STR, 1);
        eqsavop(OP_MATRANGE, which, CT_NUM);
        eqpush(CT_NUM);
        return false;
    }
    pop(CT_NUM, 1);
    eqpush(CT_NUM);
    eqsavop(OP_DUP, -1, CT_NUM);
    return true;
}

// M[rows, cols] of a user matrix: one element (any context) or a submatrix (matrix context).
static void eqsubmat(const std::string& name, const char* begin, const char* end) {
    std::vector<const char*> cuts = argsplit(begin, end);
    if (cuts.size() != 1) aborterror(198);
    bool c1 = subpart(name, cuts[0] + 1, end - 1, 2);
    bool r1 = subpart(name, begin + 1, cuts[0], 1);
    eqsavop(OP_MATNAME, eqaddsl(name.c_str()), CT_MAT);
    pop(CT_MAT, 1);
    pop(CT_NUM, 4);
    if (c1 && r1) {
        eqsavop(OP_MATELEM, -1, CT_NUM);
        return;
    }
    if (!allowmatops) matctxerror();
    eqsavop(OP_SUBMATRIX, -1, CT_MAT);
    markmatrix();
}

// name[subscript]: an explicitly subscripted variable, a matrix element or submatrix, or a
// bracketed form of another family.
static void compilesubscript(const std::string& name, const char* begin, const char* end) {
    if (!eqstrip(begin, end)) {
        if (bracketform(name, begin, end)) return;
        aborterror(198);
    }
    int n = static_cast<int>(argsplit(begin, end).size()) + 1;
    if (begin + 2 == end) n = 0;
    bool inscalar = allowvn_explicit && !allowvn;
    if (n == 1 && !inscalar && name.find('.') == std::string::npos) {
        int v = findvisible(name);
        if (v < 0) abortout(-v);
        if (sysfindvar(name.c_str()) > i_nvar) v = 0;
        if (v >= 1 && v <= i_nvar) {
            eqparse(begin + 1, end - 1);
            pop(CT_NUM, 1);
            bool s = is_strtype(typlist[v - 1]);
            eqsavop(s ? OP_SVARSUB : OP_VARSUB, v, s ? CT_STR : CT_NUM);
            return;
        }
    }
    if (bracketform(name, begin, end)) return;
    if (n == 2 && ismatrixname(name.c_str())) {
        eqsubmat(name, begin, end);
        return;
    }
    c_outlev = LEV_ERROR;
    abortout(gnrnotfound(name.c_str()));
}

static int eqdepth = 0;  // pieces being compiled inside one another

void eqparse(const char* begin, const char* end) {
    keep nest(eqdepth, eqdepth + 1);
    if (eqdepth > EXP_MAXDEPTH) aborterror(130);
    bool stripped_paren = false;
    while (end - begin >= 2 && eqstrip(begin, end)) {
        if (*begin == '(') stripped_paren = true;
        begin++;
        end--;
    }
    if (begin >= end) aborterror(198);
    if (allowmatops && stripped_paren && !commaisop) {
        keep comma(commaisop, 1);
        eqparse(begin, end);
        return;
    }
    // A list in parentheses, such as (1,2\3,4), is a matrix literal: outside matrix context it
    // says so (509) rather than being taken for a name that is then not found.
    if (!allowmatops && stripped_paren && !commaisop && (eqsplr(begin, end, "\\") || eqsplr(begin, end, ",")))
        matctxerror();
    if (commaisop) {
        const char* p = eqsplr(begin, end, "\\");
        if (!p) p = eqsplr(begin, end, ",");
        if (p) {
            bool below = *p == '\\';
            eqparse(begin, p);
            tomat();
            eqparse(p + 1, end);
            tomat();
            if (!allowmatops) matctxerror();
            pop(CT_MAT, 2);
            eqsavop(below ? OP_MATROWJOIN : OP_MATCOLJOIN, -1, CT_MAT);
            markmatrix();
            return;
        }
    }
    struct infixdf {
        const char* op;  // operator text
        int num;         // numeric opcode
        int str;         // string opcode, -1 when none
    };
    static const infixdf infix[] = {
        {"|", OP_OR, -1},  {"&", OP_AND, -1}, {"==", OP_EQ, OP_SEQ}, {">=", OP_GE, OP_SGE}, {"<=", OP_LE, OP_SLE},
        {"<", OP_LT, OP_SLT}, {">", OP_GT, OP_SGT}, {"!=", OP_NE, OP_SNE}, {"~=", OP_NE, OP_SNE},
        {"+", OP_ADD, OP_SCAT}, {"-", OP_SUB, -1}, {"*", OP_MUL, -1}, {"/", OP_DIV, -1},
    };
    for (const infixdf& f : infix) {
        const char* p = eqsplr(begin, end, f.op);
        if (!p) continue;
        eqparse(begin, p);
        eqparse(p + std::strlen(f.op), end);
        binop(f.num, f.str);
        return;
    }
    if (const char* p = eqsplr(begin, end, "#")) {
        // The Kronecker product is matrix syntax alone: outside matrix context it says so (509)
        // rather than being taken for a name that is then not found.
        if (!allowmatops) matctxerror();
        eqparse(begin, p);
        eqparse(p + 1, end);
        if (ct_at_below(0) != CT_MAT || ct_at_below(1) != CT_MAT) aborterror(109);
        pop(CT_MAT, 2);
        eqsavop(OP_KRONECKER, -1, CT_MAT);
        markmatrix();
        return;
    }
    if (vernum > 499 && unaryfirst(begin, end)) return;
    if (const char* p = eqsplr(begin, end, "^")) {
        eqparse(begin, p);
        eqparse(p + 1, end);
        pop(CT_NUM, 2);
        eqsavop(OP_POW, -1, CT_NUM);
        return;
    }
    if (vernum <= 499 && unaryfirst(begin, end)) return;
    if (allowmatops && end[-1] == '\'' && end - begin >= 2 && end[-2] != '"') {
        eqparse(begin, end - 1);
        int k = ct_top();
        if (k == CT_STR) aborterror(109);
        if (k == CT_MAT) {
            eqsavop(OP_TRANSPOSE, -1, CT_NONE);
            markmatrix();
        }
        return;
    }
    if (quotestart(begin)) {
        qstr(begin, end);
        return;
    }
    if (end - begin <= 24) {
        char buf[32];
        std::memcpy(buf, begin, static_cast<size_t>(end - begin));
        buf[end - begin] = 0;
        double v;
        if (cnvstoz(buf, &v, 1) == 0) {
            eqsavop(OP_LIT, eqaddlt(v), CT_NUM);
            return;
        }
    }
    if (*begin == '.' && end - begin > 1 && (std::isalpha(static_cast<unsigned char>(begin[1])) || begin[1] == '_') &&
        classrefhook && classrefhook(begin, end))
        return;
    const char* q = begin;
    while (q < end && *q != '(' && *q != '[') q++;
    if (q - begin > 273) aborterror(198);
    std::string name(begin, q);
    if (q == begin && *q == '[') {
        if (bracketform("", begin, end)) return;
        aborterror(198);
    }
    if (q < end && *q == '(') {
        if (!eqstrip(q, end)) aborterror(198);
        keep comma(commaisop, 0);
        compilefcn(name.c_str(), q, end);
        return;
    }
    static const struct {
        const char* name;  // built-in name
        int op;            // its opcode; 0 for _pi
    } bins[] = {{"_n", OP_N}, {"_N", OP_NN}, {"_cons", OP_CONS}, {"_rc", OP_RC}, {"_pi", 0}};
    for (const auto& b : bins) {
        if (name != b.name) continue;
        if (q < end) aborterror(198);
        if (b.op)
            eqsavop(b.op, -1, CT_NUM);
        else
            eqsavop(OP_LIT, eqaddlt(3.14159265358979323846), CT_NUM);
        return;
    }
    if (q < end) {
        compilesubscript(name, q, end);
        return;
    }
    compilename(name);
}

// ---- drivers -------------------------------------------------------------------------------

static u8 compile_commaisop = 0;  // the comma flag of the compile being started

static const resetter reset_here({ifpgm_rec, wepgm_rec, ifpgm, wepgm, systak, nsystak, ssystak, nssystak, allowvn,
                                  allowvn_explicit, allowmatops, commaisop, inmissing, rcp_initialized,
                                  compile_for_algebra_only, ct, compile_commaisop, splitmapp, eqdepth});

// The invariant of a finished compile: run by the opcode list's stack effects, the program
// leaves what the compile-time type stack holds.
[[maybe_unused]] static bool stack_agrees(const exppgmdf* pgm) {
    opstackdf left;
    return pgmstack(pgm, &left) && left.num == ct.depth - ct.nstr - ct.nmat && left.str == ct.nstr &&
           left.mat == ct.nmat;
}

int compexp_u(const char* text, exppgmdf* pgm, int mode) {
    pgm->lastword = -1;
    pgm->lastsum = -1;
    pgm->matflag = 0;
    ct.pgm = pgm;
    ct.depth = ct.nstr = ct.nmat = 0;
    inmissing = 0;
    rcp_initialized = 0;
    bool matctx = mode == EXP_MATRIX || mode == EXP_NUMMAT;
    allowvn = matctx ? 0 : 1;
    allowmatops = matctx ? 1 : 0;
    allowvn_explicit = 0;
    commaisop = compile_commaisop;
    compile_commaisop = 0;
    auto done = [] {
        commaisop = 0;
        inmissing = 0;
        ct.pgm = nullptr;
    };
    int rc = 0;
    const char* end = text + std::strlen(text);
    splitmapdf map;
    keep mapped(splitmapp, &map);
    try {
        map.build(text, end);
        eqparse(text, end);
    } catch (const rcerror& a) {
        rc = a.rc;
    } catch (...) {
        done();
        throw;
    }
    done();
    if (rc) return rc;
    assert(stack_agrees(pgm));
    int k = ct_top();
    pgm->restype = k == CT_STR ? 1 : (k == CT_MAT ? 4 : 0);
    bool ok;
    switch (mode) {
    case EXP_ANY: ok = pgm->restype == 0 || pgm->restype == 1; break;
    case EXP_NUMMAT: ok = pgm->restype == 0 || pgm->restype == 4; break;
    default: ok = pgm->restype == mode; break;
    }
    if (!ok) return error(RC_TYPEMISMATCH);
    return 0;
}

int compmatexp(exppgmdf* pgm, int mode, int bracketends, int skip, int comma) {
    while (*c_ptr == ' ') c_ptr++;
    const char* beg = c_ptr;
    std::string buf;
    int rc = capturexp(buf, bracketends, comma);
    if (rc) return rc;
    pgm->textbeg = beg;
    pgm->textend = c_ptr;
    if (skip) return 0;
    compile_commaisop = comma ? 1 : 0;
    return compexp_u(buf.c_str(), pgm, mode);
}

int compexp(exppgmdf* pgm, int mode, int bracketends, int skip) {
    return compmatexp(pgm, mode, bracketends, skip, 0);
}

int compalgonly(exppgmdf* pgm, int mode, int bracketends, int skip) {
    compile_for_algebra_only = 1;
    int rc = compexp(pgm, mode, bracketends, skip);
    compile_for_algebra_only = 0;
    return rc;
}

}  // namespace dorir
