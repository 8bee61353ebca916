// Scalar mathematical routines of the expression language and the small numeric helpers other
// subsystems call directly. Every routine takes and returns doubles; a value outside a
// routine's domain gives the system missing value, and none prints or fails.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Routines whose missing arguments the evaluator screens out before the call.
double stexp(double x);
double stlog(double x);
double stsqrt(double x);
double stsin(double x);
double stcos(double x);
double sttan(double x);
double stasin(double x);
double stacos(double x);
double starctan(double x);
double stnormal(double z);
double stlnnormal(double z);
double inormal(double p);
double normald(double z);
double lnnormald(double z);
// phi(z)/Phi(z) (the inverse Mills ratio, the derivative of ln Phi) for a non-missing z,
// accurate also where Phi underflows; with mz given, *mz = phi(z)/Phi(z) + z, formed without
// the cancellation of the two for large negative z.
double normhazard(double z, double* mz);
// x^y for non-missing x and y.
double stpow(double x, double y);

// Routines that handle missing arguments themselves.
double starctan2(double y, double x);
double sttanh(double x);
double starctanh(double x);
double stlogit(double x);
double stinvlogit(double x);
double stcloglog(double x);
double stinvcloglog(double x);
double normalden(double x, double m, double s);
double lnnormalden(double x, double m, double s);
double xeqmod(double x, double y);
// Largest (ismax) or smallest non-missing of n values; "." when all are missing.
double xeqmxmn(const double* v, int n, int ismax);
double xeqacode(double x, double n, double x0, double x1);
// |x - y| / (|y| + 1); v8 selects the version-8 rule for equal arguments.
double reldif(int v8, double x, double y);
double Xchop(double x, double eps);
double Xclip(double x, double a, double b);
double eabsk(double m, double s, double k);

// Helpers used directly by other subsystems.
double log1px(double x);
double stfctrl(double n);
double stepslon(double x);
double stpythag(double a, double b);
double polevl(const double* coef, int n, double x);
double p1evl(const double* coef, int n, double x);
inline double dabs(double x) { return x < 0 ? -x : x; }
inline double dsign(double a, double b) { return b >= 0 ? dabs(a) : -dabs(a); }
void movelblk(const void* src, void* dst, long n);
// One step of compensated (Neumaier) summation: after *newsum = *oldsum + x, adds the rounding
// error of that addition to *err. The value of the sum is the running sum plus *err. The error
// is exact: it is the value of the two-sum step that subtracts the result from the operand of
// larger exponent (Dekker 1971), computed here by Knuth's branch-free two-sum (TAOCP vol. 2,
// 4.2.2), which gives the same double for every finite sum; inline, as the long sums of the
// summaries call it once an observation.
inline void accumerr(double* err, const double* newsum, const double* oldsum, double x) {
    const double s = *oldsum, t = *newsum;
    const double bp = t - s;
    *err = ((s - (t - bp)) + (x - bp)) + *err;
}

}  // namespace dorir
