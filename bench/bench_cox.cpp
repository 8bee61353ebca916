// Speed of cox: Breslow and Efron fits of 5 covariates over OBS observations (default 100,000)
// with about 2,000 distinct exit times and a fifth censored. The data are the deterministic
// ones bench/run_cox.sh builds in R as well: x_j = frac(i sqrt(p_j)) - 1/2, u = frac(i sqrt(31)),
// s = -ln(u) exp(-eta) with eta = sum (j - 3)/5 x_j, t = ceil(2000 (1 - exp(-s))), failure
// where frac(i sqrt(37)) > 0.2. Each command runs through the command loop as typed, output
// discarded. Prints one line per benchmark: name ms ms ms ...
// Usage: dorir_bench_cox [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

static const int primes[5] = {2, 3, 5, 7, 11};

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* eo = std::getenv("OBS");
    long n = eo ? std::atol(eo) : 100000;
    // Eight doubles, the failure flag, the sample marker and the work variables: 160 bytes.
    if (!boot() || uniform_data(n, 160)) return 1;
    std::string eta = "0";
    for (int j = 1; j <= 5; j++) {
        std::string x = "x" + std::to_string(j);
        if (command("generate double " + x + " = mod(_n * sqrt(" + std::to_string(primes[j - 1]) + "), 1) - 0.5")) return 1;
        eta += " + (" + std::to_string(j - 3) + "/5)*" + x;
    }
    if (command("generate double t = ceil(2000 * (1 - exp(ln(mod(_n * sqrt(31), 1)) * exp(-(" + eta + ")))))") ||
        command("generate byte d = mod(_n * sqrt(37), 1) > 0.2"))
        return 1;
    std::vector<double> tb, te;
    for (int r = 0; r < runs; r++) tb.push_back(timed("cox t x1 x2 x3 x4 x5, dead(d) nolog"));
    for (int r = 0; r < runs; r++) te.push_back(timed("cox t x1 x2 x3 x4 x5, dead(d) efron nolog"));
    show("breslow", tb);
    show("efron", te);
    return 0;
}
