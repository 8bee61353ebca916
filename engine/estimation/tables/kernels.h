// The smoothing kernels of kernel density estimation (commands/estimation/tables/kdecmd.cpp) and
// the tricube weight of lowess (commands/estimation/tables/lowesscmd.cpp): each takes the scaled
// distance u, is 0 outside its support and missing for a missing u.
#pragma once
#include <cmath>

#include "engine/data/vartype.h"

namespace dorir {

// 0.75 (1 - u^2/5) / sqrt(5) on |u| < sqrt(5).
inline double kern_epan(double u) {
    if (u >= misval) return misval;
    return std::fabs(u) < 2.23606797749979 ? 0.75 * (1 - u * u / 5) / 2.23606797749979 : 0.0;
}
// 0.75 (1 - u^2) on |u| < 1.
inline double kern_epan2(double u) {
    if (u >= misval) return misval;
    return std::fabs(u) < 1 ? 0.75 * (1 - u * u) : 0.0;
}
// 15/16 (1 - u^2)^2 on |u| < 1.
inline double kern_biweight(double u) {
    if (u >= misval) return misval;
    const double t = 1 - u * u;
    return std::fabs(u) < 1 ? 0.9375 * t * t : 0.0;
}
// 1 + cos(2 pi u) on |u| < 1/2.
inline double kern_cosine(double u) {
    if (u >= misval) return misval;
    return std::fabs(u) < 0.5 ? 1 + std::cos(2 * 3.14159265358979323846 * u) : 0.0;
}
// The standard normal density; 2.5066282746310002 is sqrt(2 pi).
inline double kern_gaussian(double u) {
    if (u >= misval) return misval;
    return std::exp(-u * u / 2) / 2.5066282746310002;
}
// 4/3 - 8u^2(1 - |u|) on |u| < 1/2, 8/3 (1 - |u|)^3 on 1/2 <= |u| < 1.
inline double kern_parzen(double u) {
    if (u >= misval) return misval;
    const double a = std::fabs(u);
    if (a < 0.5) return 4.0 / 3.0 - 8 * u * u * (1 - a);
    if (a < 1) return 8.0 / 3.0 * (1 - a) * (1 - a) * (1 - a);
    return 0.0;
}
// 1/2 where |u|, rounded to a multiple of 1e-8, lies below 1.
inline double kern_rectangle(double u) {
    if (u >= misval) return misval;
    return stround(std::fabs(u), 1e-8) < 1 ? 0.5 : 0.0;
}
// 1 - |u| on |u| < 1.
inline double kern_triangle(double u) {
    if (u >= misval) return misval;
    const double a = std::fabs(u);
    return a < 1 ? 1 - a : 0.0;
}
// The tricube weight 70/81 (1 - |u|^3)^3 on |u| < 1.
inline double kern_tricube(double u) {
    if (u >= misval) return misval;
    const double a = std::fabs(u);
    if (a >= 1) return 0.0;
    const double t = 1 - a * a * a;
    return 0.864197530864197 * t * t * t;
}

}  // namespace dorir
