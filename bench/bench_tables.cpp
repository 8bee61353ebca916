// Speed of the summaries and tables over a large dataset: summarize of a double x (the dataset
// holding x alone, as R holds the vector), then the one-way tabulate of g (1,000 levels) and
// the two-way tabulate of g by h (20 levels), on N observations drawn from the uniform
// generator. Each benchmark runs several times; the time of
// every run is printed in milliseconds, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_tables [observations] [runs]
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // x (double), g and h (float) and the observation map: 20 bytes an observation.
    if (!boot() || uniform_data(n, 24)) return 1;
    const char* only = std::getenv("DORIR_BENCH_ONLY");
    auto want = [&](const char* name) { return !only || std::string(only) == name; };
    std::vector<double> sum, tab1, tab2;
    for (int r = 0; r < runs; r++)
        if (want("summarize")) sum.push_back(timed("summarize x"));
    if (command("generate float g = floor(1000*runiform())") || command("generate float h = floor(20*runiform())"))
        return 1;
    for (int r = 0; r < runs; r++) {
        if (want("tabulate1")) tab1.push_back(timed("tabulate g"));
        if (want("tabulate2")) tab2.push_back(timed("tabulate g h"));
    }
    if (want("summarize")) show("summarize", sum);
    if (want("tabulate1")) show("tabulate1", tab1);
    if (want("tabulate2")) show("tabulate2", tab2);
    return 0;
}
