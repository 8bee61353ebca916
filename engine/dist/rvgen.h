// The random-variate generators. Each array generator writes count independent draws to
// out[0], out[stride], ..., out[(count - 1) stride], checks its parameters (outside the domain
// every element is "."), picks its algorithm from the parameter values and keeps the set-up of
// each algorithm between calls; the one-draw functions call it for a single element. All draws
// come from the seeded uniform stream (engine/expr/rng.h), so a seed reproduces them.
#pragma once
#include "engine/base/base.h"

namespace dorir {

void rnormal_(i64 count, double* out, i64 stride, double m, double s);
void rt_(i64 count, double* out, i64 stride, double df);
void rgamma_(i64 count, double* out, i64 stride, double a, double b);
void rbeta_(i64 count, double* out, i64 stride, double a, double b);
void rpoisson_(i64 count, double* out, i64 stride, double m);
void rbinomial_(i64 count, double* out, i64 stride, double n, double p);
void rnbinomial_(i64 count, double* out, i64 stride, double n, double p);
void rhypergeometric_(i64 count, double* out, i64 stride, double N, double K, double n);

double rnormal(double m, double s);
double rt(double df);
double rchi2(double df);
double rgamma(double a, double b);
double rbeta(double a, double b);
double rpoisson(double m);
double rbinomial(double n, double p);
double rnbinomial(double n, double p);
double rhypergeometric(double N, double K, double n);

}  // namespace dorir
