// Speed of generate and replace over a large dataset: the command lines run through the
// command loop exactly as typed, on N observations of a double x drawn from the uniform
// generator. Each benchmark runs several times; the time of every run is printed in
// milliseconds, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_expr [observations] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    // Memory for the data: x (double), y and u (float) and the observation map need 20 bytes
    // an observation; 24 are set aside.
    if (!boot() || uniform_data(n, 24)) return 1;

    // DORIR_BENCH_ONLY=generate|replace|runiform runs one benchmark (for profiling).
    const char* only = std::getenv("DORIR_BENCH_ONLY");
    auto want = [&](const char* name) { return !only || std::string(only) == name; };
    std::vector<double> gen, rep, unif;
    for (int r = 0; r < runs; r++) {
        double g = timed("generate y = 2*x + 1");
        if (want("generate")) gen.push_back(g);
        if (want("replace")) rep.push_back(timed("replace y = y*y if x > .5"));
        droplast();
        if (want("runiform")) {
            unif.push_back(timed("generate u = runiform()"));
            droplast();
        }
    }
    if (want("generate")) show("generate", gen);
    if (want("replace")) show("replace", rep);
    if (want("runiform")) show("runiform", unif);
    return 0;
}
