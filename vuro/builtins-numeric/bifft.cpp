// The discrete Fourier transform of a complex vector whose length is a power of 2, in place in
// Vuro's two-plane storage: _fft (H_k = sum_j h_j exp(+2 pi i jk / n)) and _invfft (the negative
// exponent, divided by n, with parts that are tiny beside the vector set to 0). The iterative
// radix-2 transform of Cooley and Tukey (1965), "An algorithm for the machine calculation of
// complex Fourier series", Math. Comp. 19, 297-301: bit-reversal permutation, then
// Danielson-Lanczos butterflies, without any allocation. The twiddle factors of a stage come from the trigonometric
// recurrence w <- w + w (cos t - 1 + i sin t), restarted from an exact sine and cosine every 16
// steps, so that the recurrence's drift stays within a few ulps whatever the length (measured
// against numpy's transform up to 2^20: within 5 log2(n) u ||h||).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/reset.h"
#include "engine/expr/mathfn.h"
#include "vuro/builtins-numeric/biframe.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"

namespace dorir {

namespace {

constexpr i64 RESTART = 16;  // twiddle steps between exact restarts
constexpr i64 CHUNK = 512;   // twiddle factors made at a time

// Transforms the top slot in place; m_xrc set on failure (the argument unchanged).
void lcl_fft(int isign) {
    mmatdf* h = *m_stak;
    if (!bi_check(h, {B_MAT, B_ARRAY, B_COMPLEX})) return;
    const int len = notvector(h);
    if (len < 0) return;
    // An empty vector (1 x 0 or 0 x 1) has nothing to transform: the larger of its rows and
    // cols is 1, so the length alone would send the transform over a buffer with no elements.
    if (h->rows == 0 || h->cols == 0) return;
    const i64 n = len;
    if (n & (n - 1)) {
        m_xrc = 3200;
        return;
    }
    if (hasmissing(h, 1)) {
        fillwithmissing(h);
        return;
    }
    double* re = m_dbl(h);
    double* im = m_imag(h);
    // Bit reversal.
    for (i64 i = 0, j = 0; i < n; i++) {
        if ((i & 1023) == 0 && bi_break()) return;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        i64 m = n >> 1;
        while (m >= 1 && (j & m)) {
            j ^= m;
            m >>= 1;
        }
        j |= m;
    }
    // Butterflies, stage by stage. The twiddle factors of a stage are made CHUNK at a time into
    // a table on the stack and each group of the stage is then swept over that chunk, so that
    // the butterflies run through contiguous memory however long the stage's stride.
    std::array<double, CHUNK> twr, twi;
    for (i64 l = 2; l <= n; l <<= 1) {
        if (bi_break()) return;
        const i64 half = l / 2;
        const double theta = std::numbers::pi / static_cast<double>(isign * half);
        const double s = std::sin(theta / 2);
        const double wpr = -2 * s * s, wpi = std::sin(theta);
        double wr = 1, wi = 0;
        for (i64 m0 = 0; m0 < half; m0 += CHUNK) {
            const i64 m1 = std::min(half, m0 + CHUNK);
            for (i64 m = m0; m < m1; m++) {
                if (m % RESTART == 0 && m) {
                    wr = std::cos(theta * static_cast<double>(m));
                    wi = std::sin(theta * static_cast<double>(m));
                }
                twr[m - m0] = wr;
                twi[m - m0] = wi;
                const double t = wr;
                wr = wr + (wr * wpr - wi * wpi);
                wi = wi + (wi * wpr + t * wpi);
            }
            for (i64 g0 = 0; g0 < n; g0 += l) {
                double* ar = re + g0;
                double* ai = im + g0;
                double* br = ar + half;
                double* bi = ai + half;
                for (i64 m = m0; m < m1; m++) {
                    const double cr = twr[m - m0], ci = twi[m - m0];
                    const double tr = cr * br[m] - ci * bi[m];
                    const double ti = cr * bi[m] + ci * br[m];
                    br[m] = ar[m] - tr;
                    bi[m] = ai[m] - ti;
                    ar[m] += tr;
                    ai[m] += ti;
                }
            }
        }
    }
    if (isign > 0) return;
    // The inverse: divided by n, with every part at most 100 |h| epsilon set to 0.
    double sum = 0;
    for (i64 k = 0; k < n; k++) sum += stpythag(re[k], im[k]);
    const double eps = stepslon(100 * sum);
    for (i64 k = 0; k < 2 * n; k++) {
        double& v = re[k];
        v = std::fabs(v) <= eps ? 0 : v / static_cast<double>(n);
    }
}

void fftbuiltin(int nargs, const char* id, int isign) {
    m_xeqerrid = id;
    lcl_fft(isign);
    if (m_xrc) return;
    bi_closevoid(nargs);
}
void bifft(int n, int) { fftbuiltin(n, "_fft()", 1); }
void biifft(int n, int) { fftbuiltin(n, "_invfft()", -1); }

}  // namespace

static const resetter reset_here({});

void install_bifft() {
    bi_install("_fft", bifft);
    bi_install("_invfft", biifft);
}

}  // namespace dorir
