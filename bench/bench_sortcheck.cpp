// The cost of checking a dataset file's sort order against its rows as use reads them, on two
// files of N observations: panel data sorted by id and t (a long id in runs of ten, an int t
// within each, and eight doubles), and narrow rows sorted by k and j (a long k in runs of four, a
// double j within each run, and two doubles more), where the check weighs most. Each is read
// with use with the check and without it (dta_trustsorts), the two sides interleaved round by
// round, each timed on its second use in a row, so that both read a file in the page cache into
// memory already touched. Prints each side's times, the ratio (check / none) of their medians
// and of their fastest runs, and the spread of the round-by-round ratios.
// Usage: dorir_bench_sortcheck directory [observations] [rounds]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/files/dta/dta.h"

using namespace dorir;
using namespace benchkit;

namespace {

// The second of two uses in a row, with the check or without it.
double use(const std::string& file, bool check) {
    dta_trustsorts = !check;
    timed("use " + file + ", clear");
    const double t = timed("use " + file + ", clear");
    dta_trustsorts = false;
    return t;
}

void showtimes(const char* name, const std::vector<double>& v) {
    std::printf("  %s", name);
    for (double t : v) std::printf(" %.1f", t);
    std::printf("  median %.1f ms\n", percentile(v, 0.5));
}

// Saves the data in memory, sorted by keys, and times use of the file rounds times a side.
void bench(const std::string& name, const std::string& keys, const std::string& file, int rounds) {
    must("sort " + keys);
    must("save " + file + ", replace");
    must("use " + file + ", clear");
    if (srtlist[0] == 0 || srtlist[1] == 0) {
        std::fprintf(stderr, "the file did not read back sorted by %s\n", keys.c_str());
        std::exit(1);
    }
    std::vector<double> check, none, ratio;
    for (int r = 0; r < rounds; r++) {
        // Which side goes first alternates, so that neither always follows the other.
        double c, u;
        if (r % 2) {
            u = use(file, false);
            c = use(file, true);
        } else {
            c = use(file, true);
            u = use(file, false);
        }
        check.push_back(c);
        none.push_back(u);
        ratio.push_back(c / u);
    }
    std::printf("%s: use of %d observations sorted by %s\n", name.c_str(), nobs, keys.c_str());
    showtimes("check", check);
    showtimes("none ", none);
    const double mc = percentile(check, 0.5), mu = percentile(none, 0.5);
    std::printf("  ratio %.3f (medians), %.3f (fastest); round by round %.3f-%.3f, median %.3f\n", mc / mu,
                percentile(check, 0) / percentile(none, 0), percentile(ratio, 0), percentile(ratio, 1), percentile(ratio, 0.5));
    std::remove(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dorir_bench_sortcheck directory [observations] [rounds]\n");
        return 2;
    }
    const long n = argc > 2 ? std::atol(argv[2]) : 10000000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    // Ten cells of 70 bytes an observation and the observation map, with room to spare.
    if (!boot(static_cast<u64>(n) * 110 + (64u << 20))) return 1;
    const std::string dir = argv[1];
    must("set obs " + std::to_string(n));
    must("generate long id = floor((_n - 1) / 10)");
    must("generate int t = mod(_n - 1, 10) + 1");
    for (int k = 1; k <= 8; k++) must("generate double x" + std::to_string(k) + " = runiform()");
    bench("panel", "id t", dir + "/bench_panel.dta", rounds);

    drop_all(1);
    must("set obs " + std::to_string(n));
    must("generate long k = floor((_n - 1) / 4)");
    must("generate double j = runiform()");
    must("generate double x1 = runiform()");
    must("generate double x2 = runiform()");
    bench("narrow", "k j", dir + "/bench_narrow.dta", rounds);
    return 0;
}
