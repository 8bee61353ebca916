// The tests of a manova fit: a constraint matrix K ("mH", rows over the k coefficients, each
// applied to every equation) gives the hypothesis SSCP H = (KB)'(K V K')^-(KB), V the
// generalised inverse of X'X; against the residual SSCP E (or the SSCP of an error term, made
// the same way from "mH2") the eigenvalues of E^-1 H come from L^-1 H L^-T with E = L L', and
// the four multivariate statistics with their F approximations follow (Rao's F for Wilks'
// lambda, Pillai's trace, the Lawley-Hotelling trace and Roy's largest root; Rencher,
// Methods of Multivariate Analysis, 2nd ed., 2002, sec. 6.1). The rank of E + H is counted on
// the matrix scaled to unit diagonal, so that responses in any units give the same count.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/linear/manova.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"

namespace dorir {

// ---- named matrices ----------------------------------------------------------------------------

static bool namestripe(const char* name, int kind, int side, int n, const std::vector<std::string>* names,
                       const char* prefix) {
    // Side 0 names the rows and side 1 the columns. A stripe left from an earlier matrix is
    // removed first, and positions that names does not cover get the prefix and a number, such as
    // r1 or c3.
    int sk = side ? coltype(kind) : rowtype(kind);
    if (void* old = dmfind0(name, static_cast<dmkind>(sk))) dmrm(old);
    mstripedf* s = make_mstripe(name, sk, n);
    if (!s) return false;
    for (int i = 0; i < n; i++) {
        if (names && i < static_cast<int>(names->size())) {
            put_simple_siname(&s[i], (*names)[static_cast<size_t>(i)].c_str());
        } else {
            char b[24];
            std::snprintf(b, sizeof b, "%s%d", prefix, i + 1);
            put_simple_siname(&s[i], b);
        }
    }
    return true;
}

// Replaces a matrix together with its stripes. The old one is dropped before the shape is looked
// at, so an empty shape returns false and leaves nothing under the name. Matrices of kind
// DM_ESTRESULT get no stripes. The keep guard sets dynmattype because matstorx is not told the
// kind otherwise.
bool mstore(const char* name, int kind, u32 type, const double* src, int ld, int rows, int cols,
            const std::vector<std::string>* rownames, const std::vector<std::string>* colnames) {
    keep<int> k(dynmattype, kind);
    mdrop(name, kind);
    if (rows <= 0 || cols <= 0) return false;
    if (!matstorx(name, type, src, ld, 0, rows - 1, 0, cols - 1)) return false;
    if (kind == DM_ESTRESULT) return true;
    return namestripe(name, kind, 0, rows, rownames, "r") && namestripe(name, kind, 1, cols, colnames, "c");
}

// A matrix that is not found leaves dst empty and both counts 0. The tests below rely on this:
// they ignore the result of the fetch and look at the shape instead.
bool mfetch(const char* name, int kind, std::vector<double>* dst, int* rows, int* cols) {
    keep<int> k(dynmattype, kind);
    matdf h;
    dst->clear();
    *rows = *cols = 0;
    if (!matset(name, &h)) return false;
    *rows = h.rows;
    *cols = h.cols;
    dst->assign(static_cast<size_t>(h.rows) * h.cols, 0.0);
    matexpand(&h, dst->data(), h.cols);
    return true;
}

void mdrop(const char* name, int kind) {
    if (void* p = dmfind0(name, static_cast<dmkind>(kind))) dmrm(p);
    if (kind != DM_ESTRESULT) {
        if (void* p = dmfind0(name, static_cast<dmkind>(rowtype(kind)))) dmrm(p);
        if (void* p = dmfind0(name, static_cast<dmkind>(coltype(kind)))) dmrm(p);
    }
}

// The stored equation names are taken when their count matches the responses. Otherwise the names
// come from the dataset in memory by variable number, with "?" for a number outside 1..nvar.
std::vector<std::string> ynames(const manova_struct& m) {
    std::vector<std::string> n;
    if (loadnames("_bn", &n) && static_cast<int>(n.size()) == m.ny()) return n;
    n.clear();
    for (i16 v : m.yvars) n.push_back(v >= 1 && v <= nvar ? var_name(v) : "?");
    return n;
}

// ---- factorisations ----------------------------------------------------------------------------

int mcholesky(double* W, int ld, int q) {
    auto at = [&](int i, int j) -> double& { return W[static_cast<size_t>(i) * ld + j]; };
    std::vector<double> orig(static_cast<size_t>(q));
    // The diagonal is saved before the factor overwrites it, since it serves twice: a zero marks
    // an index to skip, and the pivot tolerance is relative to the original element.
    for (int c = 0; c < q; c++) orig[static_cast<size_t>(c)] = at(c, c);
    double pivot = 0;
    for (int c = 0, j = 1; c < q; c++, j++) {
        if (orig[static_cast<size_t>(c)] == 0) continue;
        for (int i = c; i < q; i++) {
            if (orig[static_cast<size_t>(i)] == 0) continue;
            // The inner product carries its rounding error along in err, which is added back
            // before the subtraction; on a nearly singular matrix the difference is small and
            // would otherwise be mostly rounding.
            double s = 0, err = 0;
            for (int col = 0; col < c; col++) {
                double old = s, term = at(c, col) * at(i, col);
                s = old + term;
                accumerr(&err, &s, &old, term);
            }
            double d = at(i, c) - (s + err);
            if (i == c) {
                // Written as a negated comparison so that a NaN fails too. The bound grows with
                // the position: for an original diagonal of 4 in the second column it is 4 x
                // 1.18e-16 x 2, about 9.4e-16. As an example, rows (4, 2) and (2, 5) give pivot 2,
                // then 2 / 2 = 1 below it, then the pivot sqrt(5 - 1) = 2.
                if (!(d > orig[static_cast<size_t>(c)] * 1.176836507e-16 * j)) return RC_NOTPOSDEF;
                pivot = std::sqrt(d);
                at(i, c) = pivot;
            } else {
                at(i, c) = d / pivot;
            }
        }
        for (int col = c + 1; col < q; col++) at(c, col) = 0;
    }
    return 0;
}

// Inverts the lower triangle in place, one column at a time, leaving what lies above the diagonal
// alone. The factor with rows (2, 0) and (1, 2) gives 0.5 and 0.5 on the diagonal and -(1 x 0.5) /
// 2 = -0.25 below. An index that mcholesky skipped has a zero diagonal and fails here.
int mltriaginv(double* W, int ld, int q) {
    auto at = [&](int i, int j) -> double& { return W[static_cast<size_t>(i) * ld + j]; };
    // The factor's diagonal and rows are kept apart so that the inverse can replace them.
    std::vector<double> L(W, W + static_cast<size_t>(q) * ld);
    auto l = [&](int i, int j) { return L[static_cast<size_t>(i) * ld + j]; };
    for (int i = 0; i < q; i++) {
        if (l(i, i) == 0) return RC_NOTPOSDEF;
        at(i, i) = 1 / l(i, i);
        for (int j = i + 1; j < q; j++) {
            double s = l(j, i) * at(i, i);
            for (int g = i + 1; g < j; g++) s += l(j, g) * at(g, i);
            at(j, i) = -s / l(j, j);
        }
    }
    return 0;
}

// ---- tests -------------------------------------------------------------------------------------

namespace {
// A dense row-major matrix.
struct dmat {
    int r = 0, c = 0;
    std::vector<double> v;
    double& at(int i, int j) { return v[static_cast<size_t>(i) * c + j]; }
    double at(int i, int j) const { return v[static_cast<size_t>(i) * c + j]; }
    // A matrix not in store leaves the shape 0 x 0, which callers either take as nothing to test
    // or catch when they compare shapes.
    bool fetch(const char* name, int kind) { return mfetch(name, kind, &v, &r, &c); }
    void make(int rows, int cols) {
        r = rows;
        c = cols;
        v.assign(static_cast<size_t>(rows) * cols, 0.0);
    }
};

// A B (shapes checked by the callers).
dmat mul(const dmat& a, const dmat& b) {
    dmat o;
    o.make(a.r, b.c);
    for (int i = 0; i < a.r; i++)
        for (int k = 0; k < a.c; k++) {
            double x = a.at(i, k);
            // Constraint rows are mostly zeros, and a zero here also keeps a NaN or infinity in
            // the matching row of b out of the sum.
            if (x == 0) continue;
            for (int j = 0; j < b.c; j++) o.at(i, j) += x * b.at(k, j);
        }
    return o;
}

dmat tr(const dmat& a) {
    dmat o;
    o.make(a.c, a.r);
    for (int i = 0; i < a.r; i++)
        for (int j = 0; j < a.c; j++) o.at(j, i) = a.at(i, j);
    return o;
}

// A S A', made symmetric.
dmat aba(const dmat& a, const dmat& s) {
    // The two triangles of the product can differ in the last bits; averaging them gives the
    // exactly symmetric matrix that storesym and the eigenvalue routine are handed.
    dmat o = mul(mul(a, s), tr(a));
    for (int i = 0; i < o.r; i++)
        for (int j = 0; j < i; j++) o.at(i, j) = o.at(j, i) = 0.5 * (o.at(i, j) + o.at(j, i));
    return o;
}

// Inverts a symmetric matrix by sweeping; dependent rows come back zero. The count of the
// non-zero diagonal elements (the rank) in *rank.
int sweepinv(dmat* z, int* rank) {
    *rank = 0;
    if (z->r == 0) return 0;
    if (int rc = matrin_ld(z->v.data(), z->c, 0, z->r - 1, nullptr, -1)) return rc;
    for (int i = 0; i < z->r; i++)
        if (z->at(i, i) != 0) ++*rank;
    return 0;
}

// Eigenvalues, largest first; false when the decomposition failed.
bool eigvals(dmat a, std::vector<double>* d) {
    d->assign(static_cast<size_t>(a.r), 0.0);
    if (a.r == 0) return true;
    return eigenrs_ld(a.r, a.v.data(), a.c, d->data()) == 0;
}

// Eigenvalues above 1e-10 of E + H scaled to unit diagonal.
int countrank(const dmat& e, const dmat& h, int* prank) {
    dmat w = e;
    for (size_t i = 0; i < w.v.size(); i++) w.v[i] += h.v[i];
    std::vector<double> s(static_cast<size_t>(w.r));
    // A response whose diagonal is not positive gets scale 0, which blanks its row and column and
    // so adds a zero eigenvalue that is not counted. For two proportional responses, rows (4, 2)
    // and (2, 1) scale to all ones with eigenvalues 2 and 0, giving rank 1.
    for (int i = 0; i < w.r; i++) s[static_cast<size_t>(i)] = w.at(i, i) > 0 ? 1 / std::sqrt(w.at(i, i)) : 0;
    for (int i = 0; i < w.r; i++)
        for (int j = 0; j < w.c; j++) w.at(i, j) *= s[static_cast<size_t>(i)] * s[static_cast<size_t>(j)];
    std::vector<double> d;
    if (!eigvals(w, &d)) return 9329;
    *prank = 0;
    while (*prank < w.r && d[static_cast<size_t>(*prank)] > 1e-10) ++*prank;
    return 0;
}

// The eigenvalues of E^-1 H from E = L L': those of L^-1 H L^-T. 506 when E is not positive
// definite or the largest root exceeds 1e13; failcode when the decomposition fails.
int rooteig(dmat e, const dmat& h, std::vector<double>* d, int failcode) {
    const int q = e.r;
    // Works on the by-value copy of E, first turned into L and then into its inverse. The product
    // L^-1 H L^-T is symmetric, unlike E^-1 H, but has the same roots: E = 4 and H = 8 give 0.5 x
    // 8 x 0.5 = 2.
    if (mcholesky(e.v.data(), q, q) || mltriaginv(e.v.data(), q, q)) return error(RC_NOTPOSDEF);
    // mltriaginv writes the lower triangle only, while the multiplication below reads the full
    // square.
    for (int i = 0; i < q; i++)
        for (int j = i + 1; j < q; j++) e.at(i, j) = 0;
    dmat w = aba(e, h);
    if (!eigvals(w, d)) return failcode;
    if (!d->empty() && (*d)[0] > 1e13) return error(RC_NOTPOSDEF);
    return 0;
}

// The tested rows: H = (KB)'(K V K')^-(KB) over the p equations, r independent rows.
struct hypo {
    dmat H;
    int r = 0;
};
// Redundant rows of K do no harm: after the sweep they are zero in Z and add nothing to H, and r
// counts the rest. K with the same row twice gives r = 1. That count is the hypothesis degrees of
// freedom.
int makehypo(const dmat& K, const dmat& V, const dmat& B, bool showdrop, hypo* out) {
    dmat Z = aba(K, V);
    dmat RB = mul(K, B);
    if (int rc = sweepinv(&Z, &out->r)) return rc;
    if (showdrop) {
        keep<u8> lev(c_outlev, LEV_TEXT);
        // The zero diagonal left by the sweep identifies the redundant constraint; the message
        // counts from 1.
        for (int i = 0; i < Z.r; i++)
            if (Z.at(i, i) == 0) spoutf(" Constraint %d dropped\n", i + 1);
    }
    out->H = mul(mul(tr(RB), Z), RB);
    for (int i = 0; i < out->H.r; i++)
        for (int j = 0; j < i; j++) out->H.at(i, j) = out->H.at(j, i) = 0.5 * (out->H.at(i, j) + out->H.at(j, i));
    return pollbreak();
}

// The transformation (t x p), when one is in force and non-empty.
bool gettransform(dmat* A) { return A->fetch("ytransform", DM_ESTRESULT) && A->r > 0 && A->c > 0; }

// A transformed SSCP has one row per row of the transformation, so it borrows the first n response
// names. Should n exceed the number of responses, namestripe numbers the rest.
std::vector<std::string> firstnames(const manova_struct& m, int n) {
    std::vector<std::string> y = ynames(m);
    y.resize(static_cast<size_t>(std::min(n, static_cast<int>(y.size()))));
    return y;
}

bool storesym(const char* name, int kind, const dmat& a, const std::vector<std::string>& names) {
    return mstore(name, kind, MAT_SYMMETRIC, a.v.data(), a.c, a.r, a.c, &names, &names);
}
}  // namespace

// Tests the rows in "mH" against the residual SSCP and stores H under name. Success does not mean
// that something was tested: without "mH", or when all its rows are redundant, it returns 0 with t
// at its defaults and no H stored, so callers look at nuh as well.
int justdotest(const manova_struct& m, mtestdf* t, const char* name, int kind, bool stats, bool showdrop) {
    *t = mtestdf{};
    dmat A, K, B, E, V;
    const bool tf = gettransform(&A);
    K.fetch("mH", DM_ESTRESULT);
    B.fetch("B", DM_EMATRIX);
    E.fetch("E", DM_EMATRIX);
    V.fetch("xpxinv", DM_EMATRIX);
    if (K.r == 0) return pollbreak();
    const int p = B.c;
    // The fetches above are not checked one by one; a missing B, E or inverse has shape 0 x 0 and
    // is refused here, before the multiplications that assume matching shapes.
    if (E.r != p || E.c != p || B.r != K.c || V.r != K.c || V.c != K.c || (tf && A.c != p)) return 9322;
    hypo h;
    if (int rc = makehypo(K, V, B, showdrop, &h)) return rc;
    if (h.r == 0) return 0;
    dmat H = tf ? aba(A, h.H) : h.H;
    if (!storesym(name, kind, H, firstnames(m, H.r))) return RC_STOREMEM;
    t->nuh = h.r;
    // Without statistics the caller gets H and its degrees of freedom, and E is not factored.
    if (!stats) return 0;
    dmat Ew = E;
    if (tf) {
        Ew = aba(A, E);
        if (!storesym("AE", DM_ESTRESULT, Ew, firstnames(m, Ew.r))) return RC_STOREMEM;
    }
    if (int rc = countrank(Ew, H, &t->prank)) return rc;
    if (int rc = rooteig(Ew, H, &t->eig, 9323)) return rc;
    int pos = 0;
    while (pos < static_cast<int>(t->eig.size()) && t->eig[static_cast<size_t>(pos)] > 1e-10) pos++;
    // At most nuh roots can differ from zero, so more than that above the cutoff are rounding.
    // With nuh = 2 and roots 1.5, 0.2 and 3e-9, three pass the cutoff and neig is 2.
    t->neig = std::min(h.r, pos);
    return pollbreak();
}

// Like justdotest, but the error SSCP is built from the rows in "mH2" by the same makehypo, so
// both matrices must be in place. The error matrix is stored only when ename is given. nuh and nue
// are set at the end, so an early return leaves both at their defaults.
int jdo2(const manova_struct& m, mtestdf* t, const char* name, const char* ename, int kind) {
    *t = mtestdf{};
    dmat A, K2, K, B, V;
    const bool tf = gettransform(&A);
    K2.fetch("mH2", DM_ESTRESULT);
    K.fetch("mH", DM_ESTRESULT);
    V.fetch("xpxinv", DM_EMATRIX);
    B.fetch("B", DM_EMATRIX);
    if (K.r == 0) return pollbreak();
    const int p = B.c;
    if (tf && A.c != p) return 9330;
    const int d = tf ? A.r : p;
    // The error SSCP is d x d with rank no higher than the rows of "mH2", so fewer than d rows
    // cannot give a matrix with an inverse. Three responses need at least three rows.
    if (K2.r < d) return error(RC_NOTPOSDEF);
    if (B.r != K2.c || B.r != K.c || V.r != B.r) return 9320;
    hypo e;
    if (int rc = makehypo(K2, V, B, false, &e)) return rc;
    if (e.r == 0) return RC_NOTPOSDEF;
    dmat H2 = tf ? aba(A, e.H) : e.H;
    if (ename && !storesym(ename, kind, H2, firstnames(m, H2.r))) return RC_STOREMEM;
    hypo h;
    if (int rc = makehypo(K, V, B, false, &h)) return rc;
    if (h.r == 0) return 0;
    dmat H = tf ? aba(A, h.H) : h.H;
    if (!storesym(name, kind, H, firstnames(m, H.r))) return RC_STOREMEM;
    if (int rc = countrank(H2, H, &t->prank)) return rc;
    if (int rc = rooteig(H2, H, &t->eig, 9324)) return rc;
    int pos = 0;
    while (pos < static_cast<int>(t->eig.size()) && t->eig[static_cast<size_t>(pos)] > 1e-10) pos++;
    t->neig = std::min(h.r, pos);
    t->nuh = h.r;
    t->nue = e.r;
    return pollbreak();
}

// ---- statistics --------------------------------------------------------------------------------

int compmstat(const char* statname, const char* auxname, int kind, const double* lambda, int neig, double nuh,
              double p, double nue) {
    // The roots must come largest first, since lambda[0] is taken as Roy's root.
    if (!(neig > 0 && lambda[0] > 0)) return 9327;
    double st[4][6];
    for (auto& row : st) {
        row[0] = misval;
        row[1] = misval;
        row[2] = 0;
        row[3] = 0;
        row[4] = misval;
        row[5] = misval;
    }
    double W = 1, Vp = 0, U = 0;
    for (int i = 0; i < neig; i++) {
        if (int rc = pollbreak()) return rc;
        double l = lambda[i];
        // Roots 1 and 0.25 give Wilks 1 / (2 x 1.25) = 0.4, Pillai 0.5 + 0.2 = 0.7 and
        // Lawley-Hotelling 1.25.
        W /= 1 + l;
        Vp += l / (l + 1);
        U += l;
    }
    st[0][0] = W;
    st[1][0] = Vp;
    st[2][0] = U;
    st[3][0] = lambda[0];
    // For p = 2, nuh = 3 and nue = 20 these are s = 2, m = 0 and n = 8.5. The degrees of freedom
    // below then come to 6 and 38 for Wilks, 6 and 40 for Pillai, 6 and 36 for Lawley-Hotelling, 3
    // and 20 for Roy.
    const double s = std::min(nuh, p), mm = (std::fabs(nuh - p) - 1) / 2, n = (nue - p - 1) / 2;
    double t = 1;
    // The exponent stays 1 where the ratio is undefined: p = 1 with nuh = 2 makes the denominator
    // 4 + 1 - 5 = 0. For p = 2 and nuh = 3 it is sqrt(32 / 8) = 2.
    if (nuh * nuh + p * p - 5 > 0 && p * p * nuh * nuh - 4 != 0) t = std::sqrt((p * p * nuh * nuh - 4) / (nuh * nuh + p * p - 5));
    st[0][2] = p * nuh;
    st[0][3] = (nue - (p - nuh + 1) / 2) * t - (p * nuh - 2) / 2;
    st[1][2] = s * (2 * mm + s + 1);
    st[1][3] = s * (2 * n + s + 1);
    st[2][2] = s * (2 * mm + s + 1);
    st[2][3] = 2 * (s * n + 1);
    st[3][2] = nuh != 1 ? std::max(p, nuh) : p;
    st[3][3] = nuh != 1 ? nue - st[3][2] + nuh : nue - p + 1;
    const bool wexact = nuh <= 2 || p <= 2;
    st[0][5] = wexact ? 1 : 0;
    // Pillai and Lawley-Hotelling count as exact only where their degrees of freedom coincide with
    // those of an exact Wilks F. With p = 2, nuh = 1 and nue = 20 all three have 2 and 19; with
    // nuh = 3 Pillai's 40 differs from 38.
    st[1][5] = wexact && st[1][2] == st[0][2] && st[1][3] == st[0][3] ? 1 : 0;
    st[2][5] = wexact && st[2][2] == st[0][2] && st[2][3] == st[0][3] ? 1 : 0;
    st[3][5] = nuh == 1 || p == 1 ? 1 : 0;
    const double y = std::pow(W, 1 / t);
    st[0][1] = (1 - y) * st[0][3] / (st[0][2] * y);
    st[1][1] = Vp * (2 * n + s + 1) / ((s - Vp) * (2 * mm + s + 1));
    st[2][1] = U * st[2][3] / (st[2][2] * s);
    st[3][1] = lambda[0] * st[3][3] / st[3][2];
    for (auto& row : st) {
        // A zero divisor, as when Pillai's trace equals s, makes F infinite or NaN. It is stored
        // as missing, and the p-value is then missing too without a call to ftail2.
        if (!std::isfinite(row[1])) row[1] = misval;
        row[4] = row[1] >= misval ? misval : ftail2(row[1], row[2], row[3]);
    }
    static const std::vector<std::string> rows = {"Wilks", "Pillai", "Lawley", "Roy"},
                                          cols = {"statistic", "F", "df1", "df2", "pvalue", "exact"},
                                          arow = {"s", "m", "n"}, acol = {"value"};
    const double aux[3] = {s, mm, n};
    if (!mstore(statname, kind, MAT_FULL, &st[0][0], 6, 4, 6, &rows, &cols) ||
        !mstore(auxname, kind, MAT_FULL, aux, 1, 3, 1, &arow, &acol))
        return RC_STOREMEM;
    return pollbreak();
}

std::string mtermname(const manova_struct& m, int pos, const std::vector<std::string>& vn) {
    return termname(m.mdl, pos, vn);
}

// ---- the tests of a fit ------------------------------------------------------------------------

// The rows of "mL" that are not zero, as "mH": the whole model.
static int manoltoh() {
    dmat L;
    if (!L.fetch("mL", DM_ESTRESULT)) return error(RC_MATSIZE);
    dmat K;
    K.make(0, L.c);
    for (int i = 0; i < L.r; i++) {
        bool zero = true;
        for (int j = 0; j < L.c && zero; j++) zero = L.at(i, j) == 0;
        if (zero) continue;
        K.r++;
        K.v.insert(K.v.end(), L.v.begin() + static_cast<long>(i) * L.c, L.v.begin() + static_cast<long>(i + 1) * L.c);
    }
    // Dropped even when no row is left, so that justdotest finds no "mH" and reports nuh 0 instead
    // of testing rows of an earlier call.
    mdrop("mH", DM_ESTRESULT);
    if (K.r && !mstore("mH", DM_ESTRESULT, MAT_FULL, K.v.data(), K.c, K.r, K.c)) return RC_STOREMEM;
    return 0;
}

// "mH" for the one model term at pos.
static int termrows(const manova_struct& m, int pos) {
    anotdf set;
    anosett(m.mdl, pos, &set);
    int n = 0;
    return anohypo(m.mdl, set, &n, nullptr, "mL", "mH");
}

static void failpara(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spoutkdm("{p}\n");
    spout21(text.c_str());
    spoutkdm("{p_end}\n");
}

static int posteig(const char* name, const mtestdf& t) {
    // No positive root means no matrix is stored, and that is not an error.
    if (t.neig <= 0) return 0;
    if (!mstore(name, DM_EMATRIX, MAT_FULL, t.eig.data(), t.neig, 1, t.neig)) {
        return estfailed();
    }
    return 0;
}

// Posts the scalars, then tests the whole model and each term, storing the matrices manotab
// prints. "B", "E", "xpxinv" and "mL" must be in store already. "mH" and "mH2" are working
// matrices that each test overwrites. A failure returns at once, leaving in store what was posted
// before it.
int manoextrabld(const manova_struct& m) {
    if (m.mdl.sstype != 1) return RC_MANOVARESULTS;
    std::vector<std::string> vn;
    loadnames("mvn", &vn);
    const int cons = m.mdl.hascons, ny = m.ny();
    const double dfr = m.nobs - m.rank;
    if (int rc = estval_set_scalar("N", m.nobs)) return rc;
    if (int rc = estval_set_scalar("df_m", m.rank - cons)) return rc;
    if (int rc = estval_set_scalar("df_r", dfr)) return rc;
    if (int rc = estval_set_scalar("k_eq", ny)) return rc;
    // Checked before any test, because the residual SSCP of ny responses needs at least ny degrees
    // of freedom to be invertible; equality is refused as well.
    if (dfr <= ny) {
        errsay(RC_NOTPOSDEF);
        failpara("insufficient residual degrees of freedom for this multivariate model\n");
        return RC_NOTPOSDEF;
    }
    mtestdf t;
    if (int rc = manoltoh()) return rc;
    int rc = justdotest(m, &t, "H_m", DM_EMATRIX, true, false);
    if (rc == RC_NOTPOSDEF || (rc == 0 && t.nuh <= 0)) {
        failpara("failure for overall model\n");
        return RC_NOTPOSDEF;
    }
    if (rc) return rc;
    if (t.prank < ny) {
        errsay(RC_NOTPOSDEF);
        failpara("dependent variables are collinear\n");
        return RC_NOTPOSDEF;
    }
    // The hypothesis degrees of freedom are the posted df_m, and the count of responses is the
    // rank found for E + H.
    if ((rc = compmstat("stat_m", "aux_m", DM_EMATRIX, t.eig.data(), t.neig, m.rank - cons, t.prank, dfr))) return rc;
    if ((rc = posteig("eigvals_m", t))) return rc;
    char nm[32];
    // Stored names count terms from 1, while positions and errterm count from 0: term_1 is
    // position 0.
    for (int k = 1; k <= m.mdl.nterms(); k++) {
        if ((rc = pollbreak())) return rc;
        const int pos = k - 1;
        const anotermdf& term = m.mdl.terms[static_cast<size_t>(pos)];
        const std::string tname = mtermname(m, pos, vn);
        std::snprintf(nm, sizeof nm, "term_%d", k);
        if ((rc = estval_set_local(nm, tname.c_str()))) return rc;
        std::snprintf(nm, sizeof nm, "H_%d", k);
        char sn[32], an[32];
        std::snprintf(sn, sizeof sn, "stat_%d", k);
        std::snprintf(an, sizeof an, "aux_%d", k);
        // The error term chooses the test: -1 is the residual, 0 or more the position of another
        // term, and anything else means no test, just H and its df.
        if (term.errterm == -1) {
            if ((rc = termrows(m, pos))) return rc;
            rc = justdotest(m, &t, nm, DM_EMATRIX, true, false);
            if (rc == RC_NOTPOSDEF || (rc == 0 && (t.nuh <= 0 || t.neig <= 0 || t.prank <= 0))) {
                failpara("failure for model term " + tname + "\n");
                return RC_NOTPOSDEF;
            }
            if (rc) return rc;
            if ((rc = compmstat(sn, an, DM_EMATRIX, t.eig.data(), t.neig, t.nuh, t.prank, dfr))) return rc;
        } else if (term.errterm >= 0) {
            const std::string ename = mtermname(m, term.errterm, vn);
            std::snprintf(sn, sizeof sn, "errorterm_%d", k);
            if ((rc = estval_set_local(sn, ename.c_str()))) return rc;
            std::snprintf(sn, sizeof sn, "stat_%d", k);
            // The order matters, since termrows writes to "mH" each time: the error term's rows
            // are built first and renamed to "mH2", and only then are the term's own rows built.
            if ((rc = termrows(m, term.errterm))) return rc;
            anodrop("mH2");
            {
                keep<int> kind(dynmattype, DM_ESTRESULT);
                mat_rename("mH", "mH2");
            }
            if ((rc = termrows(m, pos))) return rc;
            rc = jdo2(m, &t, nm, nullptr, DM_EMATRIX);
            // The denominator must have more degrees of freedom than there are responses, the same
            // bound as for the residual above. After an early return from jdo2 nue still has its
            // default.
            bool ok = rc == 0 && t.nuh > 0 && t.nue > ny && t.neig > 0 && t.prank > 0;
            if (!ok) {
                if (rc == 0 || rc == RC_NOTPOSDEF) failpara("failure for model term " + tname + "\n");
                if (t.nue <= ny) failpara("insufficient denominator degrees of freedom\n");
                return rc ? rc : 506;
            }
            if ((rc = compmstat(sn, an, DM_EMATRIX, t.eig.data(), t.neig, t.nuh, t.prank, t.nue))) return rc;
        } else {
            if ((rc = termrows(m, pos))) return rc;
            if ((rc = justdotest(m, &t, nm, DM_EMATRIX, false, false))) return rc;
        }
        std::snprintf(nm, sizeof nm, "df_%d", k);
        if ((rc = estval_set_scalar(nm, t.nuh))) return rc;
        // An untested term has no roots, so no eigenvalue matrix is posted for it.
        if (term.errterm != -2) {
            std::snprintf(nm, sizeof nm, "eigvals_%d", k);
            if ((rc = posteig(nm, t))) return rc;
        }
    }
    return pollbreak();
}

}  // namespace dorir
