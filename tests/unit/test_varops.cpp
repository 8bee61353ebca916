// The dimension-checked matrix operations of the VAR standard-error commands: every shape
// fault is reported with the operand's name and 503 (or the vector and storage codes) before
// any element of the output is written; correct shapes give the plain products.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/estimation/tables/varops.h"
#include "harness.h"

using namespace dorir;

namespace {

// A full matrix over its own storage.
struct tmat {
    // The handle h holds raw pointers into v, so it stays valid only while v keeps its buffer. A
    // copied tmat would have its own v but an h still aimed at the source's buffer.
    std::vector<double> v;
    matdf h{};
    // One element more than r * c is allocated, so a 2 x 3 matrix has 7 doubles. An assigned list
    // therefore ends in an extra 0 to keep that size.
    tmat(int r, int c, double x = 0) : v(static_cast<size_t>(r) * static_cast<size_t>(c) + 1, x) {
        h.data = v.data();
        h.obj = v.data();
        h.type = MAT_FULL;
        h.rows = r;
        h.cols = c;
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(VarOps, ShapeFaultsNameTheOperandAndWriteNothing) {
    testkit::boot();
    testkit::printed();
    struct fcase {
        const char* what;
        int (*op)();
        int rc;
        const char* says;
        const char* notsays;
    };
    // The operands are static because the table stores plain function pointers: a lambda converts
    // to one only if it captures nothing, and statics can be named without a capture.
    static tmat a12(1, 2, 1), b23(2, 3, 2), c25(2, 5, -1), c35(3, 5, -1), a23(2, 3, 1), v13(1, 3, 1), v12(1, 2, 1),
        w33(3, 3, 1), t31(3, 1, 0), col2(2, 1, 1);
    // No operand here could yield -7 as an inner product, since they hold only 1, 2, 0 and -1 in
    // the expected outputs' place; a changed value would show a write.
    static double out = -7;
    // A 1 x 2 by 2 x 3 Kronecker product needs 2 x 6, so c25 is wrong in columns only and c35 in
    // both. In the miprod case t31 fits the 3 columns of a23, which leaves the row number as the
    // sole fault: rows count from 1.
    const fcase cases[] = {
        {"kron into 2 x 5: rows agree, so no sizes", [] { return kron(&a12.h, &b23.h, &c25.h); }, 503,
         "space for kroneker product improperly allocated", "expected"},
        {"kron into 3 x 5: both differ, sizes shown", [] { return kron(&a12.h, &b23.h, &c35.h); }, 503,
         "expected", nullptr},
        {"iprod of a 2 x 3 and a 1 x 3", [] { return iprod(&a23.h, &v13.h, &out); }, 503,
         "first matrix is not a vector", nullptr},
        {"iprod of unequal lengths", [] { return iprod(&v12.h, &v13.h, &out); }, 503,
         "the two vectors do not have the same length", nullptr},
        {"miprod of row 0", [] { return miprod(&a23.h, &t31.h, 0, &out); }, 503,
         "the row specified in the inner product is out of range", nullptr},
        {"oprods2 with a weight of another order", [] { return oprods2(&v12.h, &w33.h, &v12.h, &out, &col2.h); }, 503,
         "weight matrix in scalar quadradic form", nullptr},
        {"mprod of non-conformable matrices", [] { return mprod(&a23.h, &a23.h, &w33.h); }, 503,
         "matrices not conformable, matrix product cannot be computed", nullptr},
        {"madd2 of different shapes", [] { return madd2(&a23.h, &w33.h); }, 503, "second matrix", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshots are taken anew for each case, before its operation runs. a23 is among them
        // because madd2 has no separate output argument.
        const std::vector<double> before25 = c25.v, before35 = c35.v, before23 = a23.v;
        EXPECT_EQ(c.op(), c.rc);
        const std::string text = joined(testkit::printed());
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        if (c.notsays) {
            EXPECT_EQ(text.find(c.notsays), std::string::npos) << text;
        }
        EXPECT_EQ(c25.v, before25);
        EXPECT_EQ(c35.v, before35);
        EXPECT_EQ(a23.v, before23);
        EXPECT_EQ(out, -7);
    }
    EXPECT_EQ(notgmat_error("omega"), 498);
    EXPECT_NE(joined(testkit::printed()).find("omega is not a GMAT"), std::string::npos);
}

TEST(VarOps, ProductsOfConformableMatrices) {
    testkit::boot();
    tmat a(1, 2), b(2, 3), c(2, 6);
    a.v = {1, 2, 0};
    b.v = {1, 2, 3, 4, 5, 6, 0};
    // Assigning a vector may move its buffer, so the handle is pointed at the storage again before
    // use.
    a.h.data = a.v.data();
    b.h.data = b.v.data();
    ASSERT_EQ(kron(&a.h, &b.h, &c.h), 0);
    // Row-major, each row is 1 times a row of b followed by 2 times that row: 1 2 3 then 2 4 6,
    // and 4 5 6 then 8 10 12.
    const std::vector<double> want = {1, 2, 3, 2, 4, 6, 4, 5, 6, 8, 10, 12};
    for (int k = 0; k < 12; k++) EXPECT_EQ(c.v[static_cast<size_t>(k)], want[static_cast<size_t>(k)]);
    // a W b' with the work vector: (1,2) [[2,1],[1,3]] (1,2)' = 2 + 2 + 2 + 12 = 18
    tmat w(2, 2), t(2, 1);
    w.v = {2, 1, 1, 3, 0};
    w.h.data = w.v.data();
    double q = 0;
    // The work vector t is 2 x 1, matching the order of the 2 x 2 weight.
    ASSERT_EQ(oprods2(&a.h, &w.h, &a.h, &q, &t.h), 0);
    EXPECT_EQ(q, 18);
    testkit::printed();
}
