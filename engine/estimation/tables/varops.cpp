// Matrix operations with dimension tests for the VAR standard-error commands (varops.h).
#include "engine/estimation/tables/varops.h"

#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

// Writes zazi text at the error level, the caller's level put back afterwards.
void errkdm(const std::string& text) {
    keep lev(c_outlev, u8{LEV_ERROR});
    // Runs after the level has been raised, so that the colour is chosen for error text and not
    // for the level the caller was printing at.
    spout_setcoloroflev();
    spoutkdm(text.c_str());
}

// A plain message at the error level, flushed, then the conformability error.
int plain503(const char* text) {
    {
        // The inner block ends the guard before error() is called, so error() runs at the level
        // plain503 was entered with, and the text is already flushed by then.
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(text);
        spoutflush();
    }
    return error(RC_CONFORM);
}

// Exact shape test behind the dimension checks. It looks at rows and columns only, so a symmetric
// and a full matrix of equal size both pass.
bool same(const matdf* a, int r, int c) { return a->rows == r && a->cols == c; }

// The end of row i's columns in an in-place pass: symmetric storage keeps each off-diagonal
// element once, so such a pass visits the lower triangle only.
int rowend(const matdf* a, int i) { return a->type == MAT_SYMMETRIC ? i + 1 : a->cols; }

}  // namespace

// The text is the subject of the sentence: "second matrix" prints as "second matrix does not have
// the correct dimensions". Callers return the result directly, before any element has been
// written.
int dim_error(const char* text) {
    errkdm(std::string("{p 0 4}\n") + text + "\ndoes not have the correct dimensions\n{p_end}\n");
    return error(RC_CONFORM);
}

int misalloc_error(const char* text, int er, int ec, int rr, int rc) {
    std::string s = std::string("{p 0 4}\n") + text + " improperly allocated";
    if (er != rr && ec != rc)
        s += ":  expected\n" + std::to_string(er) + " by " + std::to_string(ec) + "; received " + std::to_string(rr) +
             " by " + std::to_string(rc) + "\n";
    else
        s += "\n";
    // The closing {p_end} is added here for both forms of the message, so the paragraph opened
    // above is ended with or without sizes in it.
    errkdm(s + "{p_end}\n");
    return error(RC_CONFORM);
}

int notvec_error(const char* text) { return errret((std::string(text) + " is not a vector\n").c_str(), RC_CONFORM); }

int notgmat_error(const char* text) { return errret((std::string(text) + " is not a GMAT\n").c_str(), RC_CMDFAILED); }

// Visits the whole rectangle even for symmetric storage. That does no harm here, since a shared
// element just receives the same constant twice.
void initm(const matdf* a, double v) {
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < a->cols; j++) matstel(a, i, j, v);
}

// Scales in place, so the pass must stop at rowend. On symmetric storage a full pass with s = 2
// would turn an off-diagonal 3 into 6 and then into 12, because both positions share one element.
void smprod(const matdf* a, double s) {
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < rowend(a, i); j++) matstel(a, i, j, s * matel(a, i, j));
}

// A is only read and B only written, so the full rectangle can be visited without scaling anything
// twice. A mismatch prints two lines: the first names the output matrix, the indented second comes
// from plain503.
int smprod2(const matdf* a, const matdf* b, double s) {
    if (!same(b, a->rows, a->cols)) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21("output matrix not conformable\n");
        return plain503("    scalar times matrix cannot be computed\n");
    }
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < a->cols; j++) matstel(b, i, j, s * matel(a, i, j));
    return 0;
}

// The storage of A decides which elements are visited. If A is symmetric, only the lower triangle
// of B is read, so B must itself hold symmetric values or its upper triangle is lost from the sum.
int madd2(const matdf* a, const matdf* b) {
    if (!same(b, a->rows, a->cols)) return dim_error("second matrix");
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < rowend(a, i); j++) matstel(a, i, j, matel(a, i, j) + matel(b, i, j));
    return 0;
}

int madd(const matdf* a, const matdf* b, const matdf* c) {
    if (!same(b, a->rows, a->cols)) return dim_error("second matrix for addition");
    if (!same(c, a->rows, a->cols)) return dim_error("output matrix for addition");
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < a->cols; j++) matstel(c, i, j, matel(a, i, j) + matel(b, i, j));
    return 0;
}

// Position (i, j) of the output depends only on position (i, j) of the inputs. With full storage
// the output may therefore be A itself, which fevdstd_w relies on when it subtracts into littled
// and dbar.
int msub(const matdf* a, const matdf* b, const matdf* c) {
    if (!same(b, a->rows, a->cols)) return dim_error("subtraction matrix");
    if (!same(c, a->rows, a->cols)) return dim_error("output matrix for subtraction");
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < a->cols; j++) matstel(c, i, j, matel(a, i, j) - matel(b, i, j));
    return 0;
}

// C must be a separate matrix: element (i, j) is stored while row i of A and the columns of B are
// still needed for later elements.
int mprod(const matdf* a, const matdf* b, const matdf* c) {
    if (a->cols != b->rows) return plain503("matrices not conformable, matrix product cannot be computed\n");
    if (!same(c, a->rows, b->cols)) return dim_error("output of matrix product");
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < b->cols; j++) {
            double s = 0;
            for (int l = 0; l < a->cols; l++) s += matel(a, i, l) * matel(b, l, j);
            matstel(c, i, j, s);
        }
    return 0;
}

