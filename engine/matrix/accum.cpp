// Cross-product accumulation (see accum.h). The used observations are gathered in blocks into
// a dense array (one row per observation) and the cross products are accumulated by the BLAS:
// dsyrk for unweighted data, dgemm of X' and WX with weights. Sums about the means take a
// first pass for the means and then accumulate the centred block. The result equals the
// observation-by-observation sums to rounding; zero values, which the element loop skips,
// contribute exact zeros here.
#include "engine/matrix/accum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/data/numfmt.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/matlib.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"
#include "engine/expr/ddreal.h"
#include "engine/base/reset.h"
#include "engine/output/textwidth.h"

namespace dorir {

// ---- the exact pass ---------------------------------------------------------------------------

// Adds the sum over r < n of a[r] b[r] (times w[r] when w is given) to the double-double
// (*hi, *lo): every product is split into its rounded value and its exact error (TwoProduct)
// and both are summed in double-double, in eight lanes that the compiler keeps in vector
// registers, merged at the end. The result carries the exact sum to about n 2^-106 of the sum
// of the magnitudes.
template <bool W>
[[gnu::always_inline]] inline void dddot_body(const double* a, const double* b, const double* w, int n, double* hi, double* lo) {
    constexpr int L = 8;
    double h[L] = {}, l[L] = {};
    int r = 0;
    for (; r + L <= n; r += L)
        for (int q = 0; q < L; q++) {
            double x = a[r + q], y = b[r + q];
            double p, e;
            if (W) {
                double wx = w[r + q] * x;
                double we = __builtin_fma(w[r + q], x, -wx);
                p = wx * y;
                e = __builtin_fma(wx, y, -p) + we * y;
            } else {
                p = x * y;
                e = __builtin_fma(x, y, -p);
            }
            double s = h[q] + p;
            double bb = s - h[q];
            double t = (h[q] - (s - bb)) + (p - bb) + (l[q] + e);
            h[q] = s + t;
            l[q] = t - (h[q] - s);
        }
    ddreal acc{*hi, *lo};
    for (int q = 0; q < L; q++) acc = dd_add(acc, ddreal{h[q], l[q]});
    for (; r < n; r++) {
        double x = a[r], y = b[r];
        ddreal p = W ? dd_mul(dd_twoprod(w[r], x), y) : dd_twoprod(x, y);
        acc = dd_add(acc, p);
    }
    *hi = acc.hi;
    *lo = acc.lo;
}

[[gnu::target("avx2,fma")]] static void dddot_fma(const double* a, const double* b, const double* w, int n, double* hi, double* lo) {
    if (w)
        dddot_body<true>(a, b, w, n, hi, lo);
    else
        dddot_body<false>(a, b, w, n, hi, lo);
}
static void dddot_plain(const double* a, const double* b, const double* w, int n, double* hi, double* lo) {
    if (w)
        dddot_body<true>(a, b, w, n, hi, lo);
    else
        dddot_body<false>(a, b, w, n, hi, lo);
}
using dddotfn = void (*)(const double*, const double*, const double*, int, double*, double*);
static dddotfn dddot_pick() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? dddot_fma : dddot_plain;
}

