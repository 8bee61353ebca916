// Speed of the matrix command: products, inverses, decompositions and cross-product
// accumulation, each run as a command line through the command loop on matrices built
// beforehand (A and B uniform, S = A'A + n I symmetric positive definite). Prints one line per
// benchmark and size: name size ms ms ms ...
// Usage: dorir_bench_matrix [runs] [sizes...]; accum runs over VARS variables x OBS observations
// (environment, default 500 x 100000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;

using benchkit::command;
using benchkit::must;
using benchkit::timed;

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<int> sizes;
    for (int k = 2; k < argc; k++) sizes.push_back(std::atoi(argv[k]));
    if (sizes.empty()) sizes = {500, 2000};
    const char* ev = std::getenv("VARS");
    const char* eo = std::getenv("OBS");
    int vars = ev ? std::atoi(ev) : 500;
    long obs = eo ? std::atol(eo) : 100000;
    if (!benchkit::boot()) return 1;
    must("set matsize 2000");
    const struct {
        const char* name;
        const char* line;
    } ops[] = {
        {"product", "matrix C = A*B"},
        {"inv", "matrix C = inv(A)"},
        {"invsym", "matrix C = invsym(S)"},
        {"cholesky", "matrix C = cholesky(S)"},
        {"symeigen", "matrix symeigen X v = S"},
        {"svd", "matrix svd U w V = A"},
        {"eigenvalues", "matrix eigenvalues re im = A"},
    };
    for (int n : sizes) {
        std::string ns = std::to_string(n);
        must("set seed 1");
        must("matrix A = matuniform(" + ns + "," + ns + ")");
        must("matrix B = matuniform(" + ns + "," + ns + ")");
        must("matrix S = A'*A + " + ns + "*I(" + ns + ")");
        for (const auto& op : ops) {
            std::printf("%s %d", op.name, n);
            for (int r = 0; r < runs; r++) std::printf(" %.1f", timed(op.line));
            std::printf("\n");
            std::fflush(stdout);
        }
        must("matrix drop _all");
    }
    // Cross-product accumulation over a dataset of doubles.
    if (vars > 0) {
        if (news_realloc(static_cast<u64>(obs) * (static_cast<u64>(vars) * 8 + 8) + (64u << 20))) {
            std::fprintf(stderr, "could not set memory\n");
            return 1;
        }
        must("generate double x1 = 0");
        if (repartobs(static_cast<int>(obs) + 1)) {
            std::fprintf(stderr, "could not make room for %ld observations\n", obs);
            return 1;
        }
        nobs = static_cast<int>(obs);
        must("replace x1 = runiform()");
        for (int v = 2; v <= vars; v++) must("generate double x" + std::to_string(v) + " = runiform()");
        std::printf("accum %dx%ld", vars, obs);
        for (int r = 0; r < runs; r++) std::printf(" %.1f", timed("quietly matrix accum M = x1-x" + std::to_string(vars) + ", noconstant"));
        std::printf("\n");
    }
    return 0;
}
