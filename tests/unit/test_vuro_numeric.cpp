// Vuro's numeric built-ins underneath the language: the compensated sums against exact sums,
// the element-wise functions against the expression functions of the same names (bit for bit),
// views read as the arrays holding their values, expression results consumed in place,
// refused memory reported with nothing left behind, the complex functions and Chebyshev series
// against values computed at 50 digits, and the random matrices' order of draws and
// distributions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/mathfn.h"
#include "engine/expr/rng.h"
#include "exprkit.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"
#include "vurokit.h"

using namespace dorir;

namespace {

// Tests share one argument stack: call() pushes the arguments, the built-in replaces them by its
// result, and the test reads *m_stak before m_pop(). A test that expects a failure clears the
// stack and the error code itself, or the next call would start on the leftovers.
struct VuroNumeric : vurokit::StackTest {};

// ---- building arguments and calling built-ins -----------------------------------------------------

mmatdf* reals(int rows, int cols, const std::vector<double>& v) {
    // The values go in row by row, so {-2.5, 20, ...} with two columns starts with the row (-2.5,
    // 20). The list must hold no more than rows * cols values, since the copy runs to its end.
    mmatdf* m = m_mkmat(m_tname, MT_REAL, rows, cols);
    std::copy(v.begin(), v.end(), m_dbl(m));
    return m;
}
mmatdf* num(double x) { return m_mktsmatsto(x); }
mmatdf* text(const std::string& s) {
    mmatdf* m = m_mkmat(m_tname, MT_STRING, 1, 1);
    selreplace(m_str(m), 0, s.data(), static_cast<i64>(s.size()));
    return m;
}

// A value a variable holds: one reference besides the stack's, which the test gives back.
struct held {
    mmatdf* m;
    // The extra reference is taken at once, before the matrix is pushed. It lets one matrix serve
    // several calls, and it keeps in-place built-ins from turning the matrix into their result.
    explicit held(mmatdf* x) : m(x) { m->refcnt++; }
    ~held() { m_release(m); }
};

// Calls the built-in name with the arguments pushed in order; the result is left on the stack
// (null after a failure, m_xrc then set).
mmatdf* call(const char* name, const std::vector<mmatdf*>& args) {
    const int i = m_findbuiltin(name);
    EXPECT_GE(i, 0) << name;
    // The last argument ends on top of the stack. An argument that only the stack holds is used up
    // by the call, so a pointer to it must not be read or pushed again afterwards.
    for (mmatdf* a : args) EXPECT_TRUE(m_push(a));
    const int slot = bi_record(i).slot;
    m_bihandler(slot)(static_cast<int>(args.size()), slot);
    // A failure returns null but does not reset m_xrc, which must be cleared before the next call,
    // since a value left over would make a good result read as null here.
    return m_xrc ? nullptr : *m_stak;
}

// Reads an array or a view into a plain list, row by row, so that both forms can be compared with
// ==. A view has no block of values of its own, hence the read element by element through v_el1().
std::vector<double> values(const mmatdf* m) {
    // A complex matrix counts twice: a 2 x 2 one gives 8 doubles, the 4 real parts and then the 4
    // imaginary ones.
    std::vector<double> v(static_cast<size_t>(m_nel(m) * (m->eltype == MT_COMPLEX ? 2 : 1)));
    for (size_t k = 0; k < v.size(); k++)
        v[k] = m->view != VW_ARRAY ? v_el1(m, static_cast<i64>(k)) : m_dbl(m)[k];
    return v;
}

// Comparing bytes is stricter than ==: it tells 0 from -0, and it accepts a NaN that matches in
// its bits.
bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The distance of two finite doubles in units in the last place.
long long ulps(double a, double b) {
    // Maps a double to an integer that grows with it, so that neighbouring doubles differ by 1.
    // The bits of negative numbers grow with the magnitude, so the sign bit is dropped and the
    // rest negated. Both zeros map to 0, and the smallest positive and negative doubles map to 1
    // and -1, a distance of 2.
    auto key = [](double x) {
        long long i;
        std::memcpy(&i, &x, sizeof i);
        return i < 0 ? -(i & 0x7fffffffffffffffLL) : i;
    };
    return std::llabs(key(a) - key(b));
}

// A view of the variables at the listed observations.
mmatdf* listview(std::vector<int> vars, std::vector<int> obs) {
    // The view's index list holds the variables first and then the observations. listview({x, y},
    // {2, 6, 3, 9}) is a 4 x 2 view with the list x, y, 2, 6, 3, 9; the order of the observations
    // is the order of the rows.
    mmatdf* v = m_mktview(MT_REAL, VW_LIST, static_cast<int>(obs.size()), static_cast<int>(vars.size()));
    std::copy(vars.begin(), vars.end(), m_vw(v));
    std::copy(obs.begin(), obs.end(), m_vw(v) + vars.size());
    return v;
}

// ---- the fixture of exact sums ------------------------------------------------------------------

struct sumcase {
    std::vector<double> x;
    // The exact sum itself when representable is set, otherwise a rounded value, which is why the
    // tests then allow one unit in the last place.
    double total;
    bool representable;          // the exact sum is a double
    std::vector<double> prefix;  // rounded exact prefix sums (the first vectors only)
};

// A line "v" lists the terms, then "=" or "~" and the total; "=" marks a total that is exact. A
// line "p" lists prefix sums and belongs to the "v" line before it, so it cannot come first. Lines
// with other tags are passed over.
std::vector<sumcase> readsums() {
    std::ifstream in(std::string(TEST_FIXTURES) + "/vurosums.txt");
    EXPECT_TRUE(in.good());
    std::vector<sumcase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string tag, word;
        w >> tag;
        if (tag == "v") {
            sumcase c{};
            while (w >> word && word != "=" && word != "~") c.x.push_back(std::strtod(word.c_str(), nullptr));
            // The loop above stops on the marker, so word still holds "=" or "~" here and the next
            // word is the total.
            c.representable = word == "=";
            w >> word;
            c.total = std::strtod(word.c_str(), nullptr);
            cases.push_back(c);
        } else if (tag == "p") {
            while (w >> word) cases.back().prefix.push_back(std::strtod(word.c_str(), nullptr));
        }
    }
    return cases;
}

}  // namespace