// dddot_body for G sums at once on processors with AVX-512: the column x against the columns
// y[0..G), the sums into (hi[g], lo[g]). Each sum's eight lanes take exactly the steps of
// dddot_body, in vector registers of eight; the G sums share only the loop, so that the
// additions that wait on one another within a sum overlap with those of the others.
using v8df = double __attribute__((vector_size(64)));
template <bool W, int G>
[[gnu::target("avx512f,avx2,fma"), gnu::always_inline]] inline void dddot_wide(const double* x, const double* const* y, const double* w,
                                                                               int n, double* hi, double* lo) {
    constexpr int L = 8;
    v8df h[G], l[G];
    for (int g = 0; g < G; g++) h[g] = l[g] = v8df{};
    int r = 0;
    for (; r + L <= n; r += L) {
        v8df a, c;
        std::memcpy(&a, x + r, sizeof a);
        if (W) std::memcpy(&c, w + r, sizeof c);
        for (int g = 0; g < G; g++) {
            v8df b;
            std::memcpy(&b, y[g] + r, sizeof b);
            v8df p, e;
            if (W) {
                v8df wx = c * a, we, f;
                for (int q = 0; q < L; q++) we[q] = __builtin_fma(c[q], a[q], -wx[q]);
                p = wx * b;
                for (int q = 0; q < L; q++) f[q] = __builtin_fma(wx[q], b[q], -p[q]);
                e = f + we * b;
            } else {
                p = a * b;
                for (int q = 0; q < L; q++) e[q] = __builtin_fma(a[q], b[q], -p[q]);
            }
            v8df s = h[g] + p;
            v8df bb = s - h[g];
            v8df t = (h[g] - (s - bb)) + (p - bb) + (l[g] + e);
            h[g] = s + t;
            l[g] = t - (h[g] - s);
        }
    }
    for (int g = 0; g < G; g++) {
        ddreal acc{hi[g], lo[g]};
        for (int q = 0; q < L; q++) acc = dd_add(acc, ddreal{h[g][q], l[g][q]});
        for (int k = r; k < n; k++) {
            double a = x[k], b = y[g][k];
            ddreal p = W ? dd_mul(dd_twoprod(w[k], a), b) : dd_twoprod(a, b);
            acc = dd_add(acc, p);
        }
        hi[g] = acc.hi;
        lo[g] = acc.lo;
    }
}

// The sums of one block of nb rows held as columns LD doubles apart: for each column i < kk the
// products with the columns j <= i, into the packed lower triangle hi, lo (entry i (i + 1) / 2
// + j); four at a time while four remain.
template <bool W>
[[gnu::target("avx512f,avx2,fma")]] static void blocksums_wide(const double* col, int LD, int kk, const double* w, int nb, double* hi,
                                                               double* lo) {
    constexpr int G = 4;
    for (int i = 0; i < kk; i++) {
        const double* x = col + static_cast<size_t>(i) * LD;
        const size_t e0 = static_cast<size_t>(i) * (i + 1) / 2;
        int j = 0;
        for (; j + G <= i + 1; j += G) {
            const double* y[G];
            for (int g = 0; g < G; g++) y[g] = col + static_cast<size_t>(j + g) * LD;
            dddot_wide<W, G>(x, y, w, nb, hi + e0 + j, lo + e0 + j);
        }
        for (; j <= i; j++) {
            const double* y = col + static_cast<size_t>(j) * LD;
            dddot_wide<W, 1>(x, &y, w, nb, hi + e0 + j, lo + e0 + j);
        }
    }
}

static bool plainsums = false;  // the exact sums one product at a time even where the wide build runs
static const resetter reset_here({plainsums});

void accumplainsums(bool on) { plainsums = on; }

// Whether the wide build of the block sums runs: the processor has AVX-512 and FMA, and no
// test asked for the sums one product at a time.
static bool widesums() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return wide && !plainsums;
}

// The raw sums of products of the k columns and a column of ones (index k) over the used
// observations, in double-double: the lower triangle of (k + 1) x (k + 1) entries, row-major
// packed (entry (i, j), j <= i, at i (i + 1) / 2 + j). gather fills one observation's k values.
template <class G>
static int exactsums(int k, const std::vector<int>& used, const std::vector<double>& w, bool weighted, G gather,
                     std::vector<ddreal>* sums) {
    static const dddotfn dddot = dddot_pick();
    const int kk = k + 1;
    const int B = 512;
    // The columns of a block lie LD doubles apart: a column's start 64 bytes further in the
    // processor's cache sets than the one before, where columns 4 KB apart would all compete
    // for the same few sets.
    const int LD = B + 8;
    std::vector<double> col(static_cast<size_t>(kk) * LD), row(static_cast<size_t>(k) + 1), wb(B);
    std::vector<double> hi(static_cast<size_t>(kk) * (kk + 1) / 2, 0.0), lo(hi.size(), 0.0);
    for (size_t r0 = 0; r0 < used.size(); r0 += B) {
        int nb = static_cast<int>(std::min<size_t>(B, used.size() - r0));
        for (int r = 0; r < nb; r++) {
            gather(used[r0 + static_cast<size_t>(r)], row.data());
            for (int i = 0; i < k; i++) col[static_cast<size_t>(i) * LD + r] = row[static_cast<size_t>(i)];
            col[static_cast<size_t>(k) * LD + r] = 1;
            if (weighted) wb[static_cast<size_t>(r)] = w[r0 + static_cast<size_t>(r)];
        }
        if (widesums()) {
            if (weighted)
                blocksums_wide<true>(col.data(), LD, kk, wb.data(), nb, hi.data(), lo.data());
            else
                blocksums_wide<false>(col.data(), LD, kk, nullptr, nb, hi.data(), lo.data());
        } else {
            size_t e = 0;
            for (int i = 0; i < kk; i++)
                for (int j = 0; j <= i; j++, e++)
                    dddot(&col[static_cast<size_t>(i) * LD], &col[static_cast<size_t>(j) * LD], weighted ? wb.data() : nullptr, nb,
                          &hi[e], &lo[e]);
        }
        if (int rc = pollbreak()) return rc;
    }
    sums->resize(hi.size());
    for (size_t e = 0; e < hi.size(); e++) (*sums)[e] = ddreal{hi[e], lo[e]};
    return 0;
}

