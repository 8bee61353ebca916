// The GHK simulator of multivariate normal probabilities P = Pr(W <= x), W ~ N(0, V), by
// recursive conditioning with quasi-random, pseudo-random or given uniform draws, and the
// derivatives of P with respect to the bounds and the Cholesky factor. _ghk() is its
// built-in face; the simulator itself works on plain arrays so that it can be checked alone.
#pragma once
#include <vector>

namespace dorir {

struct ghksettings {
    int level = 1;       // 0 probability, 1 also derivatives, 2 also the draws
    int drawtype = 2;    // 1 Halton, 2 Hammersley, 3 pseudo-random, 4 given draws
    int n = 0;           // draws
    long long start = 0; // start index of the quasi-random sequences (negative: by dimension)
    bool antithetic = false;
    int ordering = 1;    // 0 none, 1 reorder, 2 reorder and drop
};

struct ghkresult {
    double p = 0;             // the probability
    double count = 0;         // evaluations averaged
    std::vector<double> L;    // d x d, row-major, lower triangle of the reordered factor
    std::vector<double> order;  // 1-based caller indices by position
    int D = 0;                // effective dimension
    std::vector<double> dx;   // d: dP/dx by position
    std::vector<double> dL;   // d(d+1)/2: dP/dL column by column
    std::vector<double> draws;  // (n or 2n) x (d - 1), row-major, at level 2
};

// Runs the simulator on x (d) and V (d x d, row-major); U (n x ucols, row-major) holds the
// given draws of draw type 4. Returns 0 or a run-time code (1 on Break).
int ghk_run(const std::vector<double>& x, const std::vector<double>& V, const ghksettings& s,
            const double* U, int ucols, ghkresult* r);

}  // namespace dorir
