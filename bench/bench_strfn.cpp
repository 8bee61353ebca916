// Speed of the string, date and regular-expression functions under generate: the command lines
// run through the command loop as typed, on data made by the same formulas bench/run.sh gives
// R. Each benchmark runs several times; the time of every run is printed in milliseconds, one
// line per benchmark:  name ms ms ms ...
// Usage: dorir_bench_strfn strings|dates [observations] [runs]
//   strings: a str20 variable s of letters and digits; substr, upper and strpos over it
//   dates:   s holds dates such as "15feb2009" and r the first strings of the set above;
//            date(), string(, "%td") and regexm()
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/data/dataset.h"

using namespace dorir;

using benchkit::command;
using benchkit::droplast;
using benchkit::timed;

// String i (0-based) of the set: character k is ((i (P_k mod M_k) + 7777 k) mod M_k) mod 36 of
// "a".."z" "0".."9" (bench/run.sh builds the same strings in R).
static void randomstring(char* out, long long i) {
    static const char alpha[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static const long long P[20] = {7919,     104729, 1299709, 15485863, 179424673, 2038074743, 31,
                                    127,      8191,   131071,  524287,   6700417,   2147483647, 999983,
                                    7368787,  86028121, 1000003, 3,      17,        257};
    static const long long M[20] = {1000003, 1000033, 1000037, 1000039, 1000081, 1000099, 1000117,
                                    1000121, 1000133, 1000151, 1000159, 1000171, 1000183, 1000187,
                                    1000193, 1000199, 1000211, 1000213, 1000231, 1000249};
    for (int k = 0; k < 20; k++) out[k] = alpha[((i * (P[k] % M[k]) + 7777LL * (k + 1)) % M[k]) % 36];
    out[20] = 0;
}

// Date i: day 1 + i mod 28, month (i div 28) mod 12, year 1900 + (i div 336) mod 120.
static void datestring(char* out, long long i) {
    static const char* const mons[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    std::snprintf(out, 21, "%02lld%s%lld", 1 + i % 28, mons[(i / 28) % 12], 1900 + (i / 336) % 120);
}

// Makes n observations with the string variables name (str20) filled by fill.
static void makedata(long n, const std::vector<std::pair<std::string, void (*)(char*, long long)>>& vars) {
    for (const auto& v : vars)
        if (command("generate str20 " + v.first + " = \"\"")) std::exit(1);
    if (repartobs(static_cast<int>(n) + 1)) {
        std::fprintf(stderr, "could not make room for %ld observations\n", n);
        std::exit(1);
    }
    nobs = static_cast<int>(n);
    char cell[21];
    for (size_t k = 0; k < vars.size(); k++) {
        int var = static_cast<int>(k) + 1;
        for (long j = 0; j < n; j++) {
            std::memset(cell, 0, sizeof cell);
            vars[k].second(cell, j);
            sstore(var, static_cast<int>(j) + 1, cell);
        }
    }
}

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "strings";
    long n = argc > 2 ? std::atol(argv[2]) : (mode == "strings" ? 10000000 : 1000000);
    int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    if (!benchkit::boot()) return 1;
    // Rows of two str20 variables, a str20 result and the observation map, with room to spare.
    if (news_realloc(static_cast<u64>(n) * 72 + (16u << 20))) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    struct benchdf {
        const char* name;  // benchmark name
        const char* line;  // the command timed
    };
    std::vector<benchdf> benches;
    if (mode == "strings") {
        makedata(n, {{"s", randomstring}});
        benches = {{"substr", "generate t = substr(s,3,5)"},
                   {"upper", "generate t = upper(s)"},
                   {"strpos", "generate p = strpos(s,\"ab\")"}};
    } else {
        makedata(n, {{"s", datestring}, {"r", randomstring}});
        benches = {{"date", "generate d = date(s,\"DMY\")"},
                   {"string", "generate t = string(d,\"%td\")"},
                   {"regexm", "generate m = regexm(r,\"^[a-z]+[0-9]+$\")"}};
    }
    // DORIR_BENCH_LINE="generate ..." times that line instead (for profiling).
    if (const char* line = std::getenv("DORIR_BENCH_LINE")) benches = {{"line", line}};
    std::vector<std::vector<double>> times(benches.size());
    for (int r = 0; r < runs; r++) {
        for (size_t b = 0; b < benches.size(); b++) {
            times[b].push_back(timed(benches[b].line));
            // Each result is dropped after its run, except the dates, which string() reads:
            // they go after the last benchmark.
            if (mode == "strings" || b > 0) droplast();
            if (mode != "strings" && b + 1 == benches.size()) droplast();
        }
    }
    for (size_t b = 0; b < benches.size(); b++) benchkit::show(benches[b].name, times[b]);
    return 0;
}
