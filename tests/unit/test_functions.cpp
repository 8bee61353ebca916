// Functions of the expression language: mathematical, list/range/recode and string-valued
// functions evaluated through the compiler, and the numeric routines against reference values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/expr/listfn.h"
#include "engine/expr/mathfn.h"
#include "engine/base/msglist.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "exprkit.h"

using namespace exprkit;
using dorir::misval;

namespace {

// Carries more digits than a double can hold, so the literal rounds to the nearest double and adds
// no avoidable error to the expected values built from it.
const double PI = 3.14159265358979323846;

}  // namespace

// Each row pairs an expression with its value, and arguments outside a function's domain are
// listed as missing. Halves round upward: round(2.5) is 3 but round(-2.5) is -2. The result of mod
// takes a nonnegative remainder, so mod(-1,3) is 2. For autocode(6,4,0,10) the range splits into
// four intervals of width 2.5 with upper ends 2.5, 5, 7.5 and 10; 6 falls under 7.5, while -3 and
// 12 go to the first and last ends.
TEST(MathFunctions, Table) {
    clear_data();
    expect_values({
        {"exp(709)", std::exp(709.0)},
        {"exp(709.5)", misval},
        {"exp(-710)", 0},
        {"exp(.)", misval},
        {"ln(0)", misval},
        {"log(-1)", misval},
        {"log10(1000)", 3},
        {"log10(0)", misval},
        {"sqrt(-1)", misval},
        {"sqrt(16)", 4},
        {"normal(-37.6)", 0},
        {"normal(8.6)", 1},
        {"normal(0)", 0.5},
        {"lnnormal(39)", 0},
        {"invnormal(0)", misval},
        {"invnormal(1)", misval},
        {"invnormal(.5)", 0},
        {"normalden(0)", 1 / std::sqrt(2 * PI)},
        {"normalden(1,2)", std::exp(-0.5) / std::sqrt(2 * PI) / 2},
        {"normalden(.,2)", misval},
        {"normalden(1,0)", misval},
        {"normalden(3,1,2)", std::exp(-0.5) / std::sqrt(2 * PI) / 2},
        {"lnnormalden(0)", -std::log(std::sqrt(2 * PI))},
        {"lnnormalden(3,1,2)", -0.5 - std::log(std::sqrt(2 * PI)) - std::log(2.0)},
        {"sin(1e19)", misval},
        {"cos(-1e19)", misval},
        {"sin(1e18)", std::sin(1e18)},
        {"tan(0)", 0},
        {"asin(1)", PI / 2},
        {"asin(-1)", -PI / 2},
        {"asin(1.1)", misval},
        {"acos(1)", 0},
        {"acos(-1)", PI},
        {"acos(0.5)", std::acos(0.5)},
        {"atan(1)", PI / 4},
        {"atan2(1,1)", PI / 4},
        {"tanh(0)", 0},
        {"tanh(1)", std::tanh(1.0)},
        {"tanh(-1)", std::tanh(-1.0)},
        {"atanh(1)", misval},
        {"atanh(.5)", std::atanh(0.5)},
        {"logit(.5)", 0},
        {"logit(1)", misval},
        {"invlogit(0)", 0.5},
        {"invlogit(-2)", 1 / (1 + std::exp(2.0))},
        {"cloglog(0)", misval},
        {"cloglog(.5)", std::log(-std::log(0.5))},
        {"invcloglog(710)", misval},
        {"invcloglog(0)", 1 - std::exp(-1.0)},
        {"sign(-3)", -1},
        {"sign(0)", 0},
        {"sign(.a)", misval},
        {"abs(-2.5)", 2.5},
        {"abs(.a)", misval},
        {"int(-2.5)", -2},
        {"trunc(2.5)", 2},
        {"floor(-2.5)", -3},
        {"ceil(-2.5)", -2},
        {"ceil(2.1)", 3},
        {"round(2.5)", 3},
        {"round(-2.5)", -2},
        {"round(1234,100)", 1200},
        {"float(0.1)", static_cast<double>(0.1f)},
        {"mod(-1,3)", 2},
        {"mod(7,3)", 1},
        {"mod(5,0)", misval},
        {"mod(5,-2)", misval},
        {"max(.,3,.a)", 3},
        {"max(.,.)", misval},
        {"min(4,.,2)", 2},
        {"max(1,.,3)", 3},
        {"autocode(5,4,0,10)", 5},
        {"autocode(6,4,0,10)", 7.5},
        {"autocode(-3,4,0,10)", 2.5},
        {"autocode(12,4,0,10)", 10},
        {"autocode(1,1000,0,10)", misval},
        {"reldif(1,3)", 0.5},
        {"clip(5,7,3)", misval},
        {"clip(5,.,3)", 3},
        {"clip(5,7,.)", 7},
        {"clip(5,1,9)", 5},
        {"chop(2.0000001,1e-6)", 2},
        {"chop(2.4,.5)", 2},
        {"chop(2.6,.3)", 2.6},
        {"chop(3,.5)", 3},
        {"chop(2,-1)", misval},
        {"_Eabsk(0,1,2)", 1},
        {"_Eabsk(0,1,1)", std::sqrt(2 / PI)},
        {"_Eabsk(0,0,1)", misval},
        {"_Eabsk(1,1,0)", 1},
    });
    // Extended missing values that survive.
    EXPECT_EQ(eval("autocode(.a,4,0,10)").num, ext('a'));
    // The particular missing code must come back here, whereas the table lists plain missing for
    // cases such as abs(.a).
    EXPECT_EQ(eval("clip(.b,1,2)").num, ext('b'));
    EXPECT_EQ(eval("int(.c)").num, ext('c'));
    EXPECT_EQ(eval("floor(.c)").num, ext('c'));
    // The probability itself is about 1e-349, below the smallest double, so taking the logarithm
    // of normal(-40) would not give this finite value.
    EXPECT_NEAR(eval("lnnormal(-40)").num, -804.6084420137538, 1e-9);
    EXPECT_TRUE(std::isfinite(eval("lnnormal(-40)").num));
}

