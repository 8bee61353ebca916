// Speed of insheet and outsheet: a CSV file with a name line is read with insheet and the data
// written back with outsheet, comma, through the command loop exactly as typed, several times;
// the milliseconds of every run are printed, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_text file.csv outdir [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/memory.h"

using namespace dorir;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dorir_bench_text file.csv outdir [runs]\n");
        return 2;
    }
    const std::string file = argv[1], dir = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    if (!benchkit::boot() || news_realloc(u64{1} << 30)) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    std::vector<double> in, out;
    for (int r = 0; r < runs; r++) {
        in.push_back(benchkit::timed("insheet using " + file + ", clear comma"));
        out.push_back(benchkit::timed("outsheet using " + dir + "/dorir_out.csv, comma replace"));
    }
    benchkit::show("insheet", in);
    benchkit::show("outsheet", out);
    return 0;
}
