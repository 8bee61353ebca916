// Random matrices and the discrete distributions. rnormal, rbeta, rgamma, rbinomial,
// rnbinomial, rt, rpoisson and rhypergeometric take r and c, the numbers of row and column
// replicates, and matrices of parameters (a one-row matrix serving every row, a one-column one
// every column): element (b R + i, d C + j) of the r R x c C result is the d-th draw of the
// generator call for parameter (i, j) and row block b. rdiscrete draws outcomes 1 .. K of a
// probability vector by Walker's alias method. poisson, binomialp, nbinomial and kin apply the
// discrete distribution functions element by element. Parameters outside a generator's domain
// give missing elements. Break is polled every 500 generator calls, elements or pairings.
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/dist/rvgen.h"
#include "engine/expr/rng.h"
#include "engine/output/spout.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

// A line at the error level of output, before the code is set.
void errline(const char* text) {
    keep level(c_outlev);
    spouterr(text);
    spout21("\n");
    spoutflush();
}

// One poll counted per call, element or pairing; a Break (every 500th) sets code 1.
bool poll500(i64* count) {
    return ++*count % 500 == 0 && bi_break();
}

// The number of row (which 0) or column (which 1) replicates.
bool repcount(const mmatdf* m, int which, int* out) {
    if (!bi_check(m, {B_MAT, B_REAL, B_SCALAR})) return false;
    const double v = bi_scalar(m);
    if (v < 0) {
        errline(which == 0 ? "row specification must be a nonnegative integer"
                           : "column specification must be a nonnegative integer");
        return bi_fail(3300);
    }
    if (!(v <= 2147483647.0)) return bi_fail(3300);
    *out = static_cast<int>(std::floor(v));
    return true;
}

// The extent (rows or columns) shared by parameter matrices of extents a and b: one of them
// may be 1 (serving every row or column of the other); 0 beside 1 is an empty extent. -1 when
// they conflict.
int shared(int a, int b) {
    if (a == b || b == 1) return a;
    if (a == 1) return b;
    return -1;
}

// The parameter matrices after r and c: each real (3253) and a matrix (3102).
bool paramchecks(int nargs, int first) {
    for (int k = first; k < nargs; k++)
        if (!bi_check(bi_arg(nargs, k), {B_REAL, B_MAT})) return false;
    return true;
}

// The extents shared by the parameters p[0..n-1]: rows then columns, each pair in turn; a
// conflict writes its line (from lines, one per pair, or the description's line) and sets 3200.
bool sharedshape(const mmatdf* const* p, int n, const char* desc, const char* const* pairlines, int* rows, int* cols) {
    char line[120];
    for (int dim = 0; dim < 2; dim++) {
        int ext = dim == 0 ? p[0]->rows : p[0]->cols;
        bool bad = false;
        for (int a = 0; a < n; a++)
            for (int b = a + 1; b < n; b++) {
                const int ea = dim == 0 ? p[a]->rows : p[a]->cols, eb = dim == 0 ? p[b]->rows : p[b]->cols;
                if (shared(ea, eb) >= 0) continue;
                if (pairlines) {
                    errline(pairlines[a + b - 1]);
                    bad = true;
                } else if (!bad) {
                    std::snprintf(line, sizeof line, "%s parameter matrices nonconform", desc);
                    errline(line);
                    bad = true;
                }
            }
        if (bad) return bi_fail(3200);
        for (int a = 1; a < n; a++) ext = shared(ext, dim == 0 ? p[a]->rows : p[a]->cols);
        (dim == 0 ? *rows : *cols) = ext;
    }
    return true;
}

// Parameter (i, j) of p: a one-row matrix serves every row, a one-column one every column.
double param(const mmatdf* p, int i, int j) {
    return m_realel(p, static_cast<i64>(p->rows == 1 ? 0 : i) * p->cols + (p->cols == 1 ? 0 : j));
}

// The generators behind the random matrices, all called as gen(count, out, stride, p...).
using gen1 = void (*)(i64, double*, i64, double);
using gen2 = void (*)(i64, double*, i64, double, double);
using gen3 = void (*)(i64, double*, i64, double, double, double);

