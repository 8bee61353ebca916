// _ghk(x, V, opts [, U]): the GHK simulator. The dimensions are optionally reordered so that
// the most restrictive bounds come first (and, under ordering 2, degenerate and dependent
// dimensions are dropped), V is factored as L L', and P is the mean over the draws of the
// product of the conditional probabilities Phi(t_l), where each t_l is the standardised bound
// given the truncated normal values z_k drawn for the earlier dimensions. The derivatives are
// the means of the product times the gradient of its logarithm.
#include "vuro/builtins-numeric/bighk.h"

#include <algorithm>
#include <cmath>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "engine/expr/rng.h"
#include "vuro/builtins-numeric/bichol.h"
#include "vuro/builtins-numeric/bighalton.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

namespace {

constexpr double ghk_eps = 0x1p-52;
constexpr int maxdim = 20;
constexpr int primes[maxdim] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};

// Negative outcomes of the ordering step: P is 0, 1 or cannot be computed.
enum : int { OUT_ZERO = -1, OUT_ONE = -2, OUT_NONE = -3 };

inline bool ismiss(double v) { return !(v < misval); }

// Square d x d work arrays, row-major.
struct sq {
    int d;
    std::vector<double> a;
    explicit sq(int dim) : d(dim), a(static_cast<size_t>(dim) * dim, 0.0) {}
    double& operator()(int i, int j) { return a[static_cast<size_t>(i) * d + j]; }
    double operator()(int i, int j) const { return a[static_cast<size_t>(i) * d + j]; }
};

// The Cholesky factor of the leading n x n block of A (the engine's, bi_cholesky_u), zeros
// elsewhere; false when a value is missing or the block is not positive definite.
bool plainchol(const sq& A, int n, sq* L) {
    std::fill(L->a.begin(), L->a.end(), 0.0);
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) (*L)(i, j) = A(i, j);
    return n == 0 || bi_cholesky_u(L->a.data(), n, L->d);
}

// Moves dimension i behind the active block of n (n already reduced): the rows and columns
// after it move up and left one place, and its order entry goes to position n.
void shift(int i, int n, sq* A, std::vector<double>* order, std::vector<double>* x) {
    for (int r = i; r < n; r++)
        for (int c = 0; c <= n; c++) (*A)(r, c) = (*A)(r + 1, c);
    for (int c = i; c < n; c++)
        for (int r = 0; r < n; r++) (*A)(r, c) = (*A)(r, c + 1);
    const double o = (*order)[static_cast<size_t>(i)], xv = (*x)[static_cast<size_t>(i)];
    for (int p = i; p < n; p++) {
        (*order)[static_cast<size_t>(p)] = (*order)[static_cast<size_t>(p) + 1];
        (*x)[static_cast<size_t>(p)] = (*x)[static_cast<size_t>(p) + 1];
    }
    (*order)[static_cast<size_t>(n)] = o;
    (*x)[static_cast<size_t>(n)] = xv;
}

// The Cholesky factorisation that drops a dimension whose pivot shows it to depend on the
// earlier ones, and starts again without it. 0, 1 on Break, 3352 when nothing is left.
int dropchol(int* n, sq* A, sq* L, std::vector<double>* order, std::vector<double>* x) {
    const double tau = 100 * ghk_eps;
restart:
    std::fill(L->a.begin(), L->a.end(), 0.0);
    for (int j = 0; j < *n; j++) {
        if (m_pollbreak()) return 1;
        for (int i = j; i < *n; i++) {
            double v = (*A)(i, j);
            for (int k = 0; k < j; k++) v -= (*L)(j, k) * (*L)(i, k);
            if (i == j) {
                if (v <= (*A)(j, j) * tau * (j + 1)) {
                    if (--*n < 1) return 3352;
                    if (*n <= j) {
                        for (int k = 0; k <= j; k++) (*L)(j, k) = (*L)(k, j) = 0;
                        return 0;
                    }
                    shift(j, *n, A, order, x);
                    goto restart;
                }
                (*L)(j, j) = std::sqrt(v);
            } else {
                (*L)(i, j) = v / (*L)(j, j);
            }
        }
    }
    return 0;
}

