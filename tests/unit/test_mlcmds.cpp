// The likelihood sums against exact sums, Break and refused memory in the sums and in mleval,
// and the slot table and store failures of held estimates.
//
// Accuracy: the data are dyadic numbers with 10-bit mantissas over exponents 2^-12..2^22 (and
// mixed signs), so that every term w·f·x_a·x_b, and every group sum of the by-group
// commands, is a double exactly; the reference is then the exact sum of those terms, kept as a
// binary fixed-point number, and the commands must agree to a log relative error (LRE) of 13,
// also where two huge terms cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estheld.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"

using namespace dorir;
using datakit::Lines;

namespace {

// The exact sum of doubles: a binary fixed-point number in base-2^32 digits (held in 64-bit
// cells so that many additions need no carry) from 2^-1100 upwards.
struct exactsum {
    static constexpr int LOW = -1100;
    std::vector<long long> d = std::vector<long long>(80, 0);
    void add(double x) {
        if (x == 0) return;
        int e;
        const double m = std::frexp(x, &e);
        long long M = static_cast<long long>(std::ldexp(std::fabs(m), 53));
        const int pos = e - 53 - LOW;
        const int i = pos / 32, sh = pos % 32;
        const unsigned __int128 v = static_cast<unsigned __int128>(M) << sh;
        const long long sign = x < 0 ? -1 : 1;
        for (int k = 0; k < 3; k++) d[static_cast<size_t>(i + k)] += sign * static_cast<long long>((v >> (32 * k)) & 0xffffffffu);
    }
    double value() const {
        std::vector<long long> n = d;
        for (size_t i = 0; i + 1 < n.size(); i++) {
            long long c = n[i] >> 32;  // floor division, also for negative cells
            n[i] -= c << 32;
            n[i + 1] += c;
        }
        long double v = 0;
        for (size_t i = n.size(); i-- > 0;) v += std::ldexp(static_cast<long double>(n[i]), LOW + 32 * static_cast<int>(i));
        return static_cast<double>(v);
    }
};

double lre(double got, double want) {
    if (got == want) return 17;
    return -std::log10(std::fabs(got - want) / std::fabs(want));
}

// A dyadic number m·2^e, 1 <= m < 1024, e in [lo, hi], with a random sign when signed.
double dyadic(std::mt19937_64& r, int lo, int hi, bool sign) {
    const double m = static_cast<double>(1 + r() % 1023);
    const int e = lo + static_cast<int>(r() % static_cast<unsigned>(hi - lo + 1));
    return std::ldexp(sign && (r() & 1) ? -m : m, e);
}

std::vector<double> getmat(const char* name, int* rows, int* cols) {
    dynmattype = DM_MATRIX;
    matdf h;
    matset(name, &h);
    *rows = h.rows;
    *cols = h.cols;
    std::vector<double> out(static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols));
    if (h.obj) matexpand(&h, out.data(), h.cols);
    return out;
}

int rc_of(const std::string& line) {
    testkit::run(line);
    return globalrc;
}

// The model: equation 1 on x1 x2 and a constant, equation 2 on z alone; sample s, weight w.
void model() {
    macresave("ML_n", "2");
    macresave("ML_samp", "s");
    macresave("ML_w", "w");
    macresave("ML_x1", "x1 x2");
    macresave("ML_x2", "z");
    macresave("ML_xc2", "1");
    macresave("ML_fp1", "1");
    macresave("ML_lp1", "3");
}

struct mldata {
    std::vector<double> x1, x2, z, w, f, s, g, a, b;
};

