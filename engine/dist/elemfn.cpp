// Elementary functions of the incomplete ratios. The rational and polynomial approximations are
// those published with ACM TOMS Algorithm 708 (DiDonato and Morris, 1992); the coefficients are
// given with their role beside each routine; tests/unit/test_distkern.cpp measures every
// routine against 25-digit references over its range (the figures are in elemfn.h).
#include "engine/dist/elemfn.h"

#include <cmath>

namespace dorir {

namespace {

// Horner's rule with the coefficients lowest first: c[0] + c[1] x + ... + c[n-1] x^(n-1).
template <int N>
double poly(const double (&c)[N], double x) {
    // The loop runs from the last coefficient down to c[0]. N is deduced from the array, so the
    // length of a table and the degree of its polynomial cannot drift apart.
    double r = c[N - 1];
    for (int i = N - 2; i >= 0; i--) r = r * x + c[i];
    return r;
}

// The Stirling-series coefficients of ln Gamma shared by gamln, algdiv and bcorr: 1/12 and the
// published minimax corrections of the next five terms.
constexpr double STC[] = {.0833333333333333, -.00277777777760991, 7.9365066682539e-4,
                          -5.9520293135187e-4, 8.37308034031215e-4, -.00165322962780713};

// The Stirling terms of algdiv and bcorr: sum of STC[k] s_(2k+1) (1/b^2)^k, where s_n are the
// partial sums 1 + x + ... + x^(n-1) of the ratio x.
double stirsum(double x, double b) {
    // In both callers x is b/(a + b). Since 1/b^n - 1/(a + b)^n = (1 - x) s_n / b^n, the
    // difference of the Stirling corrections at b and a + b is built from positive sums s_n
    // instead of by subtracting two nearly equal series. The callers supply the remaining factor
    // c/b, where c = a/(a + b) = 1 - x.
    double x2 = x * x;
    double s3 = x + x2 + 1;
    double s5 = x + x2 * s3 + 1;
    double s7 = x + x2 * s5 + 1;
    double s9 = x + x2 * s7 + 1;
    double s11 = x + x2 * s9 + 1;
    double t = 1 / (b * b);
    return ((((STC[5] * s11 * t + STC[4] * s9) * t + STC[3] * s7) * t + STC[2] * s5) * t + STC[1] * s3) * t +
           STC[0];
}

}  // namespace

// Indexes count from 1, and an index outside 1 to 10 gives 0. The routines below take the base
// from entry 4, the digits of a double from entry 8 and its exponent limits from entries 9 and 10.
int ipmpar(int i) {
    static const int table[10] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
    return i >= 1 && i <= 10 ? table[i - 1] : 0;
}

namespace {
// With the table above, i = 1 gives the relative spacing 2^(1 - 53) = 2^-52, i = 2 the smallest
// normal double 2^-1022, and a larger i the largest finite double.
double spmparof(int i) {
    double b = ipmpar(4);
    int m = ipmpar(8);
    if (i <= 1) return std::pow(b, 1 - m);
    if (i == 2) {
        int emin = ipmpar(9);
        double binv = 1 / b;
        double w = std::pow(b, emin + 2);
        return w * binv * binv * binv;
    }
    int emax = ipmpar(10);
    double bm1 = b - 1;
    double z = std::pow(b, m - 1);
    // w becomes (2^53 - 1)/2^53, just below 1. The power 2^1024 itself would overflow, so 2^1022
    // is formed and the last two factors of b are multiplied in after w, which keeps each
    // intermediate product finite.
    double w = ((z - 1) * b + bm1) / (b * z);
    z = std::pow(b, emax - 2);
    return w * z * b * b;
}

// l = 0 gives the largest argument exp accepts without overflow, about 709.78; any other l gives
// the most negative one whose exp is still a normal number, about -708.39. The factor .99999 pulls
// both slightly inside the true limits.
double expargof(int l) {
    int b = ipmpar(4);
    double lnb = b == 2 ? .69314718055995 : b == 8 ? 2.0794415416798 : b == 16 ? 2.7725887222398 : std::log(b);
    if (l == 0) return ipmpar(10) * lnb * .99999;
    return (ipmpar(9) - 1) * lnb * .99999;
}
}  // namespace

// The constants are formed once from the integer table; the kernels read them on every call.
double spmpar(int i) {
    static const double v[3] = {spmparof(1), spmparof(2), spmparof(3)};
    return v[i <= 1 ? 0 : i == 2 ? 1 : 2];
}

double exparg(int l) {
    static const double v[2] = {expargof(0), expargof(1)};
    return v[l == 0 ? 0 : 1];
}

// erf and erfc: a rational function of x^2 on |x| <= 0.5 (EA without its constant term 1), of |x| on 0.5 < |x| <= 4, and of
// 1/x^2 beyond 4 (the published coefficients).
namespace {
constexpr double EA[] = {.128379167095513, .0479137145607681, .0323076579225834, -.00133733772997339,
                         7.7105849500132e-5};
constexpr double EB[] = {1, .375795757275549, .0538971687740286, .00301048631703895};
constexpr double EP[] = {300.459261020162, 451.918953711873, 339.320816734344, 152.98928504694,
                         43.1622272220567, 7.21175825088309, .564195517478974, -1.36864857382717e-7};
constexpr double EQ[] = {300.459260956983, 790.950925327898, 931.35409485061, 638.980264465631,
                         277.585444743988, 77.0001529352295, 12.7827273196294, 1};
constexpr double ER[] = {.282094791773523, 4.6580782871847, 21.3688200555087, 26.2370141675169,
                         2.10144126479064};
constexpr double ES[] = {1, 18.0124575948747, 99.0191814623914, 187.11481179959, 94.153775055546};
constexpr double RTPI_INV = .564189583547756;  // 1/sqrt(pi)
}  // namespace

// The sum 0.5 + (0.5 - e) stands for 1 - e, where e is erfc(|x|). Work is done on |x| and the sign
// is restored at the end, because erf is odd.
double erf1(double x) {
    double ax = std::fabs(x);
    if (ax <= 0.5) {
        double t = x * x;
        return x * ((poly(EA, t) + 1) / poly(EB, t));
    }
    double r;
    if (ax <= 4) {
        r = 0.5 + (0.5 - std::exp(-x * x) * poly(EP, ax) / poly(EQ, ax));
    } else {
        // From 5.8 on, erfc(|x|) is below 3e-16, so the result is given as exactly 1 or -1.
        if (ax >= 5.8) return x > 0 ? 1 : -1;
        double x2 = x * x, t = 1 / x2;
        double e = (RTPI_INV - poly(ER, t) / (x2 * poly(ES, t))) / ax;
        r = 0.5 + (0.5 - std::exp(-x2) * e);
    }
    return x < 0 ? -r : r;
}

// ind = 0 gives erfc(x); any other ind gives exp(x^2) erfc(x), which stays representable for large
// positive x where erfc itself underflows.
double erfc1(int ind, double x) {
    double ax = std::fabs(x);
    if (ax <= 0.5) {
        double t = x * x;
        double r = 0.5 + (0.5 - x * ((poly(EA, t) + 1) / poly(EB, t)));
        return ind ? r * std::exp(t) : r;
    }
    double r;
    if (ax <= 4) {
        r = poly(EP, ax) / poly(EQ, ax);
    } else {
        if (x <= -5.6) return ind ? 2 * std::exp(x * x) : 2;
        // Only the unscaled form may stop here: exp(-x^2) leaves the normal range once x^2 passes
        // about 708.39, near x = 26.6. The scaled form goes on to the 1/x^2 expansion.
        if (!ind && (x > 100 || x * x > -exparg(1))) return 0;
        double t = 1 / (x * x);
        r = (RTPI_INV - t * poly(ER, t) / poly(ES, t)) / ax;
    }
    // At this point r is exp(x^2) erfc(|x|). A negative x uses erfc(x) = 2 - erfc(|x|), so in
    // scaled form the 2 must carry the factor exp(x^2) as well.
    if (ind) return x < 0 ? 2 * std::exp(x * x) - r : r;
    r = std::exp(-x * x) * r;
    return x < 0 ? 2 - r : r;
}

// Gives exp(x) - 1. Near zero, subtracting 1 from exp(x) would cancel the leading digits, so the
// rational form keeps x as a factor and returns exactly 0 at x = 0.
double rexp(double x) {
    if (std::fabs(x) <= 0.15) {
        constexpr double p1 = 9.14041914819518e-10, p2 = .0238082361044469, q1 = -.499999999085958,
                         q2 = .107141568980644, q3 = -.0119041179760821, q4 = 5.95130811860248e-4;
        return x * (((p2 * x + p1) * x + 1) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1));
    }
    double w = std::exp(x);
    return x > 0 ? w * (0.5 + (0.5 - 1 / w)) : (w - 0.5) - 0.5;
}