// Ordering types 1 and 2: keys from the standardised bounds, degenerate dimensions moved out,
// the rest sorted by key, then the factor. x and A are permuted in place; 0, an outcome or a
// run-time code.
int pivchol(std::vector<double>* x, sq* A, sq* L, std::vector<double>* order, int* D, bool dropping) {
    const int d = A->d;
    for (double v : A->a)
        if (ismiss(v)) return 3351;
    double smax = 0;
    for (int i = 0; i < d; i++) smax = std::max(smax, std::sqrt(std::max((*A)(i, i), 0.0)));
    const double theta = 0.1 * smax;
    std::vector<double> key(static_cast<size_t>(d));
    std::vector<bool> degenerate(static_cast<size_t>(d), false);
    for (int i = 0; i < d; i++) {
        const double vi = (*A)(i, i), xi = (*x)[static_cast<size_t>(i)];
        if (!(vi > 0) || ismiss(xi)) {
            if (!dropping) return OUT_NONE;
            degenerate[static_cast<size_t>(i)] = true;
            key[static_cast<size_t>(i)] = 100;
            continue;
        }
        const double s = std::sqrt(vi), z = xi / s;
        double k;
        if (z <= -50) return OUT_ZERO;
        if (z >= 50 || (s < theta && z < 1)) {
            k = 100;
        } else {
            k = 50 + z;
            if (k < 1e-8) return OUT_ZERO;
        }
        key[static_cast<size_t>(i)] = k;
    }
    std::vector<int> idx(static_cast<size_t>(d));
    for (int i = 0; i < d; i++) idx[static_cast<size_t>(i)] = i;
    int n = d;
    for (int p = 0; p < n;) {
        if (degenerate[static_cast<size_t>(idx[static_cast<size_t>(p)])]) {
            std::swap(idx[static_cast<size_t>(p)], idx[static_cast<size_t>(n) - 1]);
            n--;
        } else {
            p++;
        }
    }
    if (n == 0) return OUT_ONE;
    for (int j = 0; j < n; j++) {
        int best = j;
        for (int i = j + 1; i < n; i++)
            if (key[static_cast<size_t>(idx[static_cast<size_t>(i)])] < key[static_cast<size_t>(idx[static_cast<size_t>(best)])])
                best = i;
        std::swap(idx[static_cast<size_t>(j)], idx[static_cast<size_t>(best)]);
    }
    const std::vector<double> x0 = *x;
    const sq A0 = *A;
    for (int p = 0; p < d; p++) {
        const int ip = idx[static_cast<size_t>(p)];
        (*order)[static_cast<size_t>(p)] = ip + 1;
        (*x)[static_cast<size_t>(p)] = x0[static_cast<size_t>(ip)];
        for (int q = 0; q < d; q++) (*A)(p, q) = A0(ip, idx[static_cast<size_t>(q)]);
    }
    if (!dropping) {
        if (!plainchol(*A, n, L)) return OUT_NONE;
        *D = n;
        return 0;
    }
    if (int rc = dropchol(&n, A, L, order, x)) return rc;
    *D = n;
    return 0;
}

// The radical inverse of k in base p: its base-p digits mirrored behind the point.
double radinv(long long k, int p) {
    double r = 0, f = 1.0 / p;
    for (; k > 0; k /= p, f /= p) r += static_cast<double>(k % p) * f;
    return r;
}

inline double frac(double y) { return y - std::floor(y); }

// The state of one evaluation of the simulator.
struct ghkstep {
    int D;
    const std::vector<double>& x;
    const sq& L;
    std::vector<double> z, zeta, t, lambda;

    ghkstep(int dim, const std::vector<double>& xv, const sq& Lm)
        : D(dim), x(xv), L(Lm), z(static_cast<size_t>(dim)), zeta(static_cast<size_t>(dim)),
          t(static_cast<size_t>(dim)), lambda(static_cast<size_t>(dim)) {}

    // One conditioning step at position l with uniform u; Phi(t_l) in *phi. 0 or 3351.
    int step(int l, double u, double* phi) {
        double tl = x[static_cast<size_t>(l)];
        if (ismiss(tl)) return 3351;
        for (int k = 0; k < l; k++) tl -= L(l, k) * z[static_cast<size_t>(k)];
        tl = std::clamp(tl / L(l, l), -30.0, 30.0);
        t[static_cast<size_t>(l)] = tl;
        *phi = stnormal(tl);
        const double dens = normald(tl);
        lambda[static_cast<size_t>(l)] = dens / *phi;
        if (l < D - 1) {
            const double zl = inormal(u * *phi);
            z[static_cast<size_t>(l)] = zl;
            zeta[static_cast<size_t>(l)] = dens * u / normald(zl);
        }
        return 0;
    }

