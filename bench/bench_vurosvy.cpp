// Speed of the Vuro built-in _svy() over a large three-stage design: OBS observations (default
// 1,000,000) in 50 strata of 20 PSUs, 10 second-stage units per PSU and 10 third-stage units
// per second-stage unit, an fpc per stage (200 PSUs per stratum, 50 and 40 units), sampling
// weights 1 + 3u and y uniform. The built-in is called as Vuro code calls it, with views of the
// variables; each run times one call (the mean of y and its variance). Prints one line: name ms
// ms ...
// Usage: dorir_bench_vurosvy [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/dataset.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"

using namespace benchkit;
using namespace dorir;

namespace {

// A view of the named variables over every observation, held by the benchmark.
mmatdf* view(const std::vector<std::string>& names) {
    mmatdf* m = m_mktview(MT_REAL, VW_RANGE, nobs, static_cast<int>(names.size()));
    for (size_t j = 0; j < names.size(); j++) m_vw(m)[j] = sysfindvar(names[j].c_str());
    m_vw(m)[names.size()] = 1;
    m->refcnt++;
    return m;
}
mmatdf* array(int rows, int cols, double value) {
    mmatdf* m = m_mkmat(m_tname, MT_REAL, rows, cols);
    for (long k = 0; k < static_cast<long>(rows) * cols; k++) m_dbl(m)[k] = value;
    m->refcnt++;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const char* eo = std::getenv("OBS");
    long n = eo ? std::atol(eo) : 1000000;
    if (!boot() || uniform_data(n, 120)) return 1;
    for (const char* line : {"generate double y = runiform()", "generate double w = 1 + 3 * runiform()",
                             "generate long st = 1 + int((_n - 1) / (_N / 50))", "generate long psu = 1 + int((_n - 1) / (_N / 1000))",
                             "generate long ssu = 1 + int((_n - 1) / (_N / 10000))", "generate long tsu = 1 + int((_n - 1) / (_N / 100000))",
                             "generate double f1 = 200", "generate double f2 = 50", "generate double f3 = 40", "generate double one = 1"})
        if (command(line)) return 1;
    mmatdf* none = array(0, 0, 0);
    std::vector<mmatdf*> out;
    for (int k = 0; k < 15; k++) out.push_back(array(1, 1, 0));
    std::vector<mmatdf*> args = out;
    args[2] = args[3] = none;  // no SRS variances
    for (mmatdf* m : {array(1, 1, 2), view({"y"}), none, view({"one"}), none, array(1, 1, 1), view({"w"}), array(1, 1, 3),
                      view({"f1", "f2", "f3"}), view({"st"}), view({"psu", "ssu", "tsu"}), none, array(1, 1, 1), array(1, 1, 0)})
        args.push_back(m);
    const int slot = bi_record(m_findbuiltin("_svy")).slot;
    std::vector<double> t;
    for (int r = 0; r < runs; r++) {
        for (mmatdf* m : args) m_push(m);
        auto t0 = std::chrono::steady_clock::now();
        m_bihandler(slot)(29, slot);
        auto t1 = std::chrono::steady_clock::now();
        if (m_xrc) {
            std::fprintf(stderr, "_svy(): %d\n", m_xrc);
            return 1;
        }
        m_pop();
        t.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::fprintf(stderr, "mean %.17g variance %.17g\n", m_dbl(out[0])[0], m_dbl(out[1])[0]);
    show("vurosvymean", t);
    return 0;
}
