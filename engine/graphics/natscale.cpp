// Nice axis scales (natscale.h). The numeric core is Lewart's SCALE2 (ACM Algorithm 463, CACM
// 16(10), 1973, 639-640) with step multipliers 1, 2, 5, 10 and 20; around it a search scores
// every tick count from 2 to the wanted count plus 4 and trims end ticks that score better
// without them. The date scale converts the range into coarser working units, scores 36
// candidate end pairs per tick count and unit, and converts the best back.
#include "engine/graphics/natscale.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/limits.h"
#include "engine/data/caldate.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Relative slack for the quotients in al463: a value this close to a whole number counts as whole,
// so rounding in a division does not add or lose a tick.
constexpr double DEL = 2e-12;

// One candidate scale. n goes into al463 as the tick count to aim for, and setsca lowers it as it
// trims ends, so afterwards it is the count that xminp, xmaxp and dist describe.
struct numscaledf {
    double xminp, xmaxp;  // first and last tick
    double dist;          // step
    double score;
    int n;                // ticks
};

// Fills in the step and ends for exactly s->n ticks. The caller must set n and pass x1 < x2, since
// the logarithm below needs a positive interval.
void al463(double x1, double x2, numscaledf* s) {
    static const double v[5] = {1, 2, 5, 10, 20};
    double a = (x2 - x1) / s->n;
    int k = static_cast<int>(std::log(a) / std::log(10.0));
    // The cast truncates towards zero, so an interval below 1 needs one more taken off to reach
    // the floor: a = 0.03 has logarithm -1.52, cast to -1, then -2, giving p = 0.01 and b = 3.
    if (a < 1) k -= 1;
    double p = std::pow(10.0, k);
    double b = a / p;
    int i = b < 1 + DEL ? 3 : 0;
    double dist;
    long m1, m2;
    // Raises the multiplier until the range spans fewer than n steps, so that n ticks can cover
    // it. For 0..97 with n = 6, p is 10: a step of 10 needs 10 steps, too many, while 20 needs 5
    // and is taken. At the last multiplier the loop ends whatever the count.
    for (;;) {
        dist = p * v[i];
        double q1 = x1 / dist;
        m1 = static_cast<long>(q1);
        // Truncation is turned into a floor for negative quotients: -2.5 becomes -2, then -3. An
        // exact -3 would become -4, and the tolerance test on the next line brings it back to -3.
        if (q1 < 0) m1 -= 1;
        if (std::fabs(m1 + 1 - q1) < DEL) m1 += 1;
        double q2 = x2 / dist;
        m2 = static_cast<long>(q2);
        // The upper end is rounded up in the same way: 4.85 gives 5, while an exact 5 first gives
        // 6 and is then put back to 5 by the tolerance test.
        if (q2 >= -1) m2 += 1;
        if (std::fabs(q2 + 1 - m2) < DEL) m2 -= 1;
        if (m2 - m1 >= s->n && i < 4) {
            i++;
            continue;
        }
        break;
    }
    s->dist = dist;
    s->xminp = m1 * dist;
    // Ticks beyond those the range needs are shared between both sides by integer division. With n
    // = 7 and 5 steps, one tick is spare and (7 - 5) / 2 = 1 puts it below the range.
    s->xminp -= ((s->n - (m2 - m1)) / 2) * dist;
    s->xmaxp = s->xminp + (s->n - 1) * dist;
    // The ends are drawn out to the data if rounding left them just inside it, so the untrimmed
    // scale covers the range.
    if (s->xminp > x1) s->xminp = x1;
    if (s->xmaxp < x2) s->xmaxp = x2;
}

// Lower is better. Each end's distance from the data is measured in units of r / w, and an end
// inside the data costs about twice as much as one outside it. For 0..97 with w = 5, the ticks
// 0..100 with n = 6 score 0.33 * 0.155 + 0.12 = 0.17.
double score(double lo, double hi, int n, double x1, double x2, int w) {
    double r = x2 - x1;
    double a = std::fabs((lo - x1) * w / r);
    double b = std::fabs((hi - x2) * w / r);
    return (lo > x1 ? 0.67 : 0.33) * a + (hi < x2 ? 0.67 : 0.33) * b + 0.12 * std::abs(n - w);
}