// Gives ln(1 + a) through ln(1 + a) = 2 atanh(t) with t = a/(a + 2). For a = 1e-17 the sum 1 + a
// rounds to 1 and its log is 0, while here t = 5e-18, w = 1 and the result is 1e-17.
double alnrel(double a) {
    if (std::fabs(a) > 0.375) return std::log(1 + a);
    constexpr double p1 = -1.29418923021993, p2 = .405303492862024, p3 = -.0178874546012214,
                     q1 = -1.62752256355323, q2 = .747811014037616, q3 = -.0845104217945565;
    double t = a / (a + 2), t2 = t * t;
    double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1);
    return 2 * t * w;
}

// rlog1 and gratio's rlog share one rational approximation of 2 t (1/(1 - r) - r w) around the
// centres -0.3, 0 and 1/3 of the argument; RA = rlog1(-0.3) = -0.3 - ln 0.7 and
// RB = rlog1(1/3) = 1/3 - ln(4/3) carry the shift.
namespace {
constexpr double RA = .0566749439387324, RB = .0456512608815524, RP0 = .333333333333333,
                 RP1 = -.224696413112536, RP2 = .00620886815375787, RQ1 = -1.27408923933623,
                 RQ2 = .354508718369557;
// Gives h - ln(1 + h) + w1, using ln(1 + h) = 2 atanh(r) and h = 2r/(1 - r). The terms of first
// order in r cancel algebraically, so a small h loses no digits.
double rlogcore(double h, double w1) {
    double r = h / (h + 2), t = r * r;
    double w = ((RP2 * t + RP1) * t + RP0) / ((RQ2 * t + RQ1) * t + 1);
    return 2 * t * (1 / (1 - r) - r * w) + w1;
}
}  // namespace

