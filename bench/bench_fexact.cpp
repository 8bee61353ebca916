// Speed of Fisher's exact test on tables larger than 2 × 2 (the network algorithm): each table
// (written in below, drawn once with a fixed seed) is entered one observation per cell with its
// count, and `tabulate r c [fweight=n], exact nolog` runs several times (the 2 × 20 table needs
// exact(10)); the time of every run is printed in milliseconds, one line per table:
//   name ms ms ms ...
// Usage: dorir_bench_fexact [runs] [table]   (one table only when named)
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

namespace {

// A table of counts, row by row, and the exact option it runs with.
struct fetable {
    const char* name;
    const char* exact;  // exact or exact(#): the workspace the table needs
    int r, c;
    std::vector<int> cells;
};

// The tables of bench/run_fexact.sh (the same cells are written into its R part).
const std::vector<fetable> tables = {
    {"t5x5", "exact", 5, 5, {0, 4, 0, 1, 2, 0, 0, 2, 4, 1, 1, 4, 2, 12, 4, 4, 4, 4, 3, 0, 3, 1, 3, 0, 1}},
    {"t4x6", "exact", 4, 6, {0, 3, 2, 2, 2, 1, 0, 0, 2, 6, 2, 1, 3, 3, 16, 4, 6, 3, 3, 2, 3, 4, 9, 3}},
    {"t3x10", "exact", 3, 10, {3, 1, 1, 1, 5, 2, 2, 0, 0, 3, 5, 1, 3, 0, 2, 7, 10, 7, 5, 3, 5, 4, 2, 3, 2, 5, 1, 5, 7, 5}},
    {"t2x20", "exact(10)", 2, 20, {2, 2, 1, 0, 3, 4, 2, 1, 1, 1, 2, 2, 1, 2, 0, 1, 2, 2, 2, 0,
                      7, 12, 21, 9, 16, 12, 20, 15, 6, 1, 23, 9, 17, 4, 14, 16, 12, 24, 22, 9}},
    {"t24x3a", "exact(100)", 24, 3, {2, 2, 0, 3, 3, 1, 2, 0, 1, 1, 1, 1, 3, 2, 0, 3, 1, 3, 0, 1, 1, 2, 1, 0,
                      0, 1, 0, 2, 3, 0, 3, 1, 0, 0, 2, 2, 4, 4, 2, 1, 0, 1, 2, 2, 0, 0, 0, 1,
                      1, 1, 4, 0, 1, 0, 3, 6, 0, 1, 1, 0, 3, 2, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1}},
    {"t24x3b", "exact(100)", 24, 3, {4, 1, 1, 5, 2, 2, 1, 2, 2, 2, 2, 0, 3, 3, 5, 3, 4, 3, 3, 0, 2, 5, 0, 0,
                      1, 1, 0, 3, 2, 1, 0, 3, 2, 6, 2, 1, 2, 6, 4, 2, 1, 1, 2, 2, 0, 0, 0, 1,
                      6, 3, 2, 1, 1, 0, 7, 3, 3, 1, 1, 1, 3, 4, 0, 4, 2, 1, 2, 2, 0, 4, 1, 0}},
    {"t24x3c", "exact(100)", 24, 3, {5, 3, 0, 2, 2, 6, 1, 3, 1, 3, 1, 0, 4, 5, 2, 7, 2, 4, 4, 1, 2, 3, 2, 0,
                      4, 2, 0, 1, 3, 3, 2, 2, 2, 10, 1, 0, 8, 3, 4, 4, 1, 1, 1, 2, 2, 2, 0, 0,
                      4, 4, 5, 2, 1, 0, 7, 5, 1, 4, 2, 1, 4, 6, 2, 8, 3, 2, 7, 1, 0, 2, 3, 5}},
};

// Replaces the dataset with the table: variables r, c and the count n.
int enter(const fetable& t) {
    const int n = t.r * t.c;
    if (command("drop _all") || command("set obs " + std::to_string(n)) ||
        command("generate r = ceil(_n / " + std::to_string(t.c) + ")") ||
        command("generate c = mod(_n - 1, " + std::to_string(t.c) + ") + 1") || command("generate n = 0"))
        return 1;
    for (int k = 0; k < n; k++)
        if (command("replace n = " + std::to_string(t.cells[static_cast<size_t>(k)]) + " in " + std::to_string(k + 1)))
            return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string only = argc > 2 ? argv[2] : "";
    if (!boot()) return 1;
    for (const fetable& t : tables) {
        if (!only.empty() && only != t.name) continue;
        if (enter(t)) return 1;
        std::vector<double> ms;
        for (int k = 0; k < runs; k++)
            ms.push_back(timed(std::string("tabulate r c [fweight=n], ") + t.exact + " nolog"));
        show(t.name, ms);
    }
    return 0;
}
