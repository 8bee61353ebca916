// Speed of anova over a large dataset: OBS observations (default 1,000,000) of two crossed
// factors a (10 levels) and b (20 levels) with y = a + b / 10 + uniform noise, and of a factor g
// of 1,000 levels, each command run through the command loop as typed, output discarded (set
// matsize 1100 makes room for the 1,001 columns of the one-way fit). Prints one line per
// benchmark: name ms ms ms ...
// Usage: dorir_bench_anova [runs]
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
    // Five doubles, the sample marker and room for the rest: 64 bytes.
    if (!boot() || uniform_data(n, 64)) return 1;
    command("set matsize 1100");
    command("generate double a = 1 + floor(10 * runiform())");
    command("generate double b = 1 + floor(20 * runiform())");
    command("generate double g = 1 + floor(1000 * runiform())");
    command("generate double y = a + b / 10 + runiform()");
    std::vector<double> two, one;
    for (int r = 0; r < runs; r++) {
        two.push_back(timed("anova y a b a*b"));
        one.push_back(timed("anova y g"));
    }
    show("anova2", two);
    show("anova1", one);
    return 0;
}
