// Resident memory after a set memory of each size: a fresh data area of that size (set memory
// to the default and back), set obs N and generate double x1 = 1 through the command loop
// exactly as typed, several times, with the milliseconds of the generate and the resident
// memory of the process above what it held with the fresh area, after the generate and after
// drop _all; then the same for data that shrink: ten doubles x1-x10 (wide), after drop x2-x10
// (dropvars) and, made again, after keep in 1/1000 (keepobs), with the milliseconds of those two
// commands. One line per figure and size, the runs in order:  name_size x x x ...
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
        std::vector<double> ms, held, after, wide, dropvars, keepobs, dropms, keepms;
        // A fresh data area: the resident memory above it after each step.
        auto fresh = [&]() -> double {
            if (dorir::news_realloc(dorir::u64{10} << 20) || dorir::news_realloc(std::strtoull(argv[a], nullptr, 10) << 20)) {
                std::fprintf(stderr, "could not set memory %sm\n", argv[a]);
                std::exit(1);
            }
            return benchkit::statusmb("VmRSS");
        };
        // Ten doubles of n observations.
        auto tenvars = [&] {
            if (benchkit::command("set obs " + n)) std::exit(1);
            for (int k = 1; k <= 10; k++)
                if (benchkit::command("generate double x" + std::to_string(k) + " = " + std::to_string(k))) std::exit(1);
        };
        for (int r = 0; r < runs; r++) {
            double before = fresh();
            if (benchkit::command("set obs " + n)) return 1;
            ms.push_back(benchkit::timed("generate double x1 = 1"));
            held.push_back(benchkit::statusmb("VmRSS") - before);
            benchkit::command("drop _all");
            after.push_back(benchkit::statusmb("VmRSS") - before);
            before = fresh();
            tenvars();
            wide.push_back(benchkit::statusmb("VmRSS") - before);
            dropms.push_back(benchkit::timed("drop x2-x10"));
            dropvars.push_back(benchkit::statusmb("VmRSS") - before);
            benchkit::command("drop _all");
            tenvars();
            keepms.push_back(benchkit::timed("keep in 1/1000"));
            keepobs.push_back(benchkit::statusmb("VmRSS") - before);
            benchkit::command("drop _all");
        }
        benchkit::show(("generate_" + size).c_str(), ms);
        benchkit::show(("rss_" + size).c_str(), held);
        benchkit::show(("dropped_" + size).c_str(), after);
        benchkit::show(("wide_" + size).c_str(), wide);
        benchkit::show(("dropvars_" + size).c_str(), dropvars);
        benchkit::show(("keepobs_" + size).c_str(), keepobs);
        benchkit::show(("dropms_" + size).c_str(), dropms);
        benchkit::show(("keepms_" + size).c_str(), keepms);
    }
    return 0;
}