int buildraw(accumdf* acc, const cmdline& cl, int deviations) {
    const int k = acc->k;
    const int K = k + 1;
    acc->m.assign(static_cast<size_t>(K) * static_cast<size_t>(K), 0.0);
    bool weighted = cl.weighted;
    int wt = cl.wgttype;
    std::vector<int> used;
    for (int j = cl.first; j <= cl.last; j++)
        if (idata(fastaccess1, j) != 0) used.push_back(j);
    acc->nused = static_cast<long>(used.size());
    // The weights of the used observations (1 without weights, where only the plain pass reads
    // them).
    std::vector<double> w;
    if (weighted || !acc->exact) w.assign(used.size(), 1.0);
    if (weighted)
        for (size_t r = 0; r < used.size(); r++) w[r] = dorir_data(fastaccess2, used[r]);
    if (weighted && wt == AWEIGHT) {
        double sum = 0;
        for (double x : w) sum += x;
        c_outlev = LEV_TEXT;
        std::string s = sreforms("%12.4e", sum);
        spout21(("(sum of wgt is " + s + ")\n").c_str());
        if (sum == 0) return 0;
        double mean = sum / static_cast<double>(used.size());
        for (size_t r = 0; r < used.size(); r++) {
            w[r] /= mean;
            store(fastaccess2, used[r], w[r]);
        }
    }
    std::vector<int> vars(static_cast<size_t>(k)), types(static_cast<size_t>(k)), offs(static_cast<size_t>(k));
    bool alldouble = true;
    for (int i = 0; i < k; i++) {
        vars[static_cast<size_t>(i)] = cl.var(i);
        types[static_cast<size_t>(i)] = typlist[cl.var(i) - 1];
        offs[static_cast<size_t>(i)] = mapi[cl.var(i) - 1];
        alldouble = alldouble && types[static_cast<size_t>(i)] == ST_DOUBLE;
    }
    // One observation's values into row: the observation's row is found once, each value at its
    // variable's offset in it.
    auto gather = [&](int j, double* row) {
        const char* base = obsrow(j);
        if (alldouble) {
            for (int i = 0; i < k; i++) std::memcpy(&row[i], base + offs[static_cast<size_t>(i)], 8);
        } else {
            for (int i = 0; i < k; i++) row[i] = cell_get(types[static_cast<size_t>(i)], base + offs[static_cast<size_t>(i)]);
        }
    };
    if (acc->exact) {
        std::vector<ddreal> S;
        if (int rc = exactsums(k, used, w, weighted, gather, &S)) return rc;
        auto at = [&](int i, int j) -> ddreal { return i >= j ? S[static_cast<size_t>(i) * (i + 1) / 2 + j] : S[static_cast<size_t>(j) * (j + 1) / 2 + i]; };
        // Index k of the packed sums is the column of ones: (k, k) the weight total, (k, i)
        // the sums of column i. aweights count observations.
        ddreal N = (weighted && wt != AWEIGHT) ? at(k, k) : ddreal{static_cast<double>(used.size()), 0};
        acc->lo.assign(acc->m.size(), 0.0);
        auto put = [&](int i, int j, ddreal v) {
            acc->at(i, j) = acc->at(j, i) = v.hi;
            acc->lo[static_cast<size_t>(i) * K + j] = acc->lo[static_cast<size_t>(j) * K + i] = v.lo;
        };
        put(0, 0, N);
        for (int i = 0; i < k; i++) put(i + 1, 0, at(k, i));
        bool centre = deviations && N.hi > 0;
        for (int i = 0; i < k; i++)
            for (int j = 0; j <= i; j++) {
                ddreal v = at(i, j);
                if (centre) v = dd_sub(v, dd_div(dd_mul(at(k, i), at(k, j)), N));
                put(i + 1, j + 1, v);
            }
        return stopflag;
    }
    // Count and sums: a pass of their own in deviation mode, which needs the means first;
    // otherwise gathered with the blocks below.
    double N = 0;
    for (size_t r = 0; r < used.size(); r++) N += (weighted && wt != AWEIGHT) ? w[r] : 1;
    std::vector<double> sums(static_cast<size_t>(k), 0.0);
    if (deviations) {
        std::vector<double> row(static_cast<size_t>(k));
        for (size_t r = 0; r < used.size(); r++) {
            gather(used[r], row.data());
            for (int i = 0; i < k; i++) sums[static_cast<size_t>(i)] += w[r] * row[static_cast<size_t>(i)];
        }
    }
    acc->at(0, 0) = N;
    auto postsums = [&] {
        for (int i = 0; i < k; i++) acc->at(i + 1, 0) = acc->at(0, i + 1) = sums[static_cast<size_t>(i)];
    };
    postsums();
    if (deviations && !(N > 0)) return 0;
    std::vector<double> mean(static_cast<size_t>(k), 0.0);
    if (deviations) {
        double wsum = 0;
        for (double x : w) wsum += x;
        for (int i = 0; i < k; i++) mean[static_cast<size_t>(i)] = sums[static_cast<size_t>(i)] / (weighted && wt != AWEIGHT ? N : wsum);
    }
    if (k == 0) return 0;
    // The cross products, block by block, in the column-major lower triangle of c. In raw mode
    // each row ends in a 1, so that the same product gives the (weighted) column sums too.
    const int kk = deviations ? k : k + 1;
    // Blocks of a few megabytes keep dsyrk at full speed.
    const int B = std::max(256, std::min(4096, (1 << 20) / kk));
    const blasshare share(static_cast<double>(used.size()) * kk * kk);
    std::vector<double> x(static_cast<size_t>(B) * static_cast<size_t>(kk)), wx,
        c(static_cast<size_t>(kk) * static_cast<size_t>(kk), 0.0);
    if (weighted) wx.resize(x.size());
    const double one = 1;
    for (size_t r0 = 0; r0 < used.size(); r0 += B) {
        int nb = static_cast<int>(std::min<size_t>(B, used.size() - r0));
        for (int r = 0; r < nb; r++) {
            double* row = &x[static_cast<size_t>(r) * kk];
            gather(used[r0 + static_cast<size_t>(r)], row);
            if (deviations)
                for (int i = 0; i < k; i++) row[i] -= mean[static_cast<size_t>(i)];
            else
                row[k] = 1;
            if (weighted) {
                double wr = w[r0 + static_cast<size_t>(r)];
                for (int i = 0; i < kk; i++) wx[static_cast<size_t>(r) * kk + i] = wr * row[i];
            }
        }
        // Row-major X (nb x kk) is the column-major kk x nb matrix X'; C += X' X.
        if (weighted)
            dgemm_("N", "T", &kk, &kk, &nb, &one, wx.data(), &kk, x.data(), &kk, &one, c.data(), &kk, 1, 1);
        else
            dsyrk_("L", "N", &kk, &nb, &one, x.data(), &kk, &one, c.data(), &kk, 1, 1);
        if (int rc = pollbreak()) return rc;
    }
    if (!deviations) {
        for (int i = 0; i < k; i++) sums[static_cast<size_t>(i)] = c[static_cast<size_t>(i) * kk + k];
        postsums();
    }
    for (int i = 0; i < k; i++)
        for (int j = 0; j <= i; j++) {
            double v = c[static_cast<size_t>(j) * kk + i];
            acc->at(i + 1, j + 1) = v;
            acc->at(j + 1, i + 1) = v;
        }
    return stopflag;
}