// Drops ticks from the low end, then from the high end, as long as each drop strictly lowers the
// score and more than 3 ticks remain. For 0..97 with 5 wanted, n = 5 starts as -50..150 by 50 and
// is trimmed to 0..100 with 3 ticks.
void setsca(double x1, double x2, numscaledf* s, int w) {
    al463(x1, x2, s);
    s->score = score(s->xminp, s->xmaxp, s->n, x1, x2, w);
    while (s->n > 3) {
        double sc = score(s->xminp + s->dist, s->xmaxp, s->n - 1, x1, x2, w);
        if (!(sc < s->score)) break;
        s->xminp += s->dist;
        s->n -= 1;
        s->score = sc;
    }
    while (s->n > 3) {
        double sc = score(s->xminp, s->xmaxp - s->dist, s->n - 1, x1, x2, w);
        if (!(sc < s->score)) break;
        s->xmaxp -= s->dist;
        s->n -= 1;
        s->score = sc;
    }
}

// Zero or a negative count means the default of 5; the upper limit bounds the search loops of the
// callers.
int wanted(int nwant) { return nwant <= 0 ? 5 : nwant > 10000 ? 10000 : nwant; }

// ---- dates -----------------------------------------------------------------------------------

struct datescaledf {
    // The unit that lo, hi and the step are counted in; convert_date changes it together with
    // them.
    int unit;               // TU_...
    double lo, hi;          // first and last tick
    long span;              // |hi - lo|
    double score;
    int n;                  // ticks
    // vals[1] tells the two forms apart, so code that stores a step must also set vals[1] to
    // missing, or an old list would be read instead.
    double vals[TS_NVALS];  // the step (vals[1] missing) or the ticks ended by a missing value
};

double dayof(int unit, double v) {
    switch (unit) {
    case TU_WEEKLY: return dofweek(v);
    case TU_MONTHLY: return dofmonth(v);
    case TU_QUARTERLY: return dofquarter(v);
    case TU_HALFYEARLY: return dofhalfyear(v);
    // Years go through half-years: 1961 becomes half-year 2, whose first day is the first day of
    // that year.
    case TU_YEARLY: return dofhalfyear((v - 1960) * 2);
    default: return v;
    }
}

// Has no yearly case because convert_scalar_date deals with years before calling it.
double periodof(int unit, double d) {
    switch (unit) {
    case TU_WEEKLY: return weekofd(d);
    case TU_MONTHLY: return monthofd(d);
    case TU_QUARTERLY: return quarterofd(d);
    case TU_HALFYEARLY: return halfyearofd(d);
    default: return d;
    }
}

// Converts through days. Going to a coarser unit keeps the position inside the period as a
// fraction: a day 14 days into a 29-day month 1 gives 1 + 14/29 = 1.48. Going to a finer unit
// gives the period holding the day, without a fraction. The test from < to relies on the TU_
// values rising with the length of the unit.
double convert_scalar_date(int from, int to, double v) {
    if (from == to) return v;
    double d = dayof(from, v);
    if (to == TU_YEARLY) return halfyearofd(d) * 0.5 + 1960;
    if (to == TU_DAILY) return d;
    double p = periodof(to, d);
    if (from < to && d != 0) {
        double a = dayof(to, p), b = dayof(to, p + 1);
        if (b != a) p += (d - a) / (b - a);
    }
    return p;
}

// The limit keeps the cast in range where long has 32 bits, also for missing values, which are
// very large doubles.
long iabs_trunc(double v) {
    double t = std::fabs(std::trunc(v));
    return t > 2e9 ? 2000000000L : static_cast<long>(t);
}

void convert_date(datescaledf* rec, int to) {
    // Saved first, because lo and vals are overwritten below while the tick list is still computed
    // from the old start and step.
    double oldlo = rec->lo, oldstep = rec->vals[0];
    rec->lo = std::floor(convert_scalar_date(rec->unit, to, rec->lo));
    rec->hi = std::floor(convert_scalar_date(rec->unit, to, rec->hi));
    rec->span = iabs_trunc(rec->hi - rec->lo);
    // Months and longer units hold a fixed number of each other, so one step still describes the
    // ticks: quarters 0, 1, 2 become months 0, 3, 6 with step 6 / 2 = 3. Days and weeks per month
    // vary, so going down to those each tick is converted by itself and the list form is used. The
    // list stops one short of the array to leave room for the closing missing value.
    if (to > rec->unit || (to != TU_DAILY && to != TU_WEEKLY)) {
        rec->vals[0] = rec->n > 1 ? static_cast<double>(rec->span) / (rec->n - 1) : 0;
        rec->vals[1] = misval;
    } else {
        int i = 0;
        for (; i < rec->n && i < TS_NVALS - 1; i++)
            rec->vals[i] = convert_scalar_date(rec->unit, to, oldlo + i * oldstep);
        for (; i < TS_NVALS; i++) rec->vals[i] = misval;
    }
    // Set last, since the conversions above read the old unit.
    rec->unit = to;
}

