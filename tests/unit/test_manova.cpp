// The machinery of manova: the room of the term list, the Cholesky factor and triangular
// inverse against a known product, the multivariate statistics where their exact forms are
// known, and the saved state with its vector form (every field checked before it is trusted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/dist/dist.h"
#include "engine/estimation/linear/manova.h"

using namespace dorir;

// The expected sizes follow 88 bytes per unit of matsize, held between 40000 and 4194304. 454 * 88
// = 39952 still gives the floor, while 455 * 88 = 40040 is the first value above it.
TEST(ManovaTerms, TermListRoomFollowsMatsize) {
    testkit::boot();
    struct Case {
        int matsize, bytes;
    } cases[] = {{10, 40000}, {400, 40000}, {454, 40000}, {455, 40040}, {800, 70400}, {11000, 968000}};
    for (const Case& c : cases) {
        // matsize has to be set before manonew runs, because the new structure takes both its term
        // room and its response capacity from it.
        keep<int> ms(matsize, c.matsize);
        EXPECT_EQ(getmaxdtasiz(), c.bytes) << c.matsize;
        manova_struct m;
        manonew(&m);
        EXPECT_EQ(m.mdl.termcap, c.bytes);
        EXPECT_EQ(m.ycap, c.matsize);
    }
    // 50000 * 88 = 4400000 would pass the ceiling, so the ceiling itself comes back.
    keep<int> ms(matsize, 50000);
    EXPECT_EQ(getmaxdtasiz(), 4194304);
}

TEST(ManovaAlgebra, CholeskyAndTriangularInverse) {
    // E = L L' for a known lower-triangular L; the factor and its inverse come back.
    const double L[3][3] = {{2, 0, 0}, {1, 3, 0}, {-1, 0.5, 1.5}};
    // Matrices are stored by row, so element (i, j) is at i * 3 + j. The product here is 4 2 -2 /
    // 2 10 0.5 / -2 0.5 3.5.
    std::vector<double> E(9, 0.0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++) E[static_cast<size_t>(i) * 3 + j] += L[i][k] * L[j][k];
    // mcholesky overwrites its argument with the factor, so it works on a copy.
    std::vector<double> W = E;
    ASSERT_EQ(mcholesky(W.data(), 3, 3), 0);
    // All nine elements are compared, so the factorisation must also clear the part above the
    // diagonal, where L is zero.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(W[static_cast<size_t>(i) * 3 + j], L[i][j], 1e-15) << i << j;
    // The inverse replaces the factor in W, so this call depends on the factorisation just before
    // it.
    ASSERT_EQ(mltriaginv(W.data(), 3, 3), 0);
    // Inverse times L must be the identity. Only the lower triangle is checked.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j <= i; j++) {
            double s = 0;
            for (int k = 0; k < 3; k++) s += W[static_cast<size_t>(i) * 3 + k] * L[k][j];
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-15) << i << j;
        }
    // A singular E is refused on its pivot.
    std::vector<double> S = {1, 2, 2, 4};
    // The first pivot is 1 and the element below it 2, so the second pivot is 4 - 2 * 2 = 0 and
    // the factorisation returns 506.
    EXPECT_EQ(mcholesky(S.data(), 2, 2), 506);
}

namespace {
// Reads a saved table of four rows, in the order Wilks, Pillai, Lawley-Hotelling, Roy. Its six
// columns are the statistic, F, the two degrees of freedom, the tail probability and a flag that
// is 1 when F is exact. A wrong shape is reported but does not stop the caller.
std::vector<double> statrows(const char* name) {
    std::vector<double> v;
    int r, c;
    EXPECT_TRUE(mfetch(name, DM_RMATRIX, &v, &r, &c));
    EXPECT_EQ(r, 4);
    EXPECT_EQ(c, 6);
    return v;
}
}  // namespace

