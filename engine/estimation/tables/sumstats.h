// Per-variable summaries: the weight rules of the summaries, the plain summary (stats1) and the
// detailed one (univar) of every variable of the parsed list, with their r() results. Both are
// services: the summarize command calls them, and so do commands that want a variable's r()
// results with the output threshold raised.
#pragma once

namespace dorir {

struct cmdline;

// x when it is a finite, non-missing double; else the missing value.
double fixnan(double x);
// The weight of observation obs into *w: -1 skip the observation (missing or zero weight), 0
// use it, or a positive return code after its message (402 a negative weight, except for
// iweights; 401 a non-integer fweight) under the weight kind of cl.
int sumgetwgt(const cmdline& cl, double* w, int obs);

// The plain summary of each variable of the list of cl (over its range, if and weight): fmtflag derives the number format from
// the variable's, meanonly computes without printing, sep draws a divider every sep variables.
// r() keeps the last variable's results. 0, the Break code or an error code (r() cleared).
int stats1(const cmdline& cl, int fmtflag, int meanonly, int sep);
// The detailed summary (percentiles, extremes, moments) of each variable of the list of cl.
int univar(const cmdline& cl, int fmtflag);

}  // namespace dorir
