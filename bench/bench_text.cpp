// Speed of insheet and outsheet: a CSV file with a name line is read with insheet and the data
// written back with outsheet, comma, through the command loop exactly as typed, several times;
// the milliseconds of every run are printed, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_text file.csv outdir [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;

namespace {

double timed(const std::string& line) {
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
    auto t0 = std::chrono::steady_clock::now();
    doreq();
    auto t1 = std::chrono::steady_clock::now();
    kdmflush(kdm_reswin);
    if (globalrc) {
        std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), globalrc);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

int nullrtn(void*, const tpldf*, int) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dorir_bench_text file.csv outdir [runs]\n");
        return 2;
    }
    const std::string file = argv[1], dir = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    kdmset_user(kdm_reswin, nullrtn, nullptr);
    startoptsdf opts{};
    sinit(&opts);
    if (news_alloc() || news_realloc(u64{1} << 30)) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    std::vector<double> in, out;
    for (int r = 0; r < runs; r++) {
        in.push_back(timed("insheet using " + file + ", clear comma"));
        out.push_back(timed("outsheet using " + dir + "/dorir_out.csv, comma replace"));
    }
    std::printf("insheet");
    for (double t : in) std::printf(" %.1f", t);
    std::printf("\noutsheet");
    for (double t : out) std::printf(" %.1f", t);
    std::printf("\n");
    return 0;
}