TEST_F(VuroNumeric, CompensatedSumsAreTheRoundedExactSums) {
    const std::vector<sumcase> cases = readsums();
    // Opening the fixture is checked without stopping the test, so this count is what ends it when
    // the file is absent or cut short.
    ASSERT_EQ(cases.size(), 10040u);
    int representable = 0, prefixes = 0;
    for (size_t t = 0; t < cases.size(); t++) {
        const sumcase& c = cases[t];
        const int n = static_cast<int>(c.x.size());
        // The assertion inside leaves only this lambda, so a failed call does not end the loop
        // over the vectors.
        auto check = [&](const char* name, mmatdf* arg, const char* what) {
            mmatdf* r = call(name, {arg});
            ASSERT_NE(r, nullptr) << name;
            // The value is copied out before m_pop(), which may free the matrix that r points to.
            const double got = m_dbl(r)[0];
            if (c.representable)
                EXPECT_TRUE(samebits(got, c.total)) << what << " " << t << ": " << got << " for " << c.total;
            else
                EXPECT_LE(ulps(got, c.total), 1) << what << " " << t << ": " << got << " for " << c.total;
            m_pop();
        };
        // The shapes differ so that the n terms fall into one sum each time: quadcolsum needs them
        // in one column, quadrowsum in one row. A fresh matrix is built for each call because the
        // call uses it up.
        check("quadsum", reals(1, n, c.x), "quadsum");
        check("quadcolsum", reals(n, 1, c.x), "quadcolsum");
        check("quadrowsum", reals(1, n, c.x), "quadrowsum");
        representable += c.representable;
        // The plain sum stays within n u sum |x| of the exact sum.
        mmatdf* s = call("sum", {reals(1, n, c.x)});
        double abssum = 0;
        for (double v : c.x) abssum += std::fabs(v);
        // 0x1p-53 is the unit roundoff u. The first term is the error bound of plain summation,
        // for 100 terms about 1.1e-14 times the sum of magnitudes, with a little room for the
        // rounding of abssum. The second term allows for the rounding of c.total itself.
        EXPECT_LE(std::fabs(m_dbl(s)[0] - c.total), n * 0x1p-53 * abssum * 1.0000001 + std::fabs(c.total) * 0x1p-53) << t;
        m_pop();
        // Only vectors followed by a "p" line have prefix sums; the others end here.
        if (c.prefix.empty()) continue;
        mmatdf* r = call("quadrunningsum", {reals(1, n, c.x)});
        ASSERT_NE(r, nullptr);
        for (int k = 0; k < n; k++) EXPECT_LE(ulps(m_dbl(r)[k], c.prefix[static_cast<size_t>(k)]), 1) << t << " prefix " << k;
        // The last running sum covers the whole vector, so it must meet the same bit-for-bit
        // demand as quadsum when the total is exact.
        EXPECT_TRUE(samebits(m_dbl(r)[n - 1], c.total) || !c.representable) << t;
        prefixes++;
        m_pop();
    }
    // Guards the strength of the test: with few exact totals the bit-for-bit branch would hardly
    // run and the looser one would hide errors.
    EXPECT_GT(representable, 500) << "the fixture holds vectors whose exact sums are doubles";
    EXPECT_EQ(prefixes, 2000);
}

