// List, range and recode functions. Numbers compare exactly, missing values as the large
// numbers they are; strings compare byte-wise by unsigned byte values.
#include "engine/expr/listfn.h"

#include <cstring>

#include "engine/data/vartype.h"

namespace dorir {

// Tests membership and ranges and maps a number onto cut points, for numbers and for strings. The
// list routines share one layout: element 0 is the value looked up and the rest are the candidates
// or cut points, so n counts the value too. The two recode routines first pass their cut points
// through ordered() and return misval when these decrease.
double opinlist(const double* v, int n) {
    for (int i = 1; i < n; i++)
        if (v[0] == v[i]) return 1;
    return 0;
}

double opsinlist(const char* const* s, int n) {
    for (int i = 1; i < n; i++)
        if (std::strcmp(s[0], s[i]) == 0) return 1;
    return 0;
}

double oprange(double z, double a, double b) {
    if (z >= misval) return 0;
    bool ma = a >= misval, mb = b >= misval;
    // Two missing bounds leave the range open on both sides, so any non-missing z is inside.
    if (ma && mb) return 1;
    if (ma) return z <= b ? 1 : 0;
    if (mb) return z >= a ? 1 : 0;
    return (a <= z && z <= b) ? 1 : 0;
}

double opsrange(const char* s, const char* a, const char* b) {
    if (!*s) return 0;
    bool ea = !*a, eb = !*b;
    if (ea && eb) return 1;
    if (ea) return std::strcmp(s, b) <= 0 ? 1 : 0;
    if (eb) return std::strcmp(s, a) >= 0 ? 1 : 0;
    return (std::strcmp(a, s) <= 0 && std::strcmp(s, b) <= 0) ? 1 : 0;
}

double Xcond(double c, double a, double b, const double* m) {
    if (c == 0) return b;
    // A missing c is not 0, so without m it falls through and selects a.
    if (m && c >= misval) return *m;
    return a;
}

// Non-decreasing cut points v[1..n-1]?
static bool ordered(const double* v, int n) {
    for (int i = 2; i < n; i++)
        if (v[i] < v[i - 1]) return false;
    return true;
}

double Xrecode(const double* v, int n) {
    double x = v[0];
    if (x >= misval) return x;
    if (!ordered(v, n)) return misval;
    // Stops before the last cut point, which also serves every larger x: with cuts 5, 10, 20, both
    // 12 and 25 give 20.
    for (int i = 1; i < n - 1; i++)
        if (x <= v[i]) return v[i];
    return v[n - 1];
}

double irecode(const double* v, int n) {
    double x = v[0];
    if (x >= misval) return misval;
    if (!ordered(v, n)) return misval;
    // Counts the cut points below x: with cuts 5, 10, 20, 7 gives 1 and 25 gives 3.
    for (int i = 1; i < n; i++)
        if (x <= v[i]) return i - 1;
    return n - 1;
}

}  // namespace dorir
