// Speed of a scatter plot to EPS: N observations (x uniform, y = x + noise) made into a serset,
// drawn as markers by the gdi command and translated to an EPS file, through the command loop
// exactly as typed, from the data in memory to the closed file; then the same data drawn by the
// old graph command (graph7 y x) and translated. Runs several times and prints the milliseconds
// of every run and the size of the file:  graph_scatter ms ms ...
//                                         graph_scatter_bytes n
//                                         graph7_scatter ms ms ...
//                                         graph7_scatter_bytes n
// Usage: dorir_bench_graph directory [observations] [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dorir_bench_graph directory [observations] [runs]\n");
        return 2;
    }
    std::string dir = argv[1];
    long n = argc > 2 ? std::atol(argv[2]) : 1000000;
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (!boot() || uniform_data(n, 32)) return 1;
    if (command("generate double y = x + 0.1*rnormal()")) return 1;
    std::string file = dir + "/d.eps";
    std::vector<std::string> lines = {
        "serset create y x",
        "gdi init 6 4 255 255 255",
        "gdi xalpha = 2000",
        "gdi xbeta = 28000",
        "gdi yalpha = 2000",
        "gdi ybeta = 14000",
        "gdi linergb = 0 0 0",
        "gdi penchange",
        "gdi symbol = circle",
        "gdi scatter `r(id)' 2 1",
        "gdi end",
        "translate @Graph " + file + ", replace",
    };
    std::vector<double> ms;
    for (int r = 0; r < runs; r++) {
        double t = 0;
        for (const std::string& l : lines) t += timed(l);
        ms.push_back(t);
        command("serset clear");
    }
    std::printf("graph_scatter");
    for (double t : ms) std::printf(" %.1f", t);
    struct stat st {};
    stat(file.c_str(), &st);
    std::printf("\ngraph_scatter_bytes %lld\n", static_cast<long long>(st.st_size));
    const std::string old = dir + "/o.eps";
    ms.clear();
    for (int r = 0; r < runs; r++) ms.push_back(timed("graph7 y x") + timed("translate @Graph " + old + ", replace"));
    std::printf("graph7_scatter");
    for (double t : ms) std::printf(" %.1f", t);
    stat(old.c_str(), &st);
    std::printf("\ngraph7_scatter_bytes %lld\n", static_cast<long long>(st.st_size));
    return 0;
}