TEST_F(VuroNumeric, ElementwiseFunctionsGiveTheExpressionFunctionsValues) {
    // Each function with its arguments; the expression function is called with the same
    // arguments (atan2 with them the other way round).
    struct Fn {
        const char* name;
        int nargs;
        std::vector<std::string> pool;  // argument values drawn from for every position
    };
    const std::vector<std::string> real = {"-2.5", "-1", "-0.3", "0", "0.25", "0.5", "1", "1.5", "2", "3.7", "10", "30.2", "1e-300", "1e300", ".", ".a"};
    const std::vector<std::string> prob = {"0", "1e-10", "0.01", "0.3", "0.5", "0.77", "0.999", "1", "-0.1", "1.2", "."};
    const std::vector<std::string> count = {"0", "1", "2", "3", "5", "10", "17", "2.5", "-1", "."};
    const std::vector<std::string> date = {"0", "1", "-1", "17943", "-3650", "2922", "40000", "100.5", ".", ".z"};
    const std::vector<std::string> clock = {"0", "1000", "3723000", "86399999", "1.54639e12", "-86400001", "1e15", ".", ".b"};
    const std::vector<std::string> period = {"0", "1", "-1", "100", "589", "2554", "-500", "7.5", "."};
    // Counts and probabilities together, for the discrete distributions.
    // Whole numbers: the hypergeometric functions floor their arguments, the expression's do not;
    // the expression's binomial tails floor theirs, Vuro's do not (the test after this one).
    const std::vector<std::string> whole = {"0", "1", "2", "3", "4", "5", "10", "17", "-1", "."};
    const std::vector<std::string> mixed = {"0", "1", "2", "3", "5", "12", "0.3", "0.5", "0.9", "1e-5", "-1", "."};
    // A function that takes a varying number of arguments has one entry per count, as normalden
    // with 1, 2 and 3. Pools include values outside the domain and missing values, so the results
    // for those must agree too.
    const Fn fns[] = {
        {"trigamma", 1, real}, {"digamma", 1, real}, {"ceil", 1, real}, {"floor", 1, real}, {"trunc", 1, real},
        {"floatround", 1, real}, {"round", 1, real}, {"round", 2, real}, {"normal", 1, real}, {"lnnormal", 1, real},
        {"invnormal", 1, prob}, {"normalden", 1, real}, {"normalden", 2, real}, {"normalden", 3, real},
        {"lnnormalden", 1, real}, {"lnnormalden", 2, real}, {"lnnormalden", 3, real}, {"Cofd", 1, date},
        {"cofd", 1, date}, {"dofC", 1, clock}, {"dofc", 1, clock}, {"ssC", 1, clock}, {"ss", 1, clock},
        {"mmC", 1, clock}, {"mm", 1, clock}, {"hhC", 1, clock}, {"hh", 1, clock}, {"msofseconds", 1, real},
        {"msofminutes", 1, real}, {"msofhours", 1, real}, {"seconds", 1, clock}, {"minutes", 1, clock},
        {"hours", 1, clock}, {"Cofc", 1, clock}, {"cofC", 1, clock}, {"doy", 1, date}, {"week", 1, date},
        {"quarter", 1, date}, {"halfyear", 1, date}, {"wofd", 1, date}, {"mofd", 1, date}, {"qofd", 1, date},
        {"hofd", 1, date}, {"dofd", 1, date}, {"dofw", 1, period}, {"dofm", 1, period}, {"dofq", 1, period},
        {"dofh", 1, period}, {"dofy", 1, period}, {"dow", 1, date}, {"year", 1, date}, {"yofd", 1, date},
        {"day", 1, date}, {"month", 1, date}, {"comb", 2, count}, {"mod", 2, real}, {"ttail", 2, real},
        {"tden", 2, real}, {"invttail", 2, prob}, {"gammap", 2, real}, {"gammaptail", 2, real},
        {"invgammap", 2, prob}, {"invgammaptail", 2, prob}, {"invchi2", 2, prob}, {"invchi2tail", 2, prob},
        {"dgammapda", 2, real}, {"dgammapdx", 2, real}, {"dgammapdada", 2, real}, {"dgammapdadx", 2, real},
        {"dgammapdxdx", 2, real}, {"yh", 2, period}, {"yq", 2, period}, {"ym", 2, period}, {"yw", 2, period},
        {"atan2", 2, real}, {"chi2", 2, real}, {"chi2tail", 2, real}, {"binormal", 3, prob},
        {"binomial", 3, whole}, {"binomialtail", 3, whole}, {"invbinomial", 3, prob}, {"invbinomialtail", 3, prob},
        {"ibeta", 3, prob}, {"ibetatail", 3, prob}, {"invibeta", 3, prob}, {"invibetatail", 3, prob},
        {"betaden", 3, prob}, {"F", 3, real}, {"Ftail", 3, real}, {"Fden", 3, real}, {"invF", 3, prob},
        {"invFtail", 3, prob}, {"nchi2", 3, real}, {"invnchi2", 3, prob}, {"npnchi2", 3, prob}, {"mdy", 3, count},
        {"nibeta", 4, prob}, {"invnibeta", 4, prob}, {"nbetaden", 4, prob}, {"nFtail", 4, real},
        {"invnFtail", 4, prob}, {"nFden", 4, real}, {"gammaden", 4, real}, {"hms", 3, real}, {"Chms", 3, real},
        {"dhms", 4, real}, {"Cdhms", 4, real}, {"mdyhms", 6, count}, {"Cmdyhms", 6, count},
        {"exp", 1, real}, {"ln", 1, real}, {"sqrt", 1, real}, {"sin", 1, real}, {"cos", 1, real},
        {"tan", 1, real}, {"lngamma", 1, real},
        {"poisson", 2, mixed}, {"poissonp", 2, mixed}, {"poissontail", 2, mixed}, {"invpoisson", 2, mixed},
        {"invpoissontail", 2, mixed}, {"binomialp", 3, mixed}, {"nbinomial", 3, mixed}, {"nbinomialp", 3, mixed},
        {"nbinomialtail", 3, mixed}, {"invnbinomial", 3, mixed}, {"invnbinomialtail", 3, mixed},
        {"hypergeometric", 4, whole}, {"hypergeometricp", 4, whole},
    };
    int compared = 0;
    for (const Fn& f : fns) {
        // About twenty argument lists per function, walking the pool with different strides.
        for (int t = 0; t < 20; t++) {
            // Position k starts at 3k in the pool and moves by 2k + 1 per round, wrapping at the
            // end. For mdy with the 10 values of count, round 4 takes the indices 4, 15 % 10 = 5
            // and 26 % 10 = 6, which gives mdy(5, 10, 17).
            std::vector<std::string> a;
            for (int k = 0; k < f.nargs; k++) a.push_back(f.pool[static_cast<size_t>(t * (2 * k + 1) + 3 * k) % f.pool.size()]);
            // The expression function of floatround() is float().
            std::string expr = std::string(std::strcmp(f.name, "floatround") == 0 ? "float" : f.name) + "(";
            const bool reversed = std::strcmp(f.name, "atan2") == 0;
            // For atan2 the list is written backwards: in round 1 the arguments are -1 and 1, the
            // expression reads atan2(1, -1) and the built-in gets (-1, 1).
            for (int k = 0; k < f.nargs; k++) expr += (k ? ", " : "") + a[static_cast<size_t>(reversed ? f.nargs - 1 - k : k)];
            expr += ")";
            const exprkit::Result want = exprkit::eval(expr);
            ASSERT_EQ(want.rc, 0) << expr;
            std::vector<mmatdf*> args;
            // Each argument goes through the expression evaluator as well, so both sides start
            // from the same bits, and "." and ".a" become the missing values the language uses.
            for (const std::string& s : a) args.push_back(num(exprkit::eval(s).num));
            mmatdf* r = call(f.name, args);
            ASSERT_NE(r, nullptr) << expr << ": code " << m_xrc;
            // Missing results are doubles with their own bit patterns, so this also checks which
            // missing value comes back.
            EXPECT_TRUE(samebits(m_dbl(r)[0], want.num)) << f.name << " with " << expr << ": " << m_dbl(r)[0] << " for " << want.num;
            m_pop();
            compared++;
        }
    }
    // The parsers of dates and clocks, with strings.
    const char* parsers[][3] = {
        {"clock", "1jan2009 12:30:15", "DMYhms"}, {"Clock", "1jan2009 12:30:15", "DMYhms"}, {"clock", "junk", "DMY"},
        {"date", "15/2/09", "DMY"}, {"date", "2009-02-15", "YMD"}, {"weekly", "2009w7", "YW"},
        {"monthly", "2009m2", "YM"}, {"quarterly", "2009q1", "YQ"}, {"halfyearly", "2009h2", "YH"},
        {"yearly", "2009", "Y"}, {"yearly", "09", "Y"},
    };
    for (auto& p : parsers) {
        // Each parser runs without and with a third argument. The second round of the date entry
        // builds date("15/2/09", "DMY", 2020).
        for (const char* top : {"", "2020"}) {
            std::string expr = std::string(p[0]) + "(\"" + p[1] + "\", \"" + p[2] + "\"" + (*top ? std::string(", ") + top : "") + ")";
            const exprkit::Result want = exprkit::eval(expr);
            ASSERT_EQ(want.rc, 0) << expr;
            std::vector<mmatdf*> args = {text(p[1]), text(p[2])};
            if (*top) args.push_back(num(std::atof(top)));
            mmatdf* r = call(p[0], args);
            ASSERT_NE(r, nullptr) << expr;
            EXPECT_TRUE(samebits(m_dbl(r)[0], want.num)) << expr;
            m_pop();
            compared++;
        }
    }
    // Catches a table or loop that has shrunk: the parsers add only 11 * 2 = 22 comparisons, the
    // rest come from the function table at 20 per entry.
    EXPECT_GT(compared, 2000);
}

