// Path bounds of the network algorithm for Fisher's exact test. The longest path is the log
// weight of the most probable completion: a branch-and-bound search over the cells, row by row,
// pruned by the structure of the most probable table (two rows, or two columns, of ordered
// totals have cells ordered within one), that stops at the first table whose rows or columns
// are balanced (Joe 1988, "Extreme probabilities for contingency tables under row and column
// independence with application to Fisher's exact test", Comm. Statist. Theory Methods 17,
// 3677-3685); its closed form spreads each row evenly over equal columns. The shortest path is
// the log weight of the least probable completion: a search that puts a whole line into one
// cell at each step, largest lines first (Joe 1988; Clarkson, Fan and Joe 1993, "A remark on
// algorithm 643: FEXACT", ACM TOMS 19, 484-488). Local choices: the longest-path search gives
// up after 500 scored tables (falling back to the closed form) and the shortest-path search
// after 1000 improvements (no bound); both poll Break. The bounds only decide whether a bundle
// of paths is counted, dropped or carried, so the p-value's accuracy does not rest on them
// (checked against complete enumeration in tests/unit/test_fexact.cpp).
#include "engine/estimation/tables/febound.h"

#include <cmath>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"

namespace dorir {

int feImax(int n, const int* v, int stride, int* pos) {
    *pos = 0;
    if (n <= 0) return -2147483647;
    int best = v[0];
    for (int i = 1; i < n; i++)
        if (v[i * stride] > best) {
            best = v[i * stride];
            *pos = i * stride;
        }
    return best;
}

int feImin(int n, const int* v, int stride, int* pos) {
    *pos = 0;
    if (n <= 0) return 2147483647;
    int best = v[0];
    for (int i = 1; i < n; i++)
        if (v[i * stride] < best) {
            best = v[i * stride];
            *pos = i * stride;
        }
    return best;
}

i64 feIsum(int n, const int* v, int stride) {
    i64 s = 0;
    for (int i = 0; i < n; i++) s += v[i * stride];
    return s;
}

void feIcopy(int n, const int* src, int sstride, int* dst, int dstride) {
    for (int i = 0; i < n; i++) dst[i * dstride] = src[i * sstride];
}

void f1Icopy(int n, int skip, const int* src, int sstride, int* dst, int dstride) {
    int o = 0;
    for (int i = 0; i < n; i++)
        if (i != skip) dst[(o++) * dstride] = src[i * sstride];
}

void f1Sort(int* v, int lo, int hi) {
    // Recurses into the smaller part and loops on the larger, so the depth stays below log2 n.
    while (lo < hi) {
        const int pivot = v[hi];
        int s = lo;
        for (int i = lo; i < hi; i++)
            if (v[i] < pivot) std::swap(v[i], v[s++]);
        std::swap(v[s], v[hi]);
        if (s - lo < hi - s) {
            f1Sort(v, lo, s - 1);
            lo = s + 1;
        } else {
            f1Sort(v, s + 1, hi);
            hi = s - 1;
        }
    }
}

void feSort(int n, int* v) {
    // Short vectors, often nearly sorted (a daughter's totals follow its mother's), are sorted
    // by insertion; the result is the same.
    if (n <= 24) {
        for (int i = 1; i < n; i++) {
            const int t = v[i];
            int j = i;
            for (; j > 0 && v[j - 1] > t; j--) v[j] = v[j - 1];
            v[j] = t;
        }
        return;
    }
    f1Sort(v, 0, n - 1);
}

int feMinCheck1(int r, int k, const int* T) {
    for (int j = 0; j < k; j++) {
        int lo = T[j], hi = T[j];
        for (int i = 1; i < r; i++) {
            const int t = T[i * FE_MAXDIM + j];
            lo = t < lo ? t : lo;
            hi = t > hi ? t : hi;
        }
        if (hi - lo > 1) return 0;
    }
    return 1;
}

int feMinCheck2(int r, int k, const int* T) {
    for (int i = 0; i < r; i++) {
        int lo = T[i * FE_MAXDIM], hi = lo;
        for (int j = 1; j < k; j++) {
            const int t = T[i * FE_MAXDIM + j];
            lo = t < lo ? t : lo;
            hi = t > hi ? t : hi;
        }
        if (hi - lo > 1) return 0;
    }
    return 1;
}

double feLPbnd(const fectx& x, int r, const int* rows, int k, const int* cols) {
    const i64 M = cols[k - 1];
    double bound = 0;
    for (int j = 0; j < k; j++) bound += x.lnfac(cols[j]) + x.lnfac(M - cols[j]);
    auto spread = [&](i64 row) {
        const i64 q = row / k, m = row % k;
        double s = static_cast<double>(k) * x.lnfac(q);
        if (m > 0 && q > 0) s += static_cast<double>(m) * stlog(static_cast<double>(q + 1));
        return s;
    };
    for (int i = 0; i < r; i++) bound -= spread(rows[i]);
    // Unequal columns: the deficits M − c_j of all columns as one more row.
    if (cols[0] != M) bound -= spread(static_cast<i64>(k) * M - feIsum(r, rows, 1));
    return bound;
}

namespace {

// The longest-path search: the problem, the table filled so far (row d being filled), the
// value pair (running −Σ ln(n!) of the cells placed, best complete value) and the status pair
// (found, work counter).
struct lpsearch {
    const fectx& x;
    int r, k;                      // rows and columns
    const int* rows;               // row totals, ascending
    const int* cols;               // column totals, ascending
    int T[FE_MAXDIM * FE_MAXDIM];  // cells placed (row stride FE_MAXDIM); read only where written
    double obj[2] = {0, -max_stdouble};
    int found = 0, counter = 0;
    lpsearch(const fectx& x_, int r_, const int* rows_, int k_, const int* cols_)
        : x(x_), r(r_), k(k_), rows(rows_), cols(cols_) {}
    int& at(int i, int j) { return T[i * FE_MAXDIM + j]; }
};

int f1LP(lpsearch& s, int d, const int* rem);

// Chooses cell (d, j) of the row being filled, b being what the row has left for columns
// j … k−1 and e what those columns have left for rows d … r−1. A non-zero result ends the
// loops of that many levels above (the last row's −1 ends the whole search).
int feLPReduce(lpsearch& s, int j, int d, const int* rem, int b, int* next, i64 e) {
    if (int rc = pollbreak()) return rc;
    const int k = s.k;
    if (j == k) {
        if (b != 0) return 0;
        for (int c = 0; c < k; c++) {
            s.obj[0] -= s.x.lnfac(s.at(d, c));
            next[c] = rem[c] - s.at(d, c);
        }
        if (s.obj[1] > s.obj[0]) return 1;
        return f1LP(s, d + 1, next);
    }
    const int v = rem[j], R = s.r - d, C = k - j;
    const double dv = v, db = b, de = static_cast<double>(e);
    const double hi = std::floor((R - 1 + dv) * (C - 1 + db) / (de + C + R - 2));
    const double lo = std::ceil((dv + 1) * (db + 1) / ((C - 1) * (R - 1) + de + 1) - 1);
    const double saved = s.obj[0];
    for (double xd = lo; xd <= hi; xd++) {
        s.obj[0] = saved;
        if (xd > v || xd > b) return 0;
        const int xv = static_cast<int>(xd);
        // Balance against the earlier cells of row d, then of column j.
        int verdict = 0;  // 1 stop, 2 next x
        for (int jj = 0; jj < j && !verdict; jj++) {
            const int y = s.at(d, jj);
            if (s.cols[j] <= s.cols[jj] && y < xv - 1) verdict = 1;
            else if (s.cols[j] >= s.cols[jj] && xv < y - 1) verdict = 2;
        }
        for (int h = 0; h < d && !verdict; h++) {
            const int y = s.at(h, j);
            if (s.rows[d] <= s.rows[h] && y < xv - 1) verdict = 1;
            else if (s.rows[d] >= s.rows[h] && xv < y - 1) verdict = 2;
        }
        if (verdict == 1) return 0;
        if (verdict == 2) continue;
        s.at(d, j) = xv;
        if (int res = feLPReduce(s, j + 1, d, rem, b - xv, next, e - v)) return res - 1;
    }
    return 0;
}

// Fills row d (the last row takes what the columns have left) and scores complete tables.
int f1LP(lpsearch& s, int d, const int* rem) {
    const int r = s.r, k = s.k;
    if (d >= r - 1) {
        for (int i = 0; i < k; i++)
            for (int j = i + 1; j < k; j++)
                if ((s.cols[i] >= s.cols[j] && rem[i] < rem[j] - 1) || (s.cols[i] <= s.cols[j] && rem[j] < rem[i] - 1))
                    return 0;
        const int L = k - 1;
        for (int h = 0; h < r - 1; h++)
            if ((s.rows[h] >= s.rows[r - 1] && s.at(h, L) < rem[L] - 1) ||
                (s.rows[h] <= s.rows[r - 1] && rem[L] < s.at(h, L) - 1))
                return 0;
        for (int j = 0; j < k; j++) s.obj[0] -= s.x.lnfac(rem[j]);
        s.counter++;
        if (s.obj[0] > s.obj[1]) {
            s.found = 1;
            s.obj[1] = s.obj[0];
            for (int j = 0; j < k; j++) s.at(r - 1, j) = rem[j];
            if (feMinCheck1(r, k, s.T) || feMinCheck2(r, k, s.T)) return -1;
        }
        if (++s.counter > 1000) {
            s.found = 0;
            return -1;
        }
        return 0;
    }
    if (int rc = pollbreak()) return rc;
    if (s.rows[d] != 0) {
        int next[FE_MAXDIM];
        return feLPReduce(s, 0, d, rem, s.rows[d], next, feIsum(k, rem, 1));
    }
    for (int j = 0; j < k; j++) s.at(d, j) = 0;
    return f1LP(s, d + 1, rem);
}

// The shortest-path search: the value pair and the status pair (found, improvements).
struct spsearch {
    const fectx& x;
    double* obj;  // running −Σ ln(n!) of the cells placed, best complete value
    int* status;  // found, improvements
};

int f1SP(spsearch& s, int nA, const int* A, int nB, const int* B);

// One step of the shortest-path search, A holding the largest line A[iA]: each branch puts
// one whole line into one cell and removes it. Non-zero means stop.
int feSPReduce(spsearch& s, int nA, const int* A, int iA, int nB, const int* B, int iB) {
    int bufA[FE_MAXDIM + 1], bufB[FE_MAXDIM + 1];
    const double saved = s.obj[0];
    if (nB < nA) {
        int m;
        feImin(nB, B, 1, &m);
        for (int j = 0; j < nB; j++) {
            if (j == m) continue;
            s.obj[0] = saved;
            feIcopy(nA, A, 1, bufA, 1);
            bufA[iA] = A[iA] - B[j];
            int na = nA;
            s.obj[0] -= s.x.lnfac(B[j]);
            f1Icopy(nB, j, B, 1, bufB, 1);
            if (bufA[iA] == 0) {
                f1Icopy(nA, iA, A, 1, bufA, 1);
                na = nA - 1;
            }
            if (f1SP(s, na, bufA, nB - 1, bufB)) return 1;
        }
        return 0;
    }
    for (int i = 0; i < nA; i++) {
        s.obj[0] = saved;
        int na, nb;
        if (B[iB] < A[i]) {
            feIcopy(nA, A, 1, bufA, 1);
            bufA[i] = A[i] - B[iB];
            na = nA;
            s.obj[0] -= s.x.lnfac(B[iB]);
            f1Icopy(nB, iB, B, 1, bufB, 1);
            nb = nB - 1;
        } else {
            feIcopy(nB, B, 1, bufB, 1);
            bufB[iB] = B[iB] - A[i];
            nb = nB;
            s.obj[0] -= s.x.lnfac(A[i]);
            f1Icopy(nA, i, A, 1, bufA, 1);
            na = nA - 1;
            if (bufB[iB] == 0) {
                f1Icopy(nB, iB, B, 1, bufB, 1);
                nb = nB - 1;
            }
        }
        if (f1SP(s, na, bufA, nb, bufB)) return 1;
    }
    return 0;
}

int f1SP(spsearch& s, int nA, const int* A, int nB, const int* B) {
    if (nA == 1 || nB == 1) {
        const int* line = nA == 1 ? B : A;
        const int n = nA == 1 ? nB : nA;
        for (int i = 0; i < n; i++) s.obj[0] -= s.x.lnfac(line[i]);
        if (s.obj[0] < s.obj[1]) {
            if (++s.status[1] > 1000) {
                s.status[0] = 0;
                return 1;
            }
            s.obj[1] = s.obj[0];
            s.status[0] = 1;
        }
        return 0;
    }
    if (pollbreak()) return 1;
    int iA, iB;
    const int mA = feImax(nA, A, 1, &iA), mB = feImax(nB, B, 1, &iB);
    if (mA >= mB) return feSPReduce(s, nA, A, iA, nB, B, iB) != 0;
    return feSPReduce(s, nB, B, iB, nA, A, iA) != 0;
}

}  // namespace

double feLP(const fectx& x, int r, const int* rows, int k, const int* cols, double S) {
    if (cols[0] == cols[k - 1] || (k > 4 && cols[0] > 5 && cols[k - 1] - cols[0] <= 2) || r * k > 50)
        return feLPbnd(x, r, rows, k, cols);
    lpsearch s(x, r, rows, k, cols);
    int rem[FE_MAXDIM];
    feIcopy(k, cols, 1, rem, 1);
    f1LP(s, 0, rem);
    return s.found ? S + s.obj[1] : feLPbnd(x, r, rows, k, cols);
}

double feSPbnd(const fectx& x, int r, const int* rows, int k, const int* cols, double* obj, int* status) {
    const int M = cols[k - 1];
    int A[FE_MAXDIM + 1], B[FE_MAXDIM];
    i64 big[FE_MAXDIM + 1];
    obj[0] = obj[1] = 0;
    int n = r;
    for (int i = 0; i < r; i++) big[i] = rows[i];
    if (cols[0] != M) big[n++] = static_cast<i64>(k) * M - feIsum(r, rows, 1);
    int K = k;
    for (int i = 0; i < n; i++) {
        const i64 q = big[i] / M;
        K -= static_cast<int>(q);
        if (K < 1) return 0.0;
        A[i] = static_cast<int>(big[i] - q * M);
    }
    double base;
    if (cols[0] != M) {
        base = (K - k) * x.lnfac(M);
        for (int j = 0; j < k; j++) base += x.lnfac(cols[j]) + x.lnfac(M - cols[j]);
    } else {
        base = K * x.lnfac(M);
    }
    for (int j = 0; j < K; j++) B[j] = M;
    obj[1] = max_stdouble;
    status[0] = status[1] = 0;
    spsearch s{x, obj, status};
    f1SP(s, n, A, K, B);
    return status[0] ? base + obj[1] : x.bign;
}

double feSP(const fectx& x, int r, const int* rows, int k, const int* cols, double S) {
    double obj[2];
    int status[2];
    if (cols[k - 1] == cols[0] || r * k > 25) return feSPbnd(x, r, rows, k, cols, obj, status);
    obj[0] = 0;
    obj[1] = max_stdouble;
    status[0] = status[1] = 0;
    spsearch s{x, obj, status};
    f1SP(s, r, rows, k, cols);
    return status[0] ? S + obj[1] : x.bign;
}

}  // namespace dorir
