// A long session: each of a set of r- and e-class commands run CALLS times (default 30,000) in
// BLOCKS equal blocks over a small dataset (100 observations), through the command loop as
// typed with the output discarded. Time per call and memory must stay flat: a command that left
// a result behind at each call would make the named-object store grow, and its lookups slow
// down, with the number of calls. Prints one line per command:
//   name us-per-call-of-each-block ... | store-bytes-after-each-block ... | rss-kb-after-each-block ...
// Usage: dorir_bench_session [calls] [blocks]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/dm.h"

using namespace benchkit;

namespace {

// The resident set of the process in kilobytes (Linux), 0 when it cannot be read.
long rss_kb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? resident * 4 : 0;
}

struct casedf {
    const char* name;  // as the line of results names it
    const char* line;  // the command line run
};

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 30000;
    const int blocks = argc > 2 ? std::atoi(argv[2]) : 10;
    if (!boot() || uniform_data(100, 64)) return 1;
    command("generate double y = 2*x + runiform()");
    command("generate g = floor(4*runiform())");
    command("generate b = y > 1.5");
    const casedf cases[] = {
        {"summarize", "summarize x y"},          {"correlate", "correlate x y"},
        {"tabulate", "tabulate g"},              {"pctile", "_pctile x, nq(4)"},
        {"regress", "_regress y x"},             {"test", "_test x"},
        {"logit", "_logit b x"},
    };
    const long per = calls / blocks;
    for (const casedf& c : cases) {
        // The test reads the last regression.
        if (std::string(c.name) == "test") command("_regress y x");
        std::vector<double> us;
        std::vector<unsigned long long> store;
        std::vector<long> rss;
        for (int b = 0; b < blocks; b++) {
            auto t0 = std::chrono::steady_clock::now();
            for (long i = 0; i < per; i++)
                if (command(c.line)) {
                    std::fprintf(stderr, "%s: r(%d)\n", c.line, dorir::globalrc);
                    return 1;
                }
            us.push_back(ms_since(t0) * 1000.0 / static_cast<double>(per));
            dorir::u64 cap = 0;
            dorir::dmmemory(&cap, nullptr);
            store.push_back(cap);
            rss.push_back(rss_kb());
        }
        std::printf("%s", c.name);
        for (double u : us) std::printf(" %.2f", u);
        std::printf(" |");
        for (unsigned long long s : store) std::printf(" %llu", s);
        std::printf(" |");
        for (long r : rss) std::printf(" %ld", r);
        std::printf("\n");
    }
    return 0;
}