struct randgendf {
    const char* id;
    const char* desc;  // for the line of nonconforming parameters (null: the pair lines)
    int npar;
    gen1 g1;
    gen2 g2;
    gen3 g3;
};

// The random-matrix engine for one, two or three parameter matrices.
void randommatrix(const randgendf& g, int nargs) {
    m_xeqerrid = g.id;
    int r, c;
    if (!repcount(bi_arg(nargs, 0), 0, &r) || !repcount(bi_arg(nargs, 1), 1, &c) || !paramchecks(nargs, 2)) return;
    const mmatdf* p[3] = {};
    for (int k = 0; k < g.npar; k++) p[k] = bi_arg(nargs, 2 + k);
    static const char* const pairs[] = {"N and K parameter matrices nonconform", "N and n parameter matrices nonconform",
                                        "K and n parameter matrices nonconform"};
    int R = 0, C = 0;
    if (!sharedshape(p, g.npar, g.desc, g.desc ? nullptr : pairs, &R, &C)) return;
    i64 rows, cols;
    if (m_canmultiply(&rows, r, R) || m_canmultiply(&cols, c, C) || m_checkrandc(rows, cols)) return static_cast<void>(bi_fail(3300));
    mmatdf* res = m_mkmat(m_tname, MT_REAL, static_cast<int>(rows), static_cast<int>(cols));
    if (!res) return;
    double* out = m_dbl(res);
    i64 calls = 0;
    // The hypergeometric parameters are counts: each is floored when read.
    const bool counts = g.npar == 3;
    for (int i = 0; i < R && m_nel(res) > 0; i++)
        for (int j = 0; j < C; j++) {
            double a[3];
            for (int k = 0; k < g.npar; k++) a[k] = counts ? std::floor(param(p[k], i, j)) : param(p[k], i, j);
            for (int b = 0; b < r; b++) {
                double* at = out + (static_cast<i64>(b) * R + i) * cols + j;
                if (g.npar == 1)
                    g.g1(c, at, C, a[0]);
                else if (g.npar == 2)
                    g.g2(c, at, C, a[0], a[1]);
                else
                    g.g3(c, at, C, a[0], a[1], a[2]);
                // A generator that saw Break stops early; every 500th call polls.
                if (dbreak()) m_xrc = MX_BREAK;
                if (m_xrc || poll500(&calls)) {
                    vo_freemat(res);
                    return;
                }
            }
        }
    bi_close(nargs, res);
}

template <const randgendf& G>
void birandom(int nargs, int) {
    randommatrix(G, nargs);
}

constexpr randgendf RNORMAL = {"rnormal()", "mean and standard deviation", 2, nullptr, rnormal_, nullptr};
constexpr randgendf RBETA = {"rbeta()", "beta shape", 2, nullptr, rbeta_, nullptr};
constexpr randgendf RGAMMA = {"rgamma()", "gamma shape and scale", 2, nullptr, rgamma_, nullptr};
constexpr randgendf RBINOMIAL = {"rbinomial()", "trials and probability", 2, nullptr, rbinomial_, nullptr};
constexpr randgendf RNBINOMIAL = {"rnbinomial()", "negative binomial", 2, nullptr, rnbinomial_, nullptr};
constexpr randgendf RT = {"rt()", "", 1, rt_, nullptr, nullptr};
constexpr randgendf RPOISSON = {"rpoisson()", "", 1, rpoisson_, nullptr, nullptr};
constexpr randgendf RHYPER = {"rhypergeometric()", nullptr, 3, nullptr, nullptr, rhypergeometric_};

// ---- rdiscrete -----------------------------------------------------------------------------

constexpr int ALIAS_MAX = 10000;  // the largest number of outcomes

struct aliasdf {
    double cutoff;  // below it, a draw keeps its column
    int alias;      // the outcome taken otherwise
};

