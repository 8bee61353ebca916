// The kernels of matrix dissimilarity: one measure between every pair of items (observations or
// variables) into a square work array, with the diagonal each measure defines, the optional
// transforms of similarities and the mirror copy. Unlike the cluster workers this family stores
// similarities as they are, has the proportion forms of the binary measures, takes correlation
// means term by term, and lets Gower's measure (Gower, 1971, "A general coefficient of
// similarity and some of its properties", Biometrics 27) leave out missing values pair by pair.
// Results agree with independent computations to 14 digits or more (bench/cluster_accuracy.sh).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/errors.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {
// The result in the matrix store's symmetric form: the lower triangle with the diagonal, row by
// row; element (r, c), c <= r, rows and columns from 1. The pair of items j < i (0-based) is
// element (i + 1, j + 1).
struct dsw {
    double* L;
    double& at(int r, int c) const {
        return L[static_cast<size_t>(r - 1) * static_cast<size_t>(r) / 2 + static_cast<size_t>(c - 1)];
    }
    double& pair(int i, int j) const { return at(i + 1, j + 1); }
};
}  // namespace

// The similarity of a continuous guard pair (correlation, angle): both sums of squares 0 give 1,
// one of them 0 gives 0.
static double ds_guarded(double cross, double ssi, double ssj) {
    if (ssi == 0 && ssj == 0) return 1;
    if (ssi == 0 || ssj == 0) return 0;
    return cross / stsqrt(ssi * ssj);
}

// Gower's dissimilarity with missing values left out pair by pair.
static int ds_gower(const dissimdf& d, const dsw& w) {
    const int N = d.N, L = d.len;
    auto val = [&](int i, int k) { return d.V[static_cast<size_t>(i) * L + k]; };
    // Binary flags: per position when items are observations (positions are variables), per
    // item when items are variables.
    const int nflags = d.obsmode ? L : N;
    std::vector<u8> bin(static_cast<size_t>(nflags), 1);
    for (int i = 0; i < N; i++)
        for (int k = 0; k < L; k++) {
            double x = val(i, k);
            if (x < misval && x != 0 && x != 1) bin[static_cast<size_t>(d.obsmode ? k : i)] = 0;
        }
    // Ranges per position: over the items' nonmissing values (missing when there is none).
    std::vector<double> range(static_cast<size_t>(L), misval);
    for (int k = 0; k < L; k++) {
        double big = -misval, sml = misval;
        bool any = false;
        for (int i = 0; i < N; i++) {
            double x = val(i, k);
            if (x >= misval) continue;
            any = true;
            big = std::max(big, x);
            sml = std::min(sml, x);
        }
        if (any) range[static_cast<size_t>(k)] = big - sml;
    }
    for (int c = 1; c < N; c++)
        for (int r = 0; r < c; r++) {
            const bool pairbin = !d.obsmode && bin[static_cast<size_t>(r)] && bin[static_cast<size_t>(c)];
            double sum = 0, count = 0;
            for (int k = 0; k < L; k++) {
                const double x = val(r, k), y = val(c, k);
                if (x >= misval || y >= misval) continue;
                count += 1;
                if (d.obsmode ? bin[static_cast<size_t>(k)] : pairbin) {
                    if (x != y) sum += 1;
                } else if (range[static_cast<size_t>(k)] != 0) {
                    sum += std::fabs(x - y) / range[static_cast<size_t>(k)];
                }
            }
            w.pair(c, r) = count == 0 ? misval : sum / count;
            if (int rc = pollbreak()) return rc;
        }
    return 0;
}

