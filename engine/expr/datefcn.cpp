// The date and clock functions of the expression language (datefcn.h): the calendar routines of
// caldate.h and the clock routines of clock.h behind their opcodes, and the compile rules of
// the date literals and of tin() and twithin().
#include "engine/expr/datefcn.h"

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/version.h"
#include "engine/data/caldate.h"
#include "engine/data/chars.h"
#include "engine/data/clock.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

using num1 = double (*)(double);

// The routine of an opcode of one number.
template <num1 F>
double one(const double* a, const char* const*, std::span<char>) {
    return F(a[0]);
}

template <int P>
double mdypart(double e) {
    return stmdy(e, P);
}
double dofy(double y) { return stedate(1, 1, y); }
// A clock routine of kind K ('c' or 'C') as a routine of one number.
template <double (*F)(char, double), char K>
double ofkind(double x) {
    return F(K, x);
}
template <char K>
double ything(const double* a, const char* const*, std::span<char>) {
    return stything(a[0], a[1], K);
}
// The parsers of two strings and an optional top year (missing when not given).
template <char K, int N>
double parse(const double* a, const char* const* s, std::span<char>) {
    const double top = N == 3 ? a[0] : misval;
    switch (K) {
    case 'X': return stdate(s[0], s[1], top);
    case 'c':
    case 'C':
    case 'd': return stclock(s[0], s[1], K, top);
    default: return styhqmwd(s[0], s[1], top, K);
    }
}

struct routinedf {
    int op;      // opcode
    exprfcn fn;  // its routine
};

const routinedf routines[] = {
    {OP_MDY, [](const double* a, const char* const*, std::span<char>) { return stedate(a[0], a[1], a[2]); }},
    {OP_DOW, one<stdow>},
    {OP_DAY, one<mdypart<2>>},
    {OP_MONTH, one<mdypart<1>>},
    {OP_YEAR, one<mdypart<3>>},
    {OP_DOFY, one<dofy>},
    {OP_DOFH, one<dofhalfyear>},
    {OP_DOFQ, one<dofquarter>},
    {OP_DOFM, one<dofmonth>},
    {OP_DOFW, one<dofweek>},
    {OP_HOFD, one<halfyearofd>},
    {OP_QOFD, one<quarterofd>},
    {OP_MOFD, one<monthofd>},
    {OP_WOFD, one<weekofd>},
    {OP_HALFYEAR, one<exhalfyear>},
    {OP_QUARTER, one<exquarter>},
    {OP_WEEK, one<exweek>},
    {OP_DOY, one<exdoy>},
    {OP_YW, ything<'w'>},
    {OP_YM, ything<'m'>},
    {OP_YQ, ything<'q'>},
    {OP_YH, ything<'h'>},
    {OP_DATE2_OLD, parse<'X', 2>},
    {OP_DATE3_OLD, parse<'X', 3>},
    {OP_DATE2, parse<'d', 2>},
    {OP_DATE3, parse<'d', 3>},
    {OP_CLOCK2, parse<'c', 2>},
    {OP_CLOCK3, parse<'c', 3>},
    {OP_BIGCLOCK2, parse<'C', 2>},
    {OP_BIGCLOCK3, parse<'C', 3>},
    {OP_YEARLY2, parse<'y', 2>},
    {OP_YEARLY3, parse<'y', 3>},
    {OP_HALFYEARLY2, parse<'h', 2>},
    {OP_HALFYEARLY3, parse<'h', 3>},
    {OP_QUARTERLY2, parse<'q', 2>},
    {OP_QUARTERLY3, parse<'q', 3>},
    {OP_MONTHLY2, parse<'m', 2>},
    {OP_MONTHLY3, parse<'m', 3>},
    {OP_WEEKLY2, parse<'w', 2>},
    {OP_WEEKLY3, parse<'w', 3>},
    {OP_BIGCOFC, one<c1ofc0>},
    {OP_COFBIGC, one<c0ofc1>},
    {OP_HOURS, one<sthours>},
    {OP_MINUTES, one<stminutes>},
    {OP_SECONDS, one<stseconds>},
    {OP_HH, one<ofkind<sthh, 'c'>>},
    {OP_MM, one<ofkind<stmm, 'c'>>},
    {OP_SS, one<ofkind<stss, 'c'>>},
    {OP_HHC, one<ofkind<sthh, 'C'>>},
    {OP_MMC, one<ofkind<stmm, 'C'>>},
    {OP_SSC, one<ofkind<stss, 'C'>>},
    {OP_DOFC, one<ofkind<stdof_, 'c'>>},
    {OP_DOFBIGC, one<ofkind<stdof_, 'C'>>},
    {OP_COFD, one<ofkind<kv_ofd, 'c'>>},
    {OP_BIGCOFD, one<ofkind<kv_ofd, 'C'>>},
    {OP_MSOFHOURS, one<stmsofhours>},
    {OP_MSOFMINUTES, one<stmsofminutes>},
    {OP_MSOFSECONDS, one<stmsofseconds>},
    {OP_HMS, [](const double* a, const char* const*, std::span<char>) { return stclock_dhms(0, a[0], a[1], a[2]); }},
    {OP_CHMS, [](const double* a, const char* const*, std::span<char>) { return stclock_Cdhms(0, a[0], a[1], a[2]); }},
    {OP_DHMS, [](const double* a, const char* const*, std::span<char>) { return stclock_dhms(a[0], a[1], a[2], a[3]); }},
    {OP_CDHMS, [](const double* a, const char* const*, std::span<char>) { return stclock_Cdhms(a[0], a[1], a[2], a[3]); }},
    {OP_MDYHMS,
     [](const double* a, const char* const*, std::span<char>) {
         return stclock_dhms(stedate(a[0], a[1], a[2]), a[3], a[4], a[5]);
     }},
    {OP_CMDYHMS,
     [](const double* a, const char* const*, std::span<char>) {
         return stclock_Cdhms(stedate(a[0], a[1], a[2]), a[3], a[4], a[5]);
     }},
};

