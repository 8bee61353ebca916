// The Kalman filter of a state-space model with one observed series (Harvey 1989, Forecasting,
// Structural Time Series Models and the Kalman Filter, ch. 3). State xi(tau+1) = F xi(tau) + v,
// Var(v) = Q; observation y(t) = x(t)'b + H'xi(t) + w, Var(w) = R. For each selected observation
// the state is predicted forward one step per unit of time to the observation's time, the
// one-step prediction of y, its variance and the Gaussian log-likelihood contribution are
// written, and the state is updated with the prediction error. The handler,
// commands/estimation/other/kalmancmd.cpp (_kalman1), reads the variables and matrices and
// checks that they conform.
#pragma once
#include <string>
#include <vector>

#include "engine/base/loopstate.h"

namespace dorir {

// One of the nine matrices, copied densely (row-major, its own shape).
struct kmatdf {
    std::string name;
    int rows = 0, cols = 0;
    std::vector<double> v;
    double& at(int i, int j) { return v[static_cast<size_t>(i) * cols + j]; }
};

// The variables and options of one filter run.
struct kalmanrundf {
    int yh = 0, vh = 0, llv = 0;  // written: the prediction of y, its variance, the log-likelihood term
    int yv = 0;                   // the observed series
    int nx = 0;                   // variables of the observation equation: the list in force
    bool stateonly = false;       // the state is predicted, never updated
    bool p0 = false;              // the first prediction is taken at the first time
    int prime = 0;                // primeiter(): steps of prediction before the first time
};

// Filters the observations of line's range over the time variable in force with the matrices M
// (F, -, Q, b, H, Xi, -, R, P, conforming) and writes the final state and its covariance back
// into the caller's matrices Xi and P. 0 or a code.
int kalman_filter(kmatdf (&M)[9], const cmdline& line, const kalmanrundf& r);

}  // namespace dorir
