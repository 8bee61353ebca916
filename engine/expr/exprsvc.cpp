// Expression services: a minimal compiler and evaluator for literal expressions (a number, a
// constant numeric expression or a quoted string), the number formatter, and evaluation of a
// command's =exp clause.
#include "engine/expr/exprsvc.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/vartype.h"
#include "engine/kernel/errors.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

u8 dorir_dpc = 0;
int nsystak = 0;
int nssystak = 0;

static exppgmdf ifpgm_rec{{}, {}, -1, -1};
static exppgmdf wepgm_rec{{}, {}, -1, -1};
exppgmdf* ifpgm = &ifpgm_rec;
exppgmdf* wepgm = &wepgm_rec;

void exppgm_clear(exppgmdf* pgm) {
    pgm->lastword = -1;
    pgm->lastsum = -1;
    pgm->textbeg = pgm->textend = nullptr;
    pgm->restype = 0;
    pgm->matflag = 0;
}

void initialize_xeq() {
    std::memset(ifpgm->sums, 0, sizeof ifpgm->sums);
    std::memset(wepgm->sums, 0, sizeof wepgm->sums);
}

void initialize_compexp_xeq() { initialize_xeq(); }

// A constant numeric expression over numbers: parentheses, unary - and !, * /, + -, the
// comparisons and & |. Returns false when the text is no such expression.
struct constexpreval {
    const char* p;
    bool ok = true;
    void blanks() {
        while (*p == ' ') p++;
    }
    bool eat(const char* op) {
        blanks();
        size_t n = std::strlen(op);
        if (std::strncmp(p, op, n) != 0) return false;
        if (n == 1 && (op[0] == '<' || op[0] == '>' || op[0] == '!' || op[0] == '~') && p[1] == '=') return false;
        if (n == 1 && op[0] == '=' ) return false;
        p += n;
        return true;
    }
    double primary() {
        blanks();
        if (eat("(")) {
            double v = orexp();
            if (!eat(")")) ok = false;
            return v;
        }
        if (eat("-")) return -primary();
        if (eat("!") || eat("~")) return primary() == 0 ? 1 : 0;
        const char* b = p;
        while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' ||
                      ((*p == '+' || *p == '-') && p > b && (p[-1] == 'e' || p[-1] == 'E'))))
            p++;
        double v;
        if (p == b || cnvstoz(std::string(b, p).c_str(), &v, 1)) ok = false;
        return ok ? v : 0;
    }
    double product() {
        double v = primary();
        for (;;) {
            if (eat("*")) v *= primary();
            else if (eat("/")) {
                double w = primary();
                v = w == 0 ? misval : v / w;
            } else return v;
        }
    }
    double sum() {
        double v = product();
        for (;;) {
            if (eat("+")) v += product();
            else if (eat("-")) v -= product();
            else return v;
        }
    }
    double compare() {
        double v = sum();
        for (;;) {
            if (eat("==")) v = v == sum();
            else if (eat("!=") || eat("~=")) v = v != sum();
            else if (eat("<=")) v = v <= sum();
            else if (eat(">=")) v = v >= sum();
            else if (eat("<")) v = v < sum();
            else if (eat(">")) v = v > sum();
            else return v;
        }
    }
    double andexp() {
        double v = compare();
        while (eat("&")) {
            double w = compare();
            v = (v != 0 && w != 0) ? 1 : 0;
        }
        return v;
    }
    double orexp() {
        double v = andexp();
        while (eat("|")) {
            double w = andexp();
            v = (v != 0 || w != 0) ? 1 : 0;
        }
        return v;
    }
};

// The literal between b and e: a quoted string (restype 1), a number or a constant numeric
// expression (restype 0, its value as text).
static int literal(const char* b, const char* e, std::string* text, int* restype) {
    while (b < e && *b == ' ') b++;
    while (e > b && e[-1] == ' ') e--;
    std::string s(b, e);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        *text = s.substr(1, s.size() - 2);
        *restype = 1;
        return 0;
    }
    double v;
    if (s.empty()) return 1;
    if (cnvstoz(s.c_str(), &v, 1)) {
        constexpreval c{s.c_str()};
        v = c.orexp();
        c.blanks();
        if (!c.ok || *c.p) return 1;
        char b2[64];
        std::snprintf(b2, sizeof b2, "%.17g", v);
        s = v >= misval ? "." : b2;
    }
    *text = s;
    *restype = 0;
    return 0;
}

