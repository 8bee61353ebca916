// Speed of the distribution functions and random variates over a large dataset: each
// "generate double y = ..." runs through the command loop on N observations of a uniform x,
// several times; the time of every run is printed in milliseconds, one line per function:
//   name ms ms ms ...
// bench/run.sh runs the same work in R beside it.
// Usage: dorir_bench_dist [observations] [runs]
#include <string>
#include <utility>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // x and y (doubles) and the observation map; 24 bytes an observation are set aside.
    if (!boot() || uniform_data(n, 24)) return 1;
    // The expressions and the R calls of bench/run.sh compute the same values.
    const std::vector<std::pair<const char*, const char*>> work = {
        {"normal", "normal(4*x - 2)"},
        {"invnormal", "invnormal(x)"},
        {"chi2tail", "chi2tail(3, 20*x)"},
        {"ttail", "ttail(10, 8*x - 4)"},
        {"Fden", "Fden(4, 12, 5*x)"},
        {"binomial", "binomial(100, floor(60*x), .3)"},
        {"rnormal", "rnormal()"},
        {"rgamma", "rgamma(3, 2)"},
        {"rbinomial", "rbinomial(100, .3)"},
        {"rpoisson", "rpoisson(4)"},
    };
    const char* only = std::getenv("DORIR_BENCH_ONLY");
    command("set seed 1");
    for (const auto& [name, expr] : work) {
        if (only && std::string(only) != name) continue;
        std::vector<double> t;
        for (int r = 0; r < runs; r++) {
            t.push_back(timed(std::string("generate double y = ") + expr));
            droplast();
        }
        show(name, t);
    }
    return 0;
}
