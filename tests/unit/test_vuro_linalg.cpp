// Vuro's linear algebra underneath the language. The storage bridge in both vemofavor settings:
// the exact LAPACK layout of every shape, the round trip, the header and block kept, refused
// memory leaving the data as it was. Refused work arrays in every decomposition: reported as
// 3900, nothing leaked (the sanitizer build checks). Accuracy against fixtures/vurolinalg.txt
// (R's svd, eigen and chol2inv, numpy's transform, exact rational results; the inputs come
// from the generator both sides run): with u = 2^-53, reconstructions and orthogonality within
// 10 n u, singular and eigenvalues within 10 n u ||A|| (general eigenvalues divided by their
// reciprocal condition numbers), the solver's backward error within 10 n u, inverses within
// n kappa u, the compensated cross product within one ulp of the exact one and the plain one
// within n u sum |x z|, the transform within 5 log2(n) u ||h||.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/data/vartype.h"
#include "vuro/builtins-numeric/biflop.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vurokit.h"

using namespace dorir;
using cx = std::complex<double>;

namespace {

// Half the distance from 1 to the next double, so one correctly rounded operation has a relative
// error of at most u. The tolerances below are multiples of it.
const double u = std::ldexp(1.0, -53);

// The bridge tests change the global m_speed, so it goes back to 0 before the base class tears
// down, and the other tests run with that setting.
struct VuroLinalg : vurokit::StackTest {
    void TearDown() override {
        m_speed = 0;
        vurokit::StackTest::TearDown();
    }
};

// ---- objects, calls and dense arithmetic -------------------------------------------------------

// A Vuro matrix the test holds one reference to.
struct obj {
    mmatdf* m = nullptr;
    obj() = default;
    // Takes a reference of its own on top of whatever the stack holds, so the matrix outlives
    // clearstack and can be read after a call. x must not be null.
    explicit obj(mmatdf* x) : m(x) { m->refcnt++; }
    // The source is emptied so that the reference is released once. Being noexcept, the move also
    // lets a vector of obj grow by moving its elements.
    obj(obj&& o) noexcept : m(o.m) { o.m = nullptr; }
    obj(const obj&) = delete;
    obj& operator=(const obj&) = delete;
    ~obj() {
        if (m) m_release(m);
    }
};

// Elements are row by row. v must not have more than r * c of them, as the copy doesn't check. The
// caller gets a bare pointer and wraps it in an obj when it has to read it later.
mmatdf* real(int r, int c, const std::vector<double>& v) {
    mmatdf* m = m_mkmat(m_tname, MT_REAL, r, c);
    std::copy(v.begin(), v.end(), m_dbl(m));
    return m;
}
// Vuro keeps the real parts and the imaginary parts in separate runs, unlike std::complex, so the
// pairs are split here.
mmatdf* complexm(int r, int c, const std::vector<cx>& v) {
    mmatdf* m = m_mkmat(m_tname, MT_COMPLEX, r, c);
    for (size_t k = 0; k < v.size(); k++) {
        m_dbl(m)[k] = v[k].real();
        m_imag(m)[k] = v[k].imag();
    }
    return m;
}
// A 1 x 1 matrix, used for scalar arguments and as a placeholder for results that a built-in
// writes into its arguments.
mmatdf* num(double x) { return m_mktsmatsto(x); }

// Calls built-in name with the arguments; returns m_xrc and, on success, hands the result to out.
int call(const char* name, std::initializer_list<mmatdf*> args, obj* out = nullptr) {
    // The stack height before the arguments, to which clearstack returns whatever the built-in
    // left there.
    mmatdf** mark = m_stak;
    m_xrc = 0;
    for (mmatdf* a : args) EXPECT_TRUE(m_push(a));
    const int slot = bi_record(m_findbuiltin(name)).slot;
    m_bihandler(slot)(static_cast<int>(args.size()), slot);
    const int rc = m_xrc;
    if (rc == 0 && out) {
        // The result is on top of the stack. The reference is taken before clearstack drops the
        // stack's own, which could otherwise free the matrix. out must be empty, since its old
        // pointer is overwritten without a release.
        out->m = *m_stak;
        out->m->refcnt++;
    }
    clearstack(mark);
    // The error state is global; cleared here, a failure in this call can't be seen by the next
    // one.
    m_xrc = 0;
    m_xeqerrid = nullptr;
    return rc;
}

// A dense row-major matrix of complex numbers for the checks.
struct dense {
    int r = 0, c = 0;
    std::vector<cx> a;
    // The index is widened before the multiplication, so large shapes don't overflow int.
    cx& operator()(int i, int j) { return a[static_cast<size_t>(i) * c + j]; }
    cx operator()(int i, int j) const { return a[static_cast<size_t>(i) * c + j]; }
};
// Copies the values out, so the result stays as it was when a built-in later overwrites m. A real
// matrix gets zero imaginary parts, which lets the same checks serve both types.
dense of(const mmatdf* m) {
    dense d{m->rows, m->cols, std::vector<cx>(static_cast<size_t>(m_nel(m)))};
    for (i64 k = 0; k < m_nel(m); k++) d.a[k] = {m_dbl(m)[k], m->eltype == MT_COMPLEX ? m_imag(m)[k] : 0};
    return d;
}
// Needs x.c == y.r, which is not checked. The sums start from the zeros the vector is created
// with.
dense mul(const dense& x, const dense& y) {
    dense z{x.r, y.c, std::vector<cx>(static_cast<size_t>(x.r) * y.c)};
    for (int i = 0; i < x.r; i++)
        for (int k = 0; k < x.c; k++)
            for (int j = 0; j < y.c; j++) z(i, j) += x(i, k) * y(k, j);
    return z;
}
// The conjugate transpose; for real input this is the plain transpose.
dense adj(const dense& x) {
    dense z{x.c, x.r, std::vector<cx>(x.a.size())};
    for (int i = 0; i < x.r; i++)
        for (int j = 0; j < x.c; j++) z(j, i) = std::conj(x(i, j));
    return z;
}
dense cols(const dense& x, int n) {
    dense z{x.r, n, std::vector<cx>(static_cast<size_t>(x.r) * n)};
    for (int i = 0; i < x.r; i++)
        for (int j = 0; j < n; j++) z(i, j) = x(i, j);
    return z;
}
// Column j is multiplied by s[j], so s needs at least x.c values. This saves building the diagonal
// matrix.
dense diagscale(const dense& x, const std::vector<double>& s) {  // x diag(s)
    dense z = x;
    for (int i = 0; i < x.r; i++)
        for (int j = 0; j < x.c; j++) z(i, j) *= s[j];
    return z;
}
dense eye(int n) {
    dense z{n, n, std::vector<cx>(static_cast<size_t>(n) * n)};
    for (int i = 0; i < n; i++) z(i, i) = 1;
    return z;
}
// The Frobenius norm of x - y (at least the 2-norm of the difference).
double dist(const dense& x, const dense& y) {
    // Both matrices must have the same shape, as elements are paired by position. A bound that
    // holds for this norm holds for the 2-norm too, so the checks err on the strict side.
    double s = 0;
    for (size_t k = 0; k < x.a.size(); k++) s += std::norm(x.a[k] - y.a[k]);
    return std::sqrt(s);
}
// Real parts only, which suits singular values and the eigenvalues of symmetric or Hermitian
// matrices.
std::vector<double> reals(const mmatdf* m) { return std::vector<double>(m_dbl(m), m_dbl(m) + m_nel(m)); }

// ---- the fixture and its generator ------------------------------------------------------------

struct lcg {
    u32 s;
    // The state wraps modulo 2^32. Dropping its low 8 bits leaves 24, and dividing by 2^24 gives a
    // value in [0, 1) that is stretched to [-1, 1): 8388608 becomes 0.5 and then 0. The steps are
    // exact in double. Any change to the constants or to the order of draws makes the inputs
    // differ from those behind the fixture.
    double unit() {
        s = 1664525u * s + 1013904223u;
        return static_cast<double>(s >> 8) / 16777216.0 * 2 - 1;
    }
    // Integers from -8 to 8. Products and short sums of them are exact in double, so matrices
    // built from them carry no rounding of their own.
    double small() {
        s = 1664525u * s + 1013904223u;
        return static_cast<double>((s >> 8) % 17) - 8;
    }
};
std::vector<double> gen(u32 seed, int n, bool small = false) {
    lcg g{seed};
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = small ? g.small() : g.unit();
    return v;
}
// An m x k matrix times a k x n one, both row by row. With k smaller than m and n the product has
// rank at most k, which is how the rank-deficient case below is made.
std::vector<double> matmul(const std::vector<double>& a, const std::vector<double>& b, int m, int k, int n) {
    std::vector<double> c(static_cast<size_t>(m) * n);
    for (int i = 0; i < m; i++)
        for (int l = 0; l < k; l++)
            for (int j = 0; j < n; j++) c[i * n + j] += a[i * k + l] * b[l * n + j];
    return c;
}

const std::map<std::string, std::vector<double>>& fixture() {
    // Read once, on first use, and kept for the whole run. If the file can't be opened the map is
    // empty, and ref then reports each key that is asked for.
    static const std::map<std::string, std::vector<double>> f = [] {
        std::map<std::string, std::vector<double>> out;
        std::ifstream in(std::string(TEST_FIXTURES) + "/vurolinalg.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            // A line is a key followed by its values; a key on several lines collects the values
            // of all of them in order. The values are taken as words and passed to strtod, which
            // also understands hexadecimal floating-point text.
            std::string key, w;
            s >> key;
            while (s >> w) out[key].push_back(std::strtod(w.c_str(), nullptr));
        }
        return out;
    }();
    return f;
}
// An unknown key records a failure with its name and goes on. The empty vector is static so that
// the returned reference stays valid.
const std::vector<double>& ref(const char* key) {
    const auto& f = fixture();
    auto it = f.find(key);
    EXPECT_NE(it, f.end()) << key;
    static const std::vector<double> none;
    return it == f.end() ? none : it->second;
}

std::vector<double> A50() { return gen(1, 2500); }
// Fills the lower triangle and mirrors it conjugated, so the matrix is exactly Hermitian.
std::vector<cx> H40() {
    lcg g{3};
    std::vector<cx> h(1600);
    for (int i = 0; i < 40; i++)
        for (int j = 0; j <= i; j++) {
            // The real part is drawn first, and a diagonal element draws no imaginary part: 40 + 2
            // * 780 = 1600 draws in all. Drawing one for the diagonal as well would shift the
            // elements after it away from the fixture's.
            const double re = g.unit();
            const double im = i == j ? 0 : g.unit();
            h[i * 40 + j] = {re, im};
            h[j * 40 + i] = {re, -im};
        }
    return h;
}

// ---- the bridge ---------------------------------------------------------------------------------

TEST_F(VuroLinalg, BridgeLayoutsAndRoundTripsInBothSettings) {
    // Empty in either direction, a single row and column, both orientations, squares, and long
    // flat shapes. 3 x 700 is the one whose refused bit set the next test looks at.
    const std::pair<int, int> shapes[] = {{0, 3}, {3, 0}, {1, 5}, {5, 1}, {2, 3}, {3, 2}, {7, 7}, {33, 65}, {3, 700}, {3, 600}, {64, 64}};
    for (int speed : {0, 1}) {
        m_speed = static_cast<u8>(speed);
        for (auto [r, c] : shapes)
            for (bool complex : {false, true}) {
                const int n = r * c;
                std::vector<double> v(static_cast<size_t>(n) * (complex ? 2 : 1));
                // The values 1, 2, 3 and so on are distinct and non-zero, so an element that is
                // misplaced, lost or written twice shows. For a complex matrix the second half are
                // the imaginary parts.
                for (size_t k = 0; k < v.size(); k++) v[k] = static_cast<double>(k) + 1;
                mmatdf* m = m_mkmat(m_tname, complex ? MT_COMPLEX : MT_REAL, r, c);
                obj hold(m);
                std::copy(v.begin(), v.end(), m_dbl(m));
                // Remembered because the conversion has to end in the matrix's own block; code
                // holding the data pointer relies on it.
                void* block = m->data;
                ASSERT_EQ(flopin(m), 0);
                EXPECT_EQ(m->data, block);
                EXPECT_EQ(m->rows, r);
                EXPECT_EQ(m->cols, c);
                bool layout = true;
                for (int i = 0; i < r; i++)
                    for (int j = 0; j < c; j++) {
                        // p is the column-major place and at the row-major one. In a 2 x 3 matrix
                        // element (1, 0) has at = 3 and value 4, and must move to p = 1. If
                        // complex, its imaginary part v[6 + 3] = 10 must follow it directly, at
                        // double 3, as LAPACK wants pairs.
                        const i64 p = static_cast<i64>(j) * r + i, at = static_cast<i64>(i) * c + j;
                        if (complex)
                            layout = layout && m_dbl(m)[2 * p] == v[at] && m_dbl(m)[2 * p + 1] == v[n + at];
                        else
                            layout = layout && m_dbl(m)[p] == v[at];
                    }
                EXPECT_TRUE(layout) << r << " x " << c << (complex ? " complex" : " real") << " speed " << speed;
                // The way back is tested on the data flopin has just rearranged, so a round trip
                // has to give the original order.
                ASSERT_EQ(flopout(m), 0);
                EXPECT_TRUE(std::equal(v.begin(), v.end(), m_dbl(m))) << r << " x " << c << " speed " << speed;
            }
    }
}

TEST_F(VuroLinalg, BridgeRefusesOtherTypesViewsAndMissingMemory) {
    obj s(m_mkmat(m_tname, MT_STRING, 2, 2));
    // The type is refused before any data is moved. m_xrc is set by hand back to 0 after each
    // refusal so that the next check sees only its own code.
    EXPECT_EQ(flopin(s.m), 1);
    EXPECT_EQ(m_xrc, 3251);
    m_xrc = 0;
    obj v(m_mktview(MT_REAL, VW_RANGE, 2, 2));
    EXPECT_EQ(flopout(v.m), 1);
    EXPECT_EQ(m_xrc, 3103);
    m_xrc = 0;
    // A refused working copy (speed, complex) or bit set (space, 3 x 700) leaves the data.
    struct Case {
        int speed, rows, cols, eltype;
    } const cases[] = {{1, 4, 5, MT_REAL}, {0, 4, 5, MT_COMPLEX}, {1, 4, 5, MT_COMPLEX}, {0, 3, 700, MT_REAL}};
    for (const Case& c : cases) {
        m_speed = static_cast<u8>(c.speed);
        obj m(m_mkmat(m_tname, c.eltype, c.rows, c.cols));
        // Counted in doubles, so that the imaginary parts are filled and compared as well.
        const i64 n = m_nel(m.m) * (c.eltype == MT_COMPLEX ? 2 : 1);
        for (i64 k = 0; k < n; k++) m_dbl(m.m)[k] = static_cast<double>(k);
        // Armed only after the matrix exists; earlier, the refusal would hit the allocation of the
        // matrix itself.
        testkit::fail_allocation(1);
        const int rc = flopin(m.m);
        // Confirms that flopin did ask for memory. Without this a case that needs no work space
        // would not test a refusal.
        EXPECT_TRUE(testkit::allocation_failed());
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(m_xrc, 3900);
        m_xrc = 0;
        bool same = true;
        for (i64 k = 0; k < n; k++) same = same && m_dbl(m.m)[k] == static_cast<double>(k);
        EXPECT_TRUE(same) << c.rows << " x " << c.cols << " speed " << c.speed;
    }
}

TEST_F(VuroLinalg, ConjugatingFlopOutTransposesAndFlipsSigns) {
    // B = [[a, b], [c, d]] in LAPACK order is a, c, b, d as pairs.
    obj m(m_mkmat(m_tname, MT_COMPLEX, 2, 2));
    const double pairs[] = {1, 2, 3, 0, 5, 6, 7, -8};  // a = 1+2i, c = 3+0i, b = 5+6i, d = 7-8i
    std::copy(std::begin(pairs), std::end(pairs), m_dbl(m.m));
    ASSERT_EQ(speedy_conjflopout_cx(m.m), 0);
    const dense d = of(m.m);
    // The stored pairs, taken in order, become the rows: a and c form row 0, b and d row 1, each
    // conjugated. That makes the result the conjugate transpose of B.
    EXPECT_EQ(d(0, 0), cx(1, -2));
    EXPECT_EQ(d(0, 1), cx(3, 0));
    // 0 and -0 compare equal, so the comparison above can't tell them apart and the sign bit is
    // read directly. Element 1 is c, whose imaginary part was 0.
    EXPECT_TRUE(std::signbit(m_imag(m.m)[1])) << "0 becomes -0";
    EXPECT_EQ(d(1, 0), cx(5, -6));
    EXPECT_EQ(d(1, 1), cx(7, 8));
}

// ---- refused work arrays ---------------------------------------------------------------------

TEST_F(VuroLinalg, RefusedWorkArraysGive3900AndFreeEverything) {
    // args is a function and not a list of matrices because built-ins overwrite their arguments.
    // Each attempt needs fresh ones.
    struct Case {
        const char* name;
        std::vector<mmatdf*> (*args)();
    } const cases[] = {
        {"_svd_la", [] { return std::vector<mmatdf*>{complexm(4, 3, std::vector<cx>(12, cx(1, 2))), num(0), num(0), num(0)}; }},
        {"_svd_la", [] { return std::vector<mmatdf*>{real(4, 3, gen(1, 12)), num(0), num(0)}; }},
        {"_symeigen_la", [] { return std::vector<mmatdf*>{num(1), complexm(2, 2, {2, cx(0, 1), cx(0, -1), 2}), num(0), num(0)}; }},
        {"_eigen_la", [] { return std::vector<mmatdf*>{num(1), real(3, 3, gen(2, 9)), num(0), num(0), num(1), num(0)}; }},
        {"_eigen_la", [] { return std::vector<mmatdf*>{num(2), complexm(2, 2, {1, 2, 3, cx(0, 1)}), num(0), num(0), num(0), num(0)}; }},
        {"_hqrdp_la", [] { return std::vector<mmatdf*>{complexm(3, 2, std::vector<cx>(6, cx(1, 1))), num(0), num(misval)}; }},
        {"_lud2_la", [] { return std::vector<mmatdf*>{real(3, 3, gen(3, 9)), num(0), num(0)}; }},
        {"_luinv_la", [] { return std::vector<mmatdf*>{real(3, 3, gen(3, 9)), num(0)}; }},
        {"_lusolve_la", [] { return std::vector<mmatdf*>{real(3, 3, gen(3, 9)), real(3, 2, gen(4, 6))}; }},
        {"_cholesky", [] { return std::vector<mmatdf*>{complexm(2, 2, {2, cx(0, 1), cx(0, -1), 2})}; }},
        {"invsym", [] { return std::vector<mmatdf*>{real(2, 2, {4, 2, 2, 3}), real(1, 1, {2})}; }},
        {"quadcross", [] { return std::vector<mmatdf*>{real(3, 2, gen(5, 6)), num(1), real(3, 2, gen(6, 6)), num(1)}; }},
        {"crossdev", [] { return std::vector<mmatdf*>{real(3, 2, gen(5, 6)), real(1, 2, {0, 0}), real(3, 2, gen(5, 6)), real(1, 2, {1, 1})}; }},
        {"ginvr", [] { return std::vector<mmatdf*>{real(3, 2, gen(7, 6))}; }},
    };
    for (const Case& c : cases) {
        bool succeeded = false;
        // Refuses the first allocation, then the second, and so on, until the call finishes
        // without reaching the nth. By then each allocation on its path has been refused once. The
        // limit of 39 stops a built-in that never gets through, which the check after the loop
        // reports.
        for (long n = 1; n < 40 && !succeeded; n++) {
            std::vector<mmatdf*> args = c.args();
            std::vector<obj> hold;
            hold.reserve(args.size());
            for (mmatdf* a : args) hold.emplace_back(a);
            mmatdf** mark = m_stak;
            for (mmatdf* a : args) ASSERT_TRUE(m_push(a));
            const int slot = bi_record(m_findbuiltin(c.name)).slot;
            // Armed last, after the arguments, the pushes and the slot lookup, so that n counts
            // only the built-in's own allocations.
            testkit::fail_allocation(n);
            // The handlers have to turn a refusal into m_xrc themselves; an exception that reaches
            // this point is a failure even if the code was set.
            try {
                m_bihandler(slot)(static_cast<int>(args.size()), slot);
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << c.name << " let the refusal of allocation " << n << " escape";
            }
            // Whether the refusal was actually met decides which outcome is right: 3900 if it was,
            // and otherwise a plain success, which ends the search.
            const bool failed = testkit::allocation_failed();
            if (failed)
                EXPECT_EQ(m_xrc, 3900) << c.name << " refused at allocation " << n;
            else
                succeeded = m_xrc == 0;
            clearstack(mark);
            // m_xrc_first is cleared together with m_xrc, so the code of one attempt doesn't carry
            // over.
            m_xrc = m_xrc_first = 0;
            m_xeqerrid = nullptr;
            testkit::printed();
        }
        EXPECT_TRUE(succeeded) << c.name;
    }
}

// ---- Break ---------------------------------------------------------------------------------

TEST_F(VuroLinalg, BreakStopsTheLongLoopsWithCode1) {
    struct Case {
        const char* name;
        std::vector<mmatdf*> (*args)();
    } const cases[] = {
        {"_fft", [] { return std::vector<mmatdf*>{complexm(1, 8, std::vector<cx>(8, cx(1, 1)))}; }},
        {"cross", [] { return std::vector<mmatdf*>{real(3, 2, gen(1, 6)), real(3, 1, {1, 2, 3}), real(3, 2, gen(1, 6))}; }},
        {"crossdev", [] { return std::vector<mmatdf*>{real(3, 2, gen(1, 6)), real(1, 2, {0, 0}), real(3, 2, gen(2, 6)), real(1, 2, {0, 0})}; }},
        {"invsym", [] { return std::vector<mmatdf*>{real(2, 2, {1, 1, 1, 1})}; }},
        {"_svd_2", [] { return std::vector<mmatdf*>{real(3, 2, gen(3, 6)), num(0), num(0)}; }},
        {"ginvr", [] { return std::vector<mmatdf*>{real(3, 2, gen(3, 6))}; }},
    };
    for (const Case& c : cases) {
        std::vector<mmatdf*> args = c.args();
        std::vector<obj> hold;
        for (mmatdf* a : args) hold.emplace_back(a);
        mmatdf** mark = m_stak;
        for (mmatdf* a : args) ASSERT_TRUE(m_push(a));
        const int slot = bi_record(m_findbuiltin(c.name)).slot;
        // Counted after the arguments are made, so any difference later comes from the built-in.
        const int live = vurokit::count().live;
        // Raised before the call, so the loop finds it at its first test and small matrices are
        // enough. It is lowered right afterwards because it is global and would stop later work as
        // well.
        stopflag = 1;
        m_bihandler(slot)(static_cast<int>(args.size()), slot);
        stopflag = 0;
        EXPECT_EQ(m_xrc, 1) << c.name;
        // On an error the built-in leaves its arguments where they are and the caller clears them,
        // here clearstack.
        EXPECT_EQ(m_stak - mark, static_cast<long>(args.size())) << c.name << ": the arguments stay";
        EXPECT_EQ(vurokit::count().live, live) << c.name << ": no partial result";
        clearstack(mark);
        m_xrc = m_xrc_first = 0;
        m_xeqerrid = nullptr;
    }
}

// ---- accuracy ------------------------------------------------------------------------------------

TEST_F(VuroLinalg, SingularValuesAndVectorsMatchTheReference) {
    struct Case {
        const char* key;
        int rows, cols;
        std::vector<double> a;
    } const cases[] = {
        {"svd50", 50, 50, A50()},
        {"svd200", 200, 120, gen(2, 200 * 120)},
        {"svdrank", 30, 30, matmul(gen(5, 600, true), gen(6, 600, true), 30, 20, 30)},
    };
    for (const Case& c : cases) {
        // n scales the tolerances and k is the number of singular values.
        const int n = std::max(c.rows, c.cols), k = std::min(c.rows, c.cols);
        const std::vector<double>& want = ref(c.key);
        // want[0] is the largest singular value and so the 2-norm of the matrix. For the 50 x 50
        // case the factor 10 n u is about 5.6e-14.
        const double tol = 10 * n * u * want[0];
        obj a(real(c.rows, c.cols, c.a)), U(num(0)), s(num(0)), Vt(num(0));
        // The placeholders U, s and Vt are filled in place, which is why they are read through the
        // same objects afterwards. a is input and may be overwritten, so later comparisons build a
        // new matrix from c.a.
        ASSERT_EQ(call("_svd_la", {a.m, U.m, s.m, Vt.m}), 0) << c.key;
        double worst = 0;
        for (int i = 0; i < k; i++) worst = std::max(worst, std::fabs(m_dbl(s.m)[i] - want[i]));
        EXPECT_LE(worst, tol) << c.key;
        const dense Ud = of(U.m), Vd = of(Vt.m);
        // U is square with c.rows columns, of which the first k matter here. Vt is stored by rows,
        // so its first k * c.cols elements are its first k rows. For 200 x 120 this multiplies 200
        // x 120 by 120 x 120.
        const dense rebuilt = mul(diagscale(cols(Ud, k), reals(s.m)), dense{k, c.cols, std::vector<cx>(Vd.a.begin(), Vd.a.begin() + static_cast<long>(k) * c.cols)});
        EXPECT_LE(dist(rebuilt, of(real(c.rows, c.cols, c.a))), tol) << c.key;
        // Uses the whole of U, so the columns beyond k have to be orthonormal too.
        EXPECT_LE(dist(mul(adj(Ud), Ud), eye(c.rows)), 10 * n * u) << c.key;
        EXPECT_LE(dist(mul(Vd, adj(Vd)), eye(c.cols)), 10 * n * u) << c.key;
        // The system's own decomposition gives the same values, in its own order.
        obj a2(real(c.rows, c.cols, c.a)), w(num(0)), V(num(0));
        // This built-in leaves the left vectors in its first argument and gives V itself, not its
        // transpose, hence the adj in the last check.
        ASSERT_EQ(call("_svd_2", {a2.m, w.m, V.m}), 0) << c.key;
        // A sorted copy, because the values come in no fixed order. w itself stays unsorted: its
        // order is that of the columns of a2 and V, and the reconstruction below depends on it.
        std::vector<double> mine = reals(w.m);
        std::sort(mine.rbegin(), mine.rend());
        worst = 0;
        for (int i = 0; i < k; i++) worst = std::max(worst, std::fabs(mine[i] - want[i]));
        EXPECT_LE(worst, tol) << c.key << " _svd_2";
        EXPECT_LE(dist(mul(diagscale(of(a2.m), reals(w.m)), adj(of(V.m))), of(real(c.rows, c.cols, c.a))), tol) << c.key << " _svd_2";
    }
    // A complex Hermitian matrix: its singular values are the moduli of its eigenvalues.
    std::vector<double> mods;
    for (double e : ref("heig40")) mods.push_back(std::fabs(e));
    std::sort(mods.rbegin(), mods.rend());
    obj h(complexm(40, 40, H40())), s(num(0));
    // With two arguments only the singular values are asked for.
    ASSERT_EQ(call("_svd_la", {h.m, s.m}), 0);
    for (int i = 0; i < 40; i++) EXPECT_NEAR(m_dbl(s.m)[i], mods[i], 10 * 40 * u * mods[0]);
    // Entries beyond 1e154 keep their singular values exactly.
    obj big(real(2, 2, {1e200, 0, 0, 1e200})), w(num(0)), V(num(0));
    // The square of 1e200 would be 1e400, past the largest double of about 1.8e308, so a method
    // that sums squares without scaling would give infinity.
    ASSERT_EQ(call("_svd_2", {big.m, w.m, V.m}), 0);
    EXPECT_EQ(m_dbl(w.m)[0], 1e200);
    EXPECT_EQ(m_dbl(w.m)[1], 1e200);
}

TEST_F(VuroLinalg, EigenvaluesAndVectorsMatchTheReference) {
    // Symmetric (real) and Hermitian (complex): values ascending, X diag(L) X' = A, X'X = I.
    std::vector<double> a = A50(), s(2500);
    // A + A' comes out exactly symmetric, since a[i, j] + a[j, i] rounds the same in either order.
    for (int i = 0; i < 50; i++)
        for (int j = 0; j < 50; j++) s[i * 50 + j] = a[i * 50 + j] + a[j * 50 + i];
    struct Case {
        const char* key;
        int n;
        mmatdf* (*make)(const std::vector<double>&);
    } const cases[] = {
        {"seig50", 50, [](const std::vector<double>& v) { return real(50, 50, v); }},
        {"heig40", 40, [](const std::vector<double>&) { return complexm(40, 40, H40()); }},
    };
    for (const Case& c : cases) {
        const std::vector<double>& want = ref(c.key);
        // The values are in ascending order, so the largest modulus, which is the 2-norm here, is
        // at one of the two ends.
        const double norm = std::max(std::fabs(want.front()), std::fabs(want.back()));
        obj A(c.make(s)), X(num(0)), L(num(0));
        // Copied before the call, because A may be overwritten by it.
        const dense input = of(A.m);
        ASSERT_EQ(call("_symeigen_la", {num(1), A.m, X.m, L.m}), 0) << c.key;
        for (int i = 0; i < c.n; i++) EXPECT_NEAR(m_dbl(L.m)[i], want[i], 10 * c.n * u * norm) << c.key << " " << i;
        const dense Xd = of(X.m);
        EXPECT_LE(dist(mul(diagscale(Xd, reals(L.m)), adj(Xd)), input), 10 * c.n * u * norm) << c.key;
        EXPECT_LE(dist(mul(adj(Xd), Xd), eye(c.n)), 10 * c.n * u) << c.key;
    }
    // General: each of R's eigenvalues has one of ours within 10 n u ||A|| / rcond.
    obj A(real(50, 50, A50())), V(num(0)), w(num(0)), rc(num(1));
    // rc goes in as 1 and comes back holding the reciprocal condition number of each eigenvalue,
    // in the order of w.
    ASSERT_EQ(call("_eigen_la", {num(1), A.m, V.m, w.m, rc.m, num(0)}), 0);
    const double norm = ref("svd50")[0];
    const dense wd = of(w.m), Vd = of(V.m);
    // General eigenvalues have no natural order, so each reference value is matched with the
    // nearest computed one instead of the one at the same index.
    for (int k = 0; k < 50; k++) {
        const cx want(ref("geig50re")[k], ref("geig50im")[k]);
        int best = 0;
        for (int j = 1; j < 50; j++)
            if (std::abs(wd.a[j] - want) < std::abs(wd.a[best] - want)) best = j;
        // A sensitive eigenvalue is allowed a larger error: a reciprocal condition number of 0.01
        // widens the bound a hundredfold.
        EXPECT_LE(std::abs(wd.a[best] - want), 10 * 50 * u * norm / m_dbl(rc.m)[best]) << k;
    }
    dense wdiag = eye(50);
    for (int j = 0; j < 50; j++) wdiag(j, j) = wd.a[j];
    // Checks A V = V diag(w) without inverting V. The factor sqrt(50) allows for the Frobenius
    // norm adding up 50 columns.
    EXPECT_LE(dist(mul(of(real(50, 50, A50())), Vd), mul(Vd, wdiag)), 10 * 50 * u * norm * std::sqrt(50.0));
}

TEST_F(VuroLinalg, QrLuCholeskyAndTheSweepInverse) {
    // Q1 R = A P and Q1'Q1 = I for the 200 x 120 matrix.
    const std::vector<double> b = gen(2, 200 * 120);
    const double norm = ref("svd200")[0];
    obj H(real(200, 120, b)), tau(num(0)), p(num(misval));
    ASSERT_EQ(call("_hqrdp_la", {H.m, tau.m, p.m}), 0);
    // R sits in the upper triangle of the first 120 rows. The data is by rows, so cutting the
    // vector to 120 * 120 keeps just those rows. The part below the diagonal holds the reflectors
    // and is set to zero.
    dense R = of(H.m);
    R.r = 120;
    R.a.resize(120 * 120);
    for (int i = 0; i < 120; i++)
        for (int j = 0; j < i; j++) R(i, j) = 0;
    // Overwrites H with Q1, so R has to be copied out before this call.
    ASSERT_EQ(call("_hqrdq1", {H.m, tau.m}), 0);
    const dense Q = of(H.m);
    dense AP{200, 120, std::vector<cx>(200 * 120)};
    // p holds column numbers starting at 1: column j of A P is column p[j] - 1 of A in C++
    // counting.
    for (int i = 0; i < 200; i++)
        for (int j = 0; j < 120; j++) AP(i, j) = b[i * 120 + static_cast<int>(m_dbl(p.m)[j]) - 1];
    EXPECT_LE(dist(mul(Q, R), AP), 10 * 200 * u * norm);
    EXPECT_LE(dist(mul(adj(Q), Q), eye(120)), 10 * 200 * u);
    // The solver's backward error, column by column.
    const std::vector<double> a = A50(), rhs = gen(9, 150);
    obj A(real(50, 50, a)), B(real(50, 3, rhs));
    // The solution replaces B and A is used up, so the residual below is computed from the vectors
    // a and rhs.
    ASSERT_EQ(call("_lusolve_la", {A.m, B.m}), 0);
    for (int j = 0; j < 3; j++) {
        double r2 = 0, x2 = 0;
        for (int i = 0; i < 50; i++) {
            double ax = 0;
            for (int k = 0; k < 50; k++) ax += a[i * 50 + k] * m_dbl(B.m)[k * 3 + j];
            r2 += (ax - rhs[i * 3 + j]) * (ax - rhs[i * 3 + j]);
            x2 += m_dbl(B.m)[i * 3 + j] * m_dbl(B.m)[i * 3 + j];
        }
        // The residual divided by the norm of A times the norm of x. It measures the solver alone
        // and doesn't grow with the condition of A, unlike the error in x.
        EXPECT_LE(std::sqrt(r2) / (ref("svd50")[0] * std::sqrt(x2)), 10 * 50 * u) << j;
    }
    // The inverse of H8 against the exact inverse, largest difference against largest element.
    auto relerr = [](const mmatdf* got, const std::vector<double>& want) {
        double big = 0, d = 0;
        for (size_t k = 0; k < want.size(); k++) {
            big = std::max(big, std::fabs(want[k]));
            d = std::max(d, std::fabs(m_dbl(got)[k] - want[k]));
        }
        return d / big;
    };
    // Element (i, j) is 1 / (i + j + 1), so the first row is 1, 1/2, 1/3 and on. The matrix is
    // very ill-conditioned, which is why the bound below includes its condition number.
    std::vector<double> h8(64);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) h8[i * 8 + j] = 1.0 / (i + j + 1);
    obj Hi(real(8, 8, h8)), rc(num(0));
    ASSERT_EQ(call("_luinv_la", {Hi.m, rc.m}), 0);
    EXPECT_LE(relerr(Hi.m, ref("hinv8")), 8 * ref("hkappa8")[0] * u);
    // Cholesky and the sweep inverse of a positive definite matrix.
    const std::vector<double> P = gen(7, 900, true);
    // S = P'P + 30 I, with eigenvalues of at least 30, so it is positive definite. It is built
    // from integers no larger than 8, so its elements, at most 30 * 64 + 30 = 1950, are exact.
    std::vector<double> S(900);
    for (int i = 0; i < 30; i++)
        for (int j = 0; j < 30; j++) {
            for (int k = 0; k < 30; k++) S[i * 30 + j] += P[k * 30 + i] * P[k * 30 + j];
            if (i == j) S[i * 30 + j] += 30;
        }
    obj C(real(30, 30, S));
    ASSERT_EQ(call("_cholesky", {C.m}), 0);
    const dense Ld = of(C.m);
    double snorm = 0;
    for (double x : S) snorm = std::max(snorm, std::fabs(x));
    // 30 * snorm, the size times the largest element, is an upper bound for the norm of S.
    EXPECT_LE(dist(mul(Ld, adj(Ld)), of(real(30, 30, S))), 10 * 30 * u * 30 * snorm);
    obj Si;
    ASSERT_EQ(call("invsym", {real(30, 30, S)}, &Si), 0);
    EXPECT_LE(relerr(Si.m, ref("invsym30")), 30 * ref("kappa30")[0] * u);
}

