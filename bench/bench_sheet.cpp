// Speed and memory of insheet at scale: N rows of 10 numeric columns (decimals of four kinds
// and a double of seven digits, integers of every width) made here and written by outsheet,
// comma, then read back by insheet, clear, several times through the command loop exactly as
// typed. Per run: the milliseconds, the peak resident memory of the process above what it
// held before the command (the peak reset first), and the bytes of the data read
// (observations times the row's used width, the observation map's 4 bytes an observation
// besides); then the milliseconds of insheet, clear over the data the file gave (over), which
// keeps a copy of the data it replaces until it has read the file whole. One line per figure,
// the runs in order:  name x x x ...
// Usage: dorir_bench_sheet file.csv rows runs
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"

using namespace dorir;

namespace {

// The peak of resident memory set back to what is resident now.
void resetpeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dorir_bench_sheet file.csv rows [runs]\n");
        return 2;
    }
    const std::string file = argv[1];
    const long n = std::atol(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    // Room for rows of the 200 bytes a fresh partition allows: the memory taken follows the data.
    if (!benchkit::boot() || news_realloc(static_cast<u64>(n) * 208 + (u64{64} << 20))) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    const char* make[] = {
        "set seed 1",
        "generate double d1 = round(runiform()*1000, 0.0001)",
        "generate double d2 = round(invnorm(uniform()), 0.0001)",
        "generate double d3 = runiform()",
        "generate double d4 = runiform()*50",
        "generate double d5 = invnorm(uniform())*1e6",
        "generate byte i1 = floor(runiform()*101)",
        "generate int i2 = floor(runiform()*30001)",
        "generate long i3 = floor(runiform()*1000001)",
        "generate int i4 = floor(runiform()*1001) - 500",
        "generate long i5 = floor(runiform()*2e9) - 1e9",
    };
    if (benchkit::command("set obs " + std::to_string(n))) return 1;
    for (const char* line : make)
        if (benchkit::command(line)) return 1;
    const double out = benchkit::timed("outsheet using " + file + ", comma replace");
    benchkit::command("drop _all");
    std::vector<double> ms, peak, data;
    for (int r = 0; r < runs; r++) {
        const double before = benchkit::statusmb("VmRSS");
        resetpeak();
        ms.push_back(benchkit::timed("insheet using " + file + ", comma clear"));
        peak.push_back(benchkit::statusmb("VmHWM") - before);
        data.push_back(static_cast<double>(nobs) * bytlen(1, nvar) / (1 << 20));
        benchkit::command("drop _all");
    }
    std::vector<double> over;
    for (int r = 0; r < runs; r++) {
        if (benchkit::command("insheet using " + file + ", comma clear")) return 1;
        over.push_back(benchkit::timed("insheet using " + file + ", comma clear"));
        benchkit::command("drop _all");
    }
    benchkit::show("insheet", ms);
    benchkit::show("peak", peak);
    benchkit::show("data", data);
    benchkit::show("outsheet", {out});
    benchkit::show("over", over);
    return 0;
}