// n observations in groups of one to four; within a group x1, x2 and z share one exponent so
// that the group sums of the by-group commands stay exact.
mldata makedata(int n, unsigned seed) {
    std::mt19937_64 r(seed);
    mldata m;
    int group = 0, left = 0, ex = 0;
    for (int j = 0; j < n; j++) {
        if (left == 0) {
            group++;
            left = 1 + static_cast<int>(r() % 4);
            ex = -12 + static_cast<int>(r() % 35);
        }
        left--;
        m.x1.push_back(dyadic(r, ex, ex + 2, true));
        m.x2.push_back(dyadic(r, ex, ex + 2, false));
        m.z.push_back(dyadic(r, ex, ex + 2, true));
        m.w.push_back(static_cast<double>(1 + r() % 8));
        m.f.push_back(dyadic(r, -6, 6, true));
        m.s.push_back(r() % 16 ? 1 : 0);
        m.g.push_back(group);
        m.a.push_back(static_cast<double>(1 + r() % 8));
        m.b.push_back(static_cast<double>(static_cast<int>(r() % 15) - 7));
    }
    // The first and last observations, groups of their own, carry terms of 2^80 and more with
    // opposite signs: they cancel, and the total is some 10^8 times smaller than the partial
    // sums it passes through, which a plain running sum (or one compensated only block by
    // block) does not survive.
    const size_t last = static_cast<size_t>(n - 1);
    m.x1[0] = std::ldexp(1023, 24);
    m.x2[0] = std::ldexp(1021, 24);
    m.z[0] = std::ldexp(-1019, 24);
    m.f[0] = std::ldexp(1017, 14);
    m.s[0] = 1;
    m.g[0] = 0;
    m.x1[last] = m.x1[0];
    m.x2[last] = m.x2[0];
    m.z[last] = m.z[0];
    m.w[last] = m.w[0];
    m.f[last] = -m.f[0];
    m.s[last] = 1;
    m.g[last] = group + 1;
    return m;
}

void loaddata(const mldata& m) {
    datakit::cleardata();
    datakit::mkvar("x1", m.x1);
    datakit::mkvar("x2", m.x2);
    datakit::mkvar("z", m.z);
    datakit::mkvar("w", m.w);
    datakit::mkvar("f", m.f);
    datakit::mkvar("s", m.s, ST_BYTE);
    datakit::mkvar("g", m.g);
    datakit::mkvar("a", m.a);
    datakit::mkvar("b", m.b);
    model();
}

}  // namespace

// Each command's matrix against the exact sums of its terms, element by element.
TEST(MlSums, AgreeWithExactSums) {
    const int n = 60000;
    const mldata m = makedata(n, 7);
    loaddata(m);
    auto row1 = [&](size_t j) { return std::vector<double>{m.x1[j], m.x2[j], 1}; };
    struct casedf {
        const char* line;       // the command
        const char* result;     // its matrix
        int rows, cols;
        // the exact matrix: element (p, q) as the exact sum of exactly representable terms
        std::function<void(std::vector<exactsum>&)> reference;
    };
    const casedf cases[] = {
        {"mlvecsum L g = f", "g", 1, 3,
         [&](std::vector<exactsum>& e) {
             for (size_t j = 0; j < m.f.size(); j++) {
                 if (!m.s[j]) continue;
                 std::vector<double> x = row1(j);
                 for (size_t p = 0; p < 3; p++) e[p].add(m.w[j] * m.f[j] * x[p]);
             }
         }},
        {"mlmatsum L H = f", "H", 3, 3,
         [&](std::vector<exactsum>& e) {
             for (size_t j = 0; j < m.f.size(); j++) {
                 if (!m.s[j]) continue;
                 std::vector<double> x = row1(j);
                 for (size_t p = 0; p < 3; p++)
                     for (size_t q = 0; q < 3; q++) e[p * 3 + q].add(m.w[j] * m.f[j] * x[p] * x[q]);
             }
         }},
        {"mlmatsum L H12 = f, eq(1 2)", "H12", 3, 1,
         [&](std::vector<exactsum>& e) {
             for (size_t j = 0; j < m.f.size(); j++) {
                 if (!m.s[j]) continue;
                 std::vector<double> x = row1(j);
                 for (size_t p = 0; p < 3; p++) e[p].add(m.w[j] * m.f[j] * x[p] * m.z[j]);
             }
         }},
        {"mlmatbysum L B a b, by(g)", "B", 3, 3,
         [&](std::vector<exactsum>& e) {
             size_t j = 0;
             while (j < m.g.size()) {
                 double B = 0;
                 std::vector<double> s1(3, 0.0);
                 bool used = false;
                 size_t k = j;
                 for (; k < m.g.size() && m.g[k] == m.g[j]; k++) {
                     if (!m.s[k]) continue;
                     used = true;
                     B += m.w[k] * m.a[k];
                     std::vector<double> x = row1(k);
                     for (size_t p = 0; p < 3; p++) s1[p] += m.b[k] * x[p];
                 }
                 if (used)
                     for (size_t p = 0; p < 3; p++)
                         for (size_t q = 0; q < 3; q++) e[p * 3 + q].add(B * s1[p] * s1[q]);
                 j = k;
             }
         }},
    };
    testkit::run("sort g");
    for (const casedf& c : cases) {
        ASSERT_EQ(rc_of(c.line), 0) << c.line;
        int rows = 0, cols = 0;
        std::vector<double> got = getmat(c.result, &rows, &cols);
        ASSERT_EQ(rows, c.rows) << c.line;
        ASSERT_EQ(cols, c.cols) << c.line;
        std::vector<exactsum> e(static_cast<size_t>(rows * cols));
        c.reference(e);
        for (size_t k = 0; k < got.size(); k++) {
            const double want = e[k].value();
            ASSERT_NE(want, 0) << c.line;
            EXPECT_GE(lre(got[k], want), 13) << c.line << " element " << k << ": " << got[k] << " against " << want;
        }
    }
}