TEST_F(VuroLinalg, CrossProductsAgainstExactSums) {
    lcg g{8};
    std::vector<double> x(4000);
    for (int i = 0; i < 2000; i++) {
        const double a = g.unit();
        // The scale runs through 1, 2^8 and on to 2^48 with i, and the sign alternates. The sums
        // therefore mix sizes and cancel, which is where plain summation loses digits.
        const double b = g.unit() * std::ldexp(1.0, 8 * (i % 7));
        x[2 * i] = a;
        x[2 * i + 1] = i % 2 == 0 ? b : -b;
    }
    const std::vector<double>& exact = ref("quadcross");
    obj X(real(2000, 2, x)), q, d;
    ASSERT_EQ(call("quadcross", {X.m, X.m}, &q), 0);
    ASSERT_EQ(call("cross", {X.m, X.m}, &d), 0);
    for (int k = 0; k < 4; k++) {
        // k runs over the 2 x 2 result by rows, so k = 2 is row 1, column 0.
        const int j = k / 2, m = k % 2;
        // The step from the exact value to the next double towards zero, one ulp, is the whole
        // allowance for the compensated sum.
        EXPECT_LE(std::fabs(m_dbl(q.m)[k] - exact[k]), std::fabs(std::nextafter(exact[k], 0) - exact[k])) << k;
        // The sum of the absolute products, not the result, sets the bound of the plain sum,
        // because after cancellation the result can be far smaller than its terms.
        double mag = 0;
        for (int i = 0; i < 2000; i++) mag += std::fabs(x[2 * i + j] * x[2 * i + m]);
        EXPECT_LE(std::fabs(m_dbl(d.m)[k] - exact[k]), 2000 * u * mag) << k;
    }
    // The BLAS path (no missing values, no weights) agrees with the row-by-row sums.
    const std::vector<double> y = gen(11, 300 * 7);
    std::vector<double> ymiss = y;
    obj Y(real(300, 7, y)), fast, Ycopy(real(300, 7, y)), general, slow;
    // The same object on both sides here and an equal copy on the next line, so both ways of
    // recognising the arguments are run on the same numbers.
    ASSERT_EQ(call("cross", {Y.m, num(1), Y.m, num(1)}, &fast), 0);
    ASSERT_EQ(call("cross", {Y.m, num(1), Ycopy.m, num(1)}, &general), 0);
    ASSERT_EQ(call("quadcross", {Y.m, num(1), Y.m, num(1)}, &slow), 0);
    // The argument 1 adds a constant to the seven columns, so the result is 8 x 8 = 64 elements.
    for (i64 k = 0; k < 64; k++) {
        // The values lie within [-1, 1], so no sum of 300 products exceeds 300 in size; the
        // tolerance comes to about 1e-11.
        EXPECT_NEAR(m_dbl(fast.m)[k], m_dbl(slow.m)[k], 300 * u * 300) << k;
        EXPECT_NEAR(m_dbl(general.m)[k], m_dbl(slow.m)[k], 300 * u * 300) << k;
    }
}