// Gives x - ln(1 + x). Inside [-0.39, 0.57] the argument is recentred so that the core sees |h|
// below 0.18, and what the shift leaves over goes in as w1. For x = 1/3, h is 0 and the result is
// RB alone.
double rlog1(double x) {
    if (x < -0.39 || x > 0.57) return x - std::log(x + 0.5 + 0.5);
    if (x < -0.18) {
        double h = (x + .3) / .7;
        return rlogcore(h, RA - h * .3);
    }
    if (x > 0.18) {
        double h = x * .75 - .25;
        return rlogcore(h, RB + h / 3);
    }
    return rlogcore(x, 0);
}

// Gives x - 1 - ln x, which is rlog1(x - 1): the limits are those of rlog1 moved by 1. Subtracting
// 0.5 twice keeps the low digits of x - 1 when x is near 1.
double rlog(double x) {
    if (x < 0.61 || x > 1.57) return ((x - 0.5) - 0.5) - std::log(x);
    if (x < 0.82) {
        double u = (x - 0.7) / 0.7;
        return rlogcore(u, RA - u * .3);
    }
    if (x > 1.18) {
        double u = 0.75 * x - 1;
        return rlogcore(u, RB + u / 3);
    }
    return rlogcore((x - 0.5) - 0.5, 0);
}

// Gives exp(mu + x). The exponents are added first only when mu does not share the sign of x and
// |x| is at least |mu|. For mu = -750 and x = 800 that gives exp(50), where the product would be 0
// times infinity, a NaN. The other cases multiply two exponentials and so avoid the rounding of mu
// + x.
double esum(double mu, double x) {
    if (x > 0) {
        if (mu > 0 || mu + x < 0) return std::exp(mu) * std::exp(x);
    } else {
        if (mu < 0 || mu + x > 0) return std::exp(mu) * std::exp(x);
    }
    return std::exp(mu + x);
}

