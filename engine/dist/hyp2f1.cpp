// The Gauss hypergeometric function 2F1(a, b; c; x) in the arrangement of the Cephes hyp2f1 of
// S. L. Moshier ("Methods and Programs for Mathematical Functions", 1989): the defining power
// series with an error estimate, the transformations of Abramowitz and Stegun 15.3.3-15.3.12
// near x = 1 (with the psi-function expansion when c - a - b is an integer), the Pfaff
// transformation 15.3.5 for x < -1 and the recurrence 15.2.27 in c. Every result whose error
// estimate exceeds 1e-12 is ".". Accuracy: 12-14 digits; tests/unit/test_distacc.cpp.
#include <cmath>
#include <initializer_list>

#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/dist/distcore.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

constexpr double INTTOL = 1e-13;        // closeness to an integer or to 0
constexpr double ERRTOL = 1e-12;        // largest accepted error estimate
constexpr double UNITROUNDOFF = 0x1p-53;
constexpr int TERM_LIMIT = 10000;

// Gamma(x) as exp(ln |Gamma(x)|) with its sign; "." where ln Gamma is missing.
double mygamma(double x) {
    if (dbad(x)) return DMISS;
    double l = stlgma(x);
    if (l >= DMISS) return DMISS;
    double g = std::exp(l);
    if (!std::isfinite(g)) return DMISS;
    if (x < 0 && int4ofdouble(-std::floor(x)) % 2 != 0) g = -g;
    return g;
}

bool anymiss(std::initializer_list<double> v) {
    for (double x : v)
        if (x >= DMISS || std::isnan(x)) return true;
    return false;
}

// The defining power series; *err receives its estimated relative error.
double hys2f1(double a, double b, double c, double x, double* err) {
    if (std::fabs(c) < INTTOL) {
        *err = 1;
        return DMISS;
    }
    double s = 1, u = 1, umax = 0, k = 0;
    int i = 0;
    do {
        double m = k + 1;
        u = u * ((a + k) * (b + k) * x / ((c + k) * m));
        s += u;
        if (std::fabs(u) > umax) umax = std::fabs(u);
        k = m;
        if (++i > TERM_LIMIT) {
            *err = 1;
            return s;
        }
    } while (std::fabs(u / s) > UNITROUNDOFF);
    *err = UNITROUNDOFF * umax / std::fabs(s) + UNITROUNDOFF * i;
    return s;
}

// The transformations for x near 1 or below -0.5, then the series.
double hyt2f1(double a, double b, double c, double x, double* err) {
    *err = 0;
    double s = 1 - x;
    if (x < -0.5) {
        double y = b > a ? std::pow(s, -a) * hys2f1(a, c - b, c, -x / s, err)
                         : std::pow(s, -b) * hys2f1(c - a, b, c, -x / s, err);
        return *err > ERRTOL ? DMISS : dres(y);
    }
    double d = c - a - b, id = std::round(d);
    if (x <= 0.9) return hys2f1(a, b, c, x, err);
    if (std::fabs(d - id) > INTTOL) {
        double y = hys2f1(a, b, c, x, err);
        if (*err < ERRTOL) return y;
        // AMS55 15.3.6: two series in 1 - x weighted by gamma ratios.
        double e1;
        double gd = mygamma(d), gca = mygamma(c - a), gcb = mygamma(c - b), gmd = mygamma(-d),
               ga = mygamma(a), gb = mygamma(b), gc = mygamma(c);
        if (anymiss({gd, gca, gcb, gmd, ga, gb, gc})) return DMISS;
        double q = hys2f1(a, b, 1 - d, s, err);
        double r = hys2f1(c - a, c - b, d + 1, s, &e1);
        if (anymiss({q, r})) return DMISS;
        q *= gd / (gca * gcb);
        r *= std::pow(s, d) * gmd / (ga * gb);
        y = q + r;
        double big = std::fabs(q) > std::fabs(r) ? std::fabs(q) : std::fabs(r);
        *err += e1 + UNITROUNDOFF * big / y;
        return dres(y * gc);
    }
    // AMS55 15.3.10-12: the psi-function expansion for a whole c - a - b.
    double e, d1, d2;
    int aid;
    if (id >= 0) {
        e = d, d1 = d, d2 = 0, aid = static_cast<int>(id);
    } else {
        e = -d, d1 = 0, d2 = d, aid = static_cast<int>(-id);
    }
    double ax = std::log(s);
    double ps[] = {digamma(1), digamma(1 + e), digamma(a + d1), digamma(b + d1)};
    double ge1 = mygamma(e + 1), ge2 = mygamma(e + 2);
    if (anymiss({ps[0], ps[1], ps[2], ps[3], ge1, ge2})) return DMISS;
    double y = (ps[0] + ps[1] - ps[2] - ps[3] - ax) / ge1;
    double p = (a + d1) * (b + d1) * s / ge2, t = 1, q;
    int steps = 0;
    do {
        double r = digamma(1 + t) + digamma(1 + t + e) - digamma(a + t + d1) - digamma(b + t + d1);
        if (r >= DMISS || ++steps > TERM_LIMIT) return DMISS;
        q = p * (r - ax);
        y += q;
        p *= s * (a + t + d1) / (t + 1);
        p *= (b + t + d1) / (t + 1 + e);
        t += 1;
    } while (std::fabs(q / y) > INTTOL);
    double gc = mygamma(c);
    if (gc >= DMISS) return DMISS;
    if (id == 0) {
        double ga = mygamma(a), gb = mygamma(b);
        if (anymiss({ga, gb})) return DMISS;
        return dres(y * gc / (ga * gb));
    }
    // The finite sum of 15.3.11-12 for |c - a - b| >= 1.
    double y1 = 1;
    t = 0, p = 1;
    for (int i = 1; i < aid; i++) {
        double r = 1 - e + t;
        p *= s * (a + t + d2) * (b + t + d2) / r;
        t += 1;
        p /= t;
        y1 += p;
    }
    double ge = mygamma(e), gad1 = mygamma(a + d1), gbd1 = mygamma(b + d1), gad2 = mygamma(a + d2),
           gbd2 = mygamma(b + d2);
    if (anymiss({ge, gad1, gbd1, gad2, gbd2})) return DMISS;
    y1 *= ge * gc / (gad1 * gbd1);
    y *= gc / (gad2 * gbd2);
    if (aid & 1) y = -y;
    double qs = std::pow(s, id);
    if (id > 0)
        y *= qs;
    else
        y1 *= qs;
    return dres(y + y1);
}