TEST(ManovaStatistics, ExactCasesAndFlags) {
    testkit::boot();
    // One response: every statistic gives the univariate F, exactly, with df nuh and nue.
    {
        const double l[1] = {0.75};
        // The eigenvalues come first, then their number, the hypothesis df, the number of
        // responses and the error df.
        ASSERT_EQ(compmstat("stat", "aux", DM_RMATRIX, l, 1, 3, 1, 20), 0);
        std::vector<double> s = statrows("stat");
        // This is 0.75 * 20 / 3 = 5, the eigenvalue scaled by error df over hypothesis df.
        const double F = 0.75 * 20 / 3;
        for (int r = 0; r < 4; r++) {
            EXPECT_NEAR(s[static_cast<size_t>(r) * 6 + 1], F, 1e-13 * F) << r;
            EXPECT_EQ(s[static_cast<size_t>(r) * 6 + 2], 3) << r;
            EXPECT_EQ(s[static_cast<size_t>(r) * 6 + 3], 20) << r;
            EXPECT_EQ(s[static_cast<size_t>(r) * 6 + 5], 1) << r;
            EXPECT_NEAR(s[static_cast<size_t>(r) * 6 + 4], ftail2(F, 3, 20), 1e-15) << r;
        }
    }
    // Two responses, two hypothesis df: Wilks exact with df 4, 2(nue - 1); Pillai and
    // Lawley-Hotelling approximate; Roy an upper bound.
    {
        const double l[2] = {2.5, 0.4};
        ASSERT_EQ(compmstat("stat", "aux", DM_RMATRIX, l, 2, 2, 2, 9), 0);
        std::vector<double> s = statrows("stat");
        EXPECT_EQ(s[2], 4);
        EXPECT_EQ(s[3], 16);
        EXPECT_EQ(s[5], 1);
        // With s = 2, m = -0.5 and n = (9 - 2 - 1) / 2 = 3, Pillai has s(2n + s + 1) = 18
        // denominator df and Lawley-Hotelling has 2(sn + 1) = 14.
        EXPECT_EQ(s[6 + 3], 18);
        EXPECT_EQ(s[6 + 5], 0);
        EXPECT_EQ(s[12 + 3], 14);
        EXPECT_EQ(s[12 + 5], 0);
        EXPECT_EQ(s[18 + 5], 0);
        // Wilks' lambda is the product of 1 / (1 + eigenvalue), here 1 / 4.9 or about 0.204. The
        // exact F uses its square root and comes to about 4.85.
        const double W = 1 / (3.5 * 1.4), y = std::sqrt(W);
        EXPECT_NEAR(s[0], W, 1e-15);
        EXPECT_NEAR(s[1], (1 - y) * 16 / (4 * y), 1e-13);
    }
    // p = 3, nuh = 3: t = sqrt(77/13), Wilks approximate.
    {
        const double l[3] = {1.0, 0.5, 0.25};
        ASSERT_EQ(compmstat("stat", "aux", DM_RMATRIX, l, 3, 3, 3, 30), 0);
        std::vector<double> s = statrows("stat");
        const double t = std::sqrt(77.0 / 13.0);
        // t is about 2.43, which makes the denominator df about 68.3. It is not a whole number, so
        // it is compared with a tolerance.
        EXPECT_NEAR(s[3], (30 - 0.5) * t - 3.5, 1e-12);
        EXPECT_EQ(s[5], 0);
        std::vector<double> aux;
        int r, c;
        ASSERT_TRUE(mfetch("aux", DM_RMATRIX, &aux, &r, &c));
        // The second matrix holds s, m and n: the smaller of 3 and 3, (|3 - 3| - 1) / 2 = -0.5 and
        // (30 - 3 - 1) / 2 = 13.
        EXPECT_EQ(aux, (std::vector<double>{3, -0.5, 13}));
    }
    const double zero[1] = {0};
    // An eigenvalue of zero ends in return code 9327 instead of a table.
    EXPECT_EQ(compmstat("stat", "aux", DM_RMATRIX, zero, 1, 1, 1, 10), 9327);
}

