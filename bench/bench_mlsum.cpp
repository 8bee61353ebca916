// Speed of the likelihood sums over a large dataset: OBS observations (default 1,000,000) of
// ten uniform covariates x, x2..x10 and two scores w and f, with the ML_ model of one equation
// on the ten covariates and a constant; mlmatsum (the Hessian block Σ w·x x') and mlvecsum (the
// gradient row Σ f·x'), each run through the command loop as typed. Prints one line per
// benchmark: name ms ms ms ...
// Usage: dorir_bench_mlsum [runs]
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
    // Twelve doubles and the sample byte: 104 bytes.
    if (!boot() || uniform_data(n, 112)) return 1;
    std::string xs = "x";
    for (int j = 2; j <= 10; j++) {
        command("generate double x" + std::to_string(j) + " = runiform()");
        xs += " x" + std::to_string(j);
    }
    command("generate double w = runiform()");
    command("generate double f = runiform()");
    command("generate byte s = 1");
    command("global ML_n 1");
    command("global ML_samp s");
    command("global ML_x1 " + xs);
    std::vector<double> mat, vec;
    for (int r = 0; r < runs; r++) {
        mat.push_back(timed("mlmatsum L H = w"));
        vec.push_back(timed("mlvecsum L g = f"));
    }
    show("mlmatsum", mat);
    show("mlvecsum", vec);
    return 0;
}