// ---- date literals ------------------------------------------------------------------------------

// tc() and tC(): a time of day ("12:30", ":30"), or a date and a time ("1jan1960 12:30:15"),
// read by the masks their colons call for.
double clocktranslate(char kind, const char* text) {
    const char* colon = std::strchr(text, ':');
    if (!colon) return misval;
    const bool second = std::strchr(colon + 1, ':') != nullptr;
    if (colon == text) return stclock(colon + 1, second ? "ms" : "m", kind, misval);
    const char* mask = colon - text <= 2 ? (second ? "hms" : "hm") : (second ? "DMYhms" : "DMYhm");
    return stclock(text, mask, kind, misval);
}

// Prints "<name>(<text>) invalid" and stops the compile with 198.
[[noreturn]] void invalidliteral(const std::string& name, const char* b, const char* e) {
    {
        keep lev(c_outlev);
        spouterr((name + std::string(b, e) + " invalid\n").c_str());
    }
    abortout(198);
}

// The argument text between the parentheses, at most 78 characters.
std::string argtext(const char* b, const char* e) {
    std::string t(b + 1, e - 1);
    if (t.size() > 78) t.resize(78);
    return t;
}

// tin(d1, d2) and twithin(d1, d2): d1 <= t <= d2 (twithin: d1 < t < d2) of the time variable,
// each bound read by the variable's display format; an empty bound is no bound.
void pseudoin(bool strict, const char* b, const char* e) {
    char tvar[33];
    charloadshort("_dta", "_TStvar", tvar, sizeof tvar);
    if (!tvar[0]) abortout(error(RC_TSOP_NOTALLOWED));
    int t = dorir_findvar(tvar, 1, !dorir_varabbrev);
    if (t < 0) abortout(-t);
    if (!is_numtype(typlist[t - 1])) aborterror(109);
    // The kind of the bounds from the format: %t<kind> or %d, else plain numbers.
    const char* f = fmtlist[t - 1] + 1;
    if (*f == '-' || *f == '~') f++;
    char kind = f[0] == 't' && f[1] ? f[1] : f[0] == 'd' ? 'd' : 0;
    std::string args = argtext(b, e);
    size_t comma = args.find(',');
    const bool none = args.find_first_not_of(' ') == std::string::npos;  // "()": no bounds
    if (comma == std::string::npos && !none) aborterror(198);
    std::string lo = none ? "" : args.substr(0, comma), hi = none ? "" : args.substr(comma + 1);
    auto bound = [&](const std::string& text) {
        std::string tx = text;
        while (!tx.empty() && tx.back() == ' ') tx.pop_back();
        double v = misval;
        if (kind && kind != 'g')
            v = dnewtranslate(kind, tx.c_str());
        else if (cnvstoz(tx.c_str() + std::strspn(tx.c_str(), " "), &v, 0))
            v = misval;
        if (v >= misval) aborterror(198);
        return v;
    };
    auto empty = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
    int terms = 0;
    if (!empty(lo)) {
        eqsavop(OP_LIT, eqaddlt(bound(lo)), CT_NUM);
        eqsavop(OP_VAR, t, CT_NUM);
        pop(CT_NUM, 2);
        eqsavop(strict ? OP_LT : OP_LE, -1, CT_NUM);
        terms++;
    }
    if (!empty(hi)) {
        eqsavop(OP_VAR, t, CT_NUM);
        eqsavop(OP_LIT, eqaddlt(bound(hi)), CT_NUM);
        pop(CT_NUM, 2);
        eqsavop(strict ? OP_LT : OP_LE, -1, CT_NUM);
        terms++;
    }
    if (terms == 2) {
        pop(CT_NUM, 2);
        eqsavop(OP_AND, -1, CT_NUM);
    } else if (terms == 0) {
        eqsavop(OP_LIT, eqaddlt(1), CT_NUM);
    }
}

