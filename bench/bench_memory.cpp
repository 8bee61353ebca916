// Resident memory after a set memory of each size: a fresh data area of that size (set memory
// to the default and back), set obs N and generate double x1 = 1 through the command loop
// exactly as typed, several times, with the milliseconds of the generate and the resident
// memory of the process above what it held with the fresh area, after the generate and after
// drop _all. One line per figure and size, the runs in order:  name_size x x x ...
// Usage: dorir_bench_memory observations runs size_in_MB...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/base/base.h"
#include "engine/data/memory.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: dorir_bench_memory observations runs size_in_MB...\n");
        return 2;
    }
    const std::string n = argv[1];
    const int runs = std::atoi(argv[2]);
    if (!benchkit::boot()) return 1;
    for (int a = 3; a < argc; a++) {
        const std::string size = argv[a];
        std::vector<double> ms, held, after;
        for (int r = 0; r < runs; r++) {
            if (dorir::news_realloc(dorir::u64{10} << 20) || dorir::news_realloc(std::strtoull(argv[a], nullptr, 10) << 20)) {
                std::fprintf(stderr, "could not set memory %sm\n", argv[a]);
                return 1;
            }
            const double before = benchkit::statusmb("VmRSS");
            if (benchkit::command("set obs " + n)) return 1;
            ms.push_back(benchkit::timed("generate double x1 = 1"));
            held.push_back(benchkit::statusmb("VmRSS") - before);
            benchkit::command("drop _all");
            after.push_back(benchkit::statusmb("VmRSS") - before);
        }
        benchkit::show(("generate_" + size).c_str(), ms);
        benchkit::show(("rss_" + size).c_str(), held);
        benchkit::show(("dropped_" + size).c_str(), after);
    }
    return 0;
}