// The end of an expression: a comma (or "]" in brackets), an opening brace, or a word of the
// command syntax that follows it, outside quotes and parentheses.
static const char* expend(const char* b, int bracketends) {
    int depth = 0;
    for (const char* e = b; *e; e++) {
        if (*e == '"') {
            const char* q = std::strchr(e + 1, '"');
            if (!q) break;
            e = q;
            continue;
        }
        if (*e == '(') depth++;
        if (*e == ')') depth--;
        if (depth > 0) continue;
        if ((bracketends ? *e == ']' : *e == ',') || *e == '{') return e;
        if (e > b && e[-1] == ' ')
            for (const char* w : {"if", "in", "using"}) {
                size_t n = std::strlen(w);
                if (std::strncmp(e, w, n) == 0 && (e[n] == ' ' || e[n] == 0)) return e;
            }
    }
    return b + std::strlen(b);
}

int compexp(exppgmdf* pgm, int mode, int bracketends, int skip) {
    exppgm_clear(pgm);
    const char* b = wheretok();
    // A quoted string, or a constant numeric expression as far as its grammar goes; anything
    // else up to the end of the clause (and refused below).
    const char* q = b;
    while (*q == ' ') q++;
    const char* e;
    if (*q == '"') {
        const char* close = std::strchr(q + 1, '"');
        e = close ? close + 1 : q + std::strlen(q);
    } else {
        constexpreval c{q};
        c.orexp();
        e = c.ok ? c.p : expend(b, bracketends);
    }
    pgm->textbeg = b;
    pgm->textend = e;
    settok(e);
    if (skip) return 0;
    std::string text;
    int restype = 0;
    if (literal(b, e, &text, &restype)) return error(198);
    if ((mode == 0 && restype != 0) || (mode == 1 && restype != 1)) return error(109);
    pgm->restype = static_cast<u8>(restype);
    pgm->lastword = 0;
    return 0;
}

double xeq(exppgmdf* pgm, int) {
    std::string text;
    int restype;
    double v = misval;
    if (pgm->lastword < 0 || literal(pgm->textbeg, pgm->textend, &text, &restype) || restype != 0) return misval;
    cnvstoz(text.c_str(), &v, 1);
    return std::isfinite(v) ? v : misval;
}

char* sxeq(exppgmdf* pgm, int, char* buf) {
    std::string text;
    int restype;
    buf[0] = 0;
    if (pgm->lastword >= 0 && !literal(pgm->textbeg, pgm->textend, &text, &restype) && restype == 1)
        std::snprintf(buf, 245, "%s", text.c_str());
    return buf;
}

char* sreforms(const char* fmt, double x) {
    int width = 9, dec = 0;
    char kind = 'g';
    const char* p = fmt;
    if (*p == '%') p++;
    if (*p == '-') p++;
    width = std::atoi(p);
    while (*p >= '0' && *p <= '9') p++;
    if (*p == '.') dec = std::atoi(++p);
    while (*p >= '0' && *p <= '9') p++;
    if (*p) kind = *p;
    if (width < 1 || width > 244) width = 9;
    char num[400];
    if (x >= misval) {
        int k = 0;
        for (int i = 1; i <= 26; i++)
            if (x == extmisval(i)) k = i;
        num[0] = '.';
        num[1] = k ? static_cast<char>('a' + k - 1) : 0;
        num[2] = 0;
    } else if (kind == 'f') {
        std::snprintf(num, sizeof num, "%.*f", dec, x);
    } else if (kind == 'e') {
        std::snprintf(num, sizeof num, "%.*e", dec, x);
    } else if (x == std::floor(x) && std::fabs(x) < 1e15 && std::snprintf(num, sizeof num, "%.0f", x) <= width) {
    } else {
        int prec = dec > 0 ? dec : 16;
        for (; prec > 1; prec--)
            if (std::snprintf(num, sizeof num, "%.*g", prec, x) <= width) break;
        std::snprintf(num, sizeof num, "%.*g", prec, x);
    }
    if (dorir_dpc)
        for (char* q = num; *q; q++)
            if (*q == '.' && q[1] != 0 && !(q == num && x >= misval)) *q = ',';
    std::snprintf(outbuf, sizeof outbuf, "%*s", width, num);
    return outbuf;
}

int parse_error_exp(double* value) {
    std::string rest = wheretok();
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') i++;
    if (i < rest.size() && rest[i] == '=') i++;
    while (i < rest.size() && rest[i] == ' ') i++;
    std::string e = rest.substr(i);
    if (e.empty()) {
        error(198);
        return 197;
    }
    if (cnvstoz(e.c_str(), value, 1)) {
        error(198);
        return 197;
    }
    settok(wheretok() + std::char_traits<char>::length(wheretok()));
    return 0;
}

}  // namespace dorir