TEST_F(VuroNumeric, BinomialTailsTakeTheCountsAsGiven) {
    // The routines at n and k as given, fractions and the ends of the support among them; the
    // expression language would floor n and k first.
    const double ns[] = {0, 2.5, 10, 10.7, 30.2, -1, misval};
    const double ks[] = {-0.5, 0, 0.5, 3.2, 3.9, 10, 10.5, 31, misval};
    const double ps[] = {0, 0.3, 0.77, 1, 1.2};
    // Set before the loops because call() looks each name up when it runs, and the lookup of
    // "Binomial" depends on the version.
    keep<int> version(vernum, 1000);  // Binomial() is found up to version 10
    int fractional = 0;
    for (double n : ns)
        for (double k : ks)
            for (double p : ps) {
                // The expected values stand in the order of names below: binomial is the lower
                // tail, while binomialtail and Binomial are both held to the upper-tail routine
                // with the same arguments.
                const double at[] = {biprobcumm2(n, k, p), biprob2(n, k, p), biprob2(n, k, p)};
                const char* names[] = {"binomial", "binomialtail", "Binomial"};
                for (int f = 0; f < 3; f++) {
                    mmatdf* r = call(names[f], {num(n), num(k), num(p)});
                    ASSERT_NE(r, nullptr) << names[f] << ": code " << m_xrc;
                    EXPECT_TRUE(samebits(m_dbl(r)[0], at[f]))
                        << names[f] << "(" << n << ", " << k << ", " << p << "): " << m_dbl(r)[0] << " for " << at[f];
                    m_pop();
                }
                // Counts the points that can tell the two behaviours apart, for instance n = 10.7
                // and k = 3.9, which flooring would turn into 10 and 3. Missing values sort above
                // the numbers, so the comparisons with misval leave them out.
                if (n < misval && k < misval && at[0] != biprobcumm2(std::floor(n), std::floor(k), p)) fractional++;
            }
    EXPECT_GT(fractional, 20) << "cases where flooring would give another value";
}

TEST_F(VuroNumeric, ViewsAreReadAsTheArraysHoldingTheirValues) {
    datakit::cleardata();
    const int x = datakit::mkvar("x", std::vector<double>{1, -2.5, misval, 4, 0.5, extmisval(1)});
    const int y = datakit::mkvar("y", std::vector<double>{10, 20, 30, -40, 50, 60});
    // Observations 2, 6, 3 and 9 (past the end: missing) of x and y.
    held v(listview({x, y}, {2, 6, 3, 9}));
    held a(reals(4, 2, {-2.5, 20, extmisval(1), 60, misval, 30, misval, misval}));
    // Confirms that the two operands really hold the same values, so a later difference must come
    // from how a built-in reads the view.
    ASSERT_EQ(values(v.m), values(a.m));
    struct Case {
        const char* name;
        // A function and not a ready list, because the call uses up the matrices it is given and
        // each case runs twice. Null means that the matrix is the sole argument.
        std::vector<mmatdf*> (*more)();  // arguments after the matrix
    } const cases[] = {
        {"rows", nullptr}, {"length", nullptr}, {"sum", nullptr}, {"colsum", nullptr}, {"rowsum", nullptr},
        {"quadsum", nullptr}, {"quadcolsum", nullptr}, {"quadrowsum", nullptr}, {"minmax", nullptr},
        {"colminmax", [] { return std::vector<mmatdf*>{num(1)}; }}, {"rowminmax", nullptr}, {"colmaxabs", nullptr},
        {"rowmaxabs", nullptr}, {"abs", nullptr}, {"diagonal", nullptr}, {"isrealvalues", nullptr},
        {"mreldifre", nullptr}, {"sqrt", nullptr}, {"lngamma", nullptr}, {"normal", nullptr}, {"floor", nullptr},
        {"comb", [] { return std::vector<mmatdf*>{reals(1, 2, {1, 2})}; }},
        {"reldif", [] { return std::vector<mmatdf*>{reals(4, 2, {1, 2, 3, 4, 5, 6, 7, 8})}; }},
        {"Re", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<double>> got;
        // Both matrices are held, so they outlive the calls and stay unchanged for the next case.
        for (mmatdf* arg : {v.m, a.m}) {
            std::vector<mmatdf*> args = {arg};
            if (c.more)
                for (mmatdf* m : c.more()) args.push_back(m);
            mmatdf* r = call(c.name, args);
            ASSERT_NE(r, nullptr) << c.name << ": code " << m_xrc;
            // Re is exempt from the demand for an array result; values() reads either form, so its
            // values are still compared.
            if (std::strcmp(c.name, "Re") != 0) {
                EXPECT_EQ(r->view, VW_ARRAY) << c.name << ": a result is an array";
            }
            got.push_back(values(r));
            m_pop();
        }
        EXPECT_EQ(got[0], got[1]) << c.name;
    }
    // J repeats a view as blocks of an array.
    mmatdf* j = call("J", {num(2), num(1), v.m});
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->view, VW_ARRAY);
    EXPECT_EQ(j->rows, 8);
    std::vector<double> twice = values(a.m);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(values(j), twice);
    m_pop();
    // _runningsum stores into a view, that is into the dataset.
    held w(listview({y}, {1, 2, 3}));
    // The running sums of 1, 2, 3 are 1, 3 and 6, and they land in observations 1 to 3 of y
    // because w views exactly these.
    ASSERT_NE(call("_runningsum", {w.m, reals(3, 1, {1, 2, 3})}), nullptr);
    m_pop();
    EXPECT_EQ(dorir_data(y, 1), 1);
    EXPECT_EQ(dorir_data(y, 2), 3);
    EXPECT_EQ(dorir_data(y, 3), 6);
    EXPECT_EQ(dorir_data(y, 4), -40) << "observations outside the view keep their values";
    datakit::cleardata();
}

