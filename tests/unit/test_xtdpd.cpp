// The block kernel of the dynamic-panel sums against the product written out, over blocks at
// offsets inside larger matrices, each operand plain or transposed: skipping zero multipliers
// leaves every sum exactly as the full product gives it, and the elements of B that only zero
// multipliers meet (NaN here) are never read.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vuro/builtins-numeric/bixtdpd.h"

using namespace dorir;

namespace {

struct mat {
    std::vector<double> v;
    i64 r, c;
    mat(i64 rows, i64 cols) : v(static_cast<size_t>(rows * cols)), r(rows), c(cols) {}
    xdra ra() { return {v.data(), r, c}; }
    double& at(i64 i, i64 j) { return v[static_cast<size_t>(i * c + j)]; }
};

// Deterministic entries, about a third of them zero.
void fill(mat* m, int seed) {
    for (i64 i = 0; i < m->r; i++)
        for (i64 j = 0; j < m->c; j++) {
            const int k = static_cast<int>((i * 37 + j * 11 + seed * 7) % 23);
            m->at(i, j) = k % 3 == 0 ? 0 : k / 7.0 - 1.5;
        }
}

}  // namespace

TEST(XtdpdKernel, BlockProductsMatchTheProductWrittenOut) {
    struct tcase {
        bool ta, tb;
        i64 ar, ac, arows, acols;  // A's block in A's coordinates
        i64 br, bc, nk;            // op(B) from (br, bc), nk columns
        i64 cr, cc;                // target corner
    };
    const tcase cases[] = {
        {false, false, 1, 2, 3, 4, 2, 1, 3, 0, 1},
        {true, false, 2, 0, 4, 3, 1, 3, 2, 2, 2},
        {false, true, 0, 1, 3, 2, 2, 3, 4, 1, 0},
        {true, true, 1, 1, 2, 5, 0, 0, 3, 3, 3},
    };
    for (const tcase& t : cases) {
        mat A(7, 7), B(8, 9), C(8, 8), E(8, 8);
        fill(&A, 1);
        fill(&B, 2);
        fill(&C, 3);
        E = C;
        const i64 p = t.ta ? t.acols : t.arows, s = t.ta ? t.arows : t.acols;
        auto a = [&](i64 i, i64 j) { return t.ta ? A.at(t.ar + j, t.ac + i) : A.at(t.ar + i, t.ac + j); };
        auto b = [&](i64 j, i64 k) -> double& { return t.tb ? B.at(t.br + k, t.bc + j) : B.at(t.br + j, t.bc + k); };
        // Column 1 of op(A) all zero.
        for (i64 i = 0; i < p; i++) (t.ta ? A.at(t.ar + 1, t.ac + i) : A.at(t.ar + i, t.ac + 1)) = 0;
        // The product written out, every term added (a zero term adds 0 exactly).
        for (i64 j = 0; j < s; j++)
            for (i64 i = 0; i < p; i++)
                for (i64 k = 0; k < t.nk; k++) E.at(t.cr + i, t.cc + k) += a(i, j) * b(j, k);
        // Then NaN in the rows of op(B) whose multipliers are all zero: never read.
        for (i64 j = 0; j < s; j++) {
            bool zero = true;
            for (i64 i = 0; i < p; i++) zero = zero && a(i, j) == 0;
            if (zero)
                for (i64 k = 0; k < t.nk; k++) b(j, k) = std::nan("");
        }
        xd_kernel(A.ra(), t.ar, t.ac, t.arows, t.acols, t.ta, B.ra(), t.br, t.bc, t.nk, t.tb, C.ra(), t.cr, t.cc);
        EXPECT_EQ(C.v, E.v) << "ta " << t.ta << " tb " << t.tb;
    }
}
