// Fisher's exact test by complete enumeration (fet, fexact): every table with the observed
// margins is visited, in decreasing lexicographic order of its cells read column by column
// (tabenum), and the hypergeometric probabilities of the tables no more probable than the
// observed one are added (Fisher 1935, "The logic of inductive inference", JRSS 98, 39-82).
// A table's log score is Σ_j [ln c_j! − Σ_i ln n_ij!] (each column term at least 0) and its
// probability exp(score − [ln N! − Σ_i ln r_i!]). Scores within a relative 2^-47 of the
// observed one count as ties. For a 2 × 2 table the one-sided probability of the observed side
// is kept too. tabulate sends only 2 × 2 tables here (larger ones go to the network algorithm,
// fenet.cpp); the enumeration works for any table of at most 80 columns and is the tests'
// oracle for the network.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/results.h"
#include "engine/dist/dist.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/estimation/tables/tabstats.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double TIE = 7.105427357601002e-15;  // 2^-47

double dbl_of(i64 x) { return static_cast<double>(x); }

double lnfac(i64 x) { return stlgma(static_cast<double>(x) + 1); }

// max(0, ln(total!) − Σ ln(parts!)) of n parts spaced stride apart, the total after them.
double lclcomb(const i64* v, int n, int stride) {
    double s = lnfac(v[static_cast<size_t>(n) * static_cast<size_t>(stride)]);
    for (int i = 0; i < n; i++) s -= lnfac(v[static_cast<size_t>(i) * static_cast<size_t>(stride)]);
    return s > 0 ? s : 0;
}

// The log score of the table in the cells.
double probtab(const tbcounts& t) {
    double L = 0;
    for (int j = 0; j < t.c; j++) L += lclcomb(&t.v[static_cast<size_t>(j)], t.r, TB_STRIDE);
    return L;
}

// The first table (first set) or the next one: the column at which the table changed, or -1
// after the last. rem holds, row by row, what is left to place right of the column scanned.
int tabenum(tbcounts* t, int k0, std::vector<i64>* remv, bool first) {
    const int r = t->r, c = t->c;
    i64* rem = remv->data();
    if (first) {
        int i = 0;
        i64 a = t->at(0, c);
        for (int j = 0; j < c; j++) {
            i64 b = t->at(r, j);
            for (int f = 0; f < r; f++) t->at(f, j) = 0;
            while (i < r && b >= a) {
                t->at(i, j) = a;
                b -= a;
                i++;
                if (i < r) a = t->at(i, c);
            }
            if (i < r) {
                t->at(i, j) = b;
                a -= b;
            }
        }
        return 0;
    }
    int k = k0;
    for (int i = 0; i < r; i++) {
        rem[i] = 0;
        for (int j = k + 1; j < c; j++) rem[i] += t->at(i, j);
    }
    int dec = -1, recv = -1;
    while (k >= 0) {
        recv = -1;
        for (int i = r - 1; i >= 0; i--) {
            if (t->at(i, k) > 0 && recv >= 0) {
                dec = i;
                break;
            }
            if (rem[i] > 0) recv = i;
            rem[i] += t->at(i, k);
        }
        if (dec >= 0) break;
        k--;
    }
    if (k < 0) return -1;
    t->at(dec, k) -= 1;
    rem[dec] += 1;
    i64 amount = 1;
    for (int f = recv; f < r; f++) amount += t->at(f, k);
    for (int f = recv; f < r; f++) {
        t->at(f, k) = std::min(amount, rem[f]);
        amount -= t->at(f, k);
        rem[f] -= t->at(f, k);
    }
    for (int j = k + 1; j < c; j++) {
        i64 left = t->at(r, j);
        for (int f = 0; f < r; f++) {
            t->at(f, j) = std::min(left, rem[f]);
            left -= t->at(f, j);
            rem[f] -= t->at(f, j);
        }
    }
    return k;
}

}  // namespace

int fet_u(tbcounts* t, double* p, double* lower, double* upper, int* side) {
    const i64 a = t->at(0, 0);
    const double L0 = lclcomb(&t->v[static_cast<size_t>(t->c)], t->r, TB_STRIDE);
    const double bound = probtab(*t) * (1 + TIE);
    const bool two = t->r == 2 && t->c == 2;
    if (two) {
        const double E = dbl_of(t->at(2, 0)) * dbl_of(t->at(0, 2)) / dbl_of(t->at(2, 2));
        const double ad = static_cast<double>(a);
        *side = E > ad ? -1 : E < ad ? 1 : 0;
    }
    *p = *lower = *upper = 0;
    std::vector<i64> rem(static_cast<size_t>(t->r) + 1);
    for (int k = tabenum(t, t->c - 2, &rem, true); k >= 0; k = tabenum(t, t->c - 2, &rem, false)) {
        if (int rc = pollbreak()) return rc;
        const double L = probtab(*t);
        if (L > bound) continue;
        const double P = stexp(L - L0);
        *p += P;
        if (two) {
            if (t->at(0, 0) <= a) *lower += P;
            if (t->at(0, 0) >= a) *upper += P;
        }
    }
    return stopflag;
}

int fet(tbcounts* t) {
    double p, lower, upper;
    int side = 0;
    if (int rc = fet_u(t, &p, &lower, &upper, &side)) return rc;
    usresult[8] = p;
    retval_set_scalar("p_exact", p);
    tab2prl("Fisher's exact", 0, -1, 3, misval, p);
    const double p1 = side < 0 ? lower : side > 0 ? upper : std::min(lower, upper);
    usresult[14] = p1;
    retval_set_scalar("p1_exact", p1);
    tab2prl("1-sided Fisher's exact", 0, -1, 3, misval, p1);
    return stopflag;
}

}  // namespace dorir
