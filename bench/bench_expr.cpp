// Speed of generate and replace over a large dataset: the command lines run through the
// command loop exactly as typed, on N observations of a double x drawn from the uniform
// generator. Each benchmark runs several times; the time of every run is printed in
// milliseconds, one line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_expr [observations] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;

using benchkit::command;
using benchkit::timed;

// Removes the last variable (the one the benchmark made) so the next run makes it again.
static void droplast() {
    nvar--;
    i_nvar = nvar;
}

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    if (!benchkit::boot()) return 1;
    // Memory for the data: x (double), y and u (float) and the observation map need 20 bytes
    // an observation; set memory gives them 24 and 16 MB more.
    if (news_realloc(static_cast<u64>(n) * 24 + (16u << 20))) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    if (command("generate double x = 0")) return 1;  // a variable, so rows have a width
    if (repartobs(static_cast<int>(n) + 1)) {
        std::fprintf(stderr, "could not make room for %ld observations\n", n);
        return 1;
    }
    nobs = static_cast<int>(n);
    if (command("replace x = runiform()")) return 1;

    // DORIR_BENCH_ONLY=generate|replace|runiform runs one benchmark (for profiling).
    const char* only = std::getenv("DORIR_BENCH_ONLY");
    auto want = [&](const char* name) { return !only || std::string(only) == name; };
    std::vector<double> gen, rep, unif;
    for (int r = 0; r < runs; r++) {
        double g = timed("generate y = 2*x + 1");
        if (want("generate")) gen.push_back(g);
        if (want("replace")) rep.push_back(timed("replace y = y*y if x > .5"));
        droplast();
        if (want("runiform")) {
            unif.push_back(timed("generate u = runiform()"));
            droplast();
        }
    }
    auto show = [](const char* name, const std::vector<double>& t) {
        std::printf("%s", name);
        for (double x : t) std::printf(" %.2f", x);
        std::printf("\n");
    };
    if (want("generate")) show("generate", gen);
    if (want("replace")) show("replace", rep);
    if (want("runiform")) show("runiform", unif);
    return 0;
}
