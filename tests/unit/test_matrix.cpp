// Matrices: the store's storage types and symmetry test, name stripes, the blocked sweep
// inversion against the element-wise sweep, bad input of the matrix command with its messages
// and codes, and a LAPACK failure reported without losing the target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/loopstate.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"

using namespace dorir;
using datakit::joined;
using datakit::Lines;

namespace {

// A user matrix from rows, full storage.
void usermat(const char* name, int r, int c, const std::vector<double>& v) {
    killusermat(name);
    dynmattype = DM_MATRIX;
    ASSERT_NE(matstorx(name, MAT_FULL, v.data(), c, 0, r - 1, 0, c - 1), nullptr);
    ASSERT_EQ(make_std_mstripe(name, DM_MATRIX), 0);
}

std::vector<double> elements(const char* name) {
    dynmattype = DM_MATRIX;
    matdf h;
    if (!matset(name, &h)) return {};
    return matdense(&h);
}

}  // namespace

// ---- the store ------------------------------------------------------------------------------------

TEST(MatrixStore, StorageTypesReadAlike) {
    testkit::boot();
    dynmattype = DM_MATRIX;
    const double v[] = {1, 0, 0, 2, 3, 0, 0, 0, NAN};
    // Sparse storage is taken only when strictly smaller; NaN counts as non-zero.
    ASSERT_NE(matstorx("sp", MAT_SPARSE, v, 3, 0, 2, 0, 2), nullptr);
    matdf h;
    matset("sp", &h);
    EXPECT_EQ(h.type, MAT_SPARSE);
    EXPECT_EQ(h.count, 4);
    EXPECT_EQ(matel(&h, 1, 1), 3);
    EXPECT_EQ(matel(&h, 2, 1), 0);
    EXPECT_EQ(matel(&h, 2, 2), misval);  // a NaN is stored as "."
    matstel(&h, 2, 1, 7);  // sparse matrices are read-only through handles
    EXPECT_EQ(matel(&h, 2, 1), 0);
    const double dense[] = {1, 2, 3, 4};
    ASSERT_NE(matstorx("sp2", MAT_SPARSE, dense, 2, 0, 1, 0, 1), nullptr);
    matset("sp2", &h);
    EXPECT_EQ(h.type, MAT_FULL);
    const double zeros[] = {0, 0, 0, 0};
    ASSERT_NE(matstorx("sp3", MAT_SPARSE, zeros, 2, 0, 1, 0, 1), nullptr);
    matset("sp3", &h);
    EXPECT_EQ(h.type, MAT_SPARSE);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(matel(&h, 1, 0), 0);
    // Symmetric storage keeps the lower triangle; loading mirrors it.
    const double s[] = {4, 99, 2, 3};
    ASSERT_NE(matstorx("sy", MAT_SYMMETRIC, s, 2, 0, 1, 0, 1), nullptr);
    double out[4] = {};
    EXPECT_EQ(matloadx("sy", out, 2), 0);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{4, 2, 2, 3}));
    EXPECT_EQ(matloadx("sy", out, 1), 1);  // a leading dimension too small refuses
    // A 1 x 1 symmetric matrix becomes full in the handle and the store.
    ASSERT_NE(matstorx("one", MAT_SYMMETRIC, s, 1, 0, 0, 0, 0), nullptr);
    matset("one", &h);
    fix1x1sym(&h);
    matset("one", &h);
    EXPECT_EQ(h.type, MAT_FULL);
    for (const char* n : {"sp", "sp2", "sp3", "sy", "one"}) killusermat(n);
}

TEST(MatrixStore, SymmetryTest) {
    testkit::boot();
    struct Case {
        std::vector<double> v;  // 2 x 2, row-major
        bool sym;
    };
    const Case cases[] = {
        {{1, 2, 2, 1}, true},
        {{1, 2, 2 + 1e-12, 1}, true},           // within 1e-16 di dj
        {{1, 2, 2.1, 1}, false},
        {{0, 1e-9, 1.1e-9, 0}, true},           // zero diagonal: 1e-8 relative tolerance
        {{0, 1, 1.5, 0}, false},
        {{1, misval, 2, 1}, false},             // a missing element on one side only
        {{1, misval, misval, 1}, true},         // equal codes are equal
    };
    for (const Case& c : cases) {
        usermat("S", 2, 2, c.v);
        EXPECT_EQ(issymmatrix("S", DM_MATRIX), c.sym) << c.v[1] << " " << c.v[2];
    }
    killusermat("S");
}

