// Per-variable summaries (stats1, univar) and their weight rules (sumgetwgt). Sums of values
// and weights are compensated (accumerr, with the rounding error of each weighted product),
// and the mean is kept as a double-double (ddreal.h) quotient of them. The central moments are
// sums over deviations from that mean, taken in a second pass and scaled by a power of two
// that brings the range of the data near 1, so that neither the squares of tiny deviations
// underflow nor the fourth powers of huge ones overflow; the sums of squares are compensated,
// and the third and fourth moments of the detailed summary are summed in double-double, where
// their terms cancel. The mean, variance, skewness and kurtosis keep 12 digits and more on long
// data, on data with a large mean and a small spread (NIST StRD NumAcc1-4, and 1e12 plus steps
// of 0.001 against exact rational arithmetic) and on data of scale 1e-200 or 1e200. Any sum,
// mean or moment that overflows comes out missing, never as an infinity; a variance beyond the
// doubles' range still leaves its standard deviation.
#include "engine/estimation/tables/sumstats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/exprhooks.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#include "engine/estimation/tables/pctile.h"
#include "engine/estimation/tables/stringpiece.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"
#include "engine/expr/ddreal.h"
#include "engine/expr/mathfn.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/data/vlabel.h"

namespace dorir {

namespace {

bool quiet() { return s_outlev > SHOW_NOTES; }

// x by fmt followed by two blanks, as a result.
void reformsb(const char* fmt, double x) {
    tbnum(LEV_RESULT, fmt, x);
    tbblanks(LEV_RESULT, 2);
}

// The divider before the row of variable i, when one is due; the Break flag.
int divline(int sep, int i, bool wide) {
    if ((sep != 0 && i % sep == 0) || (sep == 0 && i == 0))
        tbkdm(LEV_TEXT, wide ? "{hline 13}{c +}{hline 65}\n" : "{hline 13}{c +}{hline 56}\n");
    return stopflag;
}

// Every poll_rate-th observation of a long loop: the event pump's turn and the Break flag.
struct poller {
    int count = 0;
    int operator()() { return (++count & 255) == 0 ? pollbreak() : 0; }
};

// The sums of the first pass of a summary.
struct pass1df {
    double W = 0, eW = 0;  // weights (compensated)
    double S = 0, eS = 0;  // weight × value (compensated)
    double min = misval, max = -misval;
    int n = 0;             // observations used
    std::vector<double>* xs = nullptr;  // when given, the values used
    std::vector<double>* ws = nullptr;  // when given, their weights
};

// The first pass over the in range: 0, or the code of a bad weight or of Break. The sums live
// in locals (registers) while the loop runs.
template <bool sel, bool wtd, bool keep, class Col>
int pass1t(const cmdline& cl, const Col& col, pass1df* out) {
    // Plain locals, and the event pump between chunks, keep the sums in registers.
    double W = out->W, eW = out->eW, S = out->S, eS = out->eS, lo = out->min, hi = out->max;
    int n = out->n, rc = 0;
    for (int a = cl.first; a <= cl.last && !rc; a += 4096) {
        const int b = cl.last - a < 4096 ? cl.last : a + 4095;
        for (int j = a; j <= b; j++) {
            if (sel && !selobs(j)) continue;
            double w = 1;
            if (wtd) {
                const int r = sumgetwgt(cl, &w, j);
                if (r > 0) {
                    rc = r;
                    break;
                }
                if (r < 0) continue;
            }
            const double x = col(j);
            if (x >= misval) continue;
            if (wtd) {
                const double old = W;
                W = old + w;
                accumerr(&eW, &W, &old, w);
                if (keep) out->ws->push_back(w);
            }
            const double xw = x * w, old = S;
            S = old + xw;
            accumerr(&eS, &S, &old, xw);
            if (wtd) eS += __builtin_fma(x, w, -xw);  // the product's own rounding error
            lo = x < lo ? x : lo;
            hi = x > hi ? x : hi;
            n++;
            if (keep) out->xs->push_back(x);
        }
        if (!rc) rc = pollbreak();
    }
    out->W = W;
    out->eW = eW;
    out->S = S;
    out->eS = eS;
    out->min = lo;
    out->max = hi;
    out->n = n;
    return rc;
}

// pass1t compiled for each case, so that the common one (no if, no weight, nothing kept) runs
// a loop without calls.
template <class Col>
int pass1(const cmdline& cl, const Col& col, bool sel, bool wtd, pass1df* out) {
    const bool keep = out->xs != nullptr;
    if (keep) {
        if (sel) return wtd ? pass1t<true, true, true>(cl, col, out) : pass1t<true, false, true>(cl, col, out);
        return wtd ? pass1t<false, true, true>(cl, col, out) : pass1t<false, false, true>(cl, col, out);
    }
    if (sel) return wtd ? pass1t<true, true, false>(cl, col, out) : pass1t<true, false, false>(cl, col, out);
    return wtd ? pass1t<false, true, false>(cl, col, out) : pass1t<false, false, false>(cl, col, out);
}

// The mean of a first pass as a double-double, (S + e(S)) / (W + e(W)), and the power of two
// that scales its deviations: 2^-E with E the binary exponent of the data's range (0 when the
// range is 0 or the mean missing).
struct centredf {
    ddreal mean;     // the mean to about 30 digits
    int E = 0;       // deviations are taken as (x - mean) 2^-E
    double k = 1;    // 2^-E when a double holds it (E >= -1023), else 0
    double mh = 0;   // mean.hi 2^-E
    double ml = 0;   // mean.lo 2^-E
    // x 2^-E: a product with an exact power of two (when k holds it) is rounded once, as ldexp
    // rounds it.
    template <bool product>
    double scaled(double x) const {
        return product ? x * k : std::ldexp(x, -E);
    }
    // The scaled deviation of x as a double-double, and as a double (the loops over the values
    // take the way of scaling as a parameter, decided once).
    template <bool product>
    ddreal devdd(double x) const {
        return dd_add(dd_twosum(scaled<product>(x), -mh), -ml);
    }
    ddreal devdd(double x) const { return k != 0 ? devdd<true>(x) : devdd<false>(x); }
    template <bool product>
    double dev(double x) const {
        return devdd<product>(x).hi;
    }
};

centredf centre(const pass1df& p, double W, double eW) {
    centredf c;
    const ddreal S = dd_twosum(p.S, p.eS), V = dd_twosum(W, eW);
    c.mean = dd_div(S, V);
    double range = p.max - p.min;
    if (!std::isfinite(range)) range = std::max(std::fabs(p.max), std::fabs(p.min));
    c.E = range > 0 && std::isfinite(range) ? std::ilogb(range) : 0;
    c.k = c.E >= -1023 ? std::ldexp(1.0, -c.E) : 0;
    c.mh = std::ldexp(c.mean.hi, -c.E);
    c.ml = std::ldexp(c.mean.lo, -c.E);
    return c;
}

// The second pass: the compensated sum of weight × scaled squared deviation into *ss.
template <bool sel, bool wtd, bool product, class Col>
int pass2t(const cmdline& cl, const Col& col, const centredf& centre, double* ss) {
    const centredf c = centre;  // held in registers while the loop runs
    double s = 0, e = 0;
    int rc = 0;
    for (int a = cl.first; a <= cl.last && !rc; a += 4096) {
        const int b = cl.last - a < 4096 ? cl.last : a + 4095;
        for (int j = a; j <= b; j++) {
            if (sel && !selobs(j)) continue;
            const double x = col(j);
            if (x >= misval) continue;
            double w = 1;
            if (wtd) {
                const int r = sumgetwgt(cl, &w, j);
                if (r > 0) {
                    rc = r;
                    break;
                }
                if (r < 0) continue;
            }
            const double d = c.dev<product>(x), t = w * d * d, old = s;
            s = old + t;
            accumerr(&e, &s, &old, t);
        }
        if (!rc) rc = pollbreak();
    }
    *ss = s + e;
    return rc;
}

template <class Col>
int pass2(const cmdline& cl, const Col& col, bool sel, bool wtd, const centredf& c, double* ss) {
    if (c.k == 0) {  // data whose range is too small for its power of two to be a double
        if (sel) return wtd ? pass2t<true, true, false>(cl, col, c, ss) : pass2t<true, false, false>(cl, col, c, ss);
        return wtd ? pass2t<false, true, false>(cl, col, c, ss) : pass2t<false, false, false>(cl, col, c, ss);
    }
    if (sel) return wtd ? pass2t<true, true, true>(cl, col, c, ss) : pass2t<true, false, true>(cl, col, c, ss);
    return wtd ? pass2t<false, true, true>(cl, col, c, ss) : pass2t<false, false, true>(cl, col, c, ss);
}

// The variance from the scaled one vs (the rules of the weight kinds applied by the caller)
// and its standard deviation, each brought back to the data's scale on its own: a variance
// beyond the doubles' range is missing (or 0) while its square root is not.
void unscale(double vs, int E, double* var2, double* sd) {
    *var2 = fixnan(std::ldexp(vs, 2 * E));
    *sd = vs >= 0 ? fixnan(std::ldexp(std::sqrt(vs), E)) : misval;
}

// The number format of the statistics of variable var.
std::string statfmt(int var, int fmtflag) {
    char f[sizeof(fmt_t)];
    if (!fmtflag) return "%9.0g";
    return suform("%9.0g", fmtlist[var - 1], f);
}

// One variable of the plain summary.
int doavar(const cmdline& cl, int i, int fmtflag, int meanonly, int sep) {
    const int var = cl.var(i);
    const bool wtd = cl.weighted;
    const bool sel = cl.ifgiven;
    const bool wide = wtd && (cl.wgttype == AWEIGHT || cl.wgttype == IWEIGHT);
    csum W, S, SS;
    pass1df p1;
    int rc = 0;
    withcol(var, [&](const auto& col) { rc = pass1(cl, col, sel, wtd, &p1); });
    if (rc) return rc;
    W = csum{p1.W, p1.eW};
    S = csum{p1.S, p1.eS};
    double xmin = p1.min, xmax = p1.max;
    const int n = p1.n;
    double N = n;
    if (!wtd)
        W = csum{static_cast<double>(n), 0};
    else if (cl.wgttype == FWEIGHT)
        N = stround(W.value(), 1);
    double mean = misval;
    centredf c;
    if (n > 0 && fixnan(S.value()) < misval) {
        c = centre(p1, W.s, W.e);
        mean = fixnan(c.mean.hi);
    }
    if (n > 0 && !meanonly && mean < misval) {
        double ss = 0;
        withcol(var, [&](const auto& col) { rc = pass2(cl, col, sel, wtd, c, &ss); });
        if (rc) return rc;
        SS = csum{ss, 0};
    }
    double var2 = misval, sd = misval;
    if (N > 1 && mean < misval) {
        const double D = SS.value(), V = W.value();
        double vs = misval;
        if (!wtd)
            vs = D / (V - 1);
        else if (cl.wgttype == AWEIGHT)
            vs = N / (N - 1) * (D / V);
        else if (V - 1 != 0)
            vs = D / (V - 1);
        if (vs < misval) unscale(vs, c.E, &var2, &sd);
    }
    const double sumw = fixnan(W.value()), sum = fixnan(S.value());
    if (n == 0) xmin = xmax = misval;

    killus();
    tbpost("N", N, 1);
    tbpost("sum_w", sumw, 2);
    if (n > 0 && !meanonly) {
        tbpost("mean", mean, 3);
        tbpost("Var", var2, 4);
        tbpost("sd", sd, 0);
        tbpost("min", xmin, 5);
        tbpost("max", xmax, 6);
        tbpost("sum", sum, 18);
    } else {
        tbpost("sum", sum, 18);
        if (n > 0) {
            tbpost("mean", mean, 3);
            tbpost("min", xmin, 5);
            tbpost("max", xmax, 6);
        }
    }

    if (meanonly || quiet()) return 0;
    if (i == 0) {
        tbendl();
        tbkdm(LEV_TEXT, "    Variable {c |}     ");
        tbtext(LEV_TEXT, wide ? "Obs      Weight        Mean   " : "  Obs        Mean    ");
        tbtext(LEV_TEXT, "Std. Dev.       Min        Max\n");
    }
    if (divline(sep, i, wide)) return stopflag;
    c_outlev = LEV_TEXT;
    divarstub(nullptr, i, -1, 14);
    if (wide) {
        tbnum(LEV_RESULT, "%8.0g", N);
        tbblanks(LEV_RESULT, 1);
        tbnum(LEV_RESULT, "%11.0g", sumw);
    } else {
        tbnum(LEV_RESULT, "%10.0g", N);
    }
    if (n > 0) {
        std::string F = statfmt(var, fmtflag);
        std::string sdF = F;
        int E = 0;
        if (F.compare(0, 2, "%d") == 0) {
            sdF = "%9.0g";
            const int len = static_cast<int>(sreforms(F.c_str(), mean).size());
            if (len <= 9)
                E = 9 - len;
            else
                F = "%d";
        }
        tbblanks(LEV_RESULT, 3 + E);
        reformsb(F.c_str(), mean);
        if (!wide) tbblanks(LEV_RESULT, 1);
        reformsb(sdF.c_str(), sd);
        tbblanks(LEV_RESULT, E);
        reformsb(F.c_str(), xmin);
        tbblanks(LEV_RESULT, E);
        tbnum(LEV_RESULT, F.c_str(), xmax);
    }
    return tbendl();
}

// a blanks, the caption as text, b blanks; the level is left at results.
void bspb(int a, const char* caption, int b) {
    tbblanks(LEV_TEXT, a);
    tbtext(LEV_TEXT, caption);
    tbblanks(LEV_TEXT, b);
    c_outlev = LEV_RESULT;
}

// The label, e + 4 blanks, p, e + 6 blanks and q (when given).
void rptpcn(const char* label, const char* fmt, double p, const double* q, int e) {
    tbtext(LEV_TEXT, label);
    tbblanks(LEV_TEXT, e + 4);
    tbnum(LEV_RESULT, fmt, p);
    tbblanks(LEV_RESULT, e + 6);
    if (q) tbnum(LEV_RESULT, fmt, *q);
}

// A text centred in 61 columns on a line of its own.
void centre61(const std::string& text) {
    const int pad = (61 - tw_width(text)) / 2;
    tbblanks(LEV_TEXT, pad);
    tbtext(LEV_TEXT, text);
    tbendl();
}

// The title block of the detailed summary of entry i.
void dovartitle(int i) {
    tbendl();
    const int real = realvarlist(i);
    std::string label;
    if (const rcpdf* r = realrcp(i)) {
        centre61(std::string(rcpstr(r, 1)) + var_name(real));
        label = getvarlab(var_name(real));
    } else {
        label = getvarlab(var_name(real));
        if (label.empty()) label = var_name(real);
    }
    for (int k = 1;; k++) {
        std::string piece = stringpiece(k, 50, label, 1);
        if (piece.empty()) break;
        centre61(piece);
    }
    tbkdm(LEV_TEXT, "{hline 61}\n");
}

// One variable of the detailed summary.
int dovar(const cmdline& cl, int i, int fmtflag) {
    const int var = cl.var(i);
    const bool wtd = cl.weighted;
    const bool sel = cl.ifgiven;
    csum W, S, SS;
    std::vector<double> xs, ws;
    pass1df p1;
    p1.xs = &xs;
    if (wtd) p1.ws = &ws;
    int rc = 0;
    withcol(var, [&](const auto& col) { rc = pass1(cl, col, sel, wtd, &p1); });
    if (rc) return rc;
    W = csum{p1.W, p1.eW};
    S = csum{p1.S, p1.eS};
    poller poll;
    const int n = static_cast<int>(xs.size());
    double N = n;
    if (!wtd)
        W = csum{static_cast<double>(n), 0};
    else if (cl.wgttype == FWEIGHT)
        N = stround(W.value(), 1);
    const bool show = !quiet();
    if (show) dovartitle(i);
    const std::string F0 = statfmt(var, fmtflag);
    if (n == 0) {
        killus();
        tbpost("N", N, 1);
        tbpost("sum_w", fixnan(W.value()), 2);
        tbpost("sum", fixnan(S.value()), 18);
        if (show) noobsnoerr();
        return 0;
    }
    const double V = W.value();
    double mean = misval;
    centredf c;
    if (fixnan(S.value()) < misval) {
        c = centre(p1, W.s, W.e);
        mean = fixnan(c.mean.hi);
    }
    // The scaled moments: the squares compensated, the third and fourth powers of the
    // double-double deviations summed in double-double, as their terms cancel.
    ddreal M3{}, M4{};
    if (mean < misval) {
        for (int k = 0; k < n; k++) {
            if ((rc = poll())) return rc;
            const ddreal d = c.devdd(xs[static_cast<size_t>(k)]);
            const ddreal t = dd_mul(dd_mul(d, d), wtd ? ws[static_cast<size_t>(k)] : 1.0);
            SS.add(t.hi);
            M3 = dd_add(M3, dd_mul(t, d));
            M4 = dd_add(M4, dd_mul(t, dd_mul(d, d)));
        }
    }
    double var2 = misval, sd = misval, skew = misval, kurt = misval;
    if (N > 1 && mean < misval) {
        const double m2 = fixnan(SS.value() / V);
        if (m2 < misval) {
            unscale(N / (N - 1) * m2, c.E, &var2, &sd);
            if (m2 > 0) {
                skew = fixnan((M3.hi / V) / fixnan(m2 * std::sqrt(m2)));
                kurt = fixnan((M4.hi / V) / fixnan(m2 * m2));
                if (fixnan(M3.hi) >= misval) skew = misval;
                if (fixnan(M4.hi) >= misval) kurt = misval;
            }
        }
    }
    // Order the values (with their weights) and read the extremes and percentiles.
    if (wtd) {
        std::vector<int> idx(static_cast<size_t>(n));
        for (int k = 0; k < n; k++) idx[static_cast<size_t>(k)] = k;
        std::sort(idx.begin(), idx.end(), [&](int a, int b) { return xs[static_cast<size_t>(a)] < xs[static_cast<size_t>(b)]; });
        std::vector<double> x2(static_cast<size_t>(n)), w2(static_cast<size_t>(n));
        for (int k = 0; k < n; k++) {
            x2[static_cast<size_t>(k)] = xs[static_cast<size_t>(idx[static_cast<size_t>(k)])];
            w2[static_cast<size_t>(k)] = ws[static_cast<size_t>(idx[static_cast<size_t>(k)])];
        }
        xs.swap(x2);
        ws.swap(w2);
    } else {
        std::sort(xs.begin(), xs.end());
    }
    if (stopflag) return stopflag;
    double small[4], large[4];
    for (int k = 0; k < 4; k++) {
        small[k] = k < n ? xs[static_cast<size_t>(k)] : misval;
        large[k] = n - k - 1 >= 0 ? xs[static_cast<size_t>(n - k - 1)] : misval;
    }
    double p[9] = {1, 5, 10, 25, 50, 75, 90, 95, 99};
    if ((rc = setpctile(xs.data(), wtd ? ws.data() : nullptr, n, 0, 9, p, 100, V))) return rc;

    if (show) {
        std::string F = F0, rF = F0;
        int E = 0;
        if (F.compare(0, 2, "%d") == 0) {
            rF = "%9.0g";
            const int len = static_cast<int>(sreforms(F.c_str(), p[0]).size());
            if (len <= 9)
                E = 9 - len;
            else
                F = "%d";
        }
        const char* f = F.c_str();
        const char* r = rF.c_str();
        auto endl = [&] { if (!rc) rc = tbendl(); };
        bspb(6, "Percentiles", 6);
        tbtext(LEV_TEXT, "Smallest");
        endl();
        rptpcn(" 1%", f, p[0], &small[0], E), endl();
        rptpcn(" 5%", f, p[1], &small[1], E), endl();
        rptpcn("10%", f, p[2], &small[2], E), bspb(7, "Obs", 9), tbnum(LEV_RESULT, "%11.0g", N), endl();
        rptpcn("25%", f, p[3], &small[3], E), bspb(7, "Sum of Wgt.", 1), tbnum(LEV_RESULT, "%11.0g", fixnan(V)), endl();
        endl();
        rptpcn("50%", f, p[4], nullptr, E), bspb(16 - E, "Mean", E + 10), tbnum(LEV_RESULT, f, mean), endl();
        bspb(24, "Largest", 0), bspb(7, "Std. Dev.", 5), tbnum(LEV_RESULT, r, sd), endl();
        rptpcn("75%", f, p[5], &large[3], E), endl();
        rptpcn("90%", f, p[6], &large[2], E), bspb(7, "Variance", 6), tbnum(LEV_RESULT, r, var2), endl();
        rptpcn("95%", f, p[7], &large[1], E), bspb(7, "Skewness", 6), tbnum(LEV_RESULT, r, skew), endl();
        rptpcn("99%", f, p[8], &large[0], E), bspb(7, "Kurtosis", 6), tbnum(LEV_RESULT, r, kurt), endl();
        if (rc) return rc;
    }

    killus();
    tbpost("N", N, 1);
    tbpost("sum_w", fixnan(V), 2);
    tbpost("mean", mean, 3);
    tbpost("Var", var2, 4);
    tbpost("sd", sd, 0);
    tbpost("skewness", skew, 14);
    tbpost("kurtosis", kurt, 15);
    tbpost("sum", fixnan(S.value()), 18);
    tbpost("min", small[0], 5);
    tbpost("max", large[0], 6);
    static const char* const names[9] = {"p1", "p5", "p10", "p25", "p50", "p75", "p90", "p95", "p99"};
    static const int slots[9] = {16, 7, 8, 9, 10, 11, 12, 13, 17};
    for (int k = 0; k < 9; k++) tbpost(names[k], p[k], slots[k]);
    return stopflag;
}

}  // namespace

double fixnan(double x) { return std::isfinite(x) && x < misval ? x : misval; }

int sumgetwgt(const cmdline& cl, double* w, int obs) {
    const double v = exprhooks.eval(exprhooks.wepgm, obs);
    *w = v;
    if (v >= misval || v == 0) return -1;
    if (cl.wgttype == IWEIGHT) return 0;
    if (v < 0) return error(RC_NEGWEIGHT);
    if (cl.wgttype == FWEIGHT && v != std::floor(v)) return error(RC_NONINTFWEIGHT);
    return 0;
}

// Runs one(i) for each variable i of cl's list in turn, the variable its time-series recipe
// makes dropped again after it. The first failure ends the list: of one(i) with r() cleared,
// of a recipe as it is.
template <class F>
static int eachvar(const cmdline& cl, F one) {
    for (int i = 0; i < cl.nvars; i++) {
        int rc;
        {
            keep n(nvar);
            rc = rcpfixvarlistvar(i);
            if (rc) return rc;
            rc = one(i);
        }
        if (rc) {
            killus();
            return rc;
        }
    }
    return 0;
}

int stats1(const cmdline& cl, int fmtflag, int meanonly, int sep) {
    return eachvar(cl, [&](int i) { return doavar(cl, i, fmtflag, meanonly, sep); });
}

int univar(const cmdline& cl, int fmtflag) {
    if (cl.weighted && cl.wgttype == IWEIGHT) return notalow("iweights");
    return eachvar(cl, [&](int i) { return dovar(cl, i, fmtflag); });
}

}  // namespace dorir
