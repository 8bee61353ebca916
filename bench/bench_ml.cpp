// Speed of the maximum-likelihood estimators: _logit and _probit of a binary outcome on 10
// regressors over OBS observations (default 1,000,000) and _ologit of a four-category outcome on
// 5 regressors over OOBS observations (default 100,000). The data are the deterministic ones
// bench/run_ml.sh builds in R as well: x_j = frac(i sqrt(p_j)) - 1/2 for the primes p_j, noise
// u = frac(i sqrt(31)), latent 0.2 + sum (j - 5.5)/5 x_j plus logistic or normal noise. Each
// command runs through the command loop as typed, output discarded. Prints one line per
// benchmark: name ms ms ms ...
// Usage: dorir_bench_ml [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

static const int primes[10] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};

// The regressors and the latent index over the first k of them; 0 or 1.
static int makedata(int k) {
    std::string eta = "0.2";
    for (int j = 1; j <= k; j++) {
        std::string x = "x" + std::to_string(j);
        if (command("generate double " + x + " = mod(_n * sqrt(" + std::to_string(primes[j - 1]) + "), 1) - 0.5")) return 1;
        char c[32];
        std::snprintf(c, sizeof c, "%.1f", (j - 5.5) / 5);
        eta += std::string(" + (") + c + ")*" + x;
    }
    if (command("generate double u = mod(_n * sqrt(31), 1)")) return 1;
    return command("generate double eta = " + eta);
}

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* eo = std::getenv("OBS");
    long n = eo ? std::atol(eo) : 1000000;
    const char* oo = std::getenv("OOBS");
    long no = oo ? std::atol(oo) : 100000;
    std::string xs;
    for (int j = 1; j <= 10; j++) xs += " x" + std::to_string(j);
    // Fifteen doubles, two outcomes, the sample marker and the work variables: 200 bytes.
    if (!boot() || uniform_data(n, 200) || makedata(10)) return 1;
    if (command("generate byte yl = eta + ln(u / (1 - u)) > 0") || command("generate byte yp = eta + invnormal(u) > 0")) return 1;
    std::vector<double> tl, tp, to;
    for (int r = 0; r < runs; r++) tl.push_back(timed("_logit yl" + xs + ", nolog"));
    for (int r = 0; r < runs; r++) tp.push_back(timed("_probit yp" + xs + ", nolog"));
    if (command("drop _all") || uniform_data(no, 200) || makedata(5)) return 1;
    if (command("replace eta = eta - 0.2 + ln(u / (1 - u))") ||
        command("generate byte yo = 1 + (eta > -1) + (eta > 0) + (eta > 1)"))
        return 1;
    for (int r = 0; r < runs; r++) to.push_back(timed("_ologit yo x1 x2 x3 x4 x5, nolog"));
    show("logit", tl);
    show("probit", tp);
    show("ologit", to);
    return 0;
}