// ---- stripes --------------------------------------------------------------------------------------

TEST(MatrixStripes, ParseWrittenNames) {
    testkit::boot();
    struct Case {
        const char* text;
        const char* eq;
        const char* op;
        const char* name;
    };
    const Case cases[] = {
        {"x", "", "", "x"},         {"L.x", "", "L", "x"},       {"eq:L2D.x", "eq", "L2D", "x"},
        {"eq:", "eq", "", ""},      {":x", "_", "", "x"},         {"/eq", "eq", "", "_cons"},
        {"a.b:x", "a.b", "", "x"},  {"\"\"eq\":x", "eq", "", "x"}, {"`\"\"eq\":x\"'", "eq", "", "x"},
        {"`\"x\"'", "", "", "x"},
    };
    for (const Case& c : cases) {
        mstripedf e;
        ASSERT_EQ(parse_mstripe(c.text, &e, 1, 0), 0) << c.text;
        EXPECT_STREQ(e.eqname, c.eq) << c.text;
        EXPECT_STREQ(e.opname, c.op) << c.text;
        EXPECT_STREQ(e.siname, c.name) << c.text;
    }
    std::string n33(33, 'a'), n34(34, 'a');
    mstripedf e;
    EXPECT_EQ(parse_mstripe(n33.c_str(), &e, 1, 0), 0);
    for (const std::string& bad : {std::string("a:b:c"), std::string(""), std::string("\"x\"y"), n34, n34 + ":x"})
        EXPECT_EQ(parse_mstripe(bad.c_str(), &e, 1, 0), 198) << bad;
    // An operator whose spelling does not fit its 19 characters is refused, not cut.
    EXPECT_EQ(parse_mstripe("L1234567S1234567S1234567.x", &e, 1, 0), 198);
    // bare_is_eq: a plain name is an equation name.
    ASSERT_EQ(parse_mstripe("eq1", &e, 1, 1), 0);
    EXPECT_STREQ(e.eqname, "eq1");
    EXPECT_STREQ(e.siname, "");
}