// Walker's alias table of the K probabilities p; false with the code set (and its line).
bool alias_table(const std::vector<double>& p, std::vector<aliasdf>* table) {
    const int K = static_cast<int>(p.size());
    const double tol = 0x1p-42;
    double sum = 0;
    for (double x : p) {
        if (!(x >= 0 && x <= 1)) {
            errline("probabilities must be in [0,1]");
            return bi_fail(3300);
        }
        sum += x;
    }
    if (!(std::fabs(sum - 1) <= tol)) {
        errline("sum of the probabilities must be 1");
        return bi_fail(3300);
    }
    const double b = sum / K;
    std::vector<double> d(static_cast<size_t>(K));
    std::vector<int> small, large;
    table->assign(static_cast<size_t>(K), aliasdf{0, 0});
    for (int k = 0; k < K; k++) {
        (*table)[k] = {0, k};
        d[k] = p[k] - b;
        if (d[k] < -tol) small.push_back(k);
        if (d[k] > tol) large.push_back(k);
    }
    size_t si = 0, li = 0;
    int seen = 0;  // the balance scan resumes here
    i64 pairings = 0;
    while (si < small.size() || li < large.size()) {
        if (si >= small.size() || li >= large.size()) return bi_fail(3498);
        const int s = small[si++], L = large[li];
        const double t = d[s];
        d[s] = 0;
        d[L] += t;
        if (d[L] <= tol) {
            li++;
            if (d[L] < -tol) small.push_back(L);
        }
        (*table)[s] = {1 + t / b, L};
        while (seen < K && std::fabs(d[seen]) <= tol) seen++;
        if (seen == K) break;
        if (poll500(&pairings)) return false;
    }
    return true;
}

void birdiscrete(int, int) {
    m_xeqerrid = "rdiscrete()";
    const mmatdf* pm = bi_arg(3, 2);
    if (!bi_check(pm, {B_MAT, B_REAL, B_VECTOR})) return;
    int r, c;
    if (!repcount(bi_arg(3, 0), 0, &r) || !repcount(bi_arg(3, 1), 1, &c)) return;
    const i64 K = m_nel(pm);
    // One probability (or none) is no distribution to draw from.
    if (K <= 1) {
        errline("invalid distribution");
        return static_cast<void>(bi_fail(3300));
    }
    if (K > ALIAS_MAX) {
        char line[80];
        std::snprintf(line, sizeof line, "exceeded maximum table size of %d", ALIAS_MAX);
        errline(line);
        return static_cast<void>(bi_fail(3300));
    }
    mmatdf* res = m_mkmat(m_tname, MT_REAL, r, c);
    if (!res) return;
    double* out = m_dbl(res);
    const i64 n = m_nel(res);
    // The table is built (and the probabilities checked) only when there is something to draw.
    std::vector<aliasdf> table;
    if (n > 0) {
        std::vector<double> p(static_cast<size_t>(K));
        for (i64 k = 0; k < K; k++) p[k] = m_realel(pm, k);
        if (!alias_table(p, &table)) {
            vo_freemat(res);
            return;
        }
    }
    i64 polls = 0;
    for (i64 e = 0; e < n; e++) {
        const double u1 = urnuni(), u2 = urnuni();
        const int j = static_cast<int>(u1 * static_cast<double>(K));
        out[e] = (u2 >= table[j].cutoff ? table[j].alias : j) + 1;
        if (poll500(&polls)) {
            vo_freemat(res);
            return;
        }
    }
    bi_close(3, res);
}

// ---- the element-wise discrete distribution functions --------------------------------------

struct distfndf {
    const char* name;
    const char* id;
    const char* desc;  // for the line of nonconforming arguments
    int nargs;
    double (*f2)(double, double);
    double (*f3)(double, double, double);
    double (*f4)(double, double, double, double);
};

double hyper(double N, double K, double n, double k) {
    return hypergeometric(std::floor(N), std::floor(K), std::floor(n), std::floor(k));
}
double hyperp(double N, double K, double n, double k) {
    return hypergeometricp(std::floor(N), std::floor(K), std::floor(n), std::floor(k));
}