int buildmtx(accumdf* acc, const cmdline& cl, int reuse, int show_obs, int show_table, int use_formats, int deviations,
             int extra_var) {
    const int k = cl.nvars;
    acc->k = k;
    if (k + 1 > matsize) return error(RC_MATSIZE);
    bool iw = cl.weighted && cl.wgttype == IWEIGHT;
    if (!(iw && !deviations)) anysumok = 0;
    if (!reuse || !fastaccess1)
        if (int rc = setfa(cl, acc->have_e ? 1 : 0, 3, 0, extra_var, 0, acc->oneisnone)) return rc;
    if (int rc = buildraw(acc, cl, deviations)) return rc;
    double N = acc->at(0, 0);
    if (!anysumok) {
        if (iw ? !(N > 0) : !(N > 1)) {
            errsay(RC_NOOBS_NOTE);  // writes the message; the code is the caller's
            return RC_NOOBS_NOTE;
        }
        if (!iw && N > 2147483647.0) return error(RC_OVERFLOW);
    }
    if (show_obs || show_table) {
        double shown = iw ? N : std::floor(N + 0.5);
        c_outlev = LEV_TEXT;
        spout21(("(obs=" + strtrim(sreforms("%12.0g", shown)) + ")\n").c_str());
    }
    if (show_table && !iw && !anysumok) {
        c_outlev = LEV_TEXT;
        newline();
        spoutkdmf("    Variable {c |}%13s%13s%13s%13s\n", "Mean", "Std. Dev.", "Min", "Max");
        spoutkdm("{hline 13}{c +}{hline 52}\n");
        for (int i = 1; i <= k; i++) {
            if (stopflag) return 1;
            int v = cl.var(i - 1);
            double mean = acc->at(0, i) / N;
            double var = deviations ? acc->at(i, i) / (N - 1) : acc->at(i, i) / (N - 1) - mean * mean * N / (N - 1);
            double sd = var < 0 ? misval : std::sqrt(var);
            double lo = misval, hi = misval;
            for (int j = cl.first; j <= cl.last; j++)
                if (idata(fastaccess1, j)) {
                    double x = dorir_data(v, j);
                    if (lo >= misval || x < lo) lo = x;
                    if (hi >= misval || x > hi) hi = x;
                }
            const char* fmt = use_formats ? fmtlist[v - 1] : "%9.0g";
            c_outlev = LEV_TEXT;
            spout21((tw_fit(varlist[v - 1], 12, 1) + " ").c_str());
            spoutkdm("{c |}");
            c_outlev = LEV_RESULT;
            std::string line = "    " + std::string(sreforms(fmt, mean));
            line += "    " + std::string(sreforms(fmt, sd));
            line += "    " + std::string(sreforms(fmt, lo));
            line += "    " + std::string(sreforms(fmt, hi));
            spout21(line.c_str());
            newline();
        }
        newline();
    }
    return stopflag;
}

