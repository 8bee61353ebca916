// Speed of save and use: N observations of 10 double variables, and of mixed types (byte,
// int, long, float, double, str8), written to and read from a dataset file through the
// command loop exactly as typed. Each runs several times; the milliseconds of every run are
// printed, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_dta directory [observations] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;
using namespace benchkit;

namespace {

// Saves and uses the data in memory runs times; prints the two lines.
void bench(const std::string& name, const std::string& file, int runs) {
    std::vector<double> save, use;
    for (int r = 0; r < runs; r++) {
        save.push_back(timed("save " + file + ", replace"));
        use.push_back(timed("use " + file + ", clear"));
    }
    std::printf("save_%s", name.c_str());
    for (double t : save) std::printf(" %.1f", t);
    std::printf("\nuse_%s", name.c_str());
    for (double t : use) std::printf(" %.1f", t);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dorir_bench_dta directory [observations] [runs]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long n = argc > 2 ? std::atol(argv[2]) : 10000000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    // Ten doubles and the observation map: 84 bytes an observation, with room to spare.
    if (!boot(static_cast<u64>(n) * 100 + (64u << 20))) return 1;
    must("set obs " + std::to_string(n));
    for (int k = 1; k <= 10; k++) must("generate double x" + std::to_string(k) + " = runiform()");
    bench("double", dir + "/bench_double.dta", runs);

    drop_all(1);
    must("set obs " + std::to_string(n));
    must("generate byte vb = floor(runiform() * 100)");
    must("generate int vi = floor(runiform() * 30000)");
    must("generate long vl = floor(runiform() * 2000000000)");
    must("generate float vf = runiform()");
    must("generate double vd = runiform()");
    must("generate str8 vs = \"abcdefgh\"");
    bench("mixed", dir + "/bench_mixed.dta", runs);
    return 0;
}