long ofyear(double v, int m) {
    if (v < 0) v -= 1;
    return static_cast<long>(std::trunc(v)) % m;
}

// Cost of candidate c, lower is better. x1, x2 and t are the data range and its own unit; lo0 and
// hi0 are the same range floored in the working unit c.unit. The caller must have set c's unit,
// ends, step and n.
double tsScore(double x1, double x2, const datescaledf& c, int w, int t, double lo0, double hi0) {
    // A missed tick count costs its square after a small surcharge: 7 ticks for 5 wanted cost 2.1
    // * 2.1 = 4.41. Moved ends are charged in the same way below.
    double dn = std::fabs(static_cast<double>(w - c.n));
    if (dn > 0.001) dn += 0.1;
    double s = dn * dn;
    double dl = static_cast<double>(iabs_trunc(lo0 - c.lo));
    if (dl > 0.001) dl += 0.1;
    if (c.lo != lo0) s += dl * dl;
    double dh = static_cast<double>(iabs_trunc(hi0 - c.hi));
    if (dh > 0.001) dh += 0.1;
    if (c.hi != hi0) s += dh * dh;
    double R = static_cast<double>(iabs_trunc(x2 - x1));
    double clo = convert_scalar_date(c.unit, t, c.lo), chi = convert_scalar_date(c.unit, t, c.hi);
    double elo = static_cast<double>(iabs_trunc(clo - x1)), ehi = static_cast<double>(iabs_trunc(chi - x2));
    // Ends are compared with the data in its own unit here, and gaps up to a tenth of the range
    // are free.
    if (elo > 0.1 * R) s += elo;
    if (ehi > 0.1 * R) s += ehi;
    // A fractional step cannot fall on whole periods, so this charge outweighs the ordinary ones
    // and such a candidate wins only when nothing better exists.
    if (std::fabs(c.vals[0] - std::trunc(c.vals[0])) * 100 > 0) s += 57000;
    // Catches what the whole-step test lets through: ends that coincide, with step 0, and ends in
    // reverse order, whose span was made positive.
    if (c.n >= c.hi - c.lo + 2) s += 2000;
    double periods;  // R in working periods
    int u = c.unit;
    switch (t) {
    case TU_DAILY: {
        double d = u == TU_DAILY ? 1 : u == TU_WEEKLY ? 7 : u == TU_MONTHLY ? 30 : u == TU_QUARTERLY ? 61
                 : u == TU_HALFYEARLY ? 182 : 365;
        periods = R / d;
        if (c.n > 200) s += 5000;
        break;
    }
    case TU_WEEKLY:
        periods = u == TU_WEEKLY ? R : u == TU_MONTHLY ? R * 0.25 : u == TU_QUARTERLY ? R / 13
                : u == TU_HALFYEARLY ? R / 26 : R / 52;
        break;
    case TU_MONTHLY:
        periods = u == TU_MONTHLY ? R : u == TU_QUARTERLY ? R / 3 : u == TU_HALFYEARLY ? R / 6 : R / 12;
        if (u == TU_MONTHLY && ofyear(clo, 12) != ofyear(chi, 12)) s += w > 12 ? 0.1 : 2;
        break;
    case TU_QUARTERLY:
        periods = u == TU_QUARTERLY ? R : u == TU_HALFYEARLY ? R / 6 : R / 12;
        if ((u == TU_QUARTERLY || u == TU_HALFYEARLY) && ofyear(clo, 4) != ofyear(chi, 4)) s += c.n > 4 ? 0.1 : 5;
        break;
    case TU_HALFYEARLY: {
        periods = u == TU_HALFYEARLY ? R : R / 12;
        if (u == TU_HALFYEARLY) {
            double a = clo < 0 ? -(clo + 1) : clo, b = chi < 0 ? -(chi + 1) : chi;
            if ((static_cast<long>(a) & 1) != (static_cast<long>(b) & 1)) s += 1;
        }
        break;
    }
    case TU_YEARLY: periods = R; break;
    default: return s + 10000;
    }
    // Favours the working unit whose number of periods in the range is near w. For 730 days and w
    // = 5, half-years give 4.01 periods and cost 0, years give 2 and cost 6, and single days give
    // 730 and cost 1378.
    s += std::ceil(1.9 * static_cast<double>(iabs_trunc(periods - w)));
    return s;
}

