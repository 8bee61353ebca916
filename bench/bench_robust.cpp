// Speed of the design-based sandwich, of _huber and of the survey command over a large dataset:
// OBS observations (default 1,000,000) of x, x2..x9 (uniform), a score s, y, 1,000 clusters of
// 1,000 consecutive observations, 50 strata of 20 of those clusters with a sampling rate,
// sampling weights 1 + 3u and a group 1..5. Each timed command runs through the command loop
// as typed, output discarded; the posting of b and D before each _robust and the regression
// before each _huber are not timed. _svy estimates the means of the ten variables x..x9 and s
// (also by group) and the ratio x/x2 under strata, PSUs, weights and the rate. Prints one line
// per benchmark: name ms ms ms ...
// Usage: dorir_bench_robust [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const char* eo = std::getenv("OBS");
    long n = eo ? std::atol(eo) : 1000000;
    // Fourteen doubles, four longs, a byte and the work variables: 176 bytes.
    if (!boot() || uniform_data(n, 176)) return 1;
    std::string xs = "x";
    for (int j = 2; j <= 9; j++) {
        command("generate double x" + std::to_string(j) + " = runiform()");
        xs += " x" + std::to_string(j);
    }
    command("generate double s = runiform() - 0.5");
    command("generate double y = x + x2 + s");
    command("generate double one = 1");
    command("generate long c = 1 + int((_n - 1) / 1000)");
    command("generate long st = 1 + int((c - 1) / 20)");
    command("generate double f = 0.01");
    command("generate double w = 1 + 3 * runiform()");
    command("generate long grp = 1 + mod(_n, 5)");
    command("matrix accum A = " + xs);
    const std::vector<std::string> post = {"matrix D = invsym(A)", "matrix b = J(1, 10, 0)",
                                           "matrix colnames b = " + xs + " _cons", "ereturn post b D"};
    const std::string svy = "_svy " + xs + " s [pweight=w], strata(st) psu(c) fpc(f) b(B) variance(V)";
    std::vector<double> cl, sv, hub, mean, ratio, by;
    for (int r = 0; r < runs; r++) {
        for (const std::string& p : post) command(p);
        cl.push_back(timed("_robust s, cluster(c)"));
        for (const std::string& p : post) command(p);
        sv.push_back(timed("_robust s, strata(st) psu(c) fpc(f)"));
        command("_regress y " + xs);
        hub.push_back(timed("_huber s one"));
        mean.push_back(timed(svy));
        ratio.push_back(timed("_svy x x2 [pweight=w], type(r) strata(st) psu(c) fpc(f)"));
        by.push_back(timed(svy + " by(grp) nby(5)"));
    }
    show("robustcl", cl);
    show("robustsvy", sv);
    show("huber", hub);
    show("svymean", mean);
    show("svyratio", ratio);
    show("svyby", by);
    return 0;
}