// The measure into the cells above the diagonal and, where the measure defines one, onto it.
static int ds_kernel(const dissimdf& d, const dsw& w) {
    const int N = d.N, L = d.len, code = d.code;
    auto item = [&](int i) { return &d.V[static_cast<size_t>(i) * L]; };
    const bool binary = ms_isbinary(code);
    const double diag = binary && d.prop ? 0 : (binary && code != MS_RUSSELL) || code == MS_CORR || code == MS_ANGLE ? 1 : 0;
    for (int r = 1; r <= N; r++) {
        for (int c = 1; c <= r; c++) w.at(r, c) = r == c ? diag : 0;
        if (int rc = pollbreak()) return rc;
    }
    if (binary) {
        const int kcode = code == MS_HAMANN ? MS_MATCH : code;
        const bool withdiag = d.prop || code == MS_RUSSELL;
        for (int c = 0; c < N; c++)
            for (int r = 0; r < (withdiag ? c + 1 : c); r++) {
                w.pair(c, r) = ms_binsim(kcode, ms_counts(item(r), item(c), L, d.prop, d.prop));
                if (int rc = pollbreak()) return rc;
            }
        if (code == MS_HAMANN)
            for (int r = 1; r <= N; r++)
                for (int c = 1; c <= r; c++) w.at(r, c) = 2 * w.at(r, c) - 1;
        return 0;
    }
    if (code == MS_CORR || code == MS_ANGLE) {
        std::vector<double> mean(static_cast<size_t>(N), 0.0), ss(static_cast<size_t>(N), 0.0);
        for (int i = 0; i < N; i++) {
            const double* x = item(i);
            double m = 0, s = 0;
            // A constant item's mean is its value, so that its sum of squares is exactly 0
            // (ms_constant); the term-by-term sum often misses it.
            if (code == MS_CORR && ms_constant(x, L)) m = x[0];
            else if (code == MS_CORR)
                for (int k = 0; k < L; k++) m += x[k] / L;
            for (int k = 0; k < L; k++) s += (x[k] - m) * (x[k] - m);
            mean[static_cast<size_t>(i)] = m;
            ss[static_cast<size_t>(i)] = s;
            if (int rc = pollbreak()) return rc;
        }
        for (int c = 1; c < N; c++)
            for (int r = 0; r < c; r++) {
                const double *x = item(r), *y = item(c), mx = mean[static_cast<size_t>(r)], my = mean[static_cast<size_t>(c)];
                double cross = 0;
                for (int k = 0; k < L; k++) cross += (x[k] - mx) * (y[k] - my);
                w.pair(c, r) = ds_guarded(cross, ss[static_cast<size_t>(r)], ss[static_cast<size_t>(c)]);
                if (int rc = pollbreak()) return rc;
            }
        return 0;
    }
    if (code == MS_GOWER) return ds_gower(d, w);
    if ((code == MS_LROOT || code == MS_LPOWER) && d.param < 1) return errret("L() argument must be >= 1\n", RC_SYNTAX);
    for (int c = 1; c < N; c++) {
        const double* y = item(c);
        for (int r = 0; r < c; r++) {
            const double* x = item(r);
            double s = 0;
            switch (code) {
            case MS_L2:
            case MS_L2SQ:
                for (int k = 0; k < L; k++) s += (x[k] - y[k]) * (x[k] - y[k]);
                if (code == MS_L2) s = cls_sqrt(s);
                break;
            case MS_LROOT:
            case MS_LPOWER:
                for (int k = 0; k < L; k++) s += stpow(std::fabs(x[k] - y[k]), d.param);
                if (code == MS_LROOT) s = stpow(s, 1.0 / d.param);
                break;
            case MS_L1:
                for (int k = 0; k < L; k++) s += std::fabs(x[k] - y[k]);
                break;
            case MS_LINF:
                for (int k = 0; k < L; k++) s = std::max(s, std::fabs(x[k] - y[k]));
                break;
            default:  // Canberra
                for (int k = 0; k < L; k++)
                    if (x[k] != y[k]) s += std::fabs(x[k] - y[k]) / (std::fabs(x[k]) + std::fabs(y[k]));
                break;
            }
            w.pair(c, r) = s;
        }
        if (int rc = pollbreak()) return rc;
    }
    return 0;
}

int builddis(const dissimdf& d, double* L, bool oneminus, bool standard) {
    const dsw w{L};
    if (int rc = ds_kernel(d, w)) return rc;
    const int N = d.N;
    if (ms_issim(d.code) && oneminus)
        for (int r = 1; r <= N; r++)
            for (int c = 1; c <= r; c++) w.at(r, c) = 1 - w.at(r, c);
    if (ms_issim(d.code) && standard) {
        for (int r = 1; r <= N; r++)
            for (int c = 1; c < r; c++) w.at(r, c) = stsqrt(w.at(r, r) + w.at(c, c) - 2 * w.at(r, c));
        for (int r = 1; r <= N; r++) w.at(r, r) = 0;
    }
    return 0;
}

}  // namespace dorir
