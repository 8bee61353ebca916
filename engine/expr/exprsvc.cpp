// Expression services: a minimal compiler and evaluator for literal expressions (a number or
// a quoted string; a literal ends at a blank, a comma or a bracket), the number formatter, and
// evaluation of a command's =exp clause.
#include "engine/expr/exprsvc.h"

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

// The literal between b and e: a quoted string (restype 1) or a number (restype 0).
static int literal(const char* b, const char* e, std::string* text, int* restype) {
    while (b < e && *b == ' ') b++;
    while (e > b && e[-1] == ' ') e--;
    std::string s(b, e);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        *text = s.substr(1, s.size() - 2);
        *restype = 1;
        return 0;
    }
    if (s.size() >= 4 && s[0] == '`' && s[1] == '"' && s[s.size() - 2] == '"' && s.back() == '\'') {
        *text = s.substr(2, s.size() - 4);
        *restype = 1;
        return 0;
    }
    double v;
    if (s.empty() || cnvstoz(s.c_str(), &v, 1)) return 1;
    *text = s;
    *restype = 0;
    return 0;
}

int compexp(exppgmdf* pgm, int mode, int bracketends, int skip) {
    exppgm_clear(pgm);
    const char* b = wheretok();
    while (*b == ' ') b++;
    // A literal ends after its closing quote, or at a blank, a comma or a bracket.
    const char* e = b;
    if (e[0] == '`' && e[1] == '"') {
        e = pcompoundquotes(e, nullptr);
    } else if (*e == '"') {
        e = psimplequotes(e, nullptr);
    } else {
        while (*e && *e != ' ' && *e != ',' && *e != '[' && !(bracketends && *e == ']')) e++;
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