// Tries one tick count, cur->n, in the data's unit t and each coarser one, updates best, and
// leaves best in unit t again, so that the next call can compare and copy freely.
void cycle_units(double x1, double x2, datescaledf* cur, datescaledf* best, int w, int t) {
    // Doubling steps through the units, which requires the TU_ values to be successive powers of
    // two.
    for (int u = t; u <= TU_YEARLY; u *= 2) {
        // cur was converted in the previous round, so the range is put back in unit t before
        // converting again.
        cur->unit = t;
        cur->lo = x1;
        cur->hi = x2;
        convert_date(cur, u);
        double lo0 = cur->lo, hi0 = cur->hi;
        cur->score = misval;
        if (u == TU_YEARLY) {
            double lo, hi, step;
            // Years are plain numbers and can use the numeric scale. This overwrites cur->n, which
            // is harmless because it is the last unit tried and the caller sets n anew for the
            // next count.
            cur->n = natscale2(cur->n, &lo, &hi, &step, lo0, hi0);
            cur->lo = lo;
            cur->hi = hi;
            cur->vals[0] = step;
            cur->vals[1] = misval;
            cur->span = iabs_trunc(hi - lo);
            cur->score = tsScore(x1, x2, *cur, w, t, lo0, hi0);
            if (cur->score <= best->score) *best = *cur;
            break;
        }
        // A range the working unit cannot label (its ends converted to missing) has no
        // candidates in that unit.
        if (!(lo0 < misval && hi0 < misval)) continue;
        // The candidate ends are counted, not stepped through: near the ends of the doubles
        // a + 1 is a again.
        for (int da = -3; da <= 2; da++) {
            for (int db = -3; db <= 2; db++) {
                const double a = lo0 + da, b = hi0 + db;
                cur->lo = a;
                cur->hi = b;
                cur->span = iabs_trunc(b - a);
                // n is at least 2 here, as tsnatscale2 starts its counts there, so the divisor is
                // not zero.
                cur->vals[0] = static_cast<double>(cur->span) / (cur->n - 1);
                cur->vals[1] = misval;
                cur->score = tsScore(x1, x2, *cur, w, t, lo0, hi0);
                // On equal scores the later candidate wins, which prefers coarser units and,
                // across calls, larger tick counts.
                if (cur->score <= best->score) *best = *cur;
            }
        }
    }
    // After an earlier call best may already be in unit t with its tick list filled; then vals[1]
    // is not missing and neither branch touches it.
    if (best->unit != t) {
        convert_date(best, t);
    } else if (t == TU_DAILY && best->vals[1] >= misval) {
        double step = best->vals[0];
        int i = 0;
        for (; i < best->n && i < TS_NVALS - 1; i++) best->vals[i] = best->lo + i * step;
        for (; i < TS_NVALS; i++) best->vals[i] = misval;
    }
}

}  // namespace

int natscale2(int nwant, double* min, double* max, double* delta, double x1, double x2) {
    int w = wanted(nwant);
    // A missing end leaves no range to scale: the result is a single tick at the end that is
    // known, or at 0 when both are missing.
    if (x1 >= misval || x2 >= misval) {
        *delta = 0;
        *min = *max = x1 < misval ? x1 : x2 < misval ? x2 : 0;
        return 1;
    }
    if (x1 == x2) {
        *delta = 0;
        *min = *max = x1;
        return 1;
    }
    if (x1 > x2) std::swap(x1, x2);
    numscaledf best{0, 0, 0, misval, 0};
    bool found = false;
    for (int n = 2; n <= w + 4; n++) {
        if (pollbreak()) break;
        numscaledf s{0, 0, 0, 0, n};
        setsca(x1, x2, &s, w);
        // Counts above w + 1 are tried because trimming can bring them down to an acceptable one;
        // those still too large afterwards are dropped here. For 0..97 with 5 wanted, 0..100 by 20
        // wins with 6 ticks.
        if (s.n <= w + 1 && s.score <= best.score) {
            best = s;
            found = true;
        }
    }
    // No candidate was accepted, for example after a break in the first round: the data's own ends
    // serve as two ticks.
    if (!found) {
        *min = x1, *max = x2, *delta = x2 - x1;
        return 2;
    }
    *min = best.xminp;
    *max = best.xmaxp;
    *delta = best.dist;
    return best.n;
}

