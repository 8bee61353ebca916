// The kernels under the incomplete gamma and beta ratios, checked against what they are made
// from. The Temme coefficients of engine/dist/temme.h are recomputed from the expansion's
// definition by power-series arithmetic in quadruple precision (the reversion of eta(lambda),
// the recursion of the c_k, Stirling's coefficients from the Bernoulli numbers; the series'
// terms cancel to values of 1e-11 and less, so long double would leave the last published
// digits unchecked), and each published value must be its exact value rounded to 15
// significant digits. The elementary functions of engine/dist/elemfn.h are measured against
// 25-digit references (tests/unit/data/elemref.txt, written by elemref.py with mpmath) over
// each routine's range: each case's relative error must stay within its bound. With
// DORIR_LRE_REPORT set the test prints the worst relative error of every routine and where it
// occurs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dist/elemfn.h"
#include "engine/dist/temme.h"

namespace {

// ---- power series in quadruple precision ---------------------------------------------------------

using quad = __float128;                  // 113 bits: about 34 digits
using series = std::vector<quad>;         // coefficients of x^0, x^1, ..., all of one length

quad qabs(quad x) { return x < 0 ? -x : x; }

series mul(const series& a, const series& b) {
    series r(a.size(), 0);
    for (size_t i = 0; i < a.size(); i++)
        for (size_t j = 0; i + j < a.size(); j++) r[i + j] += a[i] * b[j];
    return r;
}

// 1/a for a[0] != 0.
series recip(const series& a) {
    series r(a.size(), 0);
    r[0] = 1 / a[0];
    for (size_t n = 1; n < a.size(); n++) {
        quad s = 0;
        for (size_t k = 1; k <= n; k++) s += a[k] * r[n - k];
        r[n] = -s / a[0];
    }
    return r;
}

// sqrt(a) for a[0] = 1.
series sqrt1(const series& a) {
    series r(a.size(), 0);
    r[0] = 1;
    for (size_t n = 1; n < a.size(); n++) {
        quad s = a[n];
        for (size_t k = 1; k < n; k++) s -= r[k] * r[n - k];
        r[n] = s / 2;
    }
    return r;
}

// g(f(x)) for f[0] = 0.
series compose(const series& g, const series& f) {
    series r(g.size(), 0);
    for (size_t k = g.size(); k-- > 0;) {
        r = mul(r, f);
        r[0] += g[k];
    }
    return r;
}

// exp(a) for a[0] = 0: e' = a' e.
series exp0(const series& a) {
    series r(a.size(), 0);
    r[0] = 1;
    for (size_t n = 1; n < a.size(); n++) {
        quad s = 0;
        for (size_t k = 1; k <= n; k++) s += static_cast<quad>(k) * a[k] * r[n - k];
        r[n] = s / static_cast<quad>(n);
    }
    return r;
}

// ---- the Temme coefficients ----------------------------------------------------------------------

constexpr int DEGREE = 26;  // series length; c_k keeps DEGREE - 1 - 2k coefficients

// Stirling's series Gamma(a) ~ sqrt(2 pi / a) (a/e)^a sum g_k a^-k: the exponential of
// sum B_2j / (2j (2j - 1)) a^(1 - 2j), the Bernoulli numbers B_2 .. B_16 exact.
series stirling_g() {
    const int bernoulli[8][2] = {{1, 6}, {-1, 30}, {1, 42}, {-1, 30}, {5, 66}, {-691, 2730}, {7, 6}, {-3617, 510}};
    series l(16, 0);
    for (int j = 1; j <= 8; j++)
        l[static_cast<size_t>(2 * j - 1)] =
            static_cast<quad>(bernoulli[j - 1][0]) / bernoulli[j - 1][1] / (2 * j * (2 * j - 1));
    return exp0(l);
}

struct temmedf {
    series R;                     // eta/mu as a series in eta (1/mu = R/eta)
    std::vector<series> c;        // c[k][n]: the coefficient of eta^n in c_k
    std::vector<quad> pole;       // the eta^-1 term of c_k before g_k cancels it (k >= 1)
};

temmedf temme_series() {
    const size_t n = DEGREE;
    // 2 (mu - ln(1 + mu)) / mu^2 = sum over j >= 2 of 2 (-1)^j mu^(j-2) / j, and eta = mu h(mu)
    // with h its square root; mu(eta) by the fixed point mu = eta / h(mu), one degree a pass.
    series q(n, 0);
    for (size_t j = 2; j < n + 2; j++) q[j - 2] = static_cast<quad>(j % 2 ? -2 : 2) / static_cast<quad>(j);
    const series hinv = recip(sqrt1(q));
    series mu(n, 0);
    mu[1] = 1;
    for (size_t pass = 0; pass < n; pass++) {
        const series m = compose(hinv, mu);  // 1/h(mu), then times eta: one degree up
        series next(n, 0);
        for (size_t i = 1; i < n; i++) next[i] = m[i - 1];
        mu = next;
    }
    series mu_over_eta(n, 0);
    for (size_t i = 0; i + 1 < n; i++) mu_over_eta[i] = mu[i + 1];
    temmedf t;
    t.R = recip(mu_over_eta);
    // c_0 = 1/mu - 1/eta = (R - 1)/eta.
    series c0(n - 1, 0);
    for (size_t i = 0; i + 1 < n; i++) c0[i] = t.R[i + 1];
    t.c.push_back(c0);
    const series g = stirling_g();
    for (int k = 1; k <= 7; k++) {
        const series& a = t.c.back();
        const quad gk = (k % 2 ? -1 : 1) * g[static_cast<size_t>(k)];
        t.pole.push_back(a[1] + gk * t.R[0]);
        series ck(a.size() - 2, 0);
        for (size_t m = 0; m < ck.size(); m++)
            ck[m] = static_cast<quad>(m + 2) * a[m + 2] + gk * t.R[m + 1];
        t.c.push_back(ck);
    }
    return t;
}

// The published value is the exact one rounded to 15 significant digits (a trailing zero left
// out): the difference is at most half a unit of the 15th digit.
void expect_15_digits(double published, quad exact, const std::string& what) {
    ASSERT_NE(static_cast<double>(exact), 0) << what;
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(static_cast<double>(exact)))) - 14);
    // The published decimal is read into the nearest double: half its spacing more.
    const double half_ulp = (std::nextafter(std::fabs(published), INFINITY) - std::fabs(published)) / 2;
    const double off = static_cast<double>(qabs(published - exact));
    EXPECT_LE(off, 0.5 * unit + half_ulp) << what << ": published " << published << ", exact "
                                             << static_cast<long double>(exact) << ", off by " << off / unit
                                             << " units of the 15th digit";
}

}  // namespace