// mlsum: the exact sums that a plain running sum gets wrong.
TEST(MlSums, MlsumIsExactWhereAPlainSumIsNot) {
    struct casedf {
        double big;  // the first value, followed by count ones
        int count;
    };
    for (const casedf c : {casedf{1e16, 100}, casedf{std::ldexp(1.0, 53), 64}, casedf{-1e16, 3}}) {
        std::vector<double> v(static_cast<size_t>(c.count) + 1, 1.0);
        v[0] = c.big;
        datakit::cleardata();
        datakit::mkvar("v", v);
        datakit::mkvar("s", std::vector<double>(v.size(), 1.0), ST_BYTE);
        macresave("ML_samp", "s");
        ASSERT_EQ(rc_of("mlsum L = v"), 0);
        double L = 0;
        ASSERT_EQ(sclrld("L", &L, 0), 0);
        EXPECT_EQ(L, c.big + c.count) << c.big;
    }
}

namespace {
// Break requested from the start: the handler's first poll ends it.
struct breakguard {
    breakguard() { stopflag = 1; }
    ~breakguard() { stopflag = 0; }
};

// Runs a handler on a command line as the dispatcher would, with the Break flag raised.
int underbreak(int (*handler)(), const char* line) {
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
    settok(console);
    gettok(prsestd);
    resetparse();
    breakguard g;
    return handler();
}
}  // namespace

// Break in the observation loop returns 1 and leaves an earlier matrix and the scalar as they
// were.
TEST(MlSums, BreakLeavesEarlierResults) {
    const mldata m = makedata(5000, 3);
    loaddata(m);
    testkit::run("sort g");
    struct casedf {
        int (*handler)();
        const char* line;
        const char* result;
    };
    const casedf cases[] = {
        {mlvecsum, "mlvecsum L M = f", "M"},
        {mlmatsum, "mlmatsum L M = f", "M"},
        {mlmatsum, "mlmatsum L M = f, eq(1 2)", "M"},
        {mlmatbysum, "_mlmatbysum L M, by(g) a(a) b(b)", "M"},
        {mlmatbysum2, "mlmatbysum L M a b, by(g)", "M"},
        {mleval, "mleval xbv = bvec", nullptr},
    };
    for (const casedf& c : cases) {
        testkit::run("matrix M = (1, 2)");
        testkit::run("matrix bvec = (1, 2, 3)");
        testkit::run("matrix colnames bvec = x1 x2 _cons");
        testkit::run("scalar L = 5");
        const int visible = i_nvar;
        EXPECT_EQ(underbreak(c.handler, c.line), 1) << c.line;
        testkit::printed();
        int rows = 0, cols = 0;
        std::vector<double> got = getmat("M", &rows, &cols);
        EXPECT_EQ(got, (std::vector<double>{1, 2})) << c.line;
        double L = 0;
        ASSERT_EQ(sclrld("L", &L, 0), 0);
        EXPECT_EQ(L, 5) << c.line;
        EXPECT_EQ(i_nvar, visible) << c.line << ": a new variable was made permanent";
    }
}