// A value whose error estimate exceeds the tolerance is ".".
double checked(double y, double err) { return err > ERRTOL ? DMISS : dres(y); }

}  // namespace

double hypergm2f1(double a, double b, double c, double x) {
    if (dbad(a, b) || dbad(c, x) || x > 1) return DMISS;
    if (x == 0) return 1;
    if (c <= 0 || b <= 0 || c - b <= 0) return DMISS;
    double s = 1 - x, err = 0;
    if (x < -1) {
        double f = hypergm2f1(a, c - b, c, x / (x - 1));
        if (f >= DMISS) return DMISS;
        return dres(f * std::pow(s, -a));
    }
    double ax = std::fabs(x);
    if (ax < 1) {
        if (std::fabs(b - c) < INTTOL) return dres(std::pow(s, -a));
        if (std::fabs(a - c) < INTTOL) return dres(std::pow(s, -b));
    }
    if (a <= 0 && std::fabs(a - std::round(a)) < INTTOL) {
        double y = hyt2f1(a, b, c, x, &err);  // a polynomial
        return checked(y, err);
    }
    if (ax > 1) return DMISS;
    int flag = 0;
    double p = c - a, r = c - b;
    if (std::round(p) <= 0 && std::fabs(p - std::round(p)) < INTTOL) flag |= 4;
    if (std::round(r) <= 0 && std::fabs(r - std::round(r)) < INTTOL) flag |= 8;
    double d = c - a - b;
    bool reduce = false;
    if (std::fabs(ax - 1) < INTTOL) {
        if (x > 0) {
            if (flag & 12) {
                if (d < 0) return DMISS;
                reduce = true;
            } else {
                if (d <= 0) return DMISS;
                double gc = mygamma(c), gd = mygamma(d), gp = mygamma(p), gr = mygamma(r);
                if (anymiss({gc, gd, gp, gr})) return DMISS;
                return dres(gc * gd / (gp * gr));
            }
        } else if (d <= -1) {
            return DMISS;
        }
    }
    if (!reduce && d < 0) {
        double y = hyt2f1(a, b, c, x, &err);
        if (y < DMISS && err < ERRTOL) return y;
        // The contiguous recurrence in c (AMS55 15.2.27) downward from c + 2 - round(d).
        int aid = static_cast<int>(2 - std::round(d));
        double e = c + aid;
        double d2 = hypergm2f1(a, b, e, x), d1 = hypergm2f1(a, b, e + 1, x);
        if (d2 >= DMISS || d1 >= DMISS) return DMISS;
        double q = a + b + 1;
        for (int i = 0; i < aid; i++) {
            double rr = e - 1;
            y = (e * (rr - (2 * e - q) * x) * d2 + (e - a) * (e - b) * x * d1) / (e * rr * s);
            e = rr;
            d1 = d2;
            d2 = y;
        }
        return dres(y);
    }
    if (reduce || (flag & 12)) {
        // AMS55 15.3.3 for a non-positive whole c - a or c - b.
        double y = hys2f1(c - a, c - b, c, x, &err);
        if (y >= DMISS) return DMISS;
        return checked(std::pow(s, d) * y, err);
    }
    double y = hyt2f1(a, b, c, x, &err);
    return checked(y, err);
}

double hyp2f1(double x) { return hypergm2f1(2.0 / 3.0, 1.0 / 3.0, 5.0 / 3.0, x); }

}  // namespace dorir
