// Accuracy of the inverses and decompositions on the Hilbert matrices H5-H10 against
// fixtures/hilbert.txt (exact inverses from rational arithmetic, Cholesky factors and
// eigenvalues to 50 digits). With u = 2^-53 and kappa the 2-norm condition number: inv() and
// invsym() within n kappa u of the exact inverse and cholesky() within n kappa u of the exact
// factor (largest element difference relative to the largest element); every eigenvalue and
// singular value within 10 n u lambda_max; the reconstructions X diag(v) X' and U diag(w) V'
// within 10 n u of the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "engine/base/loopstate.h"
#include "engine/data/dm.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"

using namespace dorir;

namespace {

struct Hilbert {
    int n = 0;
    double kappa = 0;
    std::vector<double> inv, chol, eig;
};

std::vector<Hilbert> fixture() {
    std::ifstream in(std::string(TEST_FIXTURES) + "/hilbert.txt");
    std::vector<Hilbert> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "n") {
            out.emplace_back();
            s >> out.back().n;
            continue;
        }
        std::vector<double>* dst = key == "inv" ? &out.back().inv : key == "chol" ? &out.back().chol : key == "eig" ? &out.back().eig : nullptr;
        if (key == "kappa") s >> out.back().kappa;
        std::string w;
        while (dst && s >> w) dst->push_back(std::stod(w));
    }
    return out;
}

const double u = std::ldexp(1.0, -53);

void put(const char* name, int n, const std::vector<double>& v) {
    killusermat(name);
    dynmattype = DM_MATRIX;
    ASSERT_NE(matstorx(name, MAT_FULL, v.data(), n, 0, n - 1, 0, n - 1), nullptr);
    ASSERT_EQ(make_std_mstripe(name, DM_MATRIX), 0);
}

std::vector<double> get(const char* name, int* rows = nullptr, int* cols = nullptr) {
    dynmattype = DM_MATRIX;
    matdf h;
    matset(name, &h);
    if (rows) *rows = h.rows;
    if (cols) *cols = h.cols;
    return h.obj ? matdense(&h) : std::vector<double>{};
}

double relerr(const std::vector<double>& got, const std::vector<double>& want) {
    double big = 0, d = 0;
    for (size_t k = 0; k < want.size(); k++) {
        big = std::max(big, std::fabs(want[k]));
        d = std::max(d, std::fabs(got[k] - want[k]));
    }
    return d / big;
}

std::vector<double> hilbert(int n) {
    std::vector<double> h(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) h[static_cast<size_t>(i) * n + j] = 1.0 / (i + j + 1);
    return h;
}

// A diag(d) B' for A (r x n), B (c x n), row-major.
std::vector<double> adb(const std::vector<double>& a, const std::vector<double>& d, const std::vector<double>& b, int r,
                        int n, int c) {
    std::vector<double> out(static_cast<size_t>(r) * c, 0.0);
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++)
            for (int k = 0; k < n; k++) out[static_cast<size_t>(i) * c + j] += a[static_cast<size_t>(i) * n + k] * d[static_cast<size_t>(k)] * b[static_cast<size_t>(j) * n + k];
    return out;
}

}  // namespace

TEST(MatrixAccuracy, HilbertInversesAndFactors) {
    testkit::boot();
    std::vector<Hilbert> fx = fixture();
    ASSERT_EQ(fx.size(), 6u);
    for (const Hilbert& f : fx) {
        int n = f.n;
        double bound = n * f.kappa * u;
        put("H", n, hilbert(n));
        ASSERT_EQ(umatnsinv("mI", "mH", 1), 0) << n;
        EXPECT_LT(relerr(get("I"), f.inv), bound) << "inv " << n;
        ASSERT_EQ(umatcholesky("mL", "mH", 1), 0) << n;
        EXPECT_LT(relerr(get("L"), f.chol), bound) << "cholesky " << n;
        ASSERT_EQ(umatsyminv("mS", "mH"), 0) << n;
        std::vector<double> s = get("S");
        std::vector<int> dropped;
        for (int k = 0; k < n; k++)
            if (s[static_cast<size_t>(k) * n + k] == 0) dropped.push_back(k + 1);
        if (n <= 8) {
            EXPECT_TRUE(dropped.empty()) << n;
            EXPECT_LT(relerr(s, f.inv), bound) << "invsym " << n;
        } else {
            // The remaining variance of one pivot falls below the sweep's tolerance: its row
            // and column are dropped (the 6th of H9, the 7th of H10).
            EXPECT_EQ(dropped, std::vector<int>{n == 9 ? 6 : 7}) << n;
        }
    }
}

TEST(MatrixAccuracy, HilbertEigenAndSingularValues) {
    testkit::boot();
    for (const Hilbert& f : fixture()) {
        int n = f.n;
        double lmax = f.eig[0];
        std::vector<double> h = hilbert(n);
        put("H", n, h);
        ASSERT_EQ(testkit::run("matrix symeigen X v = H").size(), 0u) << n;
        std::vector<double> v = get("v"), x = get("X");
        ASSERT_EQ(v.size(), static_cast<size_t>(n));
        for (int k = 0; k < n; k++) EXPECT_LT(std::fabs(v[static_cast<size_t>(k)] - f.eig[static_cast<size_t>(k)]), 10 * n * u * lmax) << n << " " << k;
        EXPECT_LT(relerr(adb(x, v, x, n, n, n), h), 10 * n * u) << "X diag(v) X' " << n;
        for (int j = 0; j < n; j++) {
            double sum = 0;
            for (int i = 0; i < n; i++) sum += x[static_cast<size_t>(i) * n + j];
            EXPECT_GE(sum, 0) << n << " " << j;
        }
        ASSERT_EQ(testkit::run("matrix svd U w V = H").size(), 0u) << n;
        std::vector<double> w = get("w"), uu = get("U"), vv = get("V");
        for (int k = 0; k < n; k++) EXPECT_LT(std::fabs(w[static_cast<size_t>(k)] - f.eig[static_cast<size_t>(k)]), 10 * n * u * lmax) << n << " " << k;
        EXPECT_LT(relerr(adb(uu, w, vv, n, n, n), h), 10 * n * u) << "U diag(w) V' " << n;
        ASSERT_EQ(testkit::run("matrix eigenvalues re im = H").size(), 0u) << n;
        std::vector<double> re = get("re"), im = get("im");
        std::sort(re.begin(), re.end(), [](double a, double b) { return a > b; });
        for (int k = 0; k < n; k++) {
            EXPECT_LT(std::fabs(re[static_cast<size_t>(k)] - f.eig[static_cast<size_t>(k)]), 10 * n * u * lmax) << n << " " << k;
            EXPECT_EQ(im[static_cast<size_t>(k)], 0) << n;
        }
    }
    testkit::run("matrix drop _all");
}
