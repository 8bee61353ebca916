// Speed of Vuro's decompositions at 1000 x 1000: _symeigen_la with eigenvectors, _svd_la with
// singular values only (job N) and with all vectors (job A), _lusolve_la with 1000 right-hand
// sides, _luinv_la, _hqrdp_la, _cholesky and invsym of a positive definite S, cross(X, X) of a
// 100,000 x 100 X, and _fft of 2^20 points. Each statement copies its input first (the built-ins
// consume it), as R's functions copy theirs. The statements run through the command loop as
// typed; the time of every run is printed in milliseconds, one line per benchmark:
//   name ms ms ms ...
// Usage: dorir_bench_vurolinalg [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchkit.h"

using namespace benchkit;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (!boot()) return 1;
    const char* setup[] = {
        "vuro: M = uniform(1000, 1000); S = cross(M, M) + 1000 * I(1000); B0 = uniform(1000, 1000)",
        "vuro: X = uniform(100000, 100); H = C(uniform(1, 1048576), uniform(1, 1048576))",
        "vuro: U = s = Vt = L = V = rc = tau = p = .",
    };
    for (const char* s : setup)
        if (int rc = command(s)) {
            std::fprintf(stderr, "%s: r(%d)\n", s, rc);
            return 1;
        }
    struct bench {
        const char* name;
        std::string statement;
        std::vector<double> ms;
    };
    std::vector<bench> benches = {
        {"symeigen", "vuro: A = S; _symeigen_la(1, A, V, L)", {}},
        {"svdN", "vuro: A = M; _svd_la(A, s)", {}},
        {"svdA", "vuro: A = M; _svd_la(A, U, s, Vt)", {}},
        {"lusolve", "vuro: A = M; B = B0; _lusolve_la(A, B)", {}},
        {"luinv", "vuro: A = M; _luinv_la(A, rc)", {}},
        {"hqrdp", "vuro: A = M; p = .; _hqrdp_la(A, tau, p)", {}},
        {"cholesky", "vuro: A = S; _cholesky(A)", {}},
        {"invsym", "vuro: A = invsym(S)", {}},
        {"cross", "vuro: A = cross(X, X)", {}},
        {"fft", "vuro: h = H; _fft(h)", {}},
    };
    for (bench& b : benches) timed(b.statement);  // warm up
    for (int r = 0; r < runs; r++)
        for (bench& b : benches) b.ms.push_back(timed(b.statement));
    for (const bench& b : benches) show(b.name, b.ms);
    return 0;
}
