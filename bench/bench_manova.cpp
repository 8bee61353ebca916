// Speed of manova over a large dataset: OBS observations (default 1,000,000) of two crossed
// factors a (10 levels) and b (5 levels) and three responses built from them with uniform
// noise; manova y1 y2 y3 = a b a*b run through the command loop as typed, output discarded.
// Prints one line: name ms ms ms ...
// Usage: dorir_bench_manova [runs]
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
    command("generate double a = 1 + floor(10 * runiform())");
    command("generate double b = 1 + floor(5 * runiform())");
    command("generate double y1 = a + b / 10 + runiform()");
    command("generate double y2 = a * b / 20 + runiform()");
    command("generate double y3 = b - a / 5 + runiform() + y1 / 3");
    std::vector<double> t;
    for (int r = 0; r < runs; r++) t.push_back(timed("manova y1 y2 y3 = a b a*b"));
    show("manova", t);
    return 0;
}