    // The derivatives of the standardised bounds follow the conditioning order: with
    // w_k = L(r, k) zeta_k, dt_r/dx_c = -(sum over k = c..r-1 of w_k dt_k/dx_c) / L(r, r) from
    // 1 / L(c, c) at r = c, and dt_r/dL_ab = -(sum over k = a..r-1 of w_k dt_k/dL_ab) / L(r, r)
    // from -t_a / L(a, a) (b = a) or -z_b / L(a, a) at r = a. Each is formed once per draw, in
    // increasing r, and the terms are added in increasing k.
    std::vector<double> dt;  // D entries: dt_r for the derivative in hand

    // The gradients of log prod in x (D entries) and in L (column by column).
    void deriva(std::vector<double>* g) {
        dt.resize(static_cast<size_t>(D));
        for (int c = 0; c < D; c++) {
            double s = 0;
            for (int r = c; r < D; r++) {
                double v;
                if (r == c) {
                    v = 1 / L(r, r);
                } else {
                    double q = 0;
                    for (int k = c; k < r; k++) q += L(r, k) * zeta[static_cast<size_t>(k)] * dt[static_cast<size_t>(k)];
                    v = -q / L(r, r);
                }
                dt[static_cast<size_t>(r)] = v;
                s += lambda[static_cast<size_t>(r)] * v;
            }
            (*g)[static_cast<size_t>(c)] = s;
        }
    }
    void derivs(std::vector<double>* g) {
        dt.resize(static_cast<size_t>(D));
        size_t e = 0;
        for (int b = 0; b < D; b++)
            for (int a = b; a < D; a++) {
                double s = 0;
                for (int r = a; r < D; r++) {
                    double v;
                    if (r == a) {
                        v = b == r ? -t[static_cast<size_t>(r)] / L(r, r) : -z[static_cast<size_t>(b)] / L(r, r);
                    } else {
                        double q = 0;
                        for (int k = a; k < r; k++) q += L(r, k) * zeta[static_cast<size_t>(k)] * dt[static_cast<size_t>(k)];
                        v = -q / L(r, r);
                    }
                    dt[static_cast<size_t>(r)] = v;
                    s += lambda[static_cast<size_t>(r)] * v;
                }
                (*g)[e++] = s;
            }
    }
};

// A running mean of prod * g; a missing or undefined g counts as 0.
void addmean(std::vector<double>* mean, const std::vector<double>& g, size_t k, double prod, double count) {
    for (size_t i = 0; i < k; i++) {
        const double gi = std::isnan(g[i]) || ismiss(g[i]) ? 0 : g[i];
        (*mean)[i] += (prod * gi - (*mean)[i]) / count;
    }
}

// The simulator for D >= 2 on the reordered x and factor L.
int m1norm(int D, const std::vector<double>& x, const sq& L, const ghksettings& s, const double* U, int ucols,
           ghkresult* r) {
    if (D < 2 || D > maxdim) return 3300;
    const int dm1 = D - 1, d = L.d;
    std::vector<double> cur(static_cast<size_t>(dm1)), base(static_cast<size_t>(dm1));
    if (s.drawtype == 1 || s.drawtype == 2) {
        const long long start = s.start < 0 ? 5LL * primes[D - 2] : s.start;
        for (int l = 0; l < dm1; l++) {
            if (s.drawtype == 2 && l == 0) {
                cur[0] = frac((2.0 * static_cast<double>(start) - 1) / (2.0 * s.n));
                continue;
            }
            const int p = primes[s.drawtype == 1 ? l : l - 1];
            base[static_cast<size_t>(l)] = p;
            cur[static_cast<size_t>(l)] = radinv(start, p);
        }
    }
    ghkstep g(D, x, L);
    std::vector<double> u(static_cast<size_t>(dm1));
    const size_t nL = static_cast<size_t>(D) * (D + 1) / 2;
    std::vector<double> gx(static_cast<size_t>(D)), gL(nL);
    double count = 0, P = 0;
    for (int j = 0; j < s.n; j++) {
        if (m_pollbreak()) return 1;
        for (int pass = 0; pass < (s.antithetic ? 2 : 1); pass++) {
            double prod = 1, phi;
            for (int l = 0; l < dm1; l++) {
                double ul;
                if (pass == 0) {
                    switch (s.drawtype) {
                    case 1: ul = ghalton_next(cur[static_cast<size_t>(l)], base[static_cast<size_t>(l)]); break;
                    case 2:
                        ul = l == 0 ? frac(cur[0] + 1.0 / s.n)
                                    : ghalton_next(cur[static_cast<size_t>(l)], base[static_cast<size_t>(l)]);
                        break;
                    case 3: ul = urnuni(); break;
                    default: ul = U[static_cast<size_t>(j) * ucols + l]; break;
                    }
                    cur[static_cast<size_t>(l)] = u[static_cast<size_t>(l)] = ul;
                } else {
                    ul = 1 - u[static_cast<size_t>(l)];
                }
                if (s.level == 2) r->draws[static_cast<size_t>(count) * (d - 1) + l] = ul;
                if (int rc = g.step(l, ul, &phi)) return rc;
                prod *= phi;
            }
            if (int rc = g.step(dm1, 0, &phi)) return rc;
            prod *= phi;
            count++;
            if (s.level >= 1) {
                g.deriva(&gx);
                g.derivs(&gL);
                addmean(&r->dx, gx, static_cast<size_t>(D), prod, count);
                addmean(&r->dL, gL, nL, prod, count);
            }
            P += (prod - P) / count;
        }
    }
    r->p = P;
    r->count = count;
    return 0;
}

}  // namespace