TEST_F(VuroNumeric, ExpressionResultsAreConsumedInPlace) {
    struct Case {
        const char* name;
        bool inplace;  // an argument only the stack holds becomes the result
    } const cases[] = {
        {"sqrt", true}, {"exp", true}, {"ln", true}, {"sin", true}, {"lngamma", true}, {"factorial", true},
        {"abs", true}, {"Im", true}, {"conj", true}, {"colshape", true}, {"epsilon", true}, {"normal", false},
    };
    for (const Case& c : cases) {
        // conj gets a complex matrix and epsilon a single number; the other functions share the 2
        // x 2 real matrix.
        mmatdf* x = std::strcmp(c.name, "conj") == 0      ? m_mkmat(m_tname, MT_COMPLEX, 2, 2)
                    : std::strcmp(c.name, "epsilon") == 0 ? num(2)
                                                          : reals(2, 2, {1, 2, 3, 4});
        if (x->eltype == MT_COMPLEX) std::fill(m_dbl(x), m_dbl(x) + 8, 1.0);
        // The address is noted before the call because the argument may be gone after it. It is
        // only compared, never read through, since the block may have been freed.
        const void* data = x->data;
        std::vector<mmatdf*> args = {x};
        if (std::strcmp(c.name, "colshape") == 0) args.push_back(num(1));
        mmatdf* r = call(c.name, args);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->data == data, c.inplace) << c.name << ": the data block of the argument";
        m_pop();
        // A matrix a variable holds is never changed.
        held h(reals(2, 2, {1, 2, 3, 4}));
        // The argument list is used again with the held matrix in front. For colshape the second
        // argument is built anew, because the first call used up the old one.
        args[0] = h.m;
        if (std::strcmp(c.name, "colshape") == 0) args[1] = num(1);
        // conj and epsilon are left out here because this half works on the real 2 x 2 matrix and
        // not on the operands made for them.
        if (std::strcmp(c.name, "conj") != 0 && std::strcmp(c.name, "epsilon") != 0) {
            ASSERT_NE(call(c.name, args), nullptr) << c.name;
            EXPECT_NE(*m_stak, h.m) << c.name;
            m_pop();
            EXPECT_EQ(values(h.m), (std::vector<double>{1, 2, 3, 4})) << c.name;
        }
    }
    // The holders are destroyed at the end of each round, so every matrix should be released by
    // now; a lost reference in one of the cases shows up as a count above 0.
    EXPECT_EQ(vurokit::count().live, 0);
}

TEST_F(VuroNumeric, RefusedMemoryLeavesTheArgumentsAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<mmatdf*> (*args)();
        // Compared in full, so the padding counts: the name is right-aligned and its colon always
        // falls in the same column. The message also pins the type and size of the result, such as
        // [1,3] for the column sums of a 2 x 3 matrix.
        const char* line;  // the error line
    } const cases[] = {
        {"J", [] { return std::vector<mmatdf*>{num(3), num(4), num(0)}; }, "                     J():  3900  unable to allocate real <tmp>[3,4]"},
        {"I", [] { return std::vector<mmatdf*>{num(5)}; }, "                     I():  3900  unable to allocate real <tmp>[5,5]"},
        {"colsum", [] { return std::vector<mmatdf*>{reals(2, 3, {1, 2, 3, 4, 5, 6})}; }, "                colsum():  3900  unable to allocate real <tmp>[1,3]"},
        {"comb", [] { return std::vector<mmatdf*>{reals(1, 3, {1, 2, 3}), num(1)}; }, "                  comb():  3900  unable to allocate real <tmp>[1,3]"},
        {"C", [] { return std::vector<mmatdf*>{reals(1, 2, {1, 2})}; }, "                     C():  3900  unable to allocate complex <tmp>[1,2]"},
    };
    for (const Case& c : cases) {
        std::vector<mmatdf*> args = c.args();
        // Counted after the arguments exist and before the handler runs, so a surplus at the end
        // can only be something the handler left behind.
        const int live = vurokit::count().live;
        for (mmatdf* a : args) ASSERT_TRUE(m_push(a));
        const int slot = bi_record(m_findbuiltin(c.name)).slot;
        // Switched on only around the handler. The pushes and the handler are written out here,
        // not done through call(), so that nothing but the built-in meets the refused allocation.
        vo_failat = 1;
        m_bihandler(slot)(static_cast<int>(args.size()), slot);
        vo_failat = 0;
        EXPECT_EQ(m_xrc_first, 3900) << c.name;
        EXPECT_EQ(m_stak - base, static_cast<long>(args.size())) << c.name << ": the arguments stay";
        // The top of the stack is index 0 and the first argument lies deepest: with three
        // arguments, k = 0, 1, 2 looks at -2, -1, 0.
        for (size_t k = 0; k < args.size(); k++) EXPECT_EQ(m_stak[static_cast<long>(k) + 1 - static_cast<long>(args.size())], args[k]);
        EXPECT_EQ(vurokit::count().live, live) << c.name << ": no partial result";
        const auto lines = testkit::printed();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines[0], c.line);
        // The failed call left its arguments and its codes in place; both must go before the next
        // case, which measures the stack from base again.
        clearstack(base);
        m_xrc = m_xrc_first = 0;
    }
}

// ---- complex functions, Chebyshev series and random matrices ----------------------------------------