// Every allocation of a command fails in turn: the command ends with 909 (or succeeds where it
// did not need that allocation) and an earlier matrix of the result's name is untouched.
TEST(MlSums, RefusedMemoryIsReported) {
    const mldata m = makedata(300, 5);
    const char* lines[] = {"mlvecsum L M = f", "mlmatsum L M = f, eq(1 2)", "_mlmatbysum L M, by(g) a(a) b(b)",
                           "mleval xb = bvec"};
    for (const char* line : lines) {
        int failures = 0;
        for (long k = 1;; k++) {
            loaddata(m);
            testkit::run("sort g");
            testkit::run("matrix M = (1, 2)");
            testkit::run("matrix bvec = (1, 2, 3)");
            testkit::run("matrix colnames bvec = x1 x2 _cons");
            std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
            settok(console);
            testkit::fail_allocation(k);
            doreq();
            const bool fired = testkit::allocation_failed();
            const int rc = globalrc;
            testkit::printed();
            if (!fired) break;
            failures++;
            const std::string where = std::string(line) + ", allocation " + std::to_string(k);
            ASSERT_TRUE(rc == 0 || rc == 909) << where << ": " << rc;
            if (rc) {
                int rows = 0, cols = 0;
                EXPECT_EQ(getmat("M", &rows, &cols), (std::vector<double>{1, 2})) << where;
                EXPECT_EQ(sysfindvar("xb"), 0) << where;
            }
            ASSERT_EQ(rc_of("display 1"), 0) << where;
        }
        EXPECT_GT(failures, 0) << line;
    }
}

namespace {
void postresults() {
    testkit::run("matrix b = (1, 2)");
    testkit::run("matrix colnames b = x1 _cons");
    testkit::run("ereturn post b");
}
}  // namespace

// 300 sets fill the slots of programs; the 301st is refused unless it asks for the estimates
// system's slot, which serves only one set.
TEST(HeldEstimates, SlotTable) {
    datakit::cleardata();
    testkit::run("_estimates clear");
    for (int i = 0; i < 300; i++) ASSERT_EQ(rc_of("_estimates hold h" + std::to_string(i) + ", nullok"), 0) << i;
    EXPECT_EQ(rc_of("_estimates hold over, nullok"), 1000);
    EXPECT_EQ(rc_of("_estimates hold sys, nullok estsystem"), 0);
    EXPECT_EQ(find_esti_name("sys"), ESTI_SYSSLOT);
    EXPECT_EQ(rc_of("_estimates hold sys2, nullok estsystem"), 1000);
    ASSERT_EQ(rc_of("_estimates drop h7"), 0);
    EXPECT_EQ(rc_of("_estimates hold again, nullok estsystem"), 0);
    EXPECT_EQ(find_esti_name("again"), 7);
    testkit::run("_estimates clear");
    testkit::printed();
}

// A copy that finds no room in the store fails with 950, frees its slot and leaves the current
// results as they were; a hold without copy relinks objects and allocates nothing there.
TEST(HeldEstimates, CopyWithoutRoom) {
    datakit::cleardata();
    testkit::run("_estimates clear");
    int failures = 0;
    for (long k = 1;; k++) {
        postresults();
        dm_failat = k;
        const int rc = rc_of("_estimates hold A, copy");
        const bool fired = dm_failat == 0;
        dm_failat = 0;
        testkit::printed();
        if (!fired) {
            ASSERT_EQ(rc, 0);
            break;
        }
        failures++;
        EXPECT_TRUE(rc == 950 || rc == 0) << k;
        if (rc) {
            EXPECT_EQ(find_esti_name("A"), -1) << k;
            for (int i = 0; i <= 10; i++) EXPECT_EQ(dmnext(nullptr, {}, estikind(0, i), nullptr), nullptr) << k;
        }
        EXPECT_EQ(rc_of("display _b[x1] + _b[_cons]"), 0) << k;
        testkit::run("_estimates clear");
    }
    EXPECT_GT(failures, 0);
    testkit::run("_estimates clear");
    testkit::printed();
}