constexpr distfndf distfns[] = {
    {"poisson", "poisson()", "Poisson", 2, poisson, nullptr, nullptr},
    {"poissonp", "poissonp()", "Poisson", 2, poissonp, nullptr, nullptr},
    {"poissontail", "poissontail()", "Poisson", 2, poissontail, nullptr, nullptr},
    {"invpoisson", "invpoisson()", "Poisson", 2, invpoisson, nullptr, nullptr},
    {"invpoissontail", "invpoissontail()", "Poisson", 2, invpoissontail, nullptr, nullptr},
    {"binomialp", "binomialp()", "binomial", 3, nullptr, binomialp, nullptr},
    {"nbinomial", "nbinomial()", "negative binomial", 3, nullptr, nbinomial, nullptr},
    {"nbinomialp", "nbinomialp()", "negative binomial", 3, nullptr, nbinomialp, nullptr},
    {"nbinomialtail", "nbinomialtail()", "negative binomial", 3, nullptr, nbinomialtail, nullptr},
    {"invnbinomial", "invnbinomial()", "negative binomial", 3, nullptr, invnbinomial, nullptr},
    {"invnbinomialtail", "invnbinomialtail()", "negative binomial", 3, nullptr, invnbinomialtail, nullptr},
    {"hypergeometric", "hypergeometric()", "hypergeometric", 4, nullptr, nullptr, hyper},
    {"hypergeometricp", "hypergeometricp()", "hypergeometricp", 4, nullptr, nullptr, hyperp},
};

void distelem(const distfndf& f) {
    m_xeqerrid = f.id;
    const int n = f.nargs;
    if (!paramchecks(n, 0)) return;
    const mmatdf* a[4] = {};
    for (int k = 0; k < n; k++) a[k] = bi_arg(n, k);
    int R = a[0]->rows, C = a[0]->cols;
    bool conform = true;
    for (int dim = 0; dim < 2 && conform; dim++) {
        int ext = 0;
        for (int k = 0; k < n; k++) ext = std::max(ext, dim == 0 ? a[k]->rows : a[k]->cols);
        bool empty = false;
        for (int k = 0; k < n; k++) {
            const int e = dim == 0 ? a[k]->rows : a[k]->cols;
            conform = conform && (e == 1 || e == ext || (ext == 1 && e == 0));
            empty = empty || e == 0;
        }
        // An empty argument beside single rows (columns) makes an empty result.
        (dim == 0 ? R : C) = empty ? 0 : ext;
    }
    if (!conform) {
        char line[120];
        if (n == 4)
            std::snprintf(line, sizeof line, "%s(n,m,k,x) matrices nonconform", f.desc);
        else
            std::snprintf(line, sizeof line, "%s parameter matrices nonconform", f.desc);
        errline(line);
        return static_cast<void>(bi_fail(3200));
    }
    mmatdf* res = m_mkmat(m_tname, MT_REAL, R, C);
    if (!res) return;
    double* out = m_dbl(res);
    i64 polls = 0;
    for (int i = 0; i < R; i++)
        for (int j = 0; j < C; j++) {
            double x[4];
            for (int k = 0; k < n; k++) x[k] = param(a[k], i, j);
            const double v = n == 2 ? f.f2(x[0], x[1]) : n == 3 ? f.f3(x[0], x[1], x[2]) : f.f4(x[0], x[1], x[2], x[3]);
            out[static_cast<i64>(i) * C + j] = v;
            if (poll500(&polls)) {
                vo_freemat(res);
                return;
            }
        }
    bi_close(n, res);
}

template <int I>
void bidist(int, int) {
    distelem(distfns[I]);
}

template <int... I>
void installdist(std::integer_sequence<int, I...>) {
    (bi_install(distfns[I].name, bidist<I>), ...);
}

}  // namespace

static const resetter reset_here({});

void install_birandmat() {
    bi_install("rnormal", birandom<RNORMAL>);
    bi_install("rbeta", birandom<RBETA>);
    bi_install("rgamma", birandom<RGAMMA>);
    bi_install("rbinomial", birandom<RBINOMIAL>);
    bi_install("rnbinomial", birandom<RNBINOMIAL>);
    bi_install("rt", birandom<RT>);
    bi_install("rpoisson", birandom<RPOISSON>);
    bi_install("rhypergeometric", birandom<RHYPER>);
    bi_install("rdiscrete", birdiscrete);
    installdist(std::make_integer_sequence<int, static_cast<int>(std::size(distfns))>());
}

}  // namespace dorir