namespace {

// The words of a fixture's data lines (comment lines skipped).
std::vector<std::vector<std::string>> fixturelines(const char* file) {
    std::ifstream in(std::string(TEST_FIXTURES) + "/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        std::vector<std::string> words;
        for (std::string word; w >> word;) words.push_back(word);
        lines.push_back(words);
    }
    return lines;
}

// strtod reads hexadecimal floating-point text, which carries a double without rounding, as well
// as decimal text.
double hexd(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// A complex row of the points z.
mmatdf* complexrow(const std::vector<double>& re, const std::vector<double>& im) {
    // Real and imaginary parts lie in two separate blocks, not in pairs, so they are copied one
    // after the other. Both lists must have the same length, as the number of columns comes from
    // re.
    mmatdf* m = m_mkmat(m_tname, MT_COMPLEX, 1, static_cast<int>(re.size()));
    std::copy(re.begin(), re.end(), m_dbl(m));
    std::copy(im.begin(), im.end(), m_imag(m));
    return m;
}

// The Kolmogorov-Smirnov statistic of draws against the continuous distribution function F.
double ksstat(std::vector<double> x, double (*F)(double, const double*), const double* par) {
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    double d = 0;
    for (size_t i = 0; i < x.size(); i++) {
        const double f = F(x[i], par);
        // The empirical distribution jumps from i/n to (i+1)/n at the i-th sorted draw, so the gap
        // is taken on both sides of the jump. With n = 4, i = 1 and f = 0.4 the gaps are 0.15 to
        // 0.25 and 0.1 to 0.5.
        d = std::max({d, std::fabs(f - static_cast<double>(i) / n), std::fabs(static_cast<double>(i + 1) / n - f)});
    }
    return d;
}

// The asymptotic probability that the Kolmogorov statistic of n draws exceeds d.
double kspvalue(double d, double n) {
    const double l = d * std::sqrt(n);
    double p = 0;
    // The alternating series 2 * sum of (-1)^(k-1) exp(-2 k^2 l^2) with l = d * sqrt(n). For n =
    // 1,000,000 and d = 0.00195, l is 1.95 and the first term gives a probability of about 0.001;
    // later terms are negligible there.
    for (int k = 1; k <= 100; k++) p += 2 * ((k % 2) ? 1 : -1) * std::exp(-2.0 * k * k * l * l);
    return std::min(1.0, std::max(0.0, p));
}

// The chi-squared test of integer draws against the probabilities P(k), the tail beyond the
// last cell with an expected count of at least 20 pooled in one cell; its p-value.
double chi2pvalue(const std::vector<double>& x, double (*P)(double, const double*), const double* par) {
    const double n = static_cast<double>(x.size());
    int top = 0;
    // Climbs while the next cell still expects 20 draws, and also while the current cell expects
    // fewer than 20. The second rule carries it over a thin left tail: a Poisson with mean 40
    // expects almost nothing at 0 and would otherwise stop at once. The cap ends the climb when no
    // cell qualifies.
    while (n * P(top + 1, par) >= 20 || top < 1 || n * P(top, par) < 20) {
        top++;
        if (top > 100000) break;
    }
    std::vector<double> seen(static_cast<size_t>(top) + 2, 0), expect(static_cast<size_t>(top) + 2, 0);
    double cum = 0;
    for (int k = 0; k <= top; k++) cum += expect[static_cast<size_t>(k)] = n * P(k, par);
    // Whatever the cells 0 to top do not cover goes into one last cell, so the expected counts add
    // up to n.
    expect[static_cast<size_t>(top) + 1] = n - cum;
    // A draw above top is counted in the pooled cell, index top + 1. Draws must be whole and not
    // negative, as they serve as indices.
    for (double v : x) seen[static_cast<size_t>(std::min<double>(v, top + 1))]++;
    double stat = 0;
    int cells = 0;
    for (size_t k = 0; k < seen.size(); k++) {
        // A cell with no expected draws would divide by zero; it is skipped and does not count
        // towards the degrees of freedom. Cell 0 of rdiscrete, whose outcomes begin at 1, is such
        // a case.
        if (expect[k] <= 0) continue;
        stat += (seen[k] - expect[k]) * (seen[k] - expect[k]) / expect[k];
        cells++;
    }
    return chi2tail2(stat, cells - 1);
}

}  // namespace

TEST_F(VuroNumeric, ComplexFunctionsAreWithinEightUlpsOfTheirValues) {
    // The points of each function, with the values mpmath gives them.
    std::map<std::string, std::vector<std::array<double, 4>>> points;
    // Each line gives a function name, the two parts of the point and the two parts of the value.
    // Grouping by name lets one call evaluate all points of a function as a single row.
    for (const auto& w : fixturelines("vurocx.txt")) points[w[0]].push_back({hexd(w[1]), hexd(w[2]), hexd(w[3]), hexd(w[4])});
    ASSERT_EQ(points.size(), 7u);
    for (const auto& [name, pts] : points) {
        EXPECT_GT(pts.size(), 1900u) << name;
        std::vector<double> re, im;
        for (const auto& p : pts) re.push_back(p[0]), im.push_back(p[1]);
        mmatdf* r = call(name.c_str(), {complexrow(re, im)});
        ASSERT_NE(r, nullptr) << name;
        ASSERT_EQ(r->eltype, MT_COMPLEX) << name;
        int bad = 0;
        for (size_t k = 0; k < pts.size(); k++) {
            const double wr = pts[k][2], wi = pts[k][3];
            const double gr = m_dbl(r)[k], gi = m_imag(r)[k];
            // Each part within 8 units in the last place of the modulus.
            const double tol = 8 * 0x1p-52 * std::hypot(wr, wi);
            // Written as a negated "within", so a NaN counts as bad, because comparisons with it
            // are false. Every bad point is counted, but only the first five per function are
            // printed.
            if (!(std::fabs(gr - wr) <= tol && std::fabs(gi - wi) <= tol) && bad++ < 5)
                ADD_FAILURE() << name << "(" << re[k] << " + " << im[k] << "i) = " << gr << " + " << gi << "i, not " << wr << " + " << wi << "i";
        }
        EXPECT_EQ(bad, 0) << name;
        m_pop();
    }
}

TEST_F(VuroNumeric, ChebyshevSeriesAreWithinTheirErrorBound) {
    int cases = 0;
    for (const auto& w : fixturelines("vurocheby.txt")) {
        const double a = hexd(w[0]), b = hexd(w[1]), x = hexd(w[2]), want = hexd(w[3]);
        std::vector<double> c;
        double mass = 0;
        // The first four words are the interval, the point and the expected value; the
        // coefficients take up the rest of the line, so their number varies. mass adds up their
        // magnitudes for the bound.
        for (size_t k = 4; k < w.size(); k++) {
            c.push_back(hexd(w[k]));
            mass += std::fabs(c.back());
        }
        mmatdf* r = call("chebyeval", {reals(1, static_cast<int>(c.size()), c), num(a), num(b), num(x)});
        ASSERT_NE(r, nullptr);
        const double n = static_cast<double>(c.size());
        // Chebyshev polynomials stay within -1 and 1 on their interval, so the magnitudes of the
        // terms add up to at most mass and the rounding error scales with it. Ten coefficients
        // with a mass of 2 allow about 8.9e-15.
        EXPECT_LE(std::fabs(m_dbl(r)[0] - want), 4 * n * 0x1p-53 * mass) << "series " << cases << " at " << x << " on [" << a << ", " << b << "]";
        m_pop();
        cases++;
    }
    EXPECT_EQ(cases, 1000);
}

TEST_F(VuroNumeric, RandomMatricesDrawInTheOrderOfParametersAndBlocks) {
    // rnormal(2, 3, means, sds): a 1 x 2 row of means and a 2 x 1 column of deviations give
    // 2 x 2 parameters, each drawn for two row blocks of three draws.
    const std::vector<double> means = {0, 100}, sds = {1, 10};
    seturnseed_i4(4711);
    mmatdf* r = call("rnormal", {num(2), num(3), reals(1, 2, means), reals(2, 1, sds)});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->rows, 4);
    ASSERT_EQ(r->cols, 6);
    std::vector<double> want(24);
    // The same seed again, so the direct calls below replay the stream that the built-in consumed.
    // Drawing in another order would put the numbers in other places.
    seturnseed_i4(4711);
    // The loop order is what is tested: parameter rows, then parameter columns, then blocks. Each
    // call writes three draws two columns apart. For i = 1, j = 0, b = 1 the offset is (1*2 + 1)*6
    // = 18, so the draws with mean 0 and deviation 10 fill elements 18, 20 and 22, all in the last
    // row.
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            for (int b = 0; b < 2; b++) rnormal_(3, want.data() + (b * 2 + i) * 6 + j, 2, means[j], sds[i]);
    EXPECT_EQ(values(r), want);
    m_pop();
    // rhypergeometric floors its parameters.
    seturnseed_i4(5);
    r = call("rhypergeometric", {num(3), num(2), reals(1, 2, {20.7, 30.2}), num(10.9), num(5.5)});
    ASSERT_NE(r, nullptr);
    want.assign(12, 0);
    seturnseed_i4(5);
    // The replay passes the whole numbers 20 or 30, 10 and 5 for 20.7, 30.2, 10.9 and 5.5. The
    // parameters form a 1 x 2 row, so the result is 3 x 4 and each call fills two elements of a
    // row, two columns apart.
    for (int j = 0; j < 2; j++)
        for (int b = 0; b < 3; b++) rhypergeometric_(2, want.data() + b * 4 + j, 2, j ? 30 : 20, 10, 5);
    EXPECT_EQ(values(r), want);
    m_pop();
}

