// Speed of the cluster commands and of matrix dissimilarity: average linkage of 3,000 points in
// five variables, single linkage of 10,000 points (the pointer path), k-means of 1,000,000
// points in five variables with k = 10 for 20 passes, and matrix dissimilarity of 2,000
// observations of ten variables; uniform data, command lines run through the command loop as
// typed, output discarded. Prints one line per case: name ms ms ...
// Usage: dorir_bench_cluster [runs [case]] (case: average, single, kmeans or dissim; all when
// none is named)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"

using namespace benchkit;

// Makes n observations of x and the variables v2..vk (all uniform); false on failure.
static bool data(long n, int k) {
    command("drop _all");
    if (uniform_data(n, 8L * (k + 4))) return false;
    command("rename x v1");
    for (int i = 2; i <= k; i++)
        if (command("generate double v" + std::to_string(i) + " = runiform()")) return false;
    return true;
}

// Runs the line runs times, dropping the variables named in drop after each run.
static void series(const char* name, const std::string& line, const std::string& drop, int runs) {
    std::vector<double> t;
    for (int r = 0; r < runs; r++) {
        t.push_back(timed(line));
        if (!drop.empty()) command("drop " + drop);
    }
    show(name, t);
}

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    const std::string only = argc > 2 ? argv[2] : "";
    auto want = [&](const char* name) { return only.empty() || only == name; };
    if (!boot()) return 1;
    if (want("average")) {
        if (!data(3000, 5)) return 1;
        series("average", "_cluster v1-v5, L2 average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)", "id ord hgt pht", runs);
    }
    if (want("single")) {
        if (!data(10000, 5)) return 1;
        series("single", "_cluster v1-v5, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)",
               "id ord hgt pi lam", runs);
    }
    // k-means: the last ten observations are the starting centres; they are put back after
    // every run.
    if (want("kmeans")) {
        if (!data(1000010, 5)) return 1;
        command("generate byte seed = _n > 1000000");
        std::vector<double> t;
        for (int r = 0; r < runs; r++) {
            command("preserve");
            t.push_back(timed("_cluster v1-v5 if !seed, L2 kmeans(10) means generate(g) iterate(20)"));
            command("restore");
        }
        show("kmeans", t);
    }
    if (want("dissim")) {
        if (!data(2000, 10)) return 1;
        command("set matsize 2001");
        series("dissim", "matrix dissimilarity D = v1-v10", "", runs);
    }
    return 0;
}
