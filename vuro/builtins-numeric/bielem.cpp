// The element-wise scalar functions: about a hundred built-ins that apply one of the expression
// language's functions (rounding, dates and clocks, distributions, their inverses and
// derivatives, the date and clock parsers) to every element of c-conformable arguments. One
// driver serves them all: every argument is a matrix (3102), then each has its element type
// (real 3253, or string 3254 for the text arguments of the parsers); the result has the largest
// row and column counts, and each argument must be c-conformable with it (3200): the full
// shape, 1 x 1, a column of its rows or a row of its columns. A row and a column so combine
// into the whole table of the function. A value that is not finite is "." (as the expression
// language makes it). Break is polled once per result row.
//
// Each built-in reaches the very routine its expression function runs (the routine installed
// for the expression opcode, or the evaluator's own rule for the opcodes it computes inline),
// so that both give the same double; tests/unit/test_vuro_numeric.cpp compares them. atan2 is
// the one whose arguments come the other way round: atan2(a, b) is the expression's atan2(b, a);
// the binomial tails call their routines themselves, with n and k unfloored.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/reset.h"
#include "engine/data/clock.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/mathfn.h"
#include "engine/expr/opcodes.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vocopy.h"

namespace dorir {

namespace {

using A = const double*;
using S = const char* const*;

// One record of a built-in at one argument count. Records of one name with several counts
// follow each other; the handler of the first picks the record of the count it was given.
struct elemdf {
    const char* name;      // the built-in
    const char* id;        // its name in messages
    int nargs;             // arguments of this record
    u8 strs;               // bit k set: argument k is a string
    double (*one)(double); // a function of one real number, or null
    exprfcn fn;            // otherwise the routine, called as the expression evaluator calls it
    int op;                // or 0: the routine installed for this expression opcode
};

// ---- the evaluator's own rules, for the opcodes it computes inline -------------------------

double fx_floor(double x) { return x_floor(x); }
double fx_ceil(double x) { return x_ceil(x); }
double fx_trunc(double x) { return x_int(x); }
double fx_float(double x) {
    float f;
    stfloat(&f, x);
    return stdouble_of_stfloatp(&f);
}
double fx_round1(double x) { return stround(x, 1); }
double fx_normal(double x) { return x_screened(x, stnormal); }
double fx_invnormal(double x) { return x_screened(x, inormal); }
double fx_normald(double x) { return x_screened(x, normald); }
double fx_lnnormald(double x) { return x_screened(x, lnnormald); }
double fx_dofd(double x) { return x >= misval ? misval : x; }
double fx_round2(A a, S, std::span<char>) { return stround(a[0], a[1]); }
double fx_mod(A a, S, std::span<char>) { return xeqmod(a[0], a[1]); }
double fx_atan2(A a, S, std::span<char>) { return starctan2(a[1], a[0]); }
// normalden(x, s) and lnnormalden(x, s): x is not divided by s.
double fx_normald2(A a, S, std::span<char>) {
    const double x = a[0], s = a[1];
    if (x >= misval || s >= misval || !(s > 0)) return misval;
    const double r = normald(x) / s;
    return std::isfinite(r) && r < misval ? r : misval;
}
double fx_lnnormald2(A a, S, std::span<char>) {
    const double x = a[0], s = a[1];
    if (x >= misval || s >= misval || !(s > 0)) return misval;
    const double r = lnnormald(x) - std::log(s);
    return std::isfinite(r) && r < misval ? r : misval;
}
double fx_normald3(A a, S, std::span<char>) { return normalden(a[0], a[1], a[2]); }
double fx_lnnormald3(A a, S, std::span<char>) { return lnnormalden(a[0], a[1], a[2]); }

// The binomial tails take n and k as given, where the expression language floors them.
double fx_binomial(A a, S, std::span<char>) { return biprobcumm2(a[0], a[1], a[2]); }
double fx_binomialtail(A a, S, std::span<char>) { return biprob2(a[0], a[1], a[2]); }

// Routines the evaluator calls only for a non-missing argument.
double fx_digamma(A a, S s, std::span<char> o) { return a[0] >= misval ? misval : oproutine(OP_DIGAMMA)(a, s, o); }
double fx_trigamma(A a, S s, std::span<char> o) { return a[0] >= misval ? misval : oproutine(OP_TRIGAMMA)(a, s, o); }

// dow, day, month and year: the routines' missing code is ".".
template <int Op>
double fx_datepart(A a, S s, std::span<char> o) {
    const double r = oproutine(Op)(a, s, o);
    return r == -2147483647.0 ? misval : r;
}

constexpr u8 S2 = 3;  // the two text arguments of the parsers

constexpr elemdf table[] = {
    {"trigamma", "trigamma()", 1, 0, nullptr, fx_trigamma, 0},
    {"digamma", "digamma()", 1, 0, nullptr, fx_digamma, 0},
    {"ceil", "ceil()", 1, 0, fx_ceil, nullptr, 0},
    {"floor", "floor()", 1, 0, fx_floor, nullptr, 0},
    {"trunc", "trunc()", 1, 0, fx_trunc, nullptr, 0},
    {"floatround", "floatround()", 1, 0, fx_float, nullptr, 0},
    {"round", "round()", 1, 0, fx_round1, nullptr, 0},
    {"round", "round()", 2, 0, nullptr, fx_round2, 0},
    {"normal", "normal()", 1, 0, fx_normal, nullptr, 0},
    {"lnnormal", "lnnormal()", 1, 0, stlnnormal, nullptr, 0},
    {"invnormal", "invnormal()", 1, 0, fx_invnormal, nullptr, 0},
    {"normalden", "normalden()", 1, 0, fx_normald, nullptr, 0},
    {"normalden", "normalden()", 2, 0, nullptr, fx_normald2, 0},
    {"normalden", "normalden()", 3, 0, nullptr, fx_normald3, 0},
    {"lnnormalden", "lnnormalden()", 1, 0, fx_lnnormald, nullptr, 0},
    {"lnnormalden", "lnnormalden()", 2, 0, nullptr, fx_lnnormald2, 0},
    {"lnnormalden", "lnnormalden()", 3, 0, nullptr, fx_lnnormald3, 0},
    {"Cofd", "Cofd()", 1, 0, nullptr, nullptr, OP_BIGCOFD},
    {"cofd", "cofd()", 1, 0, nullptr, nullptr, OP_COFD},
    {"dofC", "dofC()", 1, 0, nullptr, nullptr, OP_DOFBIGC},
    {"dofc", "dofc()", 1, 0, nullptr, nullptr, OP_DOFC},
    {"ssC", "ssC()", 1, 0, nullptr, nullptr, OP_SSC},
    {"ss", "ss()", 1, 0, nullptr, nullptr, OP_SS},
    {"mmC", "mmC()", 1, 0, nullptr, nullptr, OP_MMC},
    {"mm", "mm()", 1, 0, nullptr, nullptr, OP_MM},
    {"hhC", "hhC()", 1, 0, nullptr, nullptr, OP_HHC},
    {"hh", "hh()", 1, 0, nullptr, nullptr, OP_HH},
    {"msofseconds", "msofseconds()", 1, 0, nullptr, nullptr, OP_MSOFSECONDS},
    {"msofminutes", "msofminutes()", 1, 0, nullptr, nullptr, OP_MSOFMINUTES},
    {"msofhours", "msofhours()", 1, 0, nullptr, nullptr, OP_MSOFHOURS},
    {"seconds", "seconds()", 1, 0, nullptr, nullptr, OP_SECONDS},
    {"minutes", "minutes()", 1, 0, nullptr, nullptr, OP_MINUTES},
    {"hours", "hours()", 1, 0, nullptr, nullptr, OP_HOURS},
    {"Cofc", "Cofc()", 1, 0, nullptr, nullptr, OP_BIGCOFC},
    {"cofC", "cofC()", 1, 0, nullptr, nullptr, OP_COFBIGC},
    {"doy", "doy()", 1, 0, nullptr, nullptr, OP_DOY},
    {"week", "week()", 1, 0, nullptr, nullptr, OP_WEEK},
    {"quarter", "quarter()", 1, 0, nullptr, nullptr, OP_QUARTER},
    {"halfyear", "halfyear()", 1, 0, nullptr, nullptr, OP_HALFYEAR},
    {"wofd", "wofd()", 1, 0, nullptr, nullptr, OP_WOFD},
    {"mofd", "mofd()", 1, 0, nullptr, nullptr, OP_MOFD},
    {"qofd", "qofd()", 1, 0, nullptr, nullptr, OP_QOFD},
    {"hofd", "hofd()", 1, 0, nullptr, nullptr, OP_HOFD},
    {"dofd", "dofd()", 1, 0, fx_dofd, nullptr, 0},
    {"dofw", "dofw()", 1, 0, nullptr, nullptr, OP_DOFW},
    {"dofm", "dofm()", 1, 0, nullptr, nullptr, OP_DOFM},
    {"dofq", "dofq()", 1, 0, nullptr, nullptr, OP_DOFQ},
    {"dofh", "dofh()", 1, 0, nullptr, nullptr, OP_DOFH},
    {"dofy", "dofy()", 1, 0, nullptr, nullptr, OP_DOFY},
    {"dow", "dow()", 1, 0, nullptr, fx_datepart<OP_DOW>, 0},
    {"year", "year()", 1, 0, nullptr, fx_datepart<OP_YEAR>, 0},
    {"yofd", "year()", 1, 0, nullptr, fx_datepart<OP_YEAR>, 0},
    {"day", "day()", 1, 0, nullptr, fx_datepart<OP_DAY>, 0},
    {"month", "month()", 1, 0, nullptr, fx_datepart<OP_MONTH>, 0},
    {"comb", "comb()", 2, 0, nullptr, nullptr, OP_COMB},
    {"mod", "mod()", 2, 0, nullptr, fx_mod, 0},
    {"ttail", "ttail()", 2, 0, nullptr, nullptr, OP_TTAIL},
    {"tden", "tden()", 2, 0, nullptr, nullptr, OP_TDEN},
    {"invttail", "invttail()", 2, 0, nullptr, nullptr, OP_INVTTAIL},
    {"gammap", "gammap()", 2, 0, nullptr, nullptr, OP_GAMMAP},
    {"gammaptail", "gammaptail()", 2, 0, nullptr, nullptr, OP_GAMMAPTAIL},
    {"invgammap", "invgammap()", 2, 0, nullptr, nullptr, OP_INVGAMMAP},
    {"invgammaptail", "invgammaptail()", 2, 0, nullptr, nullptr, OP_INVGAMMAPTAIL},
    {"invchi2", "invchi2()", 2, 0, nullptr, nullptr, OP_INVCHI2},
    {"invchi2tail", "invchi2tail()", 2, 0, nullptr, nullptr, OP_INVCHI2TAIL},
    {"dgammapda", "dgammapda", 2, 0, nullptr, nullptr, OP_DGAMMAPDA},
    {"dgammapdx", "dgammapdx", 2, 0, nullptr, nullptr, OP_DGAMMAPDX},
    {"dgammapdada", "dgammapdada", 2, 0, nullptr, nullptr, OP_DGAMMAPDADA},
    {"dgammapdadx", "dgammapdadx", 2, 0, nullptr, nullptr, OP_DGAMMAPDADX},
    {"dgammapdxdx", "dgammapdxdx", 2, 0, nullptr, nullptr, OP_DGAMMAPDXDX},
    {"yh", "yh()", 2, 0, nullptr, nullptr, OP_YH},
    {"yq", "yq()", 2, 0, nullptr, nullptr, OP_YQ},
    {"ym", "ym()", 2, 0, nullptr, nullptr, OP_YM},
    {"yw", "yw()", 2, 0, nullptr, nullptr, OP_YW},
    {"atan2", "atan2()", 2, 0, nullptr, fx_atan2, 0},
    {"chi2", "chi2()", 2, 0, nullptr, nullptr, OP_CHI2},
    {"chi2tail", "chi2tail()", 2, 0, nullptr, nullptr, OP_CHI2TAIL},
    {"binormal", "binormal()", 3, 0, nullptr, nullptr, OP_BINORMAL},
    {"binomial", "binomial()", 3, 0, nullptr, fx_binomial, 0},
    {"binomialtail", "binomialtail()", 3, 0, nullptr, fx_binomialtail, 0},
    {"Binomial", "Binomial()", 3, 0, nullptr, fx_binomialtail, 0},
    {"invbinomial", "invbinomial()", 3, 0, nullptr, nullptr, OP_INVBINOMIAL},
    {"invbinomialtail", "invbinomialtail()", 3, 0, nullptr, nullptr, OP_INVBINOMIALTAIL},
    {"ibeta", "ibeta()", 3, 0, nullptr, nullptr, OP_IBETA},
    {"ibetatail", "ibetatail()", 3, 0, nullptr, nullptr, OP_IBETATAIL},
    {"invibeta", "invibeta()", 3, 0, nullptr, nullptr, OP_INVIBETA},
    {"invibetatail", "invibetatail()", 3, 0, nullptr, nullptr, OP_INVIBETATAIL},
    {"betaden", "betaden()", 3, 0, nullptr, nullptr, OP_BETADEN},
    {"F", "F()", 3, 0, nullptr, nullptr, OP_F},
    {"Ftail", "Ftail()", 3, 0, nullptr, nullptr, OP_FTAIL},
    {"Fden", "Fden()", 3, 0, nullptr, nullptr, OP_FDEN},
    {"invF", "invF()", 3, 0, nullptr, nullptr, OP_INVF},
    {"invFtail", "invFtail()", 3, 0, nullptr, nullptr, OP_INVFTAIL},
    {"nchi2", "nchi2()", 3, 0, nullptr, nullptr, OP_NCHI2},
    {"invnchi2", "invnchi2()", 3, 0, nullptr, nullptr, OP_INVNCHI2},
    {"npnchi2", "npnchi2()", 3, 0, nullptr, nullptr, OP_NPNCHI2},
    {"mdy", "mdy()", 3, 0, nullptr, nullptr, OP_MDY},
    {"nibeta", "nibeta()", 4, 0, nullptr, nullptr, OP_NIBETA},
    {"invnibeta", "invnibeta()", 4, 0, nullptr, nullptr, OP_INVNIBETA},
    {"nbetaden", "nbetaden()", 4, 0, nullptr, nullptr, OP_NBETADEN},
    {"nFtail", "nFtail()", 4, 0, nullptr, nullptr, OP_NFTAIL},
    {"invnFtail", "invnFtail()", 4, 0, nullptr, nullptr, OP_INVNFTAIL},
    {"nFden", "nFden()", 4, 0, nullptr, nullptr, OP_NFDEN},
    {"gammaden", "gammaden()", 4, 0, nullptr, nullptr, OP_GAMMADEN},
    // the clock and date functions
    {"hms", "hms()", 3, 0, nullptr, nullptr, OP_HMS},
    {"Chms", "Chms()", 3, 0, nullptr, nullptr, OP_CHMS},
    {"dhms", "dhms()", 4, 0, nullptr, nullptr, OP_DHMS},
    {"Cdhms", "Cdhms()", 4, 0, nullptr, nullptr, OP_CDHMS},
    {"mdyhms", "mdyhms()", 6, 0, nullptr, nullptr, OP_MDYHMS},
    {"Cmdyhms", "Cmdyhms()", 6, 0, nullptr, nullptr, OP_CMDYHMS},
    {"clock", "clock()", 2, S2, nullptr, nullptr, OP_CLOCK2},
    {"clock", "clock()", 3, S2, nullptr, nullptr, OP_CLOCK3},
    {"Clock", "Clock()", 2, S2, nullptr, nullptr, OP_BIGCLOCK2},
    {"Clock", "Clock()", 3, S2, nullptr, nullptr, OP_BIGCLOCK3},
    {"weekly", "weekly()", 2, S2, nullptr, nullptr, OP_WEEKLY2},
    {"weekly", "weekly()", 3, S2, nullptr, nullptr, OP_WEEKLY3},
    {"monthly", "monthly()", 2, S2, nullptr, nullptr, OP_MONTHLY2},
    {"monthly", "monthly()", 3, S2, nullptr, nullptr, OP_MONTHLY3},
    {"quarterly", "quarterly()", 2, S2, nullptr, nullptr, OP_QUARTERLY2},
    {"quarterly", "quarterly()", 3, S2, nullptr, nullptr, OP_QUARTERLY3},
    {"halfyearly", "halfyearly()", 2, S2, nullptr, nullptr, OP_HALFYEARLY2},
    {"halfyearly", "halfyearly()", 3, S2, nullptr, nullptr, OP_HALFYEARLY3},
    {"yearly", "yearly()", 2, S2, nullptr, nullptr, OP_YEARLY2},
    {"yearly", "yearly()", 3, S2, nullptr, nullptr, OP_YEARLY3},
    // date(): the first pair from version 10, the second for code of older versions; each pair
    // has a slot of its own (installed below by slot, not by name).
    {"date", "date()", 2, S2, nullptr, nullptr, OP_DATE2},
    {"date", "date()", 3, S2, nullptr, nullptr, OP_DATE3},
    {"date", "date()", 2, S2, nullptr, nullptr, OP_DATE2_OLD},
    {"date", "date()", 3, S2, nullptr, nullptr, OP_DATE3_OLD},
};
constexpr int NREC = static_cast<int>(std::size(table));
constexpr int DATE_MODERN = NREC - 4, DATE_OLD = NREC - 2;
constexpr int MAXARGS = 6;

// The text of string element k of m (a view's read into buf).
const char* textof(const mmatdf* m, i64 k, char* buf) {
    if (m->view != VW_ARRAY) return v_sel1(m, k, buf);
    const char* b = m_str(m)[k];
    return b ? sel_bytes(b) : "";
}

// The driver: record e applied to the nargs arguments on top of the stack.
void elemwise(const elemdf& e, int nargs) {
    m_xeqerrid = e.id;
    mmatdf* arg[MAXARGS];
    for (int k = 0; k < nargs; k++) arg[k] = bi_arg(nargs, k);
    for (int k = 0; k < nargs; k++)
        if (!bi_check(arg[k], {B_MAT})) return;
    int rows = 0, cols = 0;
    for (int k = 0; k < nargs; k++) {
        if (!bi_check(arg[k], {(e.strs >> k & 1) ? B_STRING : B_REAL})) return;
        if (arg[k]->rows > rows) rows = arg[k]->rows;
        if (arg[k]->cols > cols) cols = arg[k]->cols;
    }
    for (int k = 0; k < nargs; k++)
        if (!iscconformable(rows, cols, arg[k])) {
            m_xrc = 3200;
            return;
        }
    mmatdf* r = m_mkmat(m_tname, MT_REAL, rows, cols);
    if (!r) return;
    double* out = m_dbl(r);
    const exprfcn fn = e.fn ? e.fn : e.op ? oproutine(e.op) : nullptr;
    const mmatdf* x = arg[0];
    const bool fast = e.one && x->view == VW_ARRAY;
    static char bufs[2][VW_SBUF];
    for (int i = 0; i < rows; i++) {
        if (bi_break()) {
            vo_freemat(r);
            return;
        }
        double* row = out + static_cast<i64>(i) * cols;
        if (fast) {
            const double* in = m_dbl(x) + static_cast<i64>(i) * cols;
            for (int j = 0; j < cols; j++) row[j] = finite_or_missing(e.one(in[j]));
            continue;
        }
        for (int j = 0; j < cols; j++) {
            double a[MAXARGS];
            const char* s[2];
            int na = 0, ns = 0;
            for (int k = 0; k < nargs; k++) {
                const i64 at = cconformidx(rows, cols, i, j, arg[k]);
                if (e.strs >> k & 1) {
                    s[ns] = textof(arg[k], at, bufs[ns]);
                    ns++;
                } else
                    a[na++] = m_realel(arg[k], at);
            }
            char sout[EXP_STRLEN];
            row[j] = finite_or_missing(e.one ? e.one(a[0]) : fn ? fn(a, s, std::span<char>(sout, sizeof sout)) : misval);
        }
    }
    bi_close(nargs, r);
}

// The handler of record I: the record of the count given among those of its name.
template <int I>
void handler(int nargs, int) {
    int at = I;
    while (at + 1 < NREC && table[at].nargs != nargs && std::strcmp(table[at + 1].name, table[I].name) == 0) at++;
    if (table[at].nargs != nargs) {
        m_xeqerrid = table[I].id;
        m_xrc = 3001;
        return;
    }
    elemwise(table[at], nargs);
}

template <int... I>
constexpr std::array<bihandler, NREC> handlers(std::integer_sequence<int, I...>) {
    return {handler<I>...};
}
constexpr std::array<bihandler, NREC> byrecord = handlers(std::make_integer_sequence<int, NREC>());

}  // namespace

// The handlers are installed at start-up and stay.
static const resetter reset_here({});

void install_bielem() {
    for (int i = 0; i < DATE_MODERN; i++)
        if (i == 0 || std::strcmp(table[i].name, table[i - 1].name) != 0) bi_install(table[i].name, byrecord[i]);
    m_setbi(BI_DATE_MODERN, byrecord[DATE_MODERN]);
    m_setbi(BI_DATE_OLD, byrecord[DATE_OLD]);
}

}  // namespace dorir