TEST(MatrixStripes, TextAndLookups) {
    testkit::boot();
    mstripedf s[4];
    std::memset(s, 0, sizeof s);
    put_simple(&s[0], "", "", "price");
    put_simple(&s[1], "", "L", "prior");
    put_simple(&s[2], "eq2", "", "x");
    put_simple(&s[3], "eq2", "", "_cons");
    char buf[200];
    ASSERT_EQ(string_from_mstripe(s, 4, 0, 0, 0, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "_ _ eq2 eq2");
    ASSERT_EQ(string_from_mstripe(s, 4, 1, 0, 0, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "price L.prior x _cons");
    ASSERT_EQ(string_from_mstripe(s, 4, 2, 0, 0, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "price L.prior eq2:x eq2:_cons");
    size_t need = std::strlen(buf) + 1;
    EXPECT_EQ(string_from_mstripe(s, 4, 2, 0, 0, static_cast<int>(need) - 1, buf), 1000);
    // Full names written quoted read back.
    ASSERT_EQ(string_from_mstripe(&s[2], 1, 2, 0, 1, sizeof buf, buf), 0);
    mstripedf back;
    ASSERT_EQ(parse_mstripe(buf, &back, 1, 0), 0) << buf;
    EXPECT_EQ(cmp_mstripe(&back, &s[2], 0, 0), 0);
    int f = -1, l = -1;
    EXPECT_EQ(find_eqnum_mstripe(s, 4, 1, 1, &f, &l), 0);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(find_eqnum_mstripe(s, 4, 2, 1, &f, &l), 0);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, 3);
    EXPECT_EQ(find_eqnum_mstripe(s, 4, 3, 1, &f, &l), 111);
    EXPECT_EQ(find_eqnum_mstripe(s, 1, 1, 1, &f, &l), 0);
    EXPECT_EQ(l, 0);
    int idx = -1;
    mstripedf t[2];
    std::memset(t, 0, sizeof t);
    put_simple(&t[0], "", "", "price");
    put_simple(&t[1], "", "", "prior");
    EXPECT_EQ(idx_first_mstripe(t, 2, "pr", 1, 1, &idx), 111);  // price and prior: ambiguous
    put_simple(&t[1], "", "", "pricey");
    EXPECT_EQ(idx_first_mstripe(t, 2, "price", 1, 1, &idx), 0);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(idx_first_mstripe(s, 4, "eq2:", 2, 1, &idx), 0);
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(find_cons_mstripe(s, 4), 3);
    EXPECT_EQ(has_recipe_mstripe(s, 4), 1);
}

// The readers of names write into the buffer they are given and no further: a name_t takes the
// longest names whole, a smaller buffer the start of the text, terminated.
TEST(MatrixStripes, ReadersKeepToTheirBuffer) {
    testkit::boot();
    const std::string eq32(32, 'e'), si32(32, 's');
    mstripedf s[2];
    std::memset(s, 0, sizeof s);
    put_simple(&s[0], eq32.c_str(), "L2D", si32.c_str());
    char small[8];
    auto cut = [&](auto read) {
        std::memset(small, '#', sizeof small);
        read(std::span<char>(small, 5));
        EXPECT_EQ(small[5], '#');
        return std::string(small);
    };
    name_t whole;
    get_eqname_mstripe(s, 0, whole);
    EXPECT_EQ(std::string(whole), eq32);
    EXPECT_EQ(cut([&](std::span<char> b) { get_eqname_mstripe(s, 0, b); }), "eeee");
    get_siname_mstripe(s, 0, "c", whole);
    EXPECT_EQ(std::string(whole), si32);
    EXPECT_EQ(cut([&](std::span<char> b) { get_siname_mstripe(s, 0, "c", b); }), "ssss");
    EXPECT_EQ(cut([&](std::span<char> b) { get_siname_mstripe(nullptr, 1, "col", b); }), "col2");
    EXPECT_EQ(cut([&](std::span<char> b) { get_opname_mstripe(s, 0, b); }), "L2D");
    EXPECT_EQ(cut([&](std::span<char> b) { string_from_simple(&s[0], b); }), "L2D.");
    // Every part of an element at once; an empty span is left alone.
    char op[20];
    int type = -1;
    get_names_mstripe(s, 0, &type, {}, op, whole);
    EXPECT_EQ(type, 0);
    EXPECT_STREQ(op, "L2D");
    EXPECT_EQ(std::string(whole), si32);
    get_names_mstripe(nullptr, 7, &type, {}, {}, whole);
    EXPECT_STREQ(whole, "_7");
    // A kind letter and a name.
    char kname[40];
    EXPECT_STREQ(mxnmake(kname, si32.c_str(), 'e'), ("e" + si32).c_str());
    EXPECT_EQ(cut([&](std::span<char> b) { mxnmake(b, "price", 'm'); }), "mpri");
}

// ---- sweep inversion ------------------------------------------------------------------------------

namespace {

// The element-wise sweep of the reference, pivots chosen as the inversion chooses them.
std::vector<double> refsweep(std::vector<double> a, int n, const std::vector<int>& forced, int defer) {
    std::vector<u8> status(static_cast<size_t>(n), 0);
    std::vector<double> tol(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) {
        double& d = a[static_cast<size_t>(k) * n + k];
        if (d < 0) d = 0;
        tol[static_cast<size_t>(k)] = d == 0 ? matrintol : std::max(d * matrintol, matrind);
    }
    for (int l = 0; l < n; l++) {
        int k = -1;
        if (!matrinpivot) {
            for (int i = 0; i < n && k < 0; i++)
                if (status[static_cast<size_t>(i)] == 0 && (i != defer || l == n - 1)) k = i;
        } else if (l < static_cast<int>(forced.size())) {
            k = forced[static_cast<size_t>(l)];
        } else if (defer >= 0 && l == n - 1) {
            k = defer;
        } else {
            for (int i = 0; i < n; i++)
                if (status[static_cast<size_t>(i)] == 0 && i != defer &&
                    (k < 0 || a[static_cast<size_t>(i) * n + i] > a[static_cast<size_t>(k) * n + k]))
                    k = i;
        }
        if (k < 0) break;  // every row is swept already
        if (tol[static_cast<size_t>(k)] > a[static_cast<size_t>(k) * n + k]) {
            status[static_cast<size_t>(k)] = 2;
            for (int r = 0; r < k; r++) a[static_cast<size_t>(r) * n + k] = 0;
            for (int j = k; j < n; j++) a[static_cast<size_t>(k) * n + j] = 0;
        } else {
            sweep(a.data(), n, n, status.data(), k);
        }
    }
    for (int m = 0; m < n; m++)
        for (int f = m + 1; f < n; f++) a[static_cast<size_t>(f) * n + m] = a[static_cast<size_t>(m) * n + f];
    return a;
}

double maxreldiff(const std::vector<double>& a, const std::vector<double>& b) {
    double big = 0, d = 0;
    for (size_t k = 0; k < a.size(); k++) {
        big = std::max(big, std::fabs(b[k]));
        d = std::max(d, std::fabs(a[k] - b[k]));
    }
    return big == 0 ? d : d / big;
}

std::vector<double> crossprod(int n, int obs, unsigned seed, bool collinear) {
    std::mt19937 g(seed);
    std::normal_distribution<double> z;
    std::vector<double> x(static_cast<size_t>(obs) * n), a(static_cast<size_t>(n) * n, 0.0);
    for (double& v : x) v = z(g);
    if (collinear)
        for (int o = 0; o < obs; o++) x[static_cast<size_t>(o) * n + n - 1] = x[static_cast<size_t>(o) * n] - 2 * x[static_cast<size_t>(o) * n + 1];
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            for (int o = 0; o < obs; o++) a[static_cast<size_t>(i) * n + j] += x[static_cast<size_t>(o) * n + i] * x[static_cast<size_t>(o) * n + j];
    return a;
}

}  // namespace

TEST(MatrixSweep, BlockedInversionAgreesWithTheElementSweep) {
    testkit::boot();
    struct Case {
        int n;
        bool collinear;
        std::vector<int> forced;
        int defer;
        int pivot;
    };
    const Case cases[] = {
        {5, false, {}, -1, 1},   {150, false, {}, -1, 1}, {150, true, {}, -1, 1},  {7, false, {3, 0}, -1, 1},
        {7, false, {}, 2, 1},    {7, true, {}, -1, 0},    {130, true, {}, 129, 1},
    };
    int savedpivot = matrinpivot;
    for (const Case& c : cases) {
        matrinpivot = c.pivot;
        std::vector<double> a = crossprod(c.n, c.n + 20, static_cast<unsigned>(c.n * 7 + c.defer), c.collinear);
        std::vector<double> want = refsweep(a, c.n, c.forced, c.defer);
        std::vector<int> forced = c.forced;
        forced.push_back(-1);
        ASSERT_EQ(matrin_ld(a.data(), c.n, 0, c.n - 1, forced.data(), c.defer), 0);
        EXPECT_LT(maxreldiff(a, want), 1e-8) << c.n;
        int zeros = 0, wzeros = 0;
        for (int k = 0; k < c.n; k++) {
            zeros += a[static_cast<size_t>(k) * c.n + k] == 0;
            wzeros += want[static_cast<size_t>(k) * c.n + k] == 0;
        }
        EXPECT_EQ(zeros, wzeros) << c.n;
        EXPECT_EQ(zeros, c.collinear ? 1 : 0) << c.n;
    }
    matrinpivot = savedpivot;
    // The pivoted factorisation on a full-rank block (the debug trace takes it always), beside
    // the unpivoted inverse that full-rank blocks normally take: both are the element sweep's.
    for (int dbg : {0, 1}) {
        std::vector<double> a = crossprod(120, 140, 99, false);
        std::vector<double> want = refsweep(a, 120, {}, -1);
        u8 saved = dorir_debug;
        dorir_debug = static_cast<u8>(dbg);
        ASSERT_EQ(matrin_ld(a.data(), 120, 0, 119, nullptr, -1), 0);
        dorir_debug = saved;
        testkit::printed();
        EXPECT_LT(maxreldiff(a, want), 1e-8) << dbg;
    }
    // A zero matrix drops every pivot; a negative diagonal is taken as 0 and dropped.
    std::vector<double> z(9, 0.0);
    ASSERT_EQ(matrin_ld(z.data(), 3, 0, 2, nullptr, -1), 0);
    EXPECT_EQ(z, std::vector<double>(9, 0.0));
    std::vector<double> neg = {4, 0, 0, -1};
    ASSERT_EQ(matrin_ld(neg.data(), 2, 0, 1, nullptr, -1), 0);
    EXPECT_EQ(neg, (std::vector<double>{0.25, 0, 0, 0}));
}

// The inverse of the swept block comes from the library; when it fails there, the sweep says so
// instead of returning the half-made factor as the inverse. Both blocks drop a pivot, so that
// the pivoted factorisation (the library call the armed failure hits) runs.
TEST(MatrixSweep, ALibraryFailureOfTheInverseIsReported) {
    testkit::boot();
    struct Case {
        int info;
        int rc;
        const char* message;
    };
    const Case cases[] = {
        {1, 506, "matrix not positive definite"},
        {-3, 9507, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<double> a = {4, 2, 0, 2, 1, 0, 0, 0, 9};
        lapack_test_info = c.info;
        EXPECT_EQ(matrin_ld(a.data(), 3, 0, 2, nullptr, -1), c.rc) << c.info;
        EXPECT_EQ(lapack_test_info, 0) << c.info << ": the armed failure was never reached";
        lapack_test_info = 0;
        Lines out = testkit::printed();
        if (c.message) {
            EXPECT_EQ(out, Lines{c.message}) << c.info;
        }
    }
    // Unarmed, the same block is swept: the dropped pivot keeps zeros.
    std::vector<double> a = {4, 2, 0, 2, 1, 0, 0, 0, 9};
    ASSERT_EQ(matrin_ld(a.data(), 3, 0, 2, nullptr, -1), 0);
    EXPECT_EQ(a, (std::vector<double>{0.25, 0, 0, 0, 0, 0, 0, 0, 1.0 / 9}));
}

TEST(MatrixSweep, RidgeRetriesUntilNoPivotIsDropped) {
    testkit::boot();
    int ld = matsize;
    std::vector<double> a(static_cast<size_t>(ld) * ld, 0.0);
    const double v[2][2] = {{1, 1}, {1, 1}};
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) a[static_cast<size_t>(i) * ld + j] = v[i][j];
    ASSERT_EQ(matrin3(a.data(), 0, 1, -1), 0);
    EXPECT_EQ(matrin3flg, 1);
    EXPECT_NE(a[0], 0);
    EXPECT_NE(a[static_cast<size_t>(ld) + 1], 0);
    a.assign(a.size(), 0.0);
    a[0] = 2;
    a[static_cast<size_t>(ld) + 1] = 4;
    ASSERT_EQ(matrin3(a.data(), 0, 1, -1), 0);
    EXPECT_EQ(matrin3flg, 0);
    EXPECT_DOUBLE_EQ(a[0], 0.5);
}

// No ridge helps a block holding a missing value, and a ridge whose diagonal overflows can grow
// no more: each ends the retries with its code (they used to retry for ever) and leaves the
// block as it came. The second block needs a ridge above 1e310 times its diagonal.
TEST(MatrixSweep, RidgeRetriesThatCannotSucceedEnd) {
    testkit::boot();
    const int ld = matsize;
    const double nan = std::nan("");
    struct Case {
        double v[2][2];
        int rc;
        const char* message;
    };
    const Case cases[] = {
        {{{1, misval}, {misval, 1}}, 504, "matrix has missing values"},
        {{{misval, 0}, {0, 1}}, 504, "matrix has missing values"},
        {{{1, nan}, {0, 1}}, 504, "matrix has missing values"},
        {{{1, 0}, {0, HUGE_VAL}}, 504, "matrix has missing values"},
        {{{1e-300, 1e10}, {1e10, 1e-300}}, 506, "matrix not positive definite"},
    };
    for (const Case& c : cases) {
        std::vector<double> a(static_cast<size_t>(ld) * ld, 0.0);
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) a[static_cast<size_t>(i) * ld + j] = c.v[i][j];
        const std::vector<double> before = a;
        testkit::printed();
        EXPECT_EQ(matrin3(a.data(), 0, 1, -1), c.rc) << c.message;
        EXPECT_EQ(testkit::printed(), Lines{c.message});
        for (size_t i = 0; i < a.size(); i++)
            if (!(a[i] == before[i] || (std::isnan(a[i]) && std::isnan(before[i])))) {
                ADD_FAILURE() << c.message << ": element " << i << " changed";
                break;
            }
    }
    // A missing value below the diagonal is never read.
    std::vector<double> a(static_cast<size_t>(ld) * ld, 0.0);
    a[0] = 2;
    a[static_cast<size_t>(ld)] = misval;
    a[static_cast<size_t>(ld) + 1] = 4;
    ASSERT_EQ(matrin3(a.data(), 0, 1, -1), 0);
    EXPECT_DOUBLE_EQ(a[static_cast<size_t>(ld) + 1], 0.25);
}

// ---- the matrix command: bad input ----------------------------------------------------------------

TEST(MatrixCommand, BadInputGivesItsMessageAndCode) {
    datakit::cleardata();
    testkit::run("matrix A = (1,2\\3,4)");
    struct Case {
        const char* line;
        const char* output;
    };
    const Case cases[] = {
        {"matrix B = A + 2", "conformability error|r(503);"},
        {"matrix B = A*(1,2,3)", "conformability error|r(503);"},
        {"matrix B = inv((1,2\\2,4))", "matrix has missing values|r(504);"},
        {"matrix B = inv((1,.\\2,4))", "inv(): matrix has missing values|r(504);"},
        {"matrix B = cholesky((1,.\\.,4))", "cholesky(): matrix has missing values|r(504);"},
        {"matrix svd U w V = (1,.\\2,4)", "matrix svd: matrix has missing values|r(504);"},
        {"matrix eigenvalues r i = (1,.\\2,4)", "eigenvalues: matrix has missing values|r(504);"},
        {"matrix B = sweep((0,1\\1,2), 1)", "sweep(): matrix has zero values on diagonal|r(508);"},
        {"matrix B = invsym(A)", "matrix not symmetric|r(505);"},
        {"matrix symeigen X v = A", "matrix not symmetric|r(505);"},
        {"matrix B = cholesky((1,2\\2,1))", "matrix not positive definite|r(506);"},
        {"matrix abcdefghijabcdefghijabcdefghijabc = (1)", "abcdefghijabcdefghijabcdefghijabc invalid name|r(198);"},
        {"matrix A[3,1] = 1", "conformability error|r(503);"},
        {"matrix A[0,1] = 1", "conformability error|r(503);"},
        {"matrix input B = (1,2\\3)", "conformability error|r(503);"},
        {"matrix input B = (1,,2)", "invalid syntax|r(198);"},
        {"matrix B = A[1..3, 1]", "conformability error|r(503);"},
        {"matrix rownames A = a b c", "conformability error|r(503);"},
        {"matrix cat B = A , (1)", "( invalid name|r(198);"},
        {"matrix B = I(0)", "invalid syntax|r(198);"},
        {"matrix", "matrix operation not found|r(501);"},
        {"matrix foo", "matrix operation not found|r(501);"},
        {"matrix s", "matrix operation not found|r(501);"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(testkit::run(c.line)), c.output) << c.line;
    // Sizes beyond matsize.
    int saved = matsize;
    testkit::run("set matsize 10");
    EXPECT_EQ(testkit::run("matrix B = matuniform(11,1)").back(), "r(908);");
    EXPECT_EQ(testkit::run("matrix input B = (1,2,3,4,5,6,7,8,9,10,11)").back(), "r(908);");
    testkit::run("set matsize " + std::to_string(saved));
    // No failure changed A or left a temporary matrix behind.
    EXPECT_EQ(elements("A"), (std::vector<double>{1, 2, 3, 4}));
    char name[40];
    for (void* p = dmnext(nullptr, name, DM_MATRIX, nullptr); p; p = dmnext(p, name, DM_MATRIX, nullptr))
        EXPECT_TRUE(name[0] != '1' && name[0] != '<') << name;
    testkit::run("matrix drop _all");
}

TEST(MatrixCommand, ALapackFailureLeavesTheTargets) {
    datakit::cleardata();
    testkit::run("matrix re = (7)");
    testkit::run("matrix C = (5)");
    lapack_test_info = 1;
    EXPECT_EQ(joined(testkit::run("matrix eigenvalues re im = (0,1\\-1,0)")), "error in eigenvalue computationr(9507);");
    lapack_test_info = 2;
    EXPECT_EQ(joined(testkit::run("matrix C = inv((2,1\\1,1))")), "matrix has missing values|r(504);");
    EXPECT_EQ(elements("re"), std::vector<double>{7});
    EXPECT_EQ(elements("C"), std::vector<double>{5});
    EXPECT_TRUE(elements("im").empty());
    testkit::run("matrix drop _all");
}