int tsnatscale2(int nwant, double* min, double* max, int unit, double* vals, double x1, double x2) {
    int w = wanted(nwant);
    for (int i = 0; i < TS_NVALS; i++) vals[i] = misval;
    if (x1 >= misval || x2 >= misval || x1 == x2) {
        // With vals[1] left missing, this reads as a step of 0 for the single tick.
        vals[0] = 0;
        *min = *max = x1 < misval ? x1 : x2 < misval ? x2 : 0;
        return 1;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (unit == TU_YEARLY) {
        double lo, hi, step;
        int n = natscale2(nwant, &lo, &hi, &step, x1, x2);
        // Ticks must fall on whole years. 2000..2001 with 5 wanted gives a step of 0.2, so it goes
        // on to the search below, where fractional steps are heavily charged.
        if (step >= 1) {
            *min = lo;
            *max = hi;
            vals[0] = step;
            return n;
        }
    }
    datescaledf best{}, cur{};
    best.score = cur.score = misval;
    for (int i = 0; i < TS_NVALS; i++) best.vals[i] = cur.vals[i] = misval;
    best.unit = unit;
    // The cap bounds the work, as each count scores candidates in several units, and keeps the
    // tick list short.
    int kmax = w + 4 < 199 ? w + 4 : 199;
    for (int k = 2; k <= kmax; k++) {
        if (pollbreak()) break;
        cur.n = k;
        cycle_units(x1, x2, &cur, &best, w, unit);
    }
    *min = best.lo;
    *max = best.hi;
    for (int i = 0; i < TS_NVALS; i++) vals[i] = best.vals[i];
    return best.n;
}

// ---- the commands ----------------------------------------------------------------------------

namespace {

// A number token (missing values allowed when allowmiss); 0 or 198.
int getnumtok(double* v, bool allowmiss) {
    const char* t = gettok(prsenum);
    if (!*t || cnvstoz(t, v, allowmiss ? 1 : 0)) return error(RC_SYNTAX);
    return 0;
}

}  // namespace

int natscalecmd_wrk() {
    double x1, x2, n;
    if (int rc = getnumtok(&x1, true)) return rc;
    if (int rc = getnumtok(&x2, true)) return rc;
    if (int rc = getnumtok(&n, false)) return rc;
    // Anything left after the three numbers is a syntax error.
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    double lo, hi, delta;
    int ticks = natscale2(static_cast<int>(n), &lo, &hi, &delta, x1, x2);
    // Checked before the results are cleared, so an interrupted command leaves the earlier ones in
    // place.
    if (stopflag) return 1;
    retval_clear();
    retval_set_scalar("n", ticks);
    retval_set_scalar("min", lo);
    retval_set_scalar("max", hi);
    retval_set_scalar("delta", delta);
    return 0;
}

int tsnatscalecmd_wrk() {
    double x1, x2, n;
    if (int rc = getnumtok(&x1, true)) return rc;
    if (int rc = getnumtok(&x2, true)) return rc;
    if (int rc = getnumtok(&n, false)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    static const struct {
        const char* word;
        int unit;
    } units[] = {{"daily", TU_DAILY},         {"weekly", TU_WEEKLY},         {"monthly", TU_MONTHLY},
                 {"quarterly", TU_QUARTERLY}, {"halfyearly", TU_HALFYEARLY}, {"yearly", TU_YEARLY}};
    // The whole table is searched even after a match, so that two units given together are counted
    // and refused below.
    int unit = 0, count = 0;
    for (const auto& u : units) {
        if (findopt(u.word, 1, 0) == 1) {
            unit = u.unit;
            count++;
        }
    }
    if (int rc = chkopt()) return rc;
    if (count == 0) return errret("Must specify a time unit (daily, weekly, etc.).\n", RC_SYNTAX);
    if (count > 1) return errret("Only one time unit is allowed.\n", RC_SYNTAX);
    double vals[TS_NVALS], lo, hi;
    int ticks = tsnatscale2(static_cast<int>(n), &lo, &hi, unit, vals, x1, x2);
    if (stopflag) return 1;
    retval_clear();
    retval_set_scalar("n", ticks);
    retval_set_scalar("min", lo);
    retval_set_scalar("max", hi);
    // Evenly spaced ticks are returned as a step; ticks with uneven gaps, such as month starts in
    // days, are returned as a list.
    if (vals[1] >= misval) {
        retval_set_scalar("delta", vals[0]);
    } else {
        std::string list;
        for (int i = 0; i < TS_NVALS && vals[i] < misval; i++) {
            char b[40];
            std::snprintf(b, sizeof b, "%i ", static_cast<int>(std::trunc(vals[i])));
            // A number that would bring the list to macrolen is left out whole, so the macro never
            // ends in a cut number.
            if (static_cast<int>(list.size() + std::strlen(b)) >= macrolen) continue;
            list += b;
        }
        retval_set_local("list", list.c_str());
    }
    return 0;
}

}  // namespace dorir