int ghk_run(const std::vector<double>& x0, const std::vector<double>& V, const ghksettings& s, const double* U,
            int ucols, ghkresult* r) {
    const int d = static_cast<int>(x0.size());
    const size_t nL = static_cast<size_t>(d) * (d + 1) / 2;
    r->p = r->count = 0;
    r->D = 0;
    r->L.assign(static_cast<size_t>(d) * d, 0.0);
    r->order.assign(static_cast<size_t>(d), 0.0);
    r->dx.assign(static_cast<size_t>(d), 0.0);
    r->dL.assign(nL, 0.0);
    // Entries of the draws that no evaluation writes stay missing.
    if (s.level == 2)
        r->draws.assign(static_cast<size_t>(s.antithetic ? 2 : 1) * s.n * static_cast<size_t>(std::max(d - 1, 0)),
                        misval);
    std::vector<double> x = x0;
    sq A(d), L(d);
    A.a = V;
    for (int i = 0; i < d; i++) r->order[static_cast<size_t>(i)] = i + 1;
    int D = 0, out;
    if (s.ordering == 0) {
        out = plainchol(A, d, &L) ? 0 : OUT_NONE;
        D = d;
    } else {
        out = pivchol(&x, &A, &L, &r->order, &D, s.ordering == 2);
    }
    if (out > 0) return out;
    if (out < 0) {
        for (int i = 0; i < d; i++) r->order[static_cast<size_t>(i)] = i + 1;
        r->p = out == OUT_ZERO ? 0 : out == OUT_ONE ? 1 : misval;
        if (out == OUT_NONE && s.level >= 1) {
            std::fill(r->dx.begin(), r->dx.end(), misval);
            std::fill(r->dL.begin(), r->dL.end(), misval);
        }
        return 0;
    }
    r->L = L.a;
    r->D = D;
    if (D == 1) {
        if (ismiss(x[0])) return 3351;
        const double l11 = L(0, 0), z = x[0] / l11;
        r->p = stnormal(z);
        if (s.level >= 1) {
            r->dx[0] = normald(z) / l11;
            r->dL[0] = -z * normald(z) / l11;
        }
        return 0;
    }
    return m1norm(D, x, L, s, U, ucols, r);
}

