// Speed of the data commands, each run as a command line through the command loop on data made
// beforehand: list of N1 observations of five variables into a text log, compress of a double
// holding integers 0-100, expand 2, drop if u > .5, encode of strings with 1,000 distinct values
// (made with decode) and of strings with 50,000 distinct values, and inspect. Prints one line
// per benchmark: name ms ms ms ...
// Usage: dorir_bench_datacmds directory [runs] [big] [list] [expand] [encode]
//   (observations: big for compress, drop and inspect, default 10,000,000; list 100,000;
//    expand 1,000,000; encode 1,000,000)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"

using namespace dorir;

using benchkit::command;
using benchkit::must;
using benchkit::timed;

namespace {

void report(const char* name, const std::vector<double>& ms) {
    std::printf("%s", name);
    for (double t : ms) std::printf(" %.1f", t);
    std::printf("\n");
    std::fflush(stdout);
}

// An empty dataset of n observations in a data area sized for rows of about width bytes (as a
// user sets memory for the data at hand), so that rows are not spread over a larger area.
void fresh(long n, int width, long rows = 0) {
    must("drop _all");
    must("_label drop _all");
    if (news_realloc(static_cast<u64>(rows ? rows : n) * static_cast<u64>(width + 8) + (32u << 20))) {
        std::fprintf(stderr, "could not set memory\n");
        std::exit(1);
    }
    must("set obs " + std::to_string(n));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dorir_bench_datacmds directory [runs] [big] [list] [expand] [encode]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const long big = argc > 3 ? std::atol(argv[3]) : 10000000;
    const long nlist = argc > 4 ? std::atol(argv[4]) : 100000;
    const long nexp = argc > 5 ? std::atol(argv[5]) : 1000000;
    const long nenc = argc > 6 ? std::atol(argv[6]) : 1000000;
    if (!benchkit::boot()) return 1;
    must("set seed 1");
    std::vector<double> ms;

    // list into a text log
    fresh(nlist, 40);
    for (const char* v : {"a", "b", "c", "d", "e"}) must(std::string("generate double ") + v + " = runiform()");
    for (int r = 0; r < runs; r++) {
        must("quietly log using \"" + dir + "/list.log\", text replace");
        ms.push_back(timed("list"));
        must("quietly log close");
    }
    report("list", ms);

    // compress of a double holding 0-100 (made again before every run)
    ms.clear();
    fresh(big, 17);
    must("generate byte id = 1");  // keeps the observations when x is dropped
    for (int r = 0; r < runs; r++) {
        must("capture drop x");
        must("generate double x = floor(runiform() * 101)");
        ms.push_back(timed("quietly compress x"));
    }
    report("compress", ms);

    // expand 2
    ms.clear();
    for (int r = 0; r < runs; r++) {
        fresh(nexp, 9, 2 * nexp);
        must("generate double x = runiform()");
        must("generate byte n = 2");
        ms.push_back(timed("quietly expand n"));
    }
    report("expand", ms);

    // drop if u > .5
    ms.clear();
    for (int r = 0; r < runs; r++) {
        fresh(big, 8);
        must("generate double u = runiform()");
        ms.push_back(timed("quietly drop if u > .5"));
    }
    report("drop", ms);

    // encode of strings with 1,000 distinct values, made with decode
    ms.clear();
    fresh(nenc, 14);
    must("generate byte id = 1");
    must("generate long k = floor(runiform() * 1000) + 1");
    for (int i = 1; i <= 1000; i++) must("_label define kl " + std::to_string(i) + " v" + std::to_string(i) + ", add");
    must("_label values k kl");
    must("decode k, generate(s)");
    for (int r = 0; r < runs; r++) {
        must("capture drop e");
        must("capture _label drop e");
        ms.push_back(timed("encode s, generate(e)"));
    }
    report("encode", ms);

    // encode of strings with 50,000 distinct values
    ms.clear();
    fresh(nenc, 14);
    must("generate str6 s = \"v\" + string(floor(runiform() * 50000) + 1)");
    for (int r = 0; r < runs; r++) {
        must("capture drop e");
        must("capture _label drop e");
        ms.push_back(timed("encode s, generate(e)"));
    }
    report("encodemany", ms);

    // inspect
    ms.clear();
    fresh(big, 8);
    must("generate double x = runiform() * 200 - 100");
    for (int r = 0; r < runs; r++) ms.push_back(timed("quietly inspect x"));
    report("inspect", ms);
    return 0;
}