TEST_F(VuroNumeric, RandomMatricesFollowTheirDistributions) {
    // 1,000,000 draws of each generator, from fixed seeds; a Kolmogorov-Smirnov test against the
    // distribution function for the continuous ones, a chi-squared test for the discrete ones.
    constexpr int N = 1000000;
    struct Cont {
        const char* name;
        std::vector<double> par;
        // The distribution function at x, given the parameters in the order in which the built-in
        // receives them. For the gamma the second one is a scale, hence x / p[1]; for t the
        // function is 1 minus the upper tail.
        double (*F)(double, const double*);
    } const conts[] = {
        {"rnormal", {1.5, 2}, [](double x, const double* p) { return stnormal((x - p[0]) / p[1]); }},
        {"rgamma", {0.7, 2}, [](double x, const double* p) { return gammap(p[0], x / p[1]); }},
        {"rgamma", {4.5, 1}, [](double x, const double* p) { return gammap(p[0], x / p[1]); }},
        {"rbeta", {0.5, 0.7}, [](double x, const double* p) { return ibeta(p[0], p[1], x); }},
        {"rbeta", {2.5, 6}, [](double x, const double* p) { return ibeta(p[0], p[1], x); }},
        {"rt", {3}, [](double x, const double* p) { return 1 - ttail2(x, p[0]); }},
    };
    int seed = 100;
    for (const Cont& c : conts) {
        // Each case gets the next seed, so the outcome is repeatable. Adding or moving a case
        // shifts the seeds of those after it and thus their draws.
        seturnseed_i4(seed++);
        std::vector<mmatdf*> args = {num(N), num(1)};
        for (double v : c.par) args.push_back(num(v));
        mmatdf* r = call(c.name, args);
        ASSERT_NE(r, nullptr) << c.name;
        const double d = ksstat(values(r), c.F, c.par.data());
        // A p-value above 0.001 here means a largest gap D below about 0.00195 for a million
        // draws.
        EXPECT_GT(kspvalue(d, N), 0.001) << c.name << " " << c.par[0] << ": D = " << d;
        m_pop();
    }
    struct Disc {
        const char* name;
        std::vector<double> par;
        // The probability of exactly k. binomialp takes the number of trials, k and then the
        // success probability, so k goes between the two parameters.
        double (*P)(double, const double*);
    } const discs[] = {
        {"rpoisson", {3.5}, [](double k, const double* p) { return poissonp(p[0], k); }},
        {"rpoisson", {40}, [](double k, const double* p) { return poissonp(p[0], k); }},
        {"rbinomial", {20, 0.3}, [](double k, const double* p) { return binomialp(p[0], k, p[1]); }},
        {"rbinomial", {1000, 0.6}, [](double k, const double* p) { return binomialp(p[0], k, p[1]); }},
    };
    for (const Disc& c : discs) {
        seturnseed_i4(seed++);
        std::vector<mmatdf*> args = {num(N), num(1)};
        for (double v : c.par) args.push_back(num(v));
        mmatdf* r = call(c.name, args);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_GT(chi2pvalue(values(r), c.P, c.par.data()), 0.001) << c.name << " " << c.par[0];
        m_pop();
    }
    // rdiscrete: outcomes 1 to 5; each frequency within four standard errors of its probability.
    const std::vector<double> p = {0.1, 0.25, 0.05, 0.35, 0.25};
    seturnseed_i4(seed++);
    mmatdf* r = call("rdiscrete", {num(N), num(1), reals(5, 1, p)});
    ASSERT_NE(r, nullptr);
    std::vector<double> freq(5, 0);
    for (double v : values(r)) {
        // Checked before the draw is used as an index into freq, which would otherwise be read or
        // written out of range.
        ASSERT_TRUE(v >= 1 && v <= 5 && v == std::floor(v)) << v;
        freq[static_cast<size_t>(v) - 1] += 1.0 / N;
    }
    // For a probability of 0.25 the standard error is sqrt(0.25 * 0.75 / 1000000), about 0.00043,
    // so the frequency may be off by about 0.0017.
    for (size_t k = 0; k < 5; k++) EXPECT_LE(std::fabs(freq[k] - p[k]), 4 * std::sqrt(p[k] * (1 - p[k]) / N)) << "outcome " << k + 1;
    // The probability is 0 outside 1 to 5, which keeps the lookup inside the list and ends the
    // climb in chi2pvalue at outcome 5.
    EXPECT_GT(chi2pvalue(values(r), [](double k, const double* q) { return k >= 1 && k <= 5 ? q[static_cast<int>(k) - 1] : 0; }, p.data()), 0.001);
    m_pop();
}