// Walks row j of B in place of a column, so no transposed copy is needed. The operands must agree
// in columns, and the output has as many columns as B has rows.
int mprodt(const matdf* a, const matdf* b, const matdf* c) {
    if (a->cols != b->cols) return plain503("matrix product with transpose cannot be computed\n");
    if (!same(c, a->rows, b->rows)) return dim_error("output matrix of product with transpose");
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < b->rows; j++) {
            double s = 0;
            for (int l = 0; l < a->cols; l++) s += matel(a, i, l) * matel(b, j, l);
            matstel(c, i, j, s);
        }
    return 0;
}

int kron(const matdf* a, const matdf* b, const matdf* c) {
    const int er = a->rows * b->rows, ec = a->cols * b->cols;
    if (!same(c, er, ec)) return misalloc_error("space for kroneker product", er, ec, c->rows, c->cols);
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < a->cols; j++) {
            // Element (i, j) of A fills a block of B's size that starts at row i * b->rows and
            // column j * b->cols. With B 3 by 2, the product of a(1,0) and b(2,1) goes to row
            // 1*3+2 = 5, column 0*2+1 = 1, counted from 0.
            const double x = matel(a, i, j);
            for (int k = 0; k < b->rows; k++)
                for (int l = 0; l < b->cols; l++) matstel(c, i * b->rows + k, j * b->cols + l, x * matel(b, k, l));
        }
    return 0;
}

// Both operands must be stored as rows; a column vector longer than one element is refused. The
// first failing test alone is reported, and *out keeps its old value on an error.
int iprod(const matdf* a, const matdf* b, double* out) {
    const char* what = nullptr;
    if (a->rows != 1)
        what = "first matrix is not a vector\n";
    else if (b->rows != 1)
        what = "second matrix is not a vector\n";
    else if (a->cols != b->cols)
        what = "the two vectors do not have the same length\n";
    if (what) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(what);
        return plain503("    cannot compute inner product\n");
    }
    double s = 0;
    for (int j = 0; j < a->cols; j++) s += matel(a, 0, j) * matel(b, 0, j);
    *out = s;
    return 0;
}

// r counts from 1 while matel counts from 0, hence r - 1 below. The range test comes first so that
// no element outside A is read, and *out is set only on success.
int miprod(const matdf* a, const matdf* b, int r, double* out) {
    if (r < 1 || r > a->rows) return plain503("the row specified in the inner product is out of range\n");
    if (!same(b, a->cols, 1)) return dim_error("column vector");
    double s = 0;
    for (int j = 0; j < a->cols; j++) s += matel(a, r - 1, j) * matel(b, j, 0);
    *out = s;
    return 0;
}

// Multiplies A by one row of B taken as a column, without copying that row out first. sfevdstd_w
// uses it to pick the row of a pair of equations by its running number.
int miprod2(const matdf* a, const matdf* b, int r, const matdf* c) {
    if (r < 1 || r > b->rows) return plain503("the row specified in the matrix product is out of range\n");
    if (a->cols != b->cols) return plain503("the second matrix does not have the correct number of columns\n");
    if (!same(c, a->rows, 1)) return dim_error("output vector");
    for (int i = 0; i < a->rows; i++) {
        double s = 0;
        for (int j = 0; j < a->cols; j++) s += matel(a, i, j) * matel(b, r - 1, j);
        matstel(c, i, 0, s);
    }
    return 0;
}

// With A and B n by m, W is m by m, the work matrix T m by n and C n by n. A and B may be the same
// matrix, as they are only read, but T and C must be separate from the operands and from each
// other.
int oprods(const matdf* a, const matdf* w, const matdf* b, const matdf* c, const matdf* t) {
    const int n = a->rows, m = a->cols;
    if (!same(w, m, m)) return dim_error("weight matrix in quadradic form");
    if (!same(b, n, m)) return dim_error("third matrix in quadradic form");
    if (!same(t, m, n)) return dim_error("work matrix for quadradic form");
    if (!same(c, n, n)) return dim_error("output matrix for quadradic form");
    // First half: T = W B'. Keeping it in T lets the second half be an ordinary product, where
    // computing C directly would sum over W again for each element of C.
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++) {
            double s = 0;
            for (int l = 0; l < m; l++) s += matel(w, i, l) * matel(b, j, l);
            matstel(t, i, j, s);
        }
    // Second half: C = A T. It needs T complete, because each element of C reads a whole column of
    // it.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            double s = 0;
            for (int l = 0; l < m; l++) s += matel(a, i, l) * matel(t, l, j);
            matstel(c, i, j, s);
        }
    return 0;
}

// The case of oprods with single rows, giving a number. The work matrix must be a column, m by 1.
// With a and b the same row, the result is the variance of a linear combination whose covariance
// matrix is W.
int oprods2(const matdf* a, const matdf* w, const matdf* b, double* out, const matdf* t) {
    if (a->rows != 1) return notvec_error("first matrix in quadratic form");
    const int m = a->cols;
    if (!same(w, m, m)) return dim_error("weight matrix in scalar quadradic form");
    if (!same(b, 1, m)) return dim_error("third matrix in scalar quadradic form");
    if (!same(t, m, 1)) return dim_error("work matrix for scalar quadradic form");
    for (int i = 0; i < m; i++) {
        double s = 0;
        for (int l = 0; l < m; l++) s += matel(w, i, l) * matel(b, 0, l);
        matstel(t, i, 0, s);
    }
    double s = 0;
    for (int l = 0; l < m; l++) s += matel(a, 0, l) * matel(t, l, 0);
    *out = s;
    return 0;
}

}  // namespace dorir
