// The Dorir side of the benchmarks that run beside a peer turn by turn (bench/interleave.sh):
// command lines read from standard input, one answer line each, so that a driver can time one
// run here, then one run of the peer, and so on.
//   run LINE    runs LINE through the command loop as typed; answers "ok"
//   time LINE   the same, timed; answers its milliseconds
//   rss         answers the resident memory and its peak so far in megabytes ("VmRSS VmHWM")
// A failing line answers "error r(#): LINE" and ends the program. Output of the engine goes
// nowhere.
// Usage: dorir_bench_serve
#include <cstdio>
#include <iostream>
#include <string>

#include "bench/benchkit.h"

using namespace benchkit;

int main() {
    if (!boot()) {
        std::printf("error: no data area\n");
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const size_t sp = line.find(' ');
        const std::string word = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (word == "rss") {
            std::printf("%.1f %.1f\n", statusmb("VmRSS"), statusmb("VmHWM"));
        } else if (word == "run" || word == "time") {
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = command(rest);
            const double ms = ms_since(t0);
            if (rc) {
                std::printf("error r(%d): %s\n", rc, rest.c_str());
                std::fflush(stdout);
                return 1;
            }
            if (word == "run") std::printf("ok\n");
            else std::printf("%.2f\n", ms);
        } else {
            std::printf("error: %s\n", line.c_str());
            std::fflush(stdout);
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