// Gives 1/Gamma(a + 1) - 1 for a in [-0.5, 1.5]. When a > 0.5, t = a - 1 brings the argument back
// to at most 0.5, and Gamma(a + 1) = a Gamma(t + 1) accounts for the division by a.
double gam1(double a) {
    constexpr double p[] = {.577215664901533, -.409078193005776, -.230975380857675, .0597275330452234,
                            .0076696818164949, -.00514889771323592, 5.89597428611429e-4};
    constexpr double q[] = {1, .427569613095214, .158451672430138, .0261132021441447, .00423244297896961};
    constexpr double r[] = {-.422784335098468, -.771330383816272, -.244757765222226, .118378989872749,
                            9.30357293360349e-4, -.0118290993445146, .00223047661158249,
                            2.66505979058923e-4, -1.32674909766242e-4};
    constexpr double s1 = .273076135303957, s2 = .0559398236957378;
    double t = a, d = a - 0.5;
    if (d > 0) t = d - 0.5;
    if (t < 0) {
        double w = poly(r, t) / ((s2 * t + s1) * t + 1);
        return d > 0 ? t * w / a : a * (w + 0.5 + 0.5);
    }
    // t is 0 at a = 0 and at a = 1, where Gamma(a + 1) = 1 and the result is exactly 0.
    if (t == 0) return 0;
    double w = poly(p, t) / poly(q, t);
    return d > 0 ? t / a * (w - 0.5 - 0.5) : a * w;
}

// Gives ln Gamma(1 + a) for a in [-0.2, 1.25]. The function is zero at a = 0 and at a = 1, and
// each branch has the nearer zero as an explicit factor, so relative accuracy holds close to both.
double gamln1(double a) {
    if (a < 0.6) {
        constexpr double p[] = {.577215664901533, .844203922187225, -.168860593646662, -.780427615533591,
                                -.402055799310489, -.0673562214325671, -.00271935708322958};
        constexpr double q[] = {1, 2.88743195473681, 3.12755088914843, 1.56875193295039,
                                .361951990101499, .0325038868253937, 6.67465618796164e-4};
        return -a * (poly(p, a) / poly(q, a));
    }
    constexpr double r[] = {.422784335098467, .848044614534529, .565221050691933, .156513060486551,
                            .017050248402265, 4.97958207639485e-4};
    constexpr double s[] = {1, 1.24313399877507, .548042109832463, .10155218743983, .00713309612391,
                            1.16165475989616e-4};
    double x = (a - 0.5) - 0.5;
    return x * (poly(r, x) / poly(s, x));
}

// Gives ln Gamma(a) for a > 0. Up to 10 the argument is shifted into the range of gamln1, at first
// by Gamma(a) = Gamma(a + 1)/a.
double gamln(double a) {
    if (a <= 0.8) return gamln1(a) - std::log(a);
    if (a <= 2.25) return gamln1((a - 0.5) - 0.5);
    if (a < 10) {
        // Gamma(a) = (a - 1)(a - 2)...(t) Gamma(t) with t in [1.25, 2.25).
        int n = static_cast<int>(a - 1.25);
        // For a = 5, n is 3, t goes 4, 3, 2 and w becomes 24; gamln1(1) is 0, so the result is ln
        // 24.
        double t = a, w = 1;
        for (int i = 0; i < n; i++) {
            t -= 1;
            w *= t;
        }
        return gamln1(t - 1) + std::log(w);
    }
    constexpr double d = .418938533204673;  // ln(sqrt(2 pi)) - 1/2
    double t = 1 / (a * a);
    double w = poly(STC, t) / a;
    return d + w + (a - 0.5) * (std::log(a) - 1);
}