TEST(DistElemKernels, StirlingCoefficients) {
    // The known rationals: the check of the series exponential behind the Temme recursion.
    const series g = stirling_g();
    const long long known[7][2] = {{1, 1},           {1, 12},          {1, 288},          {-139, 51840},
                                   {-571, 2488320}, {163879, 209018880}, {5246819, 75246796800}};
    for (size_t k = 0; k < 7; k++)
        EXPECT_LT(static_cast<double>(qabs(g[k] * known[k][1] / known[k][0] - 1)), 1e-30) << "g_" << k;
}

TEST(DistElemKernels, TemmeCoefficientsAreTheExpansions) {
    const temmedf t = temme_series();
    // The reversion: mu = eta + eta^2/3 + eta^3/36 - eta^4/270 + ..., so eta/mu starts 1 - eta/3.
    EXPECT_LT(static_cast<double>(qabs(t.R[1] * 3 + 1)), 1e-30);
    // Each g_k cancels the pole that c_(k-1)'/eta leaves: the recursion's terms are consistent.
    for (size_t k = 0; k < t.pole.size(); k++)
        EXPECT_LT(static_cast<double>(qabs(t.pole[k])), 1e-28) << "the eta^-1 term of c_" << k + 1;
    // The constants named in gratio.cpp's header, exactly: 1/12, -2/135, -1/540.
    EXPECT_LT(static_cast<double>(qabs(t.c[0][1] * 12 - 1)), 1e-30);
    EXPECT_LT(static_cast<double>(qabs(t.c[0][2] * -135 / 2 - 1)), 1e-30);
    EXPECT_LT(static_cast<double>(qabs(t.c[1][0] * -540 - 1)), 1e-30);

    using namespace dorir::temmecoef;
    expect_15_digits(-third, t.c[0][0], "d00");
    struct rowdf {
        int k;
        double constant;   // dk0
        const double* d;   // dk[0..n-1]: the coefficients of z^1..z^n
        int n;
    };
    const rowdf rows[] = {{0, -third, d0, 13}, {1, d10, d1, 12}, {2, d20, d2, 10}, {3, d30, d3, 8},
                          {4, d40, d4, 6},     {5, d50, d5, 4},  {6, d60, d6, 2},  {7, d70, nullptr, 0}};
    for (const rowdf& r : rows) {
        const series& c = t.c[static_cast<size_t>(r.k)];
        ASSERT_GT(c.size(), static_cast<size_t>(r.n)) << "c_" << r.k << " is not long enough";
        expect_15_digits(r.constant, c[0], "d" + std::to_string(r.k) + "0");
        for (int i = 0; i < r.n; i++)
            expect_15_digits(r.d[i], c[static_cast<size_t>(i + 1)],
                             "d" + std::to_string(r.k) + "[" + std::to_string(i) + "] (z^" + std::to_string(i + 1) + ")");
    }
}

