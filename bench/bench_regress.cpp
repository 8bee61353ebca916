// Speed of regress, regress with instruments (plain and robust) and correlate over a large dataset: OBS observations (default 1,000,000)
// of y and x, x2..x10 (uniform, y = x + sum of j xj plus uniform noise), each command run through
// the command loop as typed, output discarded (_regress: the engine alone has no system
// directory, where the program regress, which hands its line to _regress, lives). Prints one line per benchmark:
// name ms ms ms ...
// Usage: dorir_bench_regress [runs]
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
    // Eleven doubles, the sample marker and the work variables of the fit: 120 bytes.
    if (!boot() || uniform_data(n, 120)) return 1;
    std::string xs = " x";
    std::string ysum = "x";
    for (int j = 2; j <= 10; j++) {
        command("generate double x" + std::to_string(j) + " = runiform()");
        ysum += " + " + std::to_string(j) + "*x" + std::to_string(j);
    }
    command("generate double y = " + ysum + " + runiform()");
    for (int j = 2; j <= 10; j++) xs += " x" + std::to_string(j);
    // Two-stage least squares: x and x2 endogenous, x3 exogenous, x4..x6 excluded instruments.
    const std::string iv = "_regress y x x2 x3 (x3 x4 x5 x6)";
    std::vector<double> reg, cor, ivr, ivrob;
    for (int r = 0; r < runs; r++) {
        reg.push_back(timed("_regress y" + xs));
        cor.push_back(timed("correlate" + xs));
        ivr.push_back(timed(iv));
        ivrob.push_back(timed(iv + ", robust"));
    }
    show("regress", reg);
    show("correlate", cor);
    show("ivregress", ivr);
    show("ivrobust", ivrob);
    return 0;
}