TEST_F(VuroNumeric, CountsTestsAndHashesReadViewsAsArrays) {
    datakit::cleardata();
    const int x = datakit::mkvar("x", std::vector<double>{1, 0, misval, 4, 0.5, extmisval(1)});
    const int y = datakit::mkvar("y", std::vector<double>{0.25, 0.5, 0.75, 1, 0, 0.5});
    // Observations 2, 6, 3 and 9 (past the end: missing) of x and y, and the array of their values.
    held v(listview({x, y}, {2, 6, 3, 9}));
    held a(reals(4, 2, {0, 0.5, extmisval(1), 0.5, misval, 0.75, misval, misval}));
    held c(listview({y}, {1, 2, 3}));  // a column of 0.25, 0.5, 0.75
    held ca(reals(3, 1, {0.25, 0.5, 0.75}));
    held rw(listview({x, y}, {1}));  // a row of 1 and 0.25
    held ra(reals(1, 2, {1, 0.25}));
    ASSERT_EQ(values(v.m), values(a.m));
    struct Case {
        const char* name;
        // Builds the argument list from whichever form is passed in, so one entry covers both the
        // view and the array. Extra arguments are made anew for each call, since the call uses
        // them up.
        std::vector<mmatdf*> (*args)(mmatdf* m, mmatdf* col, mmatdf* row);  // a matrix, a column, a row
    } const cases[] = {
        {"missing", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"nonmissing", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"colmissing", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"rownonmissing", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"all", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"any", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"anyof", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m, num(extmisval(1))}; }},
        {"allof", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m, num(misval)}; }},
        {"hash1", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m}; }},
        {"hash1", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{m, num(1000), num(1)}; }},
        {"chebyeval", [](mmatdf* m, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{reals(1, 3, {1, 2, 3}), num(0), num(1), m}; }},
        {"chebyeval", [](mmatdf*, mmatdf*, mmatdf* row) { return std::vector<mmatdf*>{row, num(0), num(1), reals(1, 2, {0.1, 0.9})}; }},
        {"rdiscrete", [](mmatdf*, mmatdf* col, mmatdf*) { return std::vector<mmatdf*>{num(3), num(4), col}; }},
        {"rnormal", [](mmatdf*, mmatdf* col, mmatdf*) { return std::vector<mmatdf*>{num(2), num(2), col, num(1)}; }},
        {"poisson", [](mmatdf*, mmatdf* col, mmatdf*) { return std::vector<mmatdf*>{col, reals(1, 3, {0, 1, 2})}; }},
        {"binomialp", [](mmatdf*, mmatdf* col, mmatdf*) { return std::vector<mmatdf*>{num(10), num(3), col}; }},
        {"_kmatrix_u", [](mmatdf*, mmatdf*, mmatdf*) { return std::vector<mmatdf*>{reals(2, 2, {0, 0, 0, 0}), num(1), num(2)}; }},
    };
    for (const Case& k : cases) {
        std::vector<std::vector<double>> got;
        // Round 0 passes the views and round 1 the arrays; the two results are compared after the
        // loop.
        for (int as = 0; as < 2; as++) {
            // A column view whose probabilities do not sum to 1 is fine for all but rdiscrete.
            mmatdf* col = as == 0 ? c.m : ca.m;
            // rdiscrete gets a column that adds up to 1: observations 2, 5 and 6 of y are 0.5, 0
            // and 0.5, the same values as in the array beside it.
            if (std::strcmp(k.name, "rdiscrete") == 0) col = as == 0 ? listview({y}, {2, 5, 6}) : reals(3, 1, {0.5, 0, 0.5});
            // Seeded in both rounds, so that rdiscrete and rnormal draw the same numbers for the
            // view and for the array.
            seturnseed_i4(77);
            mmatdf* r = call(k.name, k.args(as == 0 ? v.m : a.m, col, as == 0 ? rw.m : ra.m));
            ASSERT_NE(r, nullptr) << k.name << ": code " << m_xrc;
            EXPECT_EQ(r->view, VW_ARRAY) << k.name;
            got.push_back(values(r));
            m_pop();
        }
        EXPECT_EQ(got[0], got[1]) << k.name;
    }
    // The masks and values of _replacevalues may be views.
    held target(reals(4, 2, {9, 9, 9, 9, 9, 9, 9, 9}));
    ASSERT_NE(call("_replacevalues", {target.m, v.m, listview({y}, {1, 2, 3, 4})}), nullptr);
    m_pop();
    // Wherever the mask is not 0, the element takes the value of its row in the column. Only the
    // first element has a mask of 0 and keeps its 9; missing masks count as not 0, so the last row
    // becomes 1, 1.
    EXPECT_EQ(values(target.m), (std::vector<double>{9, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1}));
    // The filled and edited matrix of the in-place built-ins must be an array.
    for (const char* name : {"_editmissing", "_kmatrix_u"}) {
        std::vector<mmatdf*> args = {v.m, num(0)};
        // _kmatrix_u takes two numbers after the matrix, _editmissing only one.
        if (std::strcmp(name, "_kmatrix_u") == 0) args.push_back(num(1));
        EXPECT_EQ(call(name, args), nullptr) << name;
        EXPECT_EQ(m_xrc, 3103) << name;
        // The arguments of the refused call are still on the stack. Clearing it drops only the
        // stack's reference to the view, which v keeps alive for the next round.
        clearstack(base);
        m_xrc = 0;
    }
    datakit::cleardata();
}