namespace {

// A new real matrix of rows x cols holding v (row-major); null after an allocation failure.
mmatdf* newreal(int rows, int cols, const double* v) {
    mmatdf* m = m_mkmat(m_tname, MT_REAL, rows, cols);
    if (m) std::copy(v, v + static_cast<size_t>(rows) * cols, m_dbl(m));
    return m;
}

// The settings from opts (up to six elements, each truncated); 0 or a run-time code.
int readopts(const mmatdf* opts, int d, const mmatdf* U, ghksettings* s) {
    const i64 k = m_nel(opts);
    auto el = [&](int i, double dflt) { return i < k ? m_realel(opts, i) : dflt; };
    auto trunc = [](double v) { return ismiss(v) || std::isnan(v) ? v : std::trunc(v); };
    const double level = trunc(el(0, 1));
    const double type = trunc(el(1, 2));
    double n = trunc(el(2, 100.0 * d));
    double start = trunc(el(3, 0));
    const double anti = el(4, 0);
    double ord = trunc(el(5, 1));
    if (!(type >= 1 && type <= 4)) return 3300;
    if (U) {
        n = U->rows;
        start = 0;
    }
    if (!(n >= 1) || n > M_MAXDIM) return 3300;
    if (ismiss(start) || std::isnan(start)) return 3300;
    if (U && level == 2) return 3258;
    if (!(level == 0 || level == 1 || level == 2)) return 3001;
    if (type == 4 && !U) return 3257;
    if (!(ord >= 0)) ord = 0;
    if (ord > 2) ord = 1;
    s->level = static_cast<int>(level);
    s->drawtype = static_cast<int>(type);
    s->n = static_cast<int>(n);
    s->start = start > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(start);
    s->antithetic = anti != 0;
    s->ordering = static_cast<int>(ord);
    return 0;
}

void bi_ghk(int nargs, int) {
    m_xeqerrid = "_ghk()";
    mmatdf* xm = bi_arg(nargs, 0);
    mmatdf* vm = bi_arg(nargs, 1);
    mmatdf* om = bi_arg(nargs, 2);
    mmatdf* um = nargs == 4 ? bi_arg(nargs, 3) : nullptr;
    if (!bi_check(xm, {B_MAT}) || !bi_check(vm, {B_MAT}) || !bi_check(om, {B_MAT})) return;
    if (!bi_check(xm, {B_ARRAY}) || !bi_check(vm, {B_ARRAY}) || !bi_check(om, {B_ARRAY})) return;
    if (um && !bi_check(um, {B_MAT})) return;
    const int d = vm->rows;
    if (vm->cols != d || !((xm->rows == 1 && xm->cols == d) || (xm->cols == 1 && xm->rows == d)) || d < 1) {
        bi_fail(3200);
        return;
    }
    if (um && !bi_check(um, {B_REAL})) return;
    if (um && um->cols < d - 1) {
        bi_fail(3200);
        return;
    }
    if (!bi_check(om, {B_REAL}) || !bi_check(xm, {B_REAL}) || !bi_check(vm, {B_REAL})) return;
    ghksettings s;
    if (int rc = readopts(om, d, um, &s)) {
        bi_fail(rc);
        return;
    }
    // The draws are read element by element, so a dataset view serves as well as an array.
    std::vector<double> udraws;
    if (um) {
        udraws.resize(static_cast<size_t>(m_nel(um)));
        for (i64 k = 0; k < m_nel(um); k++) udraws[static_cast<size_t>(k)] = m_realel(um, k);
    }
    const std::vector<double> x(m_dbl(xm), m_dbl(xm) + d);
    const std::vector<double> V(m_dbl(vm), m_dbl(vm) + static_cast<size_t>(d) * d);
    ghkresult r;
    if (int rc = ghk_run(x, V, s, um ? udraws.data() : nullptr, um ? um->cols : 0, &r)) {
        bi_fail(rc);
        return;
    }
    const double head[2] = {r.p, r.count};
    const double dim = r.D;
    const int k = s.level == 0 ? 4 : s.level == 1 ? 6 : 7;
    const int rows = (s.antithetic ? 2 : 1) * s.n;
    mmatdf* parts[7] = {newreal(1, 2, head), newreal(d, d, r.L.data()), newreal(1, d, r.order.data()),
                        newreal(1, 1, &dim)};
    if (k >= 6) {
        parts[4] = newreal(1, d, r.dx.data());
        parts[5] = newreal(1, d * (d + 1) / 2, r.dL.data());
    }
    if (k == 7) parts[6] = newreal(rows, d - 1, r.draws.data());
    mmatdf* res = m_mkmat(m_tname, MT_POINTER, 1, k);
    bool ok = res != nullptr;
    for (int i = 0; i < k; i++) ok = ok && parts[i];
    if (!ok) {
        for (int i = 0; i < k; i++)
            if (parts[i]) vo_freemat(parts[i]);
        if (res) vo_freemat(res);
        m_xrc = 3996;
        return;
    }
    for (int i = 0; i < k; i++) {
        parts[i]->refcnt++;
        m_ptr(res)[i] = parts[i];
    }
    bi_close(nargs, res);
}

const bool installed = [] {
    bi_install("_ghk", bi_ghk);
    return true;
}();

}  // namespace

// The handler is installed while the program is loaded and stays.
static const resetter reset_here({});

}  // namespace dorir
