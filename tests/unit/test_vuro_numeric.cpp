// Vuro's numeric built-ins underneath the language: the compensated sums against exact sums,
// the element-wise functions against the expression functions of the same names (bit for bit),
// views read as the arrays holding their values, expression results consumed in place, and
// refused memory reported with nothing left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "exprkit.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"
#include "vurokit.h"

using namespace dorir;

namespace {

struct VuroNumeric : vurokit::StackTest {};

// ---- building arguments and calling built-ins -----------------------------------------------------

mmatdf* reals(int rows, int cols, const std::vector<double>& v) {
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
    explicit held(mmatdf* x) : m(x) { m->refcnt++; }
    ~held() { m_release(m); }
};

// Calls the built-in name with the arguments pushed in order; the result is left on the stack
// (null after a failure, m_xrc then set).
mmatdf* call(const char* name, const std::vector<mmatdf*>& args) {
    const int i = m_findbuiltin(name);
    EXPECT_GE(i, 0) << name;
    for (mmatdf* a : args) EXPECT_TRUE(m_push(a));
    const int slot = bi_record(i).slot;
    m_bihandler(slot)(static_cast<int>(args.size()), slot);
    return m_xrc ? nullptr : *m_stak;
}

std::vector<double> values(const mmatdf* m) {
    std::vector<double> v(static_cast<size_t>(m_nel(m) * (m->eltype == MT_COMPLEX ? 2 : 1)));
    for (size_t k = 0; k < v.size(); k++)
        v[k] = m->view != VW_ARRAY ? v_el1(m, static_cast<i64>(k)) : m_dbl(m)[k];
    return v;
}

bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The distance of two finite doubles in units in the last place.
long long ulps(double a, double b) {
    auto key = [](double x) {
        long long i;
        std::memcpy(&i, &x, sizeof i);
        return i < 0 ? -(i & 0x7fffffffffffffffLL) : i;
    };
    return std::llabs(key(a) - key(b));
}

// A view of the variables at the listed observations.
mmatdf* listview(std::vector<int> vars, std::vector<int> obs) {
    mmatdf* v = m_mktview(MT_REAL, VW_LIST, static_cast<int>(obs.size()), static_cast<int>(vars.size()));
    std::copy(vars.begin(), vars.end(), m_vw(v));
    std::copy(obs.begin(), obs.end(), m_vw(v) + vars.size());
    return v;
}

// ---- the fixture of exact sums ------------------------------------------------------------------

struct sumcase {
    std::vector<double> x;
    double total;
    bool representable;          // the exact sum is a double
    std::vector<double> prefix;  // rounded exact prefix sums (the first vectors only)
};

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
    ASSERT_EQ(cases.size(), 10000u);
    int representable = 0, prefixes = 0;
    for (size_t t = 0; t < cases.size(); t++) {
        const sumcase& c = cases[t];
        const int n = static_cast<int>(c.x.size());
        auto check = [&](const char* name, mmatdf* arg, const char* what) {
            mmatdf* r = call(name, {arg});
            ASSERT_NE(r, nullptr) << name;
            const double got = m_dbl(r)[0];
            if (c.representable)
                EXPECT_TRUE(samebits(got, c.total)) << what << " " << t << ": " << got << " for " << c.total;
            else
                EXPECT_LE(ulps(got, c.total), 1) << what << " " << t << ": " << got << " for " << c.total;
            m_pop();
        };
        check("quadsum", reals(1, n, c.x), "quadsum");
        check("quadcolsum", reals(n, 1, c.x), "quadcolsum");
        check("quadrowsum", reals(1, n, c.x), "quadrowsum");
        representable += c.representable;
        // The plain sum stays within n u sum |x| of the exact sum.
        mmatdf* s = call("sum", {reals(1, n, c.x)});
        double abssum = 0;
        for (double v : c.x) abssum += std::fabs(v);
        EXPECT_LE(std::fabs(m_dbl(s)[0] - c.total), n * 0x1p-53 * abssum * 1.0000001 + std::fabs(c.total) * 0x1p-53) << t;
        m_pop();
        if (c.prefix.empty()) continue;
        mmatdf* r = call("quadrunningsum", {reals(1, n, c.x)});
        ASSERT_NE(r, nullptr);
        for (int k = 0; k < n; k++) EXPECT_LE(ulps(m_dbl(r)[k], c.prefix[static_cast<size_t>(k)]), 1) << t << " prefix " << k;
        EXPECT_TRUE(samebits(m_dbl(r)[n - 1], c.total) || !c.representable) << t;
        prefixes++;
        m_pop();
    }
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
        {"binomial", 3, count}, {"binomialtail", 3, count}, {"invbinomial", 3, prob}, {"invbinomialtail", 3, prob},
        {"ibeta", 3, prob}, {"ibetatail", 3, prob}, {"invibeta", 3, prob}, {"invibetatail", 3, prob},
        {"betaden", 3, prob}, {"F", 3, real}, {"Ftail", 3, real}, {"Fden", 3, real}, {"invF", 3, prob},
        {"invFtail", 3, prob}, {"nchi2", 3, real}, {"invnchi2", 3, prob}, {"npnchi2", 3, prob}, {"mdy", 3, count},
        {"nibeta", 4, prob}, {"invnibeta", 4, prob}, {"nbetaden", 4, prob}, {"nFtail", 4, real},
        {"invnFtail", 4, prob}, {"nFden", 4, real}, {"gammaden", 4, real}, {"hms", 3, real}, {"Chms", 3, real},
        {"dhms", 4, real}, {"Cdhms", 4, real}, {"mdyhms", 6, count}, {"Cmdyhms", 6, count},
        {"exp", 1, real}, {"ln", 1, real}, {"sqrt", 1, real}, {"sin", 1, real}, {"cos", 1, real},
        {"tan", 1, real}, {"lngamma", 1, real},
    };
    int compared = 0;
    for (const Fn& f : fns) {
        // About twenty argument lists per function, walking the pool with different strides.
        for (int t = 0; t < 20; t++) {
            std::vector<std::string> a;
            for (int k = 0; k < f.nargs; k++) a.push_back(f.pool[static_cast<size_t>(t * (2 * k + 1) + 3 * k) % f.pool.size()]);
            // The expression function of floatround() is float().
            std::string expr = std::string(std::strcmp(f.name, "floatround") == 0 ? "float" : f.name) + "(";
            const bool reversed = std::strcmp(f.name, "atan2") == 0;
            for (int k = 0; k < f.nargs; k++) expr += (k ? ", " : "") + a[static_cast<size_t>(reversed ? f.nargs - 1 - k : k)];
            expr += ")";
            const exprkit::Result want = exprkit::eval(expr);
            ASSERT_EQ(want.rc, 0) << expr;
            std::vector<mmatdf*> args;
            for (const std::string& s : a) args.push_back(num(exprkit::eval(s).num));
            mmatdf* r = call(f.name, args);
            ASSERT_NE(r, nullptr) << expr << ": code " << m_xrc;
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
    EXPECT_GT(compared, 2000);
}

TEST_F(VuroNumeric, ViewsAreReadAsTheArraysHoldingTheirValues) {
    datakit::cleardata();
    const int x = datakit::mkvar("x", std::vector<double>{1, -2.5, misval, 4, 0.5, extmisval(1)});
    const int y = datakit::mkvar("y", std::vector<double>{10, 20, 30, -40, 50, 60});
    // Observations 2, 6, 3 and 9 (past the end: missing) of x and y.
    held v(listview({x, y}, {2, 6, 3, 9}));
    held a(reals(4, 2, {-2.5, 20, extmisval(1), 60, misval, 30, misval, misval}));
    ASSERT_EQ(values(v.m), values(a.m));
    struct Case {
        const char* name;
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
        for (mmatdf* arg : {v.m, a.m}) {
            std::vector<mmatdf*> args = {arg};
            if (c.more)
                for (mmatdf* m : c.more()) args.push_back(m);
            mmatdf* r = call(c.name, args);
            ASSERT_NE(r, nullptr) << c.name << ": code " << m_xrc;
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
        mmatdf* x = std::strcmp(c.name, "conj") == 0      ? m_mkmat(m_tname, MT_COMPLEX, 2, 2)
                    : std::strcmp(c.name, "epsilon") == 0 ? num(2)
                                                          : reals(2, 2, {1, 2, 3, 4});
        if (x->eltype == MT_COMPLEX) std::fill(m_dbl(x), m_dbl(x) + 8, 1.0);
        const void* data = x->data;
        std::vector<mmatdf*> args = {x};
        if (std::strcmp(c.name, "colshape") == 0) args.push_back(num(1));
        mmatdf* r = call(c.name, args);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->data == data, c.inplace) << c.name << ": the data block of the argument";
        m_pop();
        // A matrix a variable holds is never changed.
        held h(reals(2, 2, {1, 2, 3, 4}));
        args[0] = h.m;
        if (std::strcmp(c.name, "colshape") == 0) args[1] = num(1);
        if (std::strcmp(c.name, "conj") != 0 && std::strcmp(c.name, "epsilon") != 0) {
            ASSERT_NE(call(c.name, args), nullptr) << c.name;
            EXPECT_NE(*m_stak, h.m) << c.name;
            m_pop();
            EXPECT_EQ(values(h.m), (std::vector<double>{1, 2, 3, 4})) << c.name;
        }
    }
    EXPECT_EQ(vurokit::count().live, 0);
}

TEST_F(VuroNumeric, RefusedMemoryLeavesTheArgumentsAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<mmatdf*> (*args)();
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
        const int live = vurokit::count().live;
        for (mmatdf* a : args) ASSERT_TRUE(m_push(a));
        const int slot = bi_record(m_findbuiltin(c.name)).slot;
        vo_failat = 1;
        m_bihandler(slot)(static_cast<int>(args.size()), slot);
        vo_failat = 0;
        EXPECT_EQ(m_xrc_first, 3900) << c.name;
        EXPECT_EQ(m_stak - base, static_cast<long>(args.size())) << c.name << ": the arguments stay";
        for (size_t k = 0; k < args.size(); k++) EXPECT_EQ(m_stak[static_cast<long>(k) + 1 - static_cast<long>(args.size())], args[k]);
        EXPECT_EQ(vurokit::count().live, live) << c.name << ": no partial result";
        const auto lines = testkit::printed();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines[0], c.line);
        clearstack(base);
        m_xrc = m_xrc_first = 0;
    }
}