// Two equal missing values differ by 0 under version 1000 but give missing under 700. The
// evaluation sits inside the lambda so that it runs under the version passed to atversion.
TEST(MathFunctions, ReldifByVersion) {
    EXPECT_EQ(atversion(1000, [] { return eval("reldif(.,.)"); }).num, 0);
    EXPECT_EQ(atversion(700, [] { return eval("reldif(.,.)"); }).num, misval);
}

TEST(MathFunctions, NormalAgainstErfc) {
    using namespace dorir;
    // Reference: the long-double complementary error function.
    auto phi = [](double z) { return static_cast<double>(0.5L * erfcl(-static_cast<long double>(z) / sqrtl(2.0L))); };
    // At -37.5 the probability is about 4.6e-308, still a normal double, so a relative tolerance
    // remains meaningful; the table expects exactly 0 at -37.6.
    for (double z = -37.5; z <= 8.5; z += 0.037) {
        double ref = phi(z);
        EXPECT_NEAR(stnormal(z), ref, ref * 1e-14) << z;
        double lref = std::log(ref);
        // Near the upper end the reference rounds to 1 and its logarithm to 0, which leaves the
        // relative part of the tolerance at zero; the added 1e-16 keeps the comparison possible.
        EXPECT_NEAR(stlnnormal(z), lref, std::fabs(lref) * 1e-13 + 1e-16) << z;
    }
    // The added 1e-4 swamps the tiny start, so the values tried are 1e-300, 0.0001, 0.0008,
    // 0.0057, 0.04 and 0.2801; the next one exceeds 1 and ends the loop.
    for (double p = 1e-300; p < 1; p = p * 7 + 1e-4) {
        double z = inormal(p);
        // Checks the inverse by a round trip through the reference, not through stnormal, so
        // matching errors in the two routines cannot cancel.
        EXPECT_NEAR(phi(z), p, p * 1e-13) << p;
    }
    // The loop stays below one half, so this point covers the upper side.
    EXPECT_NEAR(inormal(0.975), 1.959963984540054, 1e-15);
}

