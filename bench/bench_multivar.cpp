// Speed of the multivariate commands: _KDE with the gaussian kernel of N_KDE observations at
// as many points, _LOWESS of N_LOW points with bwidth(.3), factor_cmd8 with pcf of N_PCF
// observations of 20 variables, and factor_cmd8 with ml factors(3) of N_ML observations of 12
// variables; the data come from the uniform generator (variables sharing latent factors), the
// dataset cut to each benchmark's size before it runs.
// Each benchmark runs several times; the time of every run is printed in milliseconds, one
// line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_multivar [N_KDE N_LOW N_PCF N_ML] [runs]
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    const long nkde = argc > 1 ? std::atol(argv[1]) : 10000;
    const long nlow = argc > 2 ? std::atol(argv[2]) : 20000;
    const long npcf = argc > 3 ? std::atol(argv[3]) : 1000000;
    const long nml = argc > 4 ? std::atol(argv[4]) : 100000;
    const int runs = argc > 5 ? std::atoi(argv[5]) : 3;
    // The largest dataset: 38 doubles an observation and the observation map.
    if (!boot() || uniform_data(npcf, 8 * 40)) return 1;
    std::vector<double> kde, low, pcf, ml;
    // factor, pcf: z1..z20 load on two latent variables.
    if (command("generate double u = runiform()")) return 1;
    for (int j = 1; j <= 20; j++)
        if (command("generate double z" + std::to_string(j) + " = " + (j % 2 ? "x" : "u") + " + runiform()")) return 1;
    for (int r = 0; r < runs; r++) pcf.push_back(timed("factor_cmd8 z1-z20, pcf notableout"));
    // ml factors(3): v1..v12 on three latent variables, N_ML observations.
    if (command("keep in 1/" + std::to_string(nml)) || command("generate double w = runiform()")) return 1;
    const char* f[3] = {"x", "u", "w"};
    for (int j = 1; j <= 12; j++)
        if (command("generate double v" + std::to_string(j) + " = " + f[j % 3] + " + runiform()")) return 1;
    for (int r = 0; r < runs; r++)
        ml.push_back(timed("factor_cmd8 v1-v12, ml factors(3) nolog notableout"));
    // _LOWESS of N_LOW observations.
    if (command("keep in 1/" + std::to_string(nlow)) || command("generate double y = sin(6*x) + runiform()") ||
        command("generate double s = ."))
        return 1;
    for (int r = 0; r < runs; r++) low.push_back(timed("_LOWESS y x, lowess(s) bwidth(.3)"));
    // _KDE: the estimate at every observation's x over the first N_KDE observations.
    if (command("keep in 1/" + std::to_string(nkde)) || command("generate double k = .")) return 1;
    for (int r = 0; r < runs; r++) kde.push_back(timed("_KDE x, at(x) kde(k) width(.05) gaussian"));
    show("kde", kde);
    show("lowess", low);
    show("pcf", pcf);
    show("ml", ml);
    return 0;
}
