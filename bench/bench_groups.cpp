// Speed of the work users spend their time on beside a data frame's peers: group means under by,
// one row a group, tabulate of 1,000 levels, new variables made one at a time, and replace under
// by beside the same replace without by. Each run starts from a dataset file read with use
// (written once into the directory given, as a user's data come), and only the commands named
// below are timed, through the command loop exactly as typed:
//   groupmean  k (long, 1,000 groups in order) and x (double):
//              by k: generate m = sum(x)  and  by k: replace m = m[_N]/_N
//   grouprow   the same, then  by k: keep if _n == _N
//   tabulate   k (long, 1,000 levels in a random order) and x (double): tabulate k
//   newvar     x and V-1 more doubles: generate z1 = 2*x + 1 ... z10, one at a time; the time
//              printed is that of one new variable, the ten runs' total divided by ten
//   byreplace  k (long, 1,000 groups in order), m and 12 more doubles: replace m = m*1.5
//              (printed as replace) and by k: replace m = m*1.5 (as byreplace), the same cells:
//              the by prefix and what it keeps for a Break; each run twice in a row on the data
//              read once, the second timed, so that both meet data in memory and touched
// The milliseconds of every run are printed on one line:  name ms ms ...
// Usage: dorir_bench_groups directory workload observations runs [variables]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/memory.h"

using namespace benchkit;

namespace {

// Runs a line that must succeed (timed ends the run when it fails).
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The dataset file of a workload, written when it is not there yet.
std::string datafile(const std::string& dir, const std::string& kind, long n, int vars) {
    const std::string path = dir + "/" + kind + "_" + std::to_string(n) + "_" + std::to_string(vars) + ".dta";
    if (exists(path)) return path;
    must("drop _all");
    must("set obs " + std::to_string(n));
    must("set seed 1");
    if (kind == "groups" || kind == "doubles") {
        must("generate long k = 1 + floor((_n - 1) * 1000 / _N)");
        must("generate double x = runiform()");
        if (kind == "doubles") {
            must("generate double m = runiform()");
            for (int v = 1; v <= 12; v++) must("generate double d" + std::to_string(v) + " = runiform()");
            must("drop x");
        }
        must("sort k");  // the file records the order by needs
    } else if (kind == "levels") {
        must("generate long k = floor(1000 * runiform())");
        must("generate double x = runiform()");
    } else {
        must("generate double x = runiform()");
        for (int v = 2; v <= vars; v++) must("generate double v" + std::to_string(v) + " = runiform()");
    }
    must("save " + path + ", replace");
    must("drop _all");
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: dorir_bench_groups directory workload observations runs [variables]\n");
        return 2;
    }
    const std::string dir = argv[1], work = argv[2];
    const long n = std::atol(argv[3]);
    const int runs = std::atoi(argv[4]);
    const int vars = argc > 5 ? std::atoi(argv[5]) : 13;
    const int added = 10;
    // The widest dataset the workload holds, its map and 16 MB more.
    // Room for twice the widest dataset the workload holds and its map, and 64 MB more, as a
    // user sets memory: the block takes pages only for what the data hold.
    const long width = work == "newvar" ? 8L * vars + 4L * added : work == "byreplace" ? 14 * 8 : 16;
    if (!boot() || dorir::news_realloc(2 * static_cast<dorir::u64>(n) * static_cast<dorir::u64>(width + 4) + (64u << 20))) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    const std::string kind = work == "tabulate" ? "levels" : work == "newvar" ? "wide" : work == "byreplace" ? "doubles" : "groups";
    const std::string file = datafile(dir, kind, n, kind == "wide" ? vars : kind == "doubles" ? 14 : 2);
    std::vector<double> ms, plain;
    for (int r = 0; r < runs; r++) {
        if (work != "byreplace" || r == 0) must("use " + file + ", clear");
        if (work == "groupmean" || work == "grouprow") {
            double t = timed("by k: generate m = sum(x)");
            t += timed("by k: replace m = m[_N]/_N");
            if (work == "grouprow") t += timed("by k: keep if _n == _N");
            ms.push_back(t);
        } else if (work == "byreplace") {
            // The first run of each takes the cells' first touch, which would hide the by prefix.
            must("replace m = m*1.5");
            plain.push_back(timed("replace m = m*1.5"));
            must("by k: replace m = m*1.5");
            ms.push_back(timed("by k: replace m = m*1.5"));
        } else if (work == "tabulate") {
            ms.push_back(timed("tabulate k"));
        } else if (work == "newvar") {
            double t = 0;
            for (int z = 1; z <= added; z++) t += timed("generate z" + std::to_string(z) + " = 2*x + 1");
            ms.push_back(t / added);
        } else {
            std::fprintf(stderr, "no workload %s\n", work.c_str());
            return 2;
        }
    }
    if (work == "byreplace") show("replace", plain);
    show((work == "newvar" ? work + std::to_string(vars) : work).c_str(), ms);
    return 0;
}