TEST(MathFunctions, AbsoluteMomentsOffCentre) {
    // E|X|^k for X normal with mean m and standard deviation s, against numeric integration
    // (and, for k = 1, the closed form s*sqrt(2/pi)*exp(-mu^2/2) + m*(1 - 2*Phi(-mu))). The
    // series' terms with a negative alpha carry the sign of the gamma function.
    struct Case {
        double m, s, k, value;
    };
    // The last row can be checked by hand: for k = 2 the moment is m*m + s*s = 1 + 1 = 2. The
    // others include fractional powers and a negative mean.
    const Case cases[] = {
        {1, 1, 1, 1.1666309411753726},     {2, 1, 1, 2.0169814052336594},
        {0.5, 2, 3, 13.969200344109462},   {-1.5, 0.5, 1.5, 1.9157789842480408},
        {1, 1, 2.5, 2.836064202950178},    {1, 1, 2, 2},
    };
    for (const Case& c : cases) EXPECT_NEAR(dorir::eabsk(c.m, c.s, c.k), c.value, c.value * 1e-11) << c.m << " " << c.s << " " << c.k;
}

TEST(MathFunctions, PowerAndHelpers) {
    using namespace dorir;
    EXPECT_EQ(stpow(2, 10), 1024);
    EXPECT_EQ(stpow(2, -2), 0.25);
    EXPECT_EQ(stpow(-2, -3), -0.125);
    EXPECT_EQ(stpow(4, 0.5), 2);
    // While this global flag is set, even 2 to the power 3 yields missing. It must be cleared
    // again, or it would stay set for the code that follows.
    kv_fpeerror = 1;
    EXPECT_EQ(stpow(2, 3), misval);
    kv_fpeerror = 0;
    // The cut-off lies between 167 and 168 although 168! would still fit in a double, so it is a
    // limit of the function and not an overflow.
    EXPECT_TRUE(stfctrl(167) < misval);
    EXPECT_EQ(stfctrl(168), misval);
    EXPECT_EQ(stfctrl(2.5), misval);
    EXPECT_EQ(stfctrl(5), 120);
    EXPECT_EQ(stepslon(1), 2.220446049250313e-16);
    EXPECT_DOUBLE_EQ(stpythag(3, 4), 5);
    // Squaring 3e300 directly would overflow, so the routine has to avoid forming the plain sum of
    // squares.
    EXPECT_DOUBLE_EQ(stpythag(3e300, 4e300), 5e300);
    const double c[] = {1, 2, 3};
    // Coefficients run from the highest power down: 1*4 + 2*2 + 3 = 11. The p1evl call below takes
    // a count of three and an implied leading coefficient of 1, giving 8 + 4 + 4 + 3 = 19.
    EXPECT_EQ(polevl(c, 2, 2), 11);
    EXPECT_EQ(p1evl(c, 3, 2), 2 * 2 * 2 + 1 * 4 + 2 * 2 + 3);
    EXPECT_EQ(dsign(3, -1), -3);
    // Forming 1 + x first can lose up to about 1e-16, far more than this tolerance allows.
    EXPECT_NEAR(log1px(1e-3), std::log1p(1e-3), 1e-18);
    char buf[16] = "abcdefgh";
    // Source comes first and destination second, and the two overlap. A plain forward byte copy
    // would overwrite "de" before reading it and produce "abcabcab".
    movelblk(buf, buf + 3, 5);
    EXPECT_STREQ(buf, "abcabcde");
}