int buildrc(accumdf* acc, const cmdline& cl, int show_table, int use_formats, int centre, int covariance_only, int keep_sd) {
    if (int rc = buildmtx(acc, cl, 1, 1, show_table, use_formats, 0, 0)) return rc;
    int k = acc->k;
    double N = acc->at(0, 0);
    std::vector<double> mean(static_cast<size_t>(k + 1), 0.0);
    for (int i = 1; i <= k; i++) {
        mean[static_cast<size_t>(i)] = centre ? acc->at(0, i) / N : 0;
        acc->at(0, i) = mean[static_cast<size_t>(i)];
    }
    for (int i = 1; i <= k; i++)
        for (int j = 1; j <= i; j++) {
            double v = (acc->at(i, j) / N - mean[static_cast<size_t>(i)] * mean[static_cast<size_t>(j)]) * N / (N - 1);
            acc->at(i, j) = acc->at(j, i) = v;
        }
    if (covariance_only) return 0;
    for (int i = 1; i <= k; i++) {
        double d = acc->at(i, i);
        acc->at(i, i) = d < 0 ? misval : std::sqrt(d);
    }
    for (int i = 1; i <= k; i++)
        for (int j = 1; j < i; j++) {
            double p = acc->at(i, i) * acc->at(j, j);
            double r = (p == 0 || p >= misval) ? misval : acc->at(i, j) / p;
            acc->at(i, j) = acc->at(j, i) = r;
        }
    if (!keep_sd)
        for (int i = 1; i <= k; i++)
            if (acc->at(i, i) != 0) acc->at(i, i) = 1;
    return 0;
}

}  // namespace dorir