// Gives ln(Gamma(b)/Gamma(a + b)) for b >= 8, where the Stirling terms hold. Working from the
// ratio of a and b avoids subtracting two large log gammas. Both branches yield c = a/(a + b) and
// x = b/(a + b), dividing the smaller argument by the larger.
double algdiv(double a, double b) {
    double h, c, x, d;
    if (a > b) {
        h = b / a;
        c = 1 / (1 + h);
        x = h / (1 + h);
        d = a + (b - 0.5);
    } else {
        h = a / b;
        c = h / (1 + h);
        x = 1 / (1 + h);
        d = b + (a - 0.5);
    }
    double w = stirsum(x, b) * c / b;
    double u = d * alnrel(a / b), v = a * (std::log(b) - 1);
    // The smaller of u and v is subtracted first, to limit the rounding error when the two differ
    // greatly in size.
    return u > v ? (w - v) - u : (w - u) - v;
}

// Gives the Stirling correction of ln Gamma at a0 plus that at b0 minus that at a0 + b0, for both
// arguments at least 8. The last two corrections are combined in w, the first is added at the end.
double bcorr(double a0, double b0) {
    double a = fifdmin1(a0, b0), b = fifdmax1(a0, b0);
    double h = a / b, c = h / (1 + h), x = 1 / (1 + h);
    double w = stirsum(x, b) * c / b;
    double t = 1 / (a * a);
    return poly(STC, t) / a + w;
}

// Gives ln Gamma(a + b) for a and b both in [1, 2], so x lies in [0, 2]. The recurrence keeps the
// argument of gamln1 within its range: for a = b = 2, x is 2, gamln1(1) is 0 and the result is ln
// 6.
double gsumln(double a, double b) {
    double x = a + b - 2;
    if (x <= 0.25) return gamln1(x + 1);
    if (x <= 1.25) return gamln1(x) + alnrel(x);
    return gamln1(x - 1) + std::log(x * (x + 1));
}

// Gives ln Beta(a0, b0) for positive arguments. After sorting, a <= b; whenever b >= 8 a Stirling
// form replaces gamln(b) - gamln(a + b), whose large terms would cancel.
double betaln(double a0, double b0) {
    constexpr double e = .918938533204673;  // ln(sqrt(2 pi))
    double a = fifdmin1(a0, b0), b = fifdmax1(a0, b0);
    if (a >= 8) {
        double w = bcorr(a, b), h = a / b, c = h / (1 + h);
        double u = -(a - 0.5) * std::log(c), v = b * alnrel(h);
        return u > v ? std::log(b) * -0.5 + e + w - v - u : std::log(b) * -0.5 + e + w - u - v;
    }
    if (a < 1) return b >= 8 ? gamln(a) + algdiv(a, b) : gamln(a) + (gamln(b) - gamln(a + b));
    double w = 0;
    if (a <= 2) {
        if (b <= 2) return gamln(a) + gamln(b) - gsumln(a, b);
        if (b >= 8) return gamln(a) + algdiv(a, b);
    } else if (b > 1000) {
        // Reduce a towards [1, 2] keeping b: Beta(a, b) = prod (a - j)/(a - j + b) Beta(.., b).
        int n = static_cast<int>(a - 1);
        double pr = 1;
        for (int i = 0; i < n; i++) {
            a -= 1;
            pr *= a / (a / b + 1);
        }
        // The loop left a factor 1/b out of each step, and n ln b takes it off here. With a just
        // below 8 and b = 1e60, six factors near 1e-60 would underflow to 0 if multiplied
        // together.
        return std::log(pr) - n * std::log(b) + (gamln(a) + algdiv(a, b));
    } else {
        int n = static_cast<int>(a - 1);
        double pr = 1;
        for (int i = 0; i < n; i++) {
            a -= 1;
            double h = a / b;
            pr *= h / (h + 1);
        }
        w = std::log(pr);
        if (b >= 8) return w + gamln(a) + algdiv(a, b);
    }
    // Reduce b below 2 as well, then both lie in [1, 2].
    int n = static_cast<int>(b - 1);
    // gsumln needs both arguments in [1, 2]; each step uses Beta(a, b + 1) = Beta(a, b) b/(a + b).
    // For b = 4, n is 3 and b goes 3, 2, 1. When a was already at most 2, w is still 0.
    double z = 1;
    for (int i = 0; i < n; i++) {
        b -= 1;
        z *= b / (a + b);
    }
    return w + std::log(z) + (gamln(a) + (gamln(b) - gsumln(a, b)));
}

