// fft varname [varname] [if] [in], generate(newre newim) [idft n(#)]: the discrete Fourier
// transform (or, with idft, its unnormalised inverse) of a real series, or of a complex one given
// as real and imaginary parts, held in one contiguous run of a time-series dataset. Coefficient
// m = sum over n of z_n (cos(2 pi m n / N) + i sign sin(2 pi m n / N)), sign -1 forward, +1 with
// idft, no scaling either way; observation first + m of the two new double variables holds it.
//
// The transform is evaluated directly, O(N K) for K coefficients: the sines and cosines are
// tabulated once per position (half of them, mirrored), and each sum pairs the terms of n and
// N - n, so a coefficient costs about N/2 multiply-adds (N for a complex series). A real series
// computes only the first half of the spectrum and mirrors the rest by conjugate symmetry.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// The two names of generate(): exactly two valid names; 0 or a code.
int getnames(std::string* re, std::string* im, const std::string& text) {
    std::vector<std::string> words;
    size_t p = 0;
    while ((p = text.find_first_not_of(' ', p)) != std::string::npos) {
        size_t e = text.find(' ', p);
        words.push_back(text.substr(p, e == std::string::npos ? std::string::npos : e - p));
        p = e;
    }
    if (words.size() != 2) return error(RC_SYNTAX);
    for (const std::string& w : words)
        if (int rc = chkname(w.c_str(), 1)) return rc;
    *re = words[0];
    *im = words[1];
    return 0;
}

// Narrows the line's range to its first run of selected observations (empty when none is
// selected).
int reset_nobs(cmdline* line) {
    int first = line->first;
    while (first <= line->last && !selobs(first)) first++;
    if (first > line->last) {
        line->last = line->first - 1;
        return 0;
    }
    int last = first;
    while (last < line->last && selobs(last + 1)) last++;
    for (int j = last + 1; j <= line->last; j++)
        if (selobs(j)) return errret("contiguous sample required\n", 459);
    line->first = first;
    line->last = last;
    return 0;
}

// One panel and equally spaced times over the range (values compared exactly).
int verify_dense(const cmdline& line) {
    if (rcp_ivar) {
        const double p = dorir_data(rcp_ivar, line.first);
        for (int j = line.first + 1; j <= line.last; j++)
            if (dorir_data(rcp_ivar, j) != p) return errret("sample includes multiple panels\n", 459);
    }
    const double step = dorir_data(rcp_tvar, line.first + 1) - dorir_data(rcp_tvar, line.first);
    for (int j = line.first + 2; j <= line.last; j++)
        if (dorir_data(rcp_tvar, j) - dorir_data(rcp_tvar, j - 1) != step)
            return errret("time series may not have gaps\n", 459);
    return 0;
}

int verify_nomissings(const cmdline& line, int x, int y) {
    for (int j = line.first; j <= line.last; j++)
        if (dorir_data(x, j) >= misval || (y && dorir_data(y, j) >= misval))
            return errret("missing values encountered\n", 459);
    return 0;
}

