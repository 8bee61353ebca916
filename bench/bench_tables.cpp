// Speed of the summaries and tables over a large dataset: summarize of a double x (the dataset
// holding x alone, as R holds the vector), then the one-way tabulate of g (1,000 levels) and
// the two-way tabulate of g by h (20 levels), on N observations drawn from the uniform
// generator; then, in a dataset of the two byte variables k (10 levels) and m (5 levels) alone,
// as a data frame of two int8 columns holds them, the one-way tabulate of k and the two-way
// tabulate of k by m, the tables pandas' value_counts and groupby size make. Each benchmark runs
// several times; the time of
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
    std::vector<double> sum, tab1, tab2, few1, few2;
    for (int r = 0; r < runs; r++)
        if (want("summarize")) sum.push_back(timed("summarize x"));
    if (command("generate float g = floor(1000*runiform())") || command("generate float h = floor(20*runiform())"))
        return 1;
    for (int r = 0; r < runs; r++) {
        if (want("tabulate1")) tab1.push_back(timed("tabulate g"));
        if (want("tabulate2")) tab2.push_back(timed("tabulate g h"));
    }
    if (command("drop _all") || command("set obs " + std::to_string(n)) ||
        command("generate byte k = floor(10*runiform())") || command("generate byte m = floor(5*runiform())"))
        return 1;
    for (int r = 0; r < runs; r++) {
        if (want("few1")) few1.push_back(timed("tabulate k"));
        if (want("few2")) few2.push_back(timed("tabulate k m"));
    }
    if (want("summarize")) show("summarize", sum);
    if (want("tabulate1")) show("tabulate1", tab1);
    if (want("tabulate2")) show("tabulate2", tab2);
    if (want("few1")) show("few1", few1);
    if (want("few2")) show("few2", few2);
    return 0;
}
