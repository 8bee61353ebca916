// Speed of sort: n observations drawn from the uniform generator with an identifier, sorted by
// one long (values up to n, so with ties), one double, three keys (long, double, double) and
// one str8, each run starting from the same scrambled order; then a pass over the sorted data
// (summarize of the identifier) that shows what the order of the rows costs later. The time of
// every run is printed in milliseconds, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_sort [observations] [runs] [benchmark]   (one benchmark alone, for profiles)
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/memory.h"

using namespace benchkit;

namespace {

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string only = argc > 3 ? argv[3] : "";
    // id, r, k (long), d, e, f (double), s (str8): 44 bytes an observation and the map.
    if (!boot() || dorir::news_realloc(static_cast<dorir::u64>(n) * 56u + (32u << 20))) return 1;
    must("set obs " + std::to_string(n));
    must("set seed 1");
    must("generate long id = _n");
    must("generate long r = runiform() * 2147483000");  // the scrambled order every run starts from
    must("generate long k = floor(runiform() * " + std::to_string(n) + ")");
    must("generate double d = runiform()");
    must("generate double e = runiform()");
    must("generate double f = runiform()");
    must("generate str8 s = string(floor(runiform() * 1e8), \"%08.0f\")");
    struct bench {
        const char* name;
        std::string keys;
        std::vector<double> ms;
    };
    std::vector<bench> benches = {{"long", "k", {}}, {"double", "d", {}}, {"keys3", "k e f", {}}, {"str8", "s", {}}};
    std::vector<double> after;
    for (int r = 0; r < runs; r++) {
        for (bench& b : benches) {
            if (!only.empty() && only != b.name) continue;
            must("sort r");
            b.ms.push_back(timed("sort " + b.keys));
        }
        after.push_back(timed("quietly summarize id"));
    }
    for (const bench& b : benches)
        if (only.empty() || only == b.name) show(b.name, b.ms);
    show("pass", after);
    return 0;
}
