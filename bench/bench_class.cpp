// Speed of the class system: (a) a do-file loop that makes n instances of a class of three
// double members into an array (.a[`i'] = .pt.new), (b) a do-file loop of n calls of a member
// program that adds 1 to a member. The class file is written into a temporary directory that
// becomes the working directory and the ado path. Each benchmark runs several
// times; the time of every run is printed in milliseconds, one line per benchmark:
// name ms ms ms ...
// Usage: dorir_bench_class [n] [runs]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    char dir[] = "/tmp/dorir_bench_classXXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    const std::string ns = std::to_string(n);
    bool ok = writefile("pt.class",
                        "class pt {\n    double x\n    double y\n    double z\n}\n"
                        "program inc\n    .x = `.x' + 1\nend\n") &&
              writefile("make.do", "forvalues i = 1/" + ns + " {\n    .a[`i'] = .pt.new\n}\n") &&
              writefile("call.do", ".p = .pt.new\n.p.x = 0\nforvalues i = 1/" + ns + " {\n    .p.inc\n}\n"
                                   "if `.p.x' != " + ns + " error 9\n");
    if (!ok || !boot() || command("global S_ADO \".\"")) return 1;
    std::vector<double> make, call;
    for (int r = 0; r < runs; r++) {
        if (command("_cls free _all") || command(".a = {}")) return 1;
        make.push_back(timed("run make.do"));
        command("capture _cls free p");
        call.push_back(timed("run call.do"));
    }
    command("_cls free _all");
    std::remove("pt.class");
    std::remove("make.do");
    std::remove("call.do");
    if (chdir("/") == 0) rmdir(dir);
    show("instances", make);
    show("calls", call);
    return 0;
}