// The compile rule of the pseudo-functions; false for any other name.
bool pseudodate(const char* name, const char* b, const char* e) {
    const size_t n = std::strlen(name);
    char letter = 0;
    if (n == 1 && vernum < 1100 && std::strchr("dhmqwy", name[0]))
        letter = name[0];
    else if (n == 2 && name[0] == 't' && std::strchr("cCdhmqw", name[1]))
        letter = name[1];
    if (letter) {
        double v = dnewtranslate(letter, argtext(b, e).c_str());
        if (v >= misval) invalidliteral(name, b, e);
        eqsavop(OP_LIT, eqaddlt(v), CT_NUM);
        return true;
    }
    if (std::strcmp(name, "tin") == 0 || std::strcmp(name, "twithin") == 0) {
        pseudoin(name[1] == 'w', b, e);
        return true;
    }
    return false;
}

}  // namespace

double dnewtranslate(char letter, const char* text) {
    switch (letter) {
    case 'c':
    case 'C': return clocktranslate(letter, text);
    case 'd': return vernum >= 1000 ? stclock(text, "DMY", 'd', misval) : stdate(text, "dmy", misval);
    case 'h': return styhqmwd(text, "yh", misval, 'h');
    case 'm': return styhqmwd(text, "ym", misval, 'm');
    case 'q': return styhqmwd(text, "yq", misval, 'q');
    case 'w': return styhqmwd(text, "yw", misval, 'w');
    case 'y': return styhqmwd(text, "y", misval, 'y');
    default: return misval;
    }
}

void datefcn_register() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const routinedf& r : routines)
        if (!oproutine(r.op)) expr_register(r.op, r.fn);
    expr_register_compile(pseudodate);
}

}  // namespace dorir
