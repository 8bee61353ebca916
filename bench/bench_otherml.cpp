// Speed of conditional logit, multinomial logit and quantile regression: _clogit on COBS
// observations (default 100,000) in groups of 5 with 2 positive outcomes on 5 covariates,
// _mlogit of a four-outcome variable on 5 covariates over MOBS observations (default 100,000)
// and _qreg on 5 covariates over QOBS observations (default 20,000). The data are the
// deterministic ones bench/run_otherml.sh builds in R as well: x_j = frac(i sqrt(p_j)) - 1/2 for
// the primes p_j, noise u = frac(i sqrt(31)), latent 0.2 + sum (j - 3)/2 x_j plus logistic noise
// (mlogit cut at -1, 0 and 1; qreg the latent itself); clogit's positives are the first two
// observations of each group. Each command runs through the command loop as typed, output
// discarded. Prints one line per benchmark: name ms ms ms ...
// Usage: dorir_bench_otherml [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

static const int primes[5] = {2, 3, 5, 7, 11};

static long envlong(const char* name, long dflt) {
    const char* e = std::getenv(name);
    return e ? std::atol(e) : dflt;
}

// x1..x5, u and the latent index; 0 or 1.
static int makedata() {
    std::string eta = "0.2";
    for (int j = 1; j <= 5; j++) {
        std::string x = "x" + std::to_string(j);
        if (command("generate double " + x + " = mod(_n * sqrt(" + std::to_string(primes[j - 1]) + "), 1) - 0.5")) return 1;
        char c[32];
        std::snprintf(c, sizeof c, "%.1f", (j - 3) / 2.0);
        eta += std::string(" + (") + c + ")*" + x;
    }
    if (command("generate double u = mod(_n * sqrt(31), 1)")) return 1;
    return command("generate double eta = " + eta + " + ln(u / (1 - u))");
}

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    const std::string xs = " x1 x2 x3 x4 x5";
    std::vector<double> tc, tm, tq;
    if (!boot() || uniform_data(envlong("COBS", 100000), 120) || makedata()) return 1;
    if (command("generate long g = ceil(_n / 5)") || command("generate byte y = mod(_n - 1, 5) < 2")) return 1;
    for (int r = 0; r < runs; r++) tc.push_back(timed("_clogit y" + xs + ", group(g) nolog"));
    if (command("drop _all") || uniform_data(envlong("MOBS", 100000), 120) || makedata()) return 1;
    if (command("generate byte y = 1 + (eta > -1) + (eta > 0) + (eta > 1)")) return 1;
    for (int r = 0; r < runs; r++) tm.push_back(timed("_mlogit y" + xs + ", nolog"));
    if (command("drop _all") || uniform_data(envlong("QOBS", 20000), 120) || makedata()) return 1;
    for (int r = 0; r < runs; r++) tq.push_back(timed("quietly _qreg eta" + xs));
    show("clogit", tc);
    show("mlogit", tm);
    show("qreg", tq);
    return 0;
}
