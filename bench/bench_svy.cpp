// Speed of the survey command over a large dataset: OBS observations (default 1,000,000) of ten
// uniform variables y1..y10, sampling weights 1 + 3u, 50 strata of 20 PSUs (1,000 PSUs of
// consecutive observations), a sampling rate, and a group 1..5. Each timed command runs through
// the command loop as typed, output discarded. Prints one line per benchmark: name ms ms ms ...
// Usage: dorir_bench_svy [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const char* eo = std::getenv("OBS");
    long n = eo ? std::atol(eo) : 1000000;
    // Twelve doubles, three longs and the work of the command: 128 bytes.
    if (!boot() || uniform_data(n, 128)) return 1;
    std::string ys;
    for (int j = 1; j <= 10; j++) {
        command("generate double y" + std::to_string(j) + " = runiform()");
        ys += " y" + std::to_string(j);
    }
    command("generate double w = 1 + 3 * runiform()");
    command("generate long c = 1 + int((_n - 1) / (_N / 1000))");
    command("generate long st = 1 + int((c - 1) / 20)");
    command("generate double f = 0.01");
    command("generate long grp = 1 + mod(_n, 5)");
    command("set matsize 100");
    std::vector<double> mean, ratio, by;
    for (int r = 0; r < runs; r++) {
        mean.push_back(timed("_svy" + ys + " [pweight=w], strata(st) psu(c) fpc(f) b(B) variance(V)"));
        ratio.push_back(timed("_svy y1 y2 [pweight=w], type(r) strata(st) psu(c) fpc(f)"));
        by.push_back(timed("_svy" + ys + " [pweight=w], strata(st) psu(c) fpc(f) by(grp) nby(5) b(B) variance(V)"));
    }
    show("svymean", mean);
    show("svyratio", ratio);
    show("svyby", by);
    return 0;
}