namespace {
// Fits two responses on a three-level factor with four observations per level, which leaves the
// saved "manova" result the state test reads. ASSERT_EQ needs a void function and leaves only this
// helper, so the caller still has to check that the result exists.
void fitted() {
    datakit::cleardata();
    datakit::mkvar("a", {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
    datakit::mkvar("y1", {4, 6, 3, 5, 4, 6, 8, 5, 9, 6, 8, 10});
    datakit::mkvar("y2", {1.5, 3, 2, 2, 4, 2.5, 2, 2.5, 5, 4, 4, 5});
    testkit::run("quietly manova y1 y2 = a");
    ASSERT_EQ(globalrc, 0);
}

// Compares two loaded models field by field, with the terms compared through anotermlist, so the
// result does not depend on how the saved bytes were laid out.
bool samemodel(const manova_struct& a, const manova_struct& b) {
    const anova_struct &x = a.mdl, &y = b.mdl;
    if (a.yvars != b.yvars || a.ymeans != b.ymeans || a.rank != b.rank || a.nobs != b.nobs || a.ycap != b.ycap)
        return false;
    if (x.vars != y.vars || x.vtype != y.vtype || x.ncols != y.ncols || x.hascons != y.hascons || x.dev != y.dev ||
        x.sstype != y.sstype || x.scalewgt != y.scalewgt || x.termcap != y.termcap || x.wsize != y.wsize ||
        x.nterms() != y.nterms())
        return false;
    return anotermlist(x) == anotermlist(y);
}
}  // namespace

TEST(ManovaState, VectorFormRoundTripAndRefusals) {
    fitted();
    void* p = dmfind("manova", DM_ESTRESULT, nullptr);
    ASSERT_TRUE(p);
    std::vector<double> r;
    std::vector<std::string> s;
    ASSERT_EQ(get_usb_manova(p, &r, &s), 0);
    // The indexes here count from zero, while the refusal table below counts positions from one:
    // r[14] is position 15, the rank, which is 3 for a constant and three levels.
    ASSERT_EQ(r.size(), 25u);
    EXPECT_EQ(r[1], 4);
    EXPECT_EQ(r[2], 16);
    EXPECT_EQ(r[6], 2);
    EXPECT_EQ(r[14], 3);
    EXPECT_EQ(r[15], 12);
    EXPECT_EQ(static_cast<double>(s[2].size()), r[7]);
    ASSERT_EQ(put_usb_manova("copy", r, s), 0);
    manova_struct a, b;
    ASSERT_TRUE(malloc_and_load_manova_struct(&a));
    int len = 0;
    void* q = dmfind("copy", DM_ESTRESULT, &len);
    // One structure is loaded from the current results and the other from the stored copy, so the
    // comparison covers the whole way out to vectors and back.
    ASSERT_TRUE(q && malloc_and_load_manova_struct(&b, q, len));
    EXPECT_TRUE(samemodel(a, b));
    // The same model written most significant byte first loads the same structure.
    {
        std::vector<double> r2 = r;
        std::vector<std::string> s2 = s;
        // Position 5 states the byte order. It has to change together with the bytes in the
        // strings, or the multi-byte numbers would be read the wrong way round.
        r2[4] = 1;
        auto rev = [](std::string& t, size_t at, size_t n) {
            std::reverse(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at + n));
        };
        rev(s2[0], 0, 2);
        rev(s2[3], 0, 2);
        rev(s2[3], 2, 2);
        std::string& t = s2[2];
        // The header takes 17 bytes: two four-byte numbers, then three two-byte numbers at 8, 11
        // and 14. Bytes 10, 13 and 16 stand alone and are left as they are.
        rev(t, 0, 4);
        rev(t, 4, 4);
        rev(t, 8, 2);
        rev(t, 11, 2);
        rev(t, 14, 2);
        for (size_t row = 0; row < 3; row++) {
            // The records follow the header at 17, 25 and 33. Each has two two-byte numbers and
            // one four-byte number, eight bytes in all.
            size_t at = 17 + row * 8;
            rev(t, at, 2);
            rev(t, at + 2, 2);
            rev(t, at + 4, 4);
        }
        ASSERT_EQ(put_usb_manova("swapped", r2, s2), 0);
        manova_struct c;
        void* w = dmfind("swapped", DM_ESTRESULT, &len);
        ASSERT_TRUE(w && malloc_and_load_manova_struct(&c, w, len));
        EXPECT_TRUE(samemodel(a, c));
    }
    // Every field is checked: a refused form creates nothing.
    auto with = [&](int pos, double v) {
        // Each refusal starts from the valid vectors and changes a single value, so the return
        // code can be tied to that position.
        std::vector<double> x = r;
        x[static_cast<size_t>(pos - 1)] = v;
        return put_usb_manova("bad", x, s);
    };
    struct Case {
        int pos;
        double value;
        int rc;
    } cases[] = {
        {1, 2, 610},    {1, 0, 459},       {3, 14, 459},  {2, 5, 459},   {5, 3, 459},
        {9, 3, 459},    {11, 2, 459},      // counts repeated in 9 and 11 disagree with 7 and 6
        {19, 2, 459},   {17, 2, 459},      {23, 9, 459},  // matsz outside 10..11000
        {23, 12000, 459}, {23, 4, 459},    {15, 9, 459},  // rank above the columns
    };
    for (const Case& c : cases) EXPECT_EQ(with(c.pos, c.value), c.rc) << c.pos;
    {
        // Too few numbers (22 of 25) or too few strings must be refused before elements beyond the
        // end are read.
        std::vector<double> x(r.begin(), r.begin() + 22);
        EXPECT_EQ(put_usb_manova("bad", x, s), 459);
        std::vector<std::string> y(s.begin(), s.begin() + 3);
        EXPECT_EQ(put_usb_manova("bad", r, y), 459);
    }
    // Unlike pos above, el counts from zero.
    auto withstr = [&](int el, const std::function<void(std::string&)>& change) {
        std::vector<std::string> x = s;
        change(x[static_cast<size_t>(el)]);
        return put_usb_manova("bad", r, x);
    };
    EXPECT_EQ(withstr(1, [](std::string& t) { t[0] = 7; }), 459);             // xtype
    EXPECT_EQ(withstr(0, [](std::string& t) { t.push_back(0); }), 459);       // xvars length
    EXPECT_EQ(withstr(2, [](std::string& t) { t[t.size() - 1] = 1; }), 459);  // end marker
    EXPECT_EQ(withstr(2, [](std::string& t) { t[0] = 60; }), 459);            // record beyond the list
    EXPECT_EQ(withstr(2, [](std::string& t) { t[17] = 1; }), 459);            // col among the responses
    EXPECT_EQ(withstr(3, [](std::string& t) { t.pop_back(); }), 459);         // yvars length
    // Each refused form used the name "bad", so this one lookup covers them all.
    EXPECT_FALSE(dmfind("bad", DM_ESTRESULT, nullptr));
}
