// Speed of the Vuro virtual machine on a loop of scalar arithmetic: a compiled function
// real scalar f(real scalar n) that sums i for i = 1 to n in a for loop, and the same loop
// typed at the prompt (its names are globals). The statements run through the command loop as
// typed. Each benchmark runs several times; the time of every run is printed in milliseconds,
// one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_vuro [n] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/platform.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;

static int command(const std::string& line) {
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
    doreq();
    kdmflush(kdm_reswin);
    return globalrc;
}

static double timed(const std::string& line) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = command(line);
    auto t1 = std::chrono::steady_clock::now();
    if (rc) {
        std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), rc);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

static int nullrtn(void*, const tpldf*, int) { return 0; }

int main(int argc, char** argv) {
    const std::string n = argc > 1 ? argv[1] : "1e7";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    kdmset_user(kdm_reswin, nullrtn, nullptr);
    startoptsdf opts{};
    sinit(&opts);
    if (news_alloc()) return 1;
    if (command("vuro: real scalar f(real scalar n) { real scalar s, i; s = 0; for (i = 1; i <= n; i++) s = s + i; "
                "return(s) }"))
        return 1;
    std::vector<double> fn, prompt;
    for (int r = 0; r < runs; r++) {
        fn.push_back(timed("vuro: r = f(" + n + ")"));
        prompt.push_back(timed("vuro: s = 0; for (i = 1; i <= " + n + "; i++) s = s + i"));
    }
    std::printf("function");
    for (double t : fn) std::printf(" %.2f", t);
    std::printf("\nprompt");
    for (double t : prompt) std::printf(" %.2f", t);
    std::printf("\n");
    return 0;
}
