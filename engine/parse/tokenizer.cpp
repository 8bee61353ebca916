// The tokenizer: reads the current line in place, one token at a time, with a break set chosen
// per call; plain and compound quoted strings come back as a double quote followed by their
// contents.
#include "engine/parse/tokenizer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/reset.h"

namespace dorir {

// Holds one reading position in globals, so all callers share a single line and a single token
// buffer. settok starts a line, gettok and gettoklong advance c_ptr through readtok, and ungettok
// or pushtok make a token come again. The line is not copied, so it must stay in place while it is
// read. The scanners further down work on plain pointers and leave this state alone, except
// parse_quoted_string when it is called without a position.
const char* c_ptr = "";
// Start of the last token read from the line, or null when there is nothing to step back to.
const char* lc_ptr = nullptr;
// 1 while the next read must return the token buffer instead of reading the line.
u8 ugetflg = 0;
// 1 when the last read came from the token buffer, so that ungettok re-arms the buffer and does
// not move c_ptr.
u8 ugotflg = 0;
char token[TOKEN_MAX + 1];

static const resetter reset_here({c_ptr, lc_ptr, ugetflg, ugotflg, token});

#define PRSEHEAD " \\\"'`"
// A character missing from a set becomes part of a word. Here x-1 gives three tokens, whereas
// prseopt and prsenum leave out - and + so that 1e-5 stays one.
const char prsestd[] = PRSEHEAD "~:;,<>/?!@|#$%^&*()-+=[]{}";
const char prseopt[] = PRSEHEAD "~:;,<>/?!@|#$%^&*()=[]{}";
const char prsenum[] = PRSEHEAD "~:;,<>/?!@|#$%^&*()=[]{}";
const char prsevar[] = PRSEHEAD ":;,<>/?!@|#$%^&*()-+=[]{}";
const char prsestd2[] = PRSEHEAD ":;,<>/!@|#$%^&()-+=[]{}";
const char prsefv[] = PRSEHEAD ":;,<>/!@|#$%^&-+=[]{}";
const char prsefvtl[] = PRSEHEAD "~:;,<>/?!@|#$%^&*)-+=[]{}";
const char prsestdnp[] = PRSEHEAD "~:;,<>/?!@|#$%^&*-+=[]{}";
const char prsedlgnum[] = PRSEHEAD "~:;,<>/?!|#$%^&*()=[]{}";
const char prsestdot[] = PRSEHEAD "~:;,<>/?!@|#$%^&*()-+=[]{}.";
const char prseclsvar[] = PRSEHEAD ":;,={}";
const char prseclsvnoc[] = PRSEHEAD ";,={}";
// Has no slash, backslash, colon or dot, so an unquoted path stays one token.
const char prsefls[] = " \"'`;,<>()=[]{}|";
#undef PRSEHEAD

// strchr also finds the terminating NUL, so without the test for 0 the end of the line would count
// as a break character.
static inline bool inset(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

void settok(const char* line) {
    c_ptr = line;
    lc_ptr = nullptr;
    ugetflg = 0;
    ugotflg = 0;
}

void stattok(tokposdf* pos) {
    pos->c_ptr = c_ptr;
    pos->lc_ptr = lc_ptr;
}

// Restores the position only and forgets any token pushed back. Text is read again from there,
// while the token buffer keeps its present contents; borrow_gettok and return_gettok save that
// too.
void resettok(const tokposdf* pos) {
    c_ptr = pos->c_ptr;
    lc_ptr = pos->lc_ptr;
    ugetflg = 0;
    ugotflg = 0;
}

void borrow_gettok(tokstatedf* st) {
    st->c_ptr = c_ptr;
    st->lc_ptr = lc_ptr;
    st->ugetflg = ugetflg;
    st->ugotflg = ugotflg;
    std::memcpy(st->token, token, sizeof token);
}

void return_gettok(const tokstatedf* st) {
    c_ptr = st->c_ptr;
    lc_ptr = st->lc_ptr;
    ugetflg = st->ugetflg;
    ugotflg = st->ugotflg;
    std::memcpy(token, st->token, sizeof token);
}

// Reads one token into dst (capacity cap characters plus the NUL). longform adds the rules of
// gettoklong: quoted strings and (with bind) bracketed groups inside a word are kept whole.
static char* readtok(char* dst, int cap, const char* breakset, bool longform, int bind) {
    // A token pushed back is returned without touching c_ptr or lc_ptr.
    if (ugetflg) {
        ugetflg = 0;
        ugotflg = 1;
        if (dst != token) copyz(dst, 503, token);
        return dst;
    }
    ugotflg = 0;
    const char* p = c_ptr;
    while (*p == ' ') p++;
    c_ptr = lc_ptr = p;
    dst[0] = *p;
    // At the end of the line the token is empty and c_ptr stays on the NUL, so further reads give
    // the same answer.
    if (*p == 0) return dst;
    int n;
    // Only the outermost delimiters are dropped and one double quote is put in front; nested pairs
    // are copied, with depth telling which closing pair ends the string. A string without an end
    // runs to the end of the line.
    if (p[0] == '`' && p[1] == '"') {
        dst[0] = '"';
        n = 1;
        int depth = 1;
        p += 2;
        while (*p) {
            if (p[0] == '`' && p[1] == '"') {
                if (n + 2 > cap) break;
                dst[n++] = '`';
                dst[n++] = '"';
                depth++;
                p += 2;
            } else if (p[0] == '"' && p[1] == '\'') {
                if (--depth == 0) {
                    p += 2;
                    break;
                }
                if (n + 2 > cap) break;
                dst[n++] = '"';
                dst[n++] = '\'';
                p += 2;
            } else {
                if (n >= cap) break;
                dst[n++] = *p++;
            }
        }
        dst[n] = 0;
        c_ptr = p;
        return dst;
    }
    if (p[0] == '"') {
        n = 1;
        p++;
        while (*p && *p != '"') {
            if (n >= cap) break;
            dst[n++] = *p++;
        }
        if (*p == '"') p++;
        dst[n] = 0;
        c_ptr = p;
        return dst;
    }
    if (inset(*p, breakset)) {
        dst[0] = *p;
        n = 1;
        // Joins <=, >=, ==, != and ~= into one token, but only if the first character is in the
        // break set. Under prsevar, which lacks ~, the text ~= gives ~ and then =.
        if (std::strchr("<>=!~", *p) && p[1] == '=') dst[n++] = '=';
        dst[n] = 0;
        c_ptr = p + n;
        return dst;
    }
    n = 0;
    // Takes the group [p, e) whole, as much of it as still fits, and goes on after it.
    auto takegroup = [&](const char* e) {
        std::string_view group(p, static_cast<size_t>(e - p));
        size_t room = static_cast<size_t>(cap - n);
        n += static_cast<int>(copyz(dst + n, room + 1, group) ? group.size() : room);
        p = e;
    };
    // The break test comes first, so quotes and brackets are kept whole only if the caller's set
    // leaves them out.
    while (*p && !inset(*p, breakset)) {
        if (n >= cap) break;
        if (longform && ((p[0] == '"') || (p[0] == '`' && p[1] == '"'))) {
            takegroup(p[0] == '"' ? psimplequotes(p, nullptr) : pcompoundquotes(p, nullptr));
            continue;
        }
        if (longform && bind && (p[0] == '(' || p[0] == '[')) {
            takegroup(pbrackets(p, nullptr));
            continue;
        }
        dst[n++] = *p++;
    }
    dst[n] = 0;
    c_ptr = p;
    return dst;
}

char* gettok(const char* breakset) { return readtok(token, TOKEN_MAX, breakset, false, 0); }

// An empty dst returns before anything is read, so the position does not move. One place of the
// capacity is kept for the NUL.
char* gettoklong(std::span<char> dst, const char* breakset, int bind) {
    size_t cap = std::min(dst.size(), static_cast<size_t>(macrolen));
    if (cap == 0) return dst.data();
    return readtok(dst.data(), static_cast<int>(cap) - 1, breakset, true, bind);
}

// The leading quote in the token tells a quoted name from a bare one. A quoted ) or , is therefore
// accepted as a name, while a bare one means that the name is absent.
int gettokfn(std::span<char> dst) {
    gettok(prsefls);
    bool quoted = token[0] == '"';
    std::string_view name = std::string_view(quoted ? token + 1 : token).substr(0, 498);
    copyz(dst, name);
    if (quoted) return name.empty() ? 7197 : 0;
    if (name.empty() || name == ")" || name == ",") return RC_FILESPEC;
    return 0;
}

// Reads one token and requires it to be exactly c, or the end of the line when c is 0; == does not
// satisfy '='. A match can still return nonzero, because stopflag is passed on.
int gtokis(char c) {
    gettok(prsestd);
    bool ok = (c == 0) ? token[0] == 0 : (token[0] == c && token[1] == 0);
    if (!ok) return error(RC_SYNTAX);
    if (!dorir_console && ++poll_counter >= poll_rate) search_event();
    return stopflag;
}

// Steps back one token only: lc_ptr is cleared, so a second call in a row does nothing.
void ungettok() {
    if (ugotflg) {
        ugetflg = 1;
        ugotflg = 0;
        return;
    }
    if (lc_ptr) {
        c_ptr = lc_ptr;
        lc_ptr = nullptr;
    }
}

// The text comes before the rest of the line, whose position is unchanged. Callers may pass token
// itself, which needs no copy.
void pushtok(const char* text) {
    if (text != token) copyz(token, sizeof token, text);
    ugetflg = 1;
    ugotflg = 0;
}

const char* wheretok() { return c_ptr; }
const char* lwheretok() { return lc_ptr; }
char gettok_next_char() { return *c_ptr; }

// Looks at the line only, so a token pushed back is not seen here.
const char* peektok_chr() {
    const char* p = c_ptr;
    while (*p == ' ') p++;
    return p;
}

// Without the test for 0, a c of 0 would match the NUL and run past the end of the line.
const char* trimtok(char c) {
    while (*c_ptr == c && c != 0) c_ptr++;
    return c_ptr;
}

// Tabs matter here because readtok skips blanks only and would take a tab as part of a word.
void trimtokwhite() {
    while (*c_ptr == ' ' || *c_ptr == '\t') c_ptr++;
}

// ---- scanners -------------------------------------------------------------------------

const char* psimplequotes(const char* pos, int* flag) {
    const char* p = pos + 1;
    while (*p && *p != '"') p++;
    if (*p == '"') {
        if (flag) *flag = 0;
        return p + 1;
    }
    if (flag) *flag = 1;
    return p;
}

// Expects pos on the opening pair. Plain double quotes inside are ordinary text, and at the end of
// the text depth receives the number of pairs still open.
const char* pcompoundquotes(const char* pos, int* depth) {
    int d = 1;
    const char* p = pos + 2;
    while (*p) {
        if (p[0] == '`' && p[1] == '"') {
            d++;
            p += 2;
        } else if (p[0] == '"' && p[1] == '\'') {
            d--;
            p += 2;
            if (d == 0) {
                if (depth) *depth = 0;
                return p;
            }
        } else {
            p++;
        }
    }
    if (depth) *depth = d;
    return p;
}

// Round and square brackets share one count. Quoted strings are jumped over, so a bracket inside
// quotes closes nothing, and an unclosed quote makes the whole group unclosed.
const char* pbrackets(const char* pos, int* flag) {
    int d = 1;
    const char* p = pos + 1;
    while (*p) {
        if (*p == '"') {
            int f = 0;
            p = psimplequotes(p, &f);
            if (f) break;
            continue;
        }
        if (p[0] == '`' && p[1] == '"') {
            int dd = 0;
            p = pcompoundquotes(p, &dd);
            if (dd) break;
            continue;
        }
        if (*p == '(' || *p == '[') {
            d++;
        } else if (*p == ')' || *p == ']') {
            if (--d == 0) {
                if (flag) *flag = 0;
                return p + 1;
            }
        }
        p++;
    }
    while (*p) p++;
    if (flag) *flag = 1;
    return p;
}

const char* pquoted(const char* pos) {
    if (pos[0] == '"') return psimplequotes(pos, nullptr);
    if (pos[0] == '`' && pos[1] == '"') return pcompoundquotes(pos, nullptr);
    return pos;
}

// Returns 0 with the contents as [start, end) and rest just after the closing delimiter, or 1 with
// all three null. Any of the three may be null if not wanted.
int parse_quoted_string(const char* pos, const char** start, const char** end, const char** rest) {
    auto fail = [&]() {
        if (start) *start = nullptr;
        if (end) *end = nullptr;
        if (rest) *rest = nullptr;
        return 1;
    };
    bool fromlast = pos == nullptr;
    if (fromlast) {
        // A null pos means the last token read, which is gone after ungettok or settok.
        if (!lc_ptr) return fail();
        pos = lc_ptr;
    }
    while (*pos == ' ') pos++;
    const char *s, *e, *r;
    if (pos[0] == '`' && pos[1] == '"') {
        int depth = 0;
        r = pcompoundquotes(pos, &depth);
        if (depth) return fail();
        s = pos + 2;
        e = r - 2;
    } else if (pos[0] == '"') {
        int flag = 0;
        r = psimplequotes(pos, &flag);
        if (flag) return fail();
        s = pos + 1;
        e = r - 1;
    } else {
        return fail();
    }
    if (start) *start = s;
    if (end) *end = e;
    if (rest) *rest = r;
    // Continues reading after the string. settok clears lc_ptr, so ungettok cannot undo this; on
    // failure the position is unchanged.
    if (fromlast) settok(r);
    return 0;
}



// ---- abbreviations ------------------------------------------------------------------------

int cmdcmp(const char* text, const char* word, int minlength) {
    // gen matches generate when minlength is 3 or less; ge fails at 3, and a text longer than the
    // word always fails. An empty text never matches, even with minlength 0.
    if (!text[0] || text[0] != word[0]) return 0;
    size_t n = std::strlen(text);
    if (n > std::strlen(word) || static_cast<int>(n) < minlength) return 0;
    return std::strncmp(text, word, n) == 0 ? 1 : 0;
}

int cmdcmp_lc(const char* text, const char* word, int minlength) {
    // Folds A to Z only, on both sides, so other characters must be identical.
    auto lc = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (!text[0] || lc(text[0]) != lc(word[0])) return 0;
    size_t n = std::strlen(text);
    if (n > std::strlen(word) || static_cast<int>(n) < minlength) return 0;
    for (size_t i = 0; i < n; i++)
        if (lc(text[i]) != lc(word[i])) return 0;
    return 1;
}

}  // namespace dorir
