// Speed of the exchange commands, through the command loop exactly as typed, several times;
// the milliseconds of every run are printed, one line per benchmark:  name ms ms ms ...
//   dorir_bench_exchange odbc DSN TABLE runs     odbc load of a table
//   dorir_bench_exchange xml N DIR runs          xmlsave then xmluse of N observations
//   dorir_bench_exchange xpt N DIR runs          fdasave then fdause of N observations
// The data of xml and xpt: eight doubles and two strings of 8 characters, made here.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace dorir;

namespace {

int makedata(long n) {
    if (benchkit::uniform_data(n, 200)) return 1;
    const char* lines[] = {
        "rename x d1",
        "generate double d2 = rnormal()",
        "generate double d3 = runiform() * 1000",
        "generate double d4 = round(runiform() * 100000)",
        "generate double d5 = rnormal() * 1e6",
        "generate double d6 = _n",
        "generate double d7 = runiform() - 0.5",
        "generate double d8 = round(rnormal() * 100, 0.01)",
        "generate str8 s1 = string(_n, \"%08.0f\")",
        "generate str8 s2 = substr(\"abcdefghijklmnop\", 1 + mod(_n, 8), 8)",
    };
    for (const char* l : lines)
        if (benchkit::command(l)) {
            std::fprintf(stderr, "%s failed\n", l);
            return 1;
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: dorir_bench_exchange odbc|xml|xpt DSN|N TABLE|DIR runs\n");
        return 2;
    }
    const std::string what = argv[1], a = argv[2], b = argv[3];
    const int runs = std::atoi(argv[4]);
    if (!benchkit::boot()) {
        std::fprintf(stderr, "could not start\n");
        return 1;
    }
    std::vector<double> t;
    if (what == "odbc") {
        if (news_realloc(u64{1} << 30)) return 1;
        for (int r = 0; r < runs; r++) t.push_back(benchkit::timed("odbc load, table(" + b + ") dsn(" + a + ") clear"));
        benchkit::show("odbcload", t);
        return 0;
    }
    if (makedata(std::atol(a.c_str()))) return 1;
    const std::string f = b + "/dorir_" + what;
    const std::string save = what == "xml" ? "xmlsave " + f + ", replace" : "fdasave " + f + ", replace";
    const std::string use = what == "xml" ? "xmluse " + f + ", clear" : "fdause " + f + ", clear";
    std::vector<double> ts, tu;
    for (int r = 0; r < runs; r++) {
        ts.push_back(benchkit::timed(save));
        tu.push_back(benchkit::timed(use));
        t.push_back(ts.back() + tu.back());
    }
    benchkit::show((what + "save").c_str(), ts);
    benchkit::show((what + "use").c_str(), tu);
    benchkit::show((what + "both").c_str(), t);
    return 0;
}