// ---- the elementary functions ----------------------------------------------------------------------

namespace {

struct elemcasedf {
    std::string routine;
    std::vector<double> args;
    long double expected;
    long double scale;  // what the error is measured against: |expected| unless the file gives one
};

std::vector<elemcasedf> load_elemref() {
    std::vector<elemcasedf> cases;
    std::ifstream in(ELEM_REF);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        elemcasedf c;
        ls >> c.routine;
        std::string w;
        while (ls >> w && w != "=") c.args.push_back(std::strtod(w.c_str(), nullptr));
        ls >> w;
        c.expected = std::strtold(w.c_str(), nullptr);
        c.scale = std::fabs(c.expected);
        if (ls >> w) c.scale = std::strtold(w.c_str(), nullptr);
        cases.push_back(c);
    }
    return cases;
}

double call(const elemcasedf& c) {
    const std::vector<double>& a = c.args;
    const std::map<std::string, double (*)(double)> one = {
        {"erf1", dorir::erf1},     {"rexp", dorir::rexp},   {"alnrel", dorir::alnrel}, {"rlog1", dorir::rlog1},
        {"rlog", dorir::rlog},     {"gam1", dorir::gam1},   {"gamln1", dorir::gamln1}, {"gamln", dorir::gamln},
        {"psi", dorir::psi}};
    const std::map<std::string, double (*)(double, double)> two = {
        {"esum", dorir::esum},     {"algdiv", dorir::algdiv}, {"bcorr", dorir::bcorr},
        {"gsumln", dorir::gsumln}, {"betaln", dorir::betaln}};
    if (c.routine == "erfc1") return dorir::erfc1(static_cast<int>(a.at(0)), a.at(1));
    if (auto it = one.find(c.routine); it != one.end()) return it->second(a.at(0));
    if (auto it = two.find(c.routine); it != two.end()) return it->second(a.at(0), a.at(1));
    ADD_FAILURE() << "no routine " << c.routine;
    return 0;
}

// The bound of the relative error, in units of 2^-52: 16 everywhere (the worst measured is
// about 10), but where the published algorithm leaves more by design: erfc(x) beyond 1/2 takes
// exp(-x^2) with the rounding of x^2, x^2/2 units more; psi between 1/2 and 3 is a multiple of
// x - x0, x0 its zero 1.4616... rounded to a double, half a unit over |x - x0| more; psi is
// ln x from 2147483647 on, leaving out -1/(2x), which is 1/(2 x ln x) relative.
double bound_of(const elemcasedf& c) {
    constexpr double units = 16, eps = 0x1p-52, x0 = 1.461632144968362341262659542325721325;
    const double x = c.args.back();
    if (c.routine == "erfc1" && c.args[0] == 0 && x > 0.5) return units + x * x / 2;
    if (c.routine == "psi" && x >= 0.5 && x <= 3) return units + 0.5 / std::fabs(x - x0);
    if (c.routine == "psi" && x >= 2147483647) return units + 1 / (2 * x * std::log(x)) / eps;
    return units;
}

}  // namespace

TEST(DistElemKernels, ElementaryFunctionsWithinTheirBounds) {
    const std::vector<elemcasedf> cases = load_elemref();
    ASSERT_GT(cases.size(), 1000u) << "reference file " << ELEM_REF;
    const long double eps = std::ldexp(1.0L, -52);
    struct worstdf {
        long double err = -1;
        std::string where;
        int count = 0;
    };
    std::map<std::string, worstdf> worst;
    for (const elemcasedf& c : cases) {
        const double got = call(c);
        // A zero (gam1(1), gamln1 at 0 and 1) must come out exactly.
        const long double err = c.expected == 0 ? (got == 0 ? 0 : INFINITY) : std::fabs(got - c.expected) / c.scale / eps;
        std::string text = c.routine + "(";
        for (size_t i = 0; i < c.args.size(); i++) {
            char b[40];
            std::snprintf(b, sizeof b, "%s%.17g", i ? ", " : "", c.args[i]);
            text += b;
        }
        text += ")";
        worstdf& w = worst[c.routine + (c.routine == "erfc1" ? std::to_string(static_cast<int>(c.args[0])) : "")];
        w.count++;
        if (err > w.err) {
            char b[200];
            std::snprintf(b, sizeof b, "%s = %.17g (reference %.20Lg)", text.c_str(), got, c.expected);
            w = {err, b, w.count};
        }
        EXPECT_LE(static_cast<double>(err), bound_of(c)) << text << " = " << got << ", reference "
                                                         << static_cast<double>(c.expected);
    }
    if (std::getenv("DORIR_LRE_REPORT"))
        for (const auto& [name, w] : worst)
            std::printf("%-8s %4d cases  worst %6.2f eps  %s\n", name.c_str(), w.count, static_cast<double>(w.err),
                        w.where.c_str());
}