int fft_u() {
    cmdline line;
    if (int rc = parse({.vable = 1, .opable = 0}, &line)) return rc;
    if (line.nvars < 1 || line.nvars > 2) return error(RC_TOOFEWVARS);
    const int x = line.var(0), y = line.nvars == 2 ? line.var(1) : 0;
    const double sign = findopt("idft", 4, 0) ? 1.0 : -1.0;
    const int nopt = findopta("n", 1, INT_MIN);
    char gen[250];
    findargasis("generate", 3, gen, sizeof gen);
    if (!gen[0]) return required("generate()");
    if (int rc = chkopt()) return rc;
    std::string rename, imname;
    if (int rc = getnames(&rename, &imname, gen)) return rc;

    if (int rc = rcpxeqinit()) return rc;
    if (int rc = reset_nobs(&line)) return rc;
    const int first = line.first, last = line.last, N = last - first + 1;
    if (N <= 0) return error(RC_NOOBS_NOTE);
    if (N == 1) return error(RC_INSUFFOBS);
    if (int rc = verify_dense(line)) return rc;
    if (int rc = verify_nomissings(line, x, y)) return rc;
    if (nopt != INT_MIN && nopt < 1) return errret("n() invalid\n", 198);
    const int K = nopt == INT_MIN ? N : std::min(nopt, N);

    if (int rc = addvar(rename.c_str(), ST_DOUBLE)) return rc;
    const int re = nvar;
    if (int rc = addvar(imname.c_str(), ST_DOUBLE)) return rc;
    const int im = nvar;
    for (int j = 1; j <= nobs; j++)
        if (j < first || j > last) {
            store(re, j, misval);
            store(im, j, misval);
        }

    // Position n of the series is observation first + n.
    const auto at = [first](int var, int n) { return dorir_data(var, first + n); };
    const size_t n_ = static_cast<size_t>(N);
    const int half = N / 2, h1 = half + 1;
    std::vector<double> C(n_), S(n_), E(n_), F(y ? n_ : 0);
    C[0] = 1;
    S[0] = 0;
    for (int k = 1; k <= half; k++) {
        const double w = 2 * std::numbers::pi * k / N;
        C[static_cast<size_t>(k)] = std::cos(w);
        S[static_cast<size_t>(k)] = sign * std::sin(w);
        // For an even N the middle position is its own mirror and keeps sign x sin(pi).
        if (N - k == k) continue;
        C[static_cast<size_t>(N - k)] = C[static_cast<size_t>(k)];
        S[static_cast<size_t>(N - k)] = -S[static_cast<size_t>(k)];
    }
    // Sums at k and differences at N - k of the terms paired by n and N - n; for an even N the
    // middle term pairs with itself and its sum (twice the term) is the one kept.
    E[0] = at(x, 0);
    for (int k = 1; k <= half; k++) {
        E[static_cast<size_t>(N - k)] = at(x, k) - at(x, N - k);
        E[static_cast<size_t>(k)] = at(x, k) + at(x, N - k);
    }
    if (y) {
        F[0] = at(y, 0);
        for (int k = 1; k <= half; k++) {
            F[static_cast<size_t>(N - k)] = at(y, k) - at(y, N - k);
            F[static_cast<size_t>(k)] = at(y, k) + at(y, N - k);
        }
    }
    const bool even = N % 2 == 0;
    const double xmid = even ? at(x, half) : 0, ymid = even && y ? at(y, half) : 0;

    const int direct = y ? K : std::min(K, h1);
    for (int m = 0; m < direct; m++) {
        if (int rc = pollbreak()) return rc;
        double R = at(x, 0), I = y ? at(y, 0) : 0, c = 1;
        int a = 0;
        for (int k = 1; k <= half; k++) {
            a += m;
            if (a > N - 1) a -= N;
            c = C[static_cast<size_t>(a)];
            const double s = S[static_cast<size_t>(a)];
            const size_t kk = static_cast<size_t>(k), nk = static_cast<size_t>(N - k);
            if (y) {
                R += E[kk] * c - F[nk] * s;
                I += F[kk] * c + E[nk] * s;
            } else {
                R += E[kk] * c;
                I += E[nk] * s;
            }
        }
        if (even) {
            // The middle term was counted twice by its pairing with itself.
            R -= xmid * c;
            if (y) I -= ymid * c;
        }
        store(re, first + m, R);
        store(im, first + m, I);
    }
    for (int m = direct; m < K; m++) {
        store(re, first + m, dorir_data(re, first + N - m));
        store(im, first + m, -dorir_data(im, first + N - m));
    }
    for (int m = K; m < N; m++) {
        store(re, first + m, misval);
        store(im, first + m, misval);
    }
    i_nvar_eq(im);
    return 0;
}

}  // namespace

int fft() {
    return fft_u();
}

}  // namespace dorir
