// Vuro operators underneath the language: the complex scalar routines against the C++ library
// and high-precision references, operands that are consumed in place (and those that must not
// be), views as operands and as assignment targets, and the product's two roads (the BLAS and
// the row kernel) against its definition.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmarith.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/cxscalar.h"
#include "vurokit.h"

using namespace dorir;
using cx = std::complex<double>;

namespace {

// Nearest double to pi. The exact cases for cxexp and cxln below hang on this very value: cxexp(0,
// PI) has to give -1 + 0i with no rounding residue, and cxln(-1, 0) has to return this same double
// as its imaginary part.
constexpr double PI = 3.14159265358979323846;
// The spacing of doubles just above 1 (2^-52). Tolerances are written as multiples of it, so 64 *
// EPS is about 1.4e-14.
constexpr double EPS = 2.220446049250313e-16;

// Takes from the base fixture the stack mark base, against which the tests measure m_stak: one
// result left on the stack means m_stak == base + 1.
struct VuroOps : vurokit::StackTest {};

// ---- building operands ------------------------------------------------------------------------

// A real temporary holding values row by row (count 0 until pushed).
mmatdf* reals(int rows, int cols, std::vector<double> v) {
    mmatdf* m = m_mkmat(m_tname, MT_REAL, rows, cols);
    // The copy runs for the length of v, not for rows * cols, so the list must not be longer than
    // the matrix. A shorter list leaves the other elements to the caller; the complex product test
    // passes {} and fills them itself.
    std::copy(v.begin(), v.end(), m_dbl(m));
    return m;
}

// Takes the pairs row by row, but a complex matrix keeps its real and imaginary parts in two
// separate arrays, hence the split element by element.
mmatdf* complexes(int rows, int cols, std::vector<cx> v) {
    mmatdf* m = m_mkmat(m_tname, MT_COMPLEX, rows, cols);
    for (size_t k = 0; k < v.size(); k++) {
        m_dbl(m)[k] = v[k].real();
        m_imag(m)[k] = v[k].imag();
    }
    return m;
}

// A value a variable holds: one reference besides the stack's, which the test gives back.
struct held {
    mmatdf* m;
    // A fresh matrix goes from count 0 to 1 here and to 2 once it is pushed, and that second
    // reference is what tells an operator not to overwrite it. Without the increment the matrix
    // would count as a temporary.
    explicit held(mmatdf* x) : m(x) { m->refcnt++; }
    ~held() { m_release(m); }
};

// A failed ASSERT leaves this function, not the test that called it; the test goes on after
// recording the failure.
void push(mmatdf* m) { ASSERT_TRUE(m_push(m)); }
// Looks up the handler of an opcode and calls it. Operands and result travel over the stack and an
// error comes back in m_xrc, so callers push first and check m_xrc before they trust the top of
// the stack.
void run(int op) { m_ophandler(op)(); }

// Reads the elements row by row into a vector that can be compared whole. For a complex matrix
// these are the real parts; callers that need the imaginary parts read m_imag as well.
std::vector<double> values(const mmatdf* m) {
    std::vector<double> v(static_cast<size_t>(m_nel(m)));
    for (size_t k = 0; k < v.size(); k++) v[k] = m_realel(m, static_cast<i64>(k));
    return v;
}

// Both parts must be the plain missing value: an extended one such as extmisval(1), or a missing
// value in one part alone, does not pass.
bool missingresult(double re, double im) { return re == misval && im == misval; }

// ---- complex routines -----------------------------------------------------------------------------

using cxfn1 = void (*)(double*, double*, double, double);

// |got - want| within tol relative to |want| (absolute near 0).
::testing::AssertionResult near(cx got, cx want, double tol) {
    // The scale is max(|want|, 1). With want = 3+4i and tol = 64 * EPS the error may reach 5 * 64
    // * EPS, while for |want| = 0.01 it may still reach 64 * EPS. A NaN in got makes the
    // comparison false and so counts as a failure.
    const double err = std::abs(got - want), scale = std::abs(want) > 1 ? std::abs(want) : 1;
    if (err <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << " want " << want << " (error " << err / scale / EPS
                                         << " eps)";
}

}  // namespace

TEST_F(VuroOps, ComplexRoutinesAgreeWithTheLibrary) {
    // Pairs a routine with its reference. The library functions are overloaded templates, so each
    // is wrapped in a lambda without captures, which converts to the plain pointer ref.
    struct fn1 {
        const char* name;
        cxfn1 f;
        cx (*ref)(cx);
    } const fns[] = {
        {"cxexp", cxexp, [](cx z) { return std::exp(z); }},   {"cxln", cxln, [](cx z) { return std::log(z); }},
        {"cxsqrt", cxsqrt, [](cx z) { return std::sqrt(z); }}, {"cxsin", cxsin, [](cx z) { return std::sin(z); }},
        {"cxcos", cxcos, [](cx z) { return std::cos(z); }},    {"cxtan", cxtan, [](cx z) { return std::tan(z); }},
    };
    // No imaginary part is 0, which keeps the points off the negative real axis, where the
    // logarithm and the square root have their branch cut and the sign of a zero would decide the
    // answer. Points on the axes are left to the test of exact values.
    const double as[] = {-3.5, -1, -0.25, 0.5, 2, 10}, bs[] = {-2, -0.5, 0.75, 3};
    for (const fn1& f : fns)
        for (double a : as)
            for (double b : bs) {
                double re, im;
                f.f(&re, &im, a, b);
                EXPECT_TRUE(near(cx(re, im), f.ref(cx(a, b)), 64 * EPS)) << f.name << "(" << a << ", " << b << ")";
            }
    const cx exps[] = {{0.5, 0}, {2, 0}, {-1.5, 0.5}, {0, 1}, {3, -2}};
    for (double a : as)
        for (double b : bs)
            for (cx e : exps) {
                double re, im, mr, mi;
                // The same grid serves as base, left factor and dividend. The power gets the
                // widest tolerance, 256 * EPS against 4 for the product and 8 for the quotient,
                // since an error in a logarithm grows with the exponent and std::pow is rounded
                // too.
                cxpower(&re, &im, a, b, e.real(), e.imag());
                EXPECT_TRUE(near(cx(re, im), std::pow(cx(a, b), e), 256 * EPS)) << "cxpower " << cx(a, b) << " " << e;
                cxmult(&mr, &mi, a, b, e.real(), e.imag());
                EXPECT_TRUE(near(cx(mr, mi), cx(a, b) * e, 4 * EPS));
                // A zero divisor has no usable reference: cxdiv answers with the missing value
                // there, as the next test checks, while the library's quotient is not finite.
                if (e != cx(0, 0)) {
                    cxdiv(&mr, &mi, a, b, e.real(), e.imag());
                    EXPECT_TRUE(near(cx(mr, mi), cx(a, b) / e, 8 * EPS)) << "cxdiv " << cx(a, b) << " " << e;
                }
            }
}

TEST_F(VuroOps, ComplexRoutinesExactValuesAndEdges) {
    struct Case {
        const char* what;
        double re, im;  // computed
        double wre, wim;
        bool exact;
    };
    // Turns the two output pointers of a routine into a returned pair, so that calls can stand in
    // the initializer of results.
    auto one = [](cxfn1 f, double a, double b) {
        std::pair<double, double> r;
        f(&r.first, &r.second, a, b);
        return r;
    };
    auto two = [](void (*f)(double*, double*, double, double, double, double), double a, double b, double c, double d) {
        std::pair<double, double> r;
        f(&r.first, &r.second, a, b, c, d);
        return r;
    };
    const double mv = misval;
    // The calls are matched with the entries of cases by position, so both lists have to be
    // changed together and in the same order. Some inputs are chosen for their size: squaring
    // 1e300 would overflow although (1e300+1e300i)/(1e300+1e300i) is 1, 1e200 * 1e200 is beyond a
    // double, and so is e^710.
    const std::pair<double, double> results[] = {
        two(cxmult, 1, 2, 3, -4), two(cxdiv, 11, 2, 3, -4), two(cxdiv, 1, 2, 0, 0), two(cxdiv, 1e300, 1e300, 1e300, 1e300),
        two(cxmult, 1e200, 0, 1e200, 0), one(cxexp, 0, PI), one(cxexp, 0, PI / 2), one(cxexp, 0, -PI / 2),
        one(cxexp, 1, 3 * PI / 2), one(cxexp, 0, 4 * PI), one(cxexp, 710, 1), one(cxsqrt, 4, 0), one(cxsqrt, 0, 0),
        one(cxsqrt, -4, 0), one(cxln, -1, 0), one(cxln, 0, 0), two(cxpower, -8, 0, 1.0 / 3, 0), two(cxpower, 2, 0, 0, 0),
        two(cxpower, 0, 0, 0, 1), two(cxpower, 0, 0, -1, 0), two(cxpower, 0, 0, -1, 1), two(cxpower, 0, 0, 2, 0),
        two(cxpower, -1, 0, 0.5, 0), two(cxpower, 1, 1, 0, 0), one(cxsin, 2, 0), one(cxtan, 1, 0),
    };
    // Entry k holds the expected value of results[k]. By hand: (1+2i)(3-4i) = 3 - 4i + 6i + 8 =
    // 11+2i, and dividing that by 3-4i gives (25+50i)/25 = 1+2i. The cube root of -8 is the
    // principal one, 2e^(i pi/3) = 1 + i sqrt(3), not the real root -2.
    const Case cases[] = {
        {"(1+2i)(3-4i)", 0, 0, 11, 2, true},
        {"(11+2i)/(3-4i)", 0, 0, 1, 2, false},
        {"a division by 0 + 0i", 0, 0, mv, mv, true},
        {"scaling keeps the squares finite", 0, 0, 1, 0, true},
        {"an overflowing product", 0, 0, mv, mv, true},
        {"e^(i pi) exactly", 0, 0, -1, 0, true},
        {"e^(i pi/2) exactly", 0, 0, 0, 1, true},
        {"e^(-i pi/2) exactly", 0, 0, 0, -1, true},
        {"e^(1 + 3i pi/2) exactly", 0, 0, 0, -std::exp(1.0), true},
        {"e^(4i pi) exactly", 0, 0, 1, 0, true},
        {"an exponential beyond 709", 0, 0, mv, mv, true},
        {"sqrt(4) exactly", 0, 0, 2, 0, true},
        {"sqrt(0)", 0, 0, 0, 0, true},
        {"sqrt(-4) through the logarithm", 0, 0, 0, 2, false},
        {"ln(-1)", 0, 0, 0, PI, true},
        {"ln(0)", 0, 0, mv, mv, true},
        {"the principal cube root of -8", 0, 0, 1, std::sqrt(3.0), false},
        {"2^0 through the real power", 0, 0, 1, 0, true},
        {"0^i", 0, 0, 0, 0, true},
        {"0^-1 is missing, as the real power", 0, 0, mv, mv, true},
        {"0^(-1+i) is missing", 0, 0, mv, mv, true},
        {"0^2", 0, 0, 0, 0, true},
        {"(-1)^.5 exactly", 0, 0, 0, 1, true},
        {"(1+i)^0", 0, 0, 1, 0, true},
        {"sin(2) on the real line", 0, 0, std::sin(2.0), 0, true},
        {"tan(1) on the real line", 0, 0, std::sin(1.0) / std::cos(1.0), 0, true},
    };
    // Catches an entry added to one list and not the other. It can't see two entries swapped; the
    // texts in what help to find those.
    static_assert(std::size(cases) == std::size(results));
    for (size_t k = 0; k < std::size(cases); k++) {
        const Case& c = cases[k];
        const auto [re, im] = results[k];
        // Exact means equal by ==, under which -0 and 0 are the same, so the sign of a zero part
        // is not tested.
        if (c.exact) {
            EXPECT_EQ(re, c.wre) << c.what;
            EXPECT_EQ(im, c.wim) << c.what;
        } else {
            EXPECT_TRUE(near(cx(re, im), cx(c.wre, c.wim), 16 * EPS)) << c.what;
        }
    }
}

TEST_F(VuroOps, MissingPartsGiveTheMissingResult) {
    // The second value is an extended missing value. Whichever kind goes in, and in whichever
    // part, the result has to be the plain one in both parts.
    const double mv = misval, ma = extmisval(1);
    const std::pair<double, double> inputs[] = {{mv, mv}, {mv, 0}, {1, mv}, {ma, ma}, {0, ma}};
    const cxfn1 fns[] = {cxexp, cxln, cxsqrt, cxsin, cxcos, cxtan, cxlgma};
    for (const auto& [a, b] : inputs) {
        for (cxfn1 f : fns) {
            // Starting from 0 makes a routine that returns without writing its outputs fail the
            // check.
            double re = 0, im = 0;
            f(&re, &im, a, b);
            EXPECT_TRUE(missingresult(re, im)) << a << " " << b;
        }
        for (auto f : {cxmult, cxdiv, cxpower}) {
            double re = 0, im = 0;
            f(&re, &im, a, b, 2, 1);
            EXPECT_TRUE(missingresult(re, im));
            // The same pair as the second operand: a missing divisor or exponent has to spread
            // just as a missing dividend or base does.
            f(&re, &im, 2, 1, a, b);
            EXPECT_TRUE(missingresult(re, im));
        }
    }
}

// The logarithm of the gamma function: log |Gamma(z)| and arg Gamma(z) (to a multiple of 2 pi)
// against 40-digit references; conjugates give conjugates; poles only on the real axis.
TEST_F(VuroOps, LogGammaAgainstReferences) {
    struct Ref {
        double x, y, logabs, arg;
    } const refs[] = {
        {0.5, 0, 0.57236494292470008707, 0.0},
        {3.7, 0, 1.4280723266653881292, 0.0},
        {20, 0, 39.339884187199494036, 0.0},
        {1, 1, -0.65092319930185633889, -0.30164032046753319789},
        {-3, 1, -2.9535082922959020229, 2.8399523331222600406},  // a whole real part off the axis
        {-3.5, 0.5, -2.1979499434524051986, 0.69571213012608443955},
        {-15.5, 0, -28.133024629191414386, 0.0},  // reflection on the axis
        {-20.3, 2, -47.593279151036052555, -2.7232926539773327125},
        {-20, 0.5, -42.01826452939593145, -0.06048479528429394181},  // reflection at a whole real part
        {-16.2, 40, -123.97852732460082928, 2.5342276566435893079},  // reflection, large imaginary part
        {5, -3, 2.2442467170202177392, 1.5690957682746570864},
        {0, 2, -2.5692259669908746506, -1.4411500104851083078},  // the recurrence passes real part 0
        {100, 100, 315.07804459949331323, 2.0821801804113110099},
        {13.9, 0.1, 22.291870204040622789, 0.25954957990855263174},
        {-0.5, -7, -12.025090438168652537, 1.2979585417676341984},
    };
    for (const Ref& r : refs) {
        double re, im;
        cxlgma(&re, &im, r.x, r.y);
        // Relative above 1 and absolute below, so that a logarithm near 0 is not held to a
        // relative error it cannot meet.
        EXPECT_NEAR(re, r.logabs, 1e-13 * (std::fabs(r.logabs) > 1 ? std::fabs(r.logabs) : 1)) << r.x << " " << r.y;
        // The argument is fixed only up to whole turns, so the difference is measured in turns and
        // compared with the nearest whole number. If im were r.arg + 4 pi, turns would be 2 and
        // the check would pass; half a turn off gives 0.5 and fails.
        const double turns = (im - r.arg) / (2 * PI);
        EXPECT_NEAR(turns, std::round(turns), 1e-12 * (std::fabs(im) > 1 ? std::fabs(im) : 1)) << r.x << " " << r.y;
        double cre, cim;
        // Mirrored in the real axis, the real part must be equal and the imaginary part the exact
        // negative, without a tolerance.
        cxlgma(&cre, &cim, r.x, -r.y);
        EXPECT_EQ(cre, re) << "the conjugate";
        // On the real axis a point is its own conjugate, so a change of sign can't be asked of the
        // imaginary part.
        if (r.y != 0) {
            EXPECT_EQ(cim, -im) << "the conjugate";
        }
    }
    // These real parts, 0, -3 and -20, also occur among the references with a nonzero imaginary
    // part, where the result is finite. Testing the real part alone for a pole would therefore
    // break the references above.
    for (double x : {0.0, -3.0, -20.0}) {
        double re, im;
        cxlgma(&re, &im, x, 0);
        EXPECT_TRUE(missingresult(re, im)) << "a pole at " << x;
    }
    // Gamma(1) and Gamma(2) are both 1, so the true logarithm is 0 and the bound has to be
    // absolute.
    double re, im;
    cxlgma(&re, &im, 1, 0);
    EXPECT_NEAR(re, 0, 32 * EPS);
    cxlgma(&re, &im, 2, 0);
    EXPECT_NEAR(re, 0, 32 * EPS);
}

// The branching and the branch-free forms of the element arithmetic agree bit for bit.
TEST_F(VuroOps, BothFormsOfTheElementArithmeticAgree) {
    // Chosen to reach the edges of the rules: signed zeros, also as divisors, a subnormal number,
    // sums such as 5e307 + 5e307 that land among the missing values, and plain and extended
    // missing values as operands. Every ordered pair is tried, because subtraction and division
    // are not symmetric.
    const double vals[] = {0.0, -0.0, 1, -1, 3, 1e-308, 5e307, -5e307, 1e308, -1e308, 1.7976931348623157e308,
                           misval, extmisval(1), extmisval(26)};
    for (double a : vals)
        for (double b : vals) {
            const double pairs[][2] = {{op_add(a, b), opv_add(a, b)},
                                       {op_sub(a, b), opv_sub(a, b)},
                                       {op_mul(a, b), opv_mul(a, b)},
                                       {op_div(a, b), opv_div(a, b)}};
            // The bytes are compared rather than the values, because == would take 0 and -0 for
            // equal and two identical NaNs for different.
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(std::memcmp(&pairs[k][0], &pairs[k][1], sizeof(double)), 0) << "rule " << k << ": " << a << ", " << b;
        }
}

// ---- operands consumed in place ------------------------------------------------------------------

// Which object an operator leaves on top: one of its operands (reused in place) or a new one.
TEST_F(VuroOps, ConsumableOperandsAreReused) {
    enum keeps { LEFT, RIGHT, NEW };
    struct Case {
        const char* what;
        int op;
        // Operands come from functions, not from ready matrices, because a run may overwrite or
        // free them; each case builds its own just before use.
        mmatdf* (*left)();
        bool lheld;  // the left operand is a variable's value (count 2)
        mmatdf* (*right)();
        bool rheld;
        // Storing into the right operand must not swap the roles: {1, 2} :- {3, 5} with the left
        // held is written into the right object and is still {-2, -3}.
        keeps keep;
        std::vector<double> want;
    } const cases[] = {
        {"case 1: the left temporary", V_opcadd, [] { return reals(1, 2, {1, 2}); }, false,
         [] { return reals(1, 2, {3, 4}); }, false, LEFT, {4, 6}},
        {"case 1: the right temporary when the left is held", V_opcsub, [] { return reals(1, 2, {1, 2}); }, true,
         [] { return reals(1, 2, {3, 5}); }, false, RIGHT, {-2, -3}},
        {"case 6: a scalar right, the left temporary", V_opcmult, [] { return reals(2, 1, {1, 2}); }, false,
         [] { return reals(1, 1, {3}); }, false, LEFT, {3, 6}},
        {"case 7: a scalar left, the right temporary", V_opcdiv, [] { return reals(1, 1, {6}); }, false,
         [] { return reals(1, 3, {1, 2, 0}); }, false, RIGHT, {6, 3, misval}},
        {"case 7: a scalar temporary never holds a matrix result", V_opcadd, [] { return reals(1, 1, {1}); }, false,
         [] { return reals(1, 2, {1, 2}); }, true, NEW, {2, 3}},
        {"case 2: a row expanded down the left temporary", V_opcpower, [] { return reals(2, 2, {1, 2, 3, 4}); }, false,
         [] { return reals(1, 2, {2, 0}); }, false, LEFT, {1, 1, 9, 1}},
        {"case 5: a column left, the right temporary", V_opcgt, [] { return reals(2, 1, {1, 5}); }, false,
         [] { return reals(2, 2, {0, 1, 5, 6}); }, false, RIGHT, {1, 0, 0, 0}},
        {"both held: a new result", V_opcand, [] { return reals(1, 2, {1, 0}); }, true,
         [] { return reals(1, 2, {misval, misval}); }, true, NEW, {1, 0}},
        {"a scalar times a temporary matrix", V_opmult, [] { return reals(1, 1, {2}); }, true,
         [] { return reals(2, 2, {1, 2, 3, misval}); }, false, RIGHT, {2, 4, 6, misval}},
        {"a temporary matrix times a scalar", V_opmult, [] { return reals(1, 3, {1, 2, 3}); }, false,
         [] { return reals(1, 1, {misval}); }, true, LEFT, {misval, misval, misval}},
        {"two scalars", V_opmult, [] { return reals(1, 1, {2}); }, true, [] { return reals(1, 1, {4}); }, false, RIGHT,
         {8}},
        {"a product of matrices is always new", V_opmult, [] { return reals(1, 2, {1, 2}); }, false,
         [] { return reals(2, 1, {3, 4}); }, false, NEW, {11}},
        {"a complex equality is always new", V_opcee, [] { return complexes(1, 1, {{1, 2}}); }, false,
         [] { return complexes(1, 1, {{1, 2}}); }, false, NEW, {1}},
    };
    for (const Case& c : cases) {
        mmatdf* a = c.left();
        mmatdf* b = c.right();
        // This reference belongs to the test. It has to be there before the operator runs, since
        // the count decides whether the object may be reused, and it is given back below after the
        // result has been popped.
        if (c.lheld) a->refcnt++;
        if (c.rheld) b->refcnt++;
        push(a);
        push(b);
        run(c.op);
        ASSERT_EQ(m_xrc, 0) << c.what;
        // Two operands went on and one result is left; a handler that forgot to drop an operand
        // would show up here.
        ASSERT_EQ(m_stak, base + 1) << c.what;
        mmatdf* r = *m_stak;
        EXPECT_EQ(r == a ? LEFT : r == b ? RIGHT : NEW, c.keep) << c.what;
        EXPECT_EQ(values(r), c.want) << c.what;
        // Whether reused or new, the result belongs to the stack alone, so the next operator may
        // consume it in turn.
        EXPECT_EQ(r->refcnt, 1) << c.what;
        m_pop();
        if (c.lheld) m_release(a);
        if (c.rheld) m_release(b);
        EXPECT_EQ(vurokit::count().live, 0) << c.what << ": nothing is left behind";
    }
}

// x :* x :+ 1 makes one object: the product, which the sum overwrites.
TEST_F(VuroOps, AChainOfColonOperatorsAllocatesOnce) {
    held x(reals(1, 4, {1, 2, 3, 4}));
    // Both operands are the same object, counted once by held and once for each push, so neither
    // side may be taken for a temporary.
    push(x.m);
    push(x.m);
    run(V_opcmult);
    ASSERT_EQ(m_xrc, 0);
    mmatdf* product = *m_stak;
    EXPECT_NE(product, x.m) << "x is a variable: never overwritten";
    push(m_mktsmatsto(1));
    run(V_opcadd);
    ASSERT_EQ(m_xrc, 0);
    EXPECT_EQ(*m_stak, product);
    // By element: 1, 4, 9, 16 from the product, then 1 added to each.
    EXPECT_EQ(values(product), (std::vector<double>{2, 5, 10, 17}));
    EXPECT_EQ(values(x.m), (std::vector<double>{1, 2, 3, 4}));
    m_pop();
}

TEST_F(VuroOps, UnaryOperatorsWorkInPlaceOnTemporaries) {
    // ' of a 1 x 3 temporary turns that object into 3 x 1; of a named 1 x 3 makes a new object.
    mmatdf* t = reals(1, 3, {1, 2, 3});
    push(t);
    run(V_optrans);
    EXPECT_EQ(*m_stak, t);
    // A vector has the same elements in the same order in both shapes, so the object can stay and
    // just its dimensions change.
    EXPECT_EQ(t->rows, 3);
    EXPECT_EQ(t->cols, 1);
    m_pop();
    held named(reals(1, 3, {1, 2, 3}));
    push(named.m);
    run(V_optrans);
    EXPECT_NE(*m_stak, named.m);
    EXPECT_EQ((*m_stak)->rows, 3);
    EXPECT_EQ(named.m->rows, 1) << "the variable keeps its shape";
    m_pop();
    // A square temporary of strings is transposed by moving its elements.
    mmatdf* s = m_mkmat(m_tname, MT_STRING, 2, 2);
    const char* texts[] = {"a", "b", "c", "d"};
    for (int k = 0; k < 4; k++) selreplace(m_str(s), k, texts[k], 1);
    // Keeps the address of element (1, 2), index 1 in row order. After the transpose it has to be
    // at index 2, which is (2, 1); a copied string would have another address.
    char* b = m_str(s)[1];
    push(s);
    run(V_optrans);
    EXPECT_EQ(*m_stak, s);
    EXPECT_EQ(m_str(s)[2], b) << "the block of \"b\" moved to (2, 1)";
    m_pop();
    // A square complex temporary is conjugated in place, missing parts untouched.
    mmatdf* c = complexes(2, 2, {{1, 2}, {3, 4}, {5, -6}, {7, 0}});
    m_imag(c)[3] = misval;
    m_dbl(c)[3] = misval;
    push(c);
    run(V_optrans);
    EXPECT_EQ(*m_stak, c);
    EXPECT_EQ(values(c), (std::vector<double>{1, 5, 3, misval}));
    const std::vector<double> im(m_imag(c), m_imag(c) + 4);
    EXPECT_EQ(im, (std::vector<double>{-2, 6, -4, misval}));
    m_pop();
    // Negation and not of temporaries; of a variable, new objects.
    mmatdf* n = reals(1, 3, {1, extmisval(3), -1e308});
    push(n);
    run(V_opneg);
    EXPECT_EQ(*m_stak, n);
    EXPECT_EQ(values(n), (std::vector<double>{-1, misval, misval})) << "-(-1e308) lies in the missing values";
    // Works on the result of the negation, still the same temporary. Each of -1, ., . is nonzero,
    // missing values included, so every element becomes 0.
    run(V_opnot);
    EXPECT_EQ(*m_stak, n);
    EXPECT_EQ(values(n), (std::vector<double>{0, 0, 0}));
    m_pop();
    held v(reals(1, 2, {0, 2}));
    push(v.m);
    run(V_opnot);
    EXPECT_NE(*m_stak, v.m);
    EXPECT_EQ(values(*m_stak), (std::vector<double>{1, 0}));
    EXPECT_EQ(values(v.m), (std::vector<double>{0, 2}));
    m_pop();
    // named and v live until the end of the test, so both still count here; each temporary has
    // gone with its pop.
    EXPECT_EQ(vurokit::count().live, 2) << "only the two variables";
}

// ---- views ----------------------------------------------------------------------------------------

namespace {

// A view of the variables at the listed observations.
mmatdf* listview(std::vector<int> vars, std::vector<int> obs) {
    // Observations are the rows and variables the columns. The index array holds the variables
    // first and the observations after them: listview({x, y}, {5, 3, 9}) is 3 x 2 and stores x, y,
    // 5, 3, 9. Observation numbers are not checked, which lets a test ask for one past the end.
    mmatdf* v = m_mktview(MT_REAL, VW_LIST, static_cast<int>(obs.size()), static_cast<int>(vars.size()));
    std::copy(vars.begin(), vars.end(), m_vw(v));
    std::copy(obs.begin(), obs.end(), m_vw(v) + vars.size());
    return v;
}

// Reads the variable straight from the dataset, observations counted from 1, so that a check of a
// store through a view does not depend on reading through a view.
std::vector<double> column(int var) {
    std::vector<double> v;
    for (int j = 1; j <= nobs; j++) v.push_back(dorir_data(var, j));
    return v;
}

}  // namespace

TEST_F(VuroOps, AssignmentThroughAViewWritesTheDataset) {
    datakit::cleardata();
    const int x = datakit::mkvar("x", std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    const int y = datakit::mkvar("y", std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80});
    struct Case {
        const char* what;
        int op;                          // a stacked assignment: (B, A, subscripts -- B)
        std::vector<mmatdf*> (*subs)();  // the subscripts
        mmatdf* (*value)();
        std::vector<double> x, y;  // the variables afterwards
    } const cases[] = {
        {"A[2,1] = 50 into observation 3 of x", V_oplsstosmat2,
         [] { return std::vector<mmatdf*>{m_mktsmatsto(2), m_mktsmatsto(1)}; }, [] { return m_mktsmatsto(50); },
         {1, 2, 50, 4, 5, 6, 7, 8}, {10, 20, 30, 40, 50, 60, 70, 80}},
        {"a row past the last observation takes no store", V_oplsstosmat2,
         [] { return std::vector<mmatdf*>{m_mktsmatsto(3), m_mktsmatsto(misval)}; }, [] { return reals(1, 2, {-1, -2}); },
         {1, 2, 3, 4, 5, 6, 7, 8}, {10, 20, 30, 40, 50, 60, 70, 80}},
        {"a whole column, the row past the end ignored", V_oplsstosmat2,
         [] { return std::vector<mmatdf*>{m_mktsmatsto(misval), m_mktsmatsto(2)}; },
         [] { return reals(3, 1, {-1, -2, -3}); }, {1, 2, 3, 4, 5, 6, 7, 8}, {10, 20, -2, 40, -1, 60, 70, 80}},
        {"vector subscripts, repeated", V_oplsstosmat2,
         [] { return std::vector<mmatdf*>{reals(1, 2, {2, 2}), reals(1, 2, {2, 1})}; },
         [] { return reals(2, 2, {1, 2, 3, 4}); }, {1, 2, 4, 4, 5, 6, 7, 8}, {10, 20, 3, 40, 50, 60, 70, 80}},
        {"a range", V_oprsstosmat, [] { return std::vector<mmatdf*>{reals(2, 2, {1, 1, 2, 2})}; },
         [] { return reals(2, 2, {9, 8, 7, 6}); }, {1, 2, 7, 4, 9, 6, 7, 8}, {10, 20, 6, 40, 8, 60, 70, 80}},
        {"a complex value is refused before any store", V_oplsstosmat2,
         [] { return std::vector<mmatdf*>{m_mktsmatsto(1), m_mktsmatsto(1)}; },
         [] { return complexes(1, 1, {{1, 1}}); }, {1, 2, 3, 4, 5, 6, 7, 8}, {10, 20, 30, 40, 50, 60, 70, 80}},
    };
    for (const Case& c : cases) {
        // Puts both variables back to their starting values, since the case before may have
        // written to them.
        for (int j = 1; j <= 8; j++) {
            store(x, j, j);
            store(y, j, 10 * j);
        }
        // Observations 5, 3 and 9 (past the end) of x and y.
        held view(listview({x, y}, {5, 3, 9}));
        mmatdf* value = c.value();
        // The order on the stack is fixed: the value, then the view assigned to, then the
        // subscripts, row before column.
        push(value);
        push(view.m);
        for (mmatdf* s : c.subs()) push(s);
        run(c.op);
        const bool refused = value->eltype == MT_COMPLEX;
        EXPECT_EQ(m_xrc, refused ? 3253 : 0) << c.what;
        EXPECT_EQ(column(x), c.x) << c.what;
        EXPECT_EQ(column(y), c.y) << c.what;
        // After a refusal nothing is asked of the stack's contents; clearstack below drops
        // whatever is there.
        if (!refused) {
            EXPECT_EQ(*m_stak, value) << c.what << ": the value stays as the assignment's value";
        }
        // Clears the expected error and empties the stack, so that one case can't affect the next.
        m_xrc = 0;
        clearstack(base);
    }
    EXPECT_EQ(vurokit::count().live, 0);
    datakit::cleardata();
}

TEST_F(VuroOps, ViewsAreReadAsTheirValues) {
    datakit::cleardata();
    const int n = 2000;
    std::vector<double> xs(n), ys(n);
    for (int j = 0; j < n; j++) {
        // x runs from -3 up to nearly 5 and takes both signs; y is 0 at every fifth observation.
        // So the negation sees both signs and ! has both 0 and 1 to return.
        xs[static_cast<size_t>(j)] = (j % 7) - 3 + j / 1000.0;
        ys[static_cast<size_t>(j)] = (j % 5) * 0.5;
    }
    const int x = datakit::mkvar("x", xs);
    const int y = datakit::mkvar("y", ys);
    std::vector<int> obs(n);
    for (int j = 0; j < n; j++) obs[static_cast<size_t>(j)] = j + 1;
    // The same data as a view and as an array: every operator gives the same values.
    held v(listview({x, y}, obs));
    // Interleaved as x1, y1, x2, y2 and so on, because arrays are stored row by row while the
    // dataset is given here variable by variable.
    std::vector<double> data;
    for (int j = 0; j < n; j++) {
        data.push_back(xs[static_cast<size_t>(j)]);
        data.push_back(ys[static_cast<size_t>(j)]);
    }
    held a(reals(n, 2, data));
    held b(reals(2, 3, {1, -2, 0.5, 3, 0, -1}));
    held w(complexes(2, 2, {{1, 1}, {0, -2}, {3, 0}, {0.5, 0.25}}));
    // Stands in the list of opcodes for a second push of the operand, so that data' * data is
    // written as transpose, push, multiply. It must differ from every opcode used in the list.
    constexpr int DATA = -1;  // pushes the data again
    held row(reals(1, 2, {100, 200}));
    held two(reals(1, 1, {2}));
    // Rows 10 to 20 and columns 1 to 2, so the result is 11 x 2.
    held range(reals(2, 2, {10, 1, 20, 2}));
    struct Case {
        const char* what;
        mmatdf* other;         // pushed after the data, when given
        std::vector<int> ops;  // opcodes run then, or DATA
    } const cases[] = {
        {"data * b", b.m, {V_opmult}},
        {"data * complex", w.m, {V_opmult}},
        {"data'", nullptr, {V_optrans}},
        {"data' * data", nullptr, {V_optrans, DATA, V_opmult}},
        {"data :+ row", row.m, {V_opcadd}},
        {"-data", nullptr, {V_opneg}},
        {"!data", nullptr, {V_opnot}},
        {"data :/ 2", two.m, {V_opcdiv}},
        {"data :== data", nullptr, {DATA, V_opcee}},
        {"data[|10,1 \\ 20,2|]", range.m, {V_oprsubscr}},
    };
    // Runs all cases on one operand and collects the values. The operand has to be held by the
    // caller: it is pushed again for each case and would be gone after the first if an operator
    // could consume it.
    auto results = [&](mmatdf* operand) {
        std::vector<std::vector<double>> out;
        for (const Case& c : cases) {
            push(operand);
            if (c.other) push(c.other);
            for (int op : c.ops) {
                if (op == DATA)
                    push(operand);
                else
                    run(op);
                EXPECT_EQ(m_xrc, 0) << c.what;
            }
            mmatdf* r = *m_stak;
            EXPECT_EQ(r->view, VW_ARRAY) << c.what << ": a result is never a view";
            std::vector<double> vals = values(r);
            // values gives just the real parts, so the imaginary ones are appended; otherwise a
            // difference in them would pass unseen.
            if (r->eltype == MT_COMPLEX) vals.insert(vals.end(), m_imag(r), m_imag(r) + m_nel(r));
            out.push_back(vals);
            m_pop();
        }
        return out;
    };
    const auto fromview = results(v.m);
    const auto fromarray = results(a.m);
    // Compared exactly, without a tolerance: the form of the operand must not change even the last
    // bit of a result.
    for (size_t k = 0; k < std::size(cases); k++) EXPECT_EQ(fromview[k], fromarray[k]) << cases[k].what;
    // Negation, ! and the colon operators reuse temporaries in place; on a view that would write
    // into the data itself.
    EXPECT_EQ(column(x), xs) << "the dataset is not changed";
    datakit::cleardata();
}

// ---- products ---------------------------------------------------------------------------------------

namespace {

// A deterministic sequence of values in [-1, 1).
struct lcg {
    // A fixed seed gives the same matrices in every run, so a failure can be repeated.
    u64 s = 12345;
    double next() {
        // Unsigned arithmetic wraps modulo 2^64, which is the modulus the generator relies on.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift keeps the upper 53 bits, as many as a double holds exactly. Divided by 2^52
        // they lie in [0, 2), and taking 1 away gives [-1, 1).
        return static_cast<double>(s >> 11) / 4503599627370496.0 - 1;
    }
};

// The product's definition: the sum in increasing k, "." for a missing value in the row or column.
std::vector<double> defined(const std::vector<double>& a, const std::vector<double>& b, int m, int k, int c) {
    std::vector<double> r(static_cast<size_t>(m) * c);
    for (int i = 0; i < m; i++)
        for (int j = 0; j < c; j++) {
            double s = 0;
            // A flag is needed because the sum alone would not tell: a missing value times 0 is 0
            // and would vanish.
            bool miss = false;
            // With k = 0 the loop does not run and each element is the empty sum 0, so 6 x 0 times
            // 0 x 7 is a 6 x 7 matrix of zeros.
            for (int l = 0; l < k; l++) {
                const double x = a[static_cast<size_t>(i) * k + l], y = b[static_cast<size_t>(l) * c + j];
                if (x >= misval || y >= misval) miss = true;
                s += x * y;
            }
            // Written as a negated range so that a NaN, for which both comparisons are false, also
            // becomes missing, like an infinite sum or one that has grown to misval or beyond.
            r[static_cast<size_t>(i) * c + j] = miss || !(s < misval && s > -misval) ? misval : s;
        }
    return r;
}

}  // namespace

TEST_F(VuroOps, ProductsFollowTheirDefinition) {
    struct Case {
        const char* what;
        int m, k, c;
        // The position counts through A row by row from 0: with k = 70, position 75 is row 1,
        // column 5, and position 210 is row 3, column 0.
        std::vector<std::pair<int, double>> plant;  // elements of A set to a value
    } const cases[] = {
        {"small, through the row kernel", 3, 4, 5, {}},
        {"large, through the BLAS", 60, 70, 50, {}},
        {"large with a missing value: the row kernel", 60, 70, 50, {{75, misval}}},
        {"a missing value against a zero row of B", 40, 30, 40, {{5, extmisval(1)}}},
        {"an overflow in one row", 60, 70, 50, {{140, 1e308}, {141, 1e308}}},
        {"a sum that reaches the missing values", 60, 70, 50, {{210, 5e307}, {211, 5e307}}},
        {"an empty inner dimension", 6, 0, 7, {}},
        {"a dot product", 1, 9, 1, {}},
        {"a dot product with a missing value", 1, 9, 1, {{4, misval}}},
        {"a column times a row", 50, 1, 900, {}},
    };
    for (const Case& c : cases) {
        // Restarted for each case, so the numbers of a case don't depend on the cases before it.
        lcg g;
        std::vector<double> a(static_cast<size_t>(c.m) * c.k), b(static_cast<size_t>(c.k) * c.c);
        for (double& x : a) x = g.next();
        for (double& x : b) x = g.next();
        // Zero rows of B meet the missing value of A, and B's values are all 1 where A overflows.
        for (auto [at, v] : c.plant) {
            a[static_cast<size_t>(at)] = v;
            // With 5e307 planted at 210 and 211, B becomes all 1 and both large terms enter every
            // column of row 3 with the same sign. Their sum, about 1e308, is finite yet lies among
            // the missing values; random signs in B could have cancelled it.
            if (v < misval)
                for (int l = 0; l < c.k; l++)
                    for (int j = 0; j < c.c; j++) b[static_cast<size_t>(l) * c.c + j] = 1;
        }
        // Row 5 of B meets column 5 of A, which is where positions 75 (k = 70) and 5 (k = 30) put
        // their missing value: each product there is . times 0 and still has to give a missing
        // row. This comes after the filling with 1, which would otherwise undo it, and needs k > 5
        // for the row to exist.
        if (c.k > 5)
            for (int j = 0; j < c.c; j++) b[static_cast<size_t>(5) * c.c + j] = 0;
        push(reals(c.m, c.k, a));
        push(reals(c.k, c.c, b));
        run(V_opmult);
        ASSERT_EQ(m_xrc, 0) << c.what;
        const std::vector<double> got = values(*m_stak), want = defined(a, b, c.m, c.k, c.c);
        ASSERT_EQ(got.size(), want.size());
        for (size_t e = 0; e < got.size(); e++) {
            // If either side is missing the two must be equal, so a missing value on one side
            // alone fails, and so does an extended one where the plain one is due.
            if (want[e] >= misval || got[e] >= misval) {
                EXPECT_EQ(got[e], want[e]) << c.what << " element " << e;
                continue;
            }
            // Not exact, because the BLAS may add the terms in another order than defined does,
            // and rounding depends on that order.
            EXPECT_NEAR(got[e], want[e], 1e-11 * (1 + std::fabs(want[e]))) << c.what << " element " << e;
        }
        m_pop();
    }
    EXPECT_EQ(vurokit::count().live, 0);
}

TEST_F(VuroOps, ComplexProductsFollowTheirDefinition) {
    lcg g;
    const int m = 7, k = 9, c = 5;
    std::vector<cx> a(m * k), b(k * c);
    for (cx& z : a) z = cx(g.next(), g.next());
    // The imaginary parts are 0 because B goes to the operator as a real matrix; b is its complex
    // copy for the reference sum. This tests a complex matrix times a real one.
    for (cx& z : b) z = cx(g.next(), 0);
    // With k = 9, position 10 is row 1, column 1, so the whole of row 1 of the product has to be
    // missing.
    a[10] = cx(misval, misval);  // row 1 of A
    mmatdf* ma = complexes(m, k, a);
    mmatdf* mb = reals(k, c, {});
    for (int e = 0; e < k * c; e++) m_dbl(mb)[e] = b[static_cast<size_t>(e)].real();
    // Set in the matrix and not in b, since the loop below skips column 2 before it computes a
    // reference. Position 3 * 5 + 2 is row 3, column 2.
    m_dbl(mb)[3 * c + 2] = misval;  // column 2 of B
    push(ma);
    push(mb);
    run(V_opmult);
    ASSERT_EQ(m_xrc, 0);
    const mmatdf* r = *m_stak;
    ASSERT_EQ(r->eltype, MT_COMPLEX);
    for (int i = 0; i < m; i++)
        for (int j = 0; j < c; j++) {
            const i64 e = static_cast<i64>(i) * c + j;
            // Row 1 and column 2 are touched by the missing values of A and B, 7 + 5 - 1 = 11
            // elements in all; the other 24 must be ordinary sums.
            if (i == 1 || j == 2) {
                EXPECT_TRUE(missingresult(m_dbl(r)[e], m_imag(r)[e])) << i << " " << j;
                continue;
            }
            cx s = 0;
            for (int l = 0; l < k; l++) s += a[static_cast<size_t>(i * k + l)] * b[static_cast<size_t>(l * c + j)];
            EXPECT_TRUE(near(cx(m_dbl(r)[e], m_imag(r)[e]), s, 16 * EPS)) << i << " " << j;
        }
    m_pop();
}