// Missing codes are distinct to inlist, so .a does not match a plain missing. In inrange a missing
// lower or upper bound leaves that side open, but a missing first argument is outside 1 to 9. A
// missing condition counts as true in cond unless a fourth argument supplies its own result.
TEST(ListFunctions, Table) {
    clear_data();
    // With bounds 1, 4, 9, recode picks the first bound not below the value, so 5 gives 9, and 20
    // falls back to the last. irecode counts the bounds strictly below it: 5 gives 2, and
    // irecode(1,1,1) gives 0. Descending bounds give missing.
    expect_values({
        {"inlist(2,1,2,3)", 1},
        {"inlist(.,1,2)", 0},
        {"inlist(.,1,.)", 1},
        {"inlist(.a,.)", 0},
        {"inlist(\"b\",\"a\",\"b\")", 1},
        {"inlist(\"\",\"a\",\"\")", 1},
        {"inrange(5,.,.)", 1},
        {"inrange(.,1,9)", 0},
        {"inrange(5,9,1)", 0},
        {"inrange(5,.,4)", 0},
        {"inrange(5,4,.)", 1},
        {"inrange(\"b\",\"a\",\"\")", 1},
        {"inrange(\"\",\"\",\"\")", 0},
        {"cond(.,1,2)", 1},
        {"cond(.,1,2,3)", 3},
        {"cond(0,1,2,3)", 2},
        {"cond(-0.5,1,2)", 1},
        {"recode(5,1,4,9)", 9},
        {"recode(4,1,4,9)", 4},
        {"recode(20,1,4,9)", 9},
        {"recode(0,1,4,9)", 1},
        {"recode(3,4,1)", misval},
        {"irecode(5,1,4,9)", 2},
        {"irecode(0,1,4,9)", 0},
        {"irecode(20,1,4,9)", 3},
        {"irecode(1,1,1)", 0},
        {"irecode(.b,1,4)", misval},
        {"missing(1,\"\")", 1},
        {"missing(1,\"a\")", 0},
        {"missing(.b)", 1},
        {"missing()", 0},
        {"mi(2)", 0},
        {"real(\" 12.5 \")", 12.5},
        {"real(\"x\")", misval},
        {"length(\"hello\")", 5},
        {"fmtwidth(\"%12.2f\")", 12},
        {"fmtwidth(\"%q\")", misval},
        {"maxbyte()", 100},
        {"minlong()", -2147483647},
        {"byteorder()", 2},
        {"epsdouble()", 2.220446049250313e-16},
    });
    EXPECT_EQ(eval("recode(.b,1,4)").num, ext('b'));
    EXPECT_EQ(eval("cond(1,\"a\",\"b\")").str, "a");
    EXPECT_EQ(eval("cond(0,\"a\",\"b\")").str, "b");
    EXPECT_EQ(eval("cond(.,\"a\",\"b\",\"m\")").str, "m");
    EXPECT_EQ(eval("string(3.5,\"%9.2f\")").str, "3.50");
    // A string format applied to a number yields an empty string, not an error.
    EXPECT_EQ(eval("string(3.5,\"%9s\")").str, "");
    EXPECT_EQ(eval("string(1/3)").str, ".3333333");
    EXPECT_EQ(eval("string(1e10)").str, "1.00e+10");
    // Codes 0 and 256 add nothing to the result, leaving only the "A".
    EXPECT_EQ(eval("char(65)+char(0)+char(256)").str, "A");
    EXPECT_EQ(eval("maxdouble()").num, dorir::max_stdouble);
    // _rc reads this global, so it is put back to 0 afterwards.
    dorir::captrc = 7;
    EXPECT_EQ(eval("_rc").num, 7);
    dorir::captrc = 0;
}

TEST(MessageLists, Entries) {
    char b[600];
    EXPECT_STREQ(dorir::loadmsg(b, 72), "nothing");
    EXPECT_STREQ(dorir::loadmsg(b, 75), "nothing");
    EXPECT_STREQ(dorir::loadmsg(b, 27), "");
    EXPECT_STREQ(dorir::loadmsg(b, -4), "not possible on xp data\n");
    // Entries come back with their placeholders unfilled; substituting the arguments is left to
    // the caller.
    EXPECT_STREQ(dorir::loadmsg(b, 65), "'%s' found where %s expected\n");
    EXPECT_STREQ(dorir::loadstr(b, 9), "");
    EXPECT_STREQ(dorir::loadstr(b, 104), "Component    Eigenvalue     Difference    Proportion    Cumulative\n");
    EXPECT_STREQ(dorir::loadstr(b, 85), "(%d observations read)\n");
    // The text for a number depends on this global: entry 58 has text with the flag at 1 and is
    // empty at 0, while entry 0 is the reverse. The old value is restored at the end, which is
    // reached even after a failed EXPECT because those checks do not leave the test.
    dorir::u8 save = dorir::dorir_console;
    dorir::dorir_console = 1;
    EXPECT_STREQ(dorir::loadstr(b, 58), "outcome = ");
    EXPECT_STREQ(dorir::loadstr(b, 0), "");
    dorir::dorir_console = 0;
    EXPECT_STREQ(dorir::loadstr(b, 58), "");
    EXPECT_STREQ(dorir::loadstr(b, 61), "%s dropped because of collinearity.\n");
    EXPECT_GT(std::strlen(dorir::loadstr(b, 0)), 200u);
    dorir::dorir_console = save;
}