// Evaluates the continued fraction of the upper incomplete gamma function without its factor x^a
// exp(-x), which the caller must supply. For a = 1 every convergent is 1/x. Two successive
// convergents are compared in each pass, and NaN reports that 10000 passes did not reach tol.
double gamcf(double a, double x, double tol) {
    double a2nm1 = 1, a2n = 1, b2nm1 = x, b2n = x + (1 - a), c = 1, am0, an0;
    int steps = 0;
    do {
        a2nm1 = x * a2n + c * a2nm1;
        b2nm1 = x * b2n + c * b2nm1;
        am0 = a2nm1 / b2nm1;
        c += 1;
        double cma = c - a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        an0 = a2n / b2n;
        if (++steps > 10000) return std::nan("");
    } while (std::fabs(an0 - am0) >= tol * an0);
    return an0;
}

double psi(double xx) {
    constexpr double piov4 = .785398163397448;
    constexpr double dx0 = 1.461632144968362341262659542325721325;  // the positive zero of psi
    constexpr double p1[] = {.0089538502298197, 4.77762828042627, 142.441585084029, 1186.45200713425,
                             3633.51846806499, 4138.10161269013, 1305.60269827897};
    constexpr double q1[] = {44.8452573429826, 520.752771467162, 2210.0079924783, 3641.27349079381,
                             1908.310765963, 6.91091682714533e-6};
    constexpr double p2[] = {-2.12940445131011, -7.01677227766759, -4.48616543918019, -.648157123766197};
    constexpr double q2[] = {32.2703493791143, 89.2920700481861, 54.6117738103215, 7.77788548522962};
    // With this table the bound is 2147483647, the smaller of the two, so the integer part of w
    // taken below fits a 32-bit integer.
    double xmax1 = fifdmin1(ipmpar(3), 1 / spmpar(1));
    constexpr double xsmall = 1e-9;
    double x = xx, aug = 0;
    if (x < 0.5) {
        // Reflection: psi(1 - x) - psi(x) = pi cot(pi x), with cot reduced to (0, pi/4].
        if (std::fabs(x) <= xsmall) {
            // 0 is the result at the poles, here and for z == 0 below, and also for a negative x
            // too large to reduce.
            if (x == 0) return 0;
            aug = -1 / x;
        } else {
            double w = -x, sgn = piov4;
            if (w <= 0) {
                w = -w;
                sgn = -sgn;
            }
            if (w >= xmax1) return 0;
            // The cotangent repeats with period 1 in w, so only the fraction matters. nq then
            // numbers its quarter: odd quarters are mirrored, the second half flips the sign, and
            // quarters 0 and 3 use the cotangent, 1 and 2 the tangent. For x = 0.25, nq is 1, w
            // becomes 1 and aug is -pi.
            w -= static_cast<double>(fifidint(w));
            long nq = fifidint(w * 4);
            w = (w - nq * 0.25) * 4;
            long n = nq / 2;
            if (n + n != nq) w = 1 - w;
            double z = piov4 * w;
            long m = n / 2;
            if (m + m != n) sgn = -sgn;
            n = (nq + 1) / 2;
            m = n / 2;
            m += m;
            if (m == n) {
                if (z == 0) return 0;
                aug = sgn * (std::cos(z) / std::sin(z) * 4);
            } else {
                aug = sgn * (std::sin(z) / std::cos(z) * 4);
            }
        }
        x = 1 - x;
    }
    if (x <= 3) {
        double den = x, upper = p1[0] * x;
        for (int i = 1; i <= 5; i++) {
            den = (den + q1[i - 1]) * x;
            upper = (upper + p1[i]) * x;
        }
        den = (upper + p1[6]) / (den + q1[5]);
        // Multiplying by x - dx0 puts the zero of psi into the formula explicitly, which keeps
        // relative accuracy around 1.4616.
        return den * (x - dx0) + aug;
    }
    if (x < xmax1) {
        double w = 1 / (x * x), den = w, upper = p2[0] * w;
        for (int i = 1; i <= 3; i++) {
            den = (den + q2[i - 1]) * w;
            upper = (upper + p2[i]) * w;
        }
        aug = upper / (den + q2[3]) - 0.5 / x + aug;
    }
    return aug + std::log(x);
}

}  // namespace dorir