// The transform with the positive exponent in long double, with exact twiddles: the reference
// for lengths beyond the fixture's.
void fftl(std::vector<std::complex<long double>>& h) {
    // The length must be a power of two, for the bit reversal as well as for the doubling passes.
    const size_t n = h.size();
    // j counts along in bit-reversed order: for n = 8, i = 1, 2, 3 give j = 4, 2, 6. Swapping only
    // when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(h[i], h[j]);
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    for (size_t len = 2; len <= n; len <<= 1)
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; k++) {
                // The angle is computed anew for each k. Multiplying the factors up step by step
                // would be faster but would let their rounding errors build up in the reference.
                const long double t = 2 * pi * static_cast<long double>(k) / static_cast<long double>(len);
                const std::complex<long double> w(std::cos(t), std::sin(t));
                // Both inputs are read before either place is written, since the results go back
                // into the same two places.
                const std::complex<long double> a = h[i + k], b = h[i + k + len / 2] * w;
                h[i + k] = a + b;
                h[i + k + len / 2] = a - b;
            }
}

TEST_F(VuroLinalg, FourierTransformsWithinTheirBound) {
    for (int k : {4, 8, 12, 16, 20}) {
        const i64 n = i64{1} << k;
        lcg g{static_cast<u32>(10 + k)};
        std::vector<cx> h(static_cast<size_t>(n));
        for (cx& z : h) {
            // Held in a variable so that the real part is visibly drawn before the imaginary one,
            // the order the fixture's inputs depend on.
            const double re = g.unit();
            z = {re, g.unit()};
        }
        std::vector<cx> want(h.size());
        // The fixture covers lengths up to 2^12 under keys such as fft4re and fft4im; longer ones
        // are compared with fftl.
        if (k <= 12) {
            const std::string key = "fft" + std::to_string(k);
            for (i64 i = 0; i < n; i++) want[i] = {ref((key + "re").c_str())[i], ref((key + "im").c_str())[i]};
        } else {
            std::vector<std::complex<long double>> l(h.begin(), h.end());
            fftl(l);
            for (i64 i = 0; i < n; i++) want[i] = {static_cast<double>(l[i].real()), static_cast<double>(l[i].imag())};
        }
        double hn = 0;
        for (const cx& z : h) hn += std::norm(z);
        hn = std::sqrt(hn);
        obj v(complexm(1, static_cast<int>(n), h));
        ASSERT_EQ(call("_fft", {v.m}), 0);
        double e = 0;
        for (i64 i = 0; i < n; i++) e += std::norm(cx(m_dbl(v.m)[i], m_imag(v.m)[i]) - want[i]);
        // The transform isn't normalised, so it multiplies the 2-norm by sqrt(n), 4 for 16 points,
        // and the bound grows with it.
        EXPECT_LE(std::sqrt(e), 5 * k * u * hn * std::sqrt(static_cast<double>(n))) << k;
        // Runs on the transform still in v. The result is compared with h directly, so the inverse
        // has to include the division by n, and the bound has no sqrt(n).
        ASSERT_EQ(call("_invfft", {v.m}), 0);
        e = 0;
        for (i64 i = 0; i < n; i++) e += std::norm(cx(m_dbl(v.m)[i], m_imag(v.m)[i]) - h[i]);
        EXPECT_LE(std::sqrt(e), 5 * k * u * hn) << k;
    }
}

}  // namespace
