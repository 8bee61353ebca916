// Series drawing and the numeric helpers of the old graphs (spseries.h). The nice scale is
// Lewart's SCALE2 (ACM Algorithm 463, CACM 16(10), 1973, 639-640) with steps 1, 2, 5, 10 and 20,
// centred and trimmed so that no end value lies three quarters of a step beyond the data; the
// search keeps the candidate of least slack. The spline is the natural cubic spline (second
// derivative 0 at both ends) solved as a tridiagonal system. Every point and segment is drawn
// as it is computed; no copy of the data is made.
#include "engine/oldgraph/spseries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/exprhooks.h"
#include "engine/data/labfmt.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/linesty.h"
#include "engine/graphics/sersmooth.h"
#include "engine/oldgraph/spopt.h"
#include "engine/parse/parse.h"

namespace dorir {

// ---- scales ----------------------------------------------------------------------------------

namespace {

constexpr double EPS = 0.00002;

struct candidf {
    double smin, smax, step, slack;
    int n;
};

// Finds a step and ends for c->n values; dmax must be above dmin, since the logarithm of the
// average interval is taken. For 3 to 97 with n = 5 the average is 18.8, so f is 10 and b is 1.88.
// Step 20 would need the multiples 0 to 5, one too many, so step 50 is taken.
void al463(double dmin, double dmax, candidf* c) {
    static const double v[5] = {1, 2, 5, 10, 20};
    const int n = c->n;
    const double a = (dmax - dmin) / n;
    double p = std::trunc(std::log10(a));
    // trunc rounds toward zero, so below 1 the power is lowered by one to keep b at 1 or more:
    // 0.03 has logarithm -1.52, truncated to -1, and needs -2.
    if (a < 1) p -= 1;
    const double f = std::pow(10.0, p), b = a / f;
    int i = 3;
    for (int k = 0; k < 3; k++)
        if (b < v[k] + EPS) {
            i = k;
            break;
        }
    double d, m1, m2;
    for (;;) {
        d = v[i] * f;
        const double q1 = dmin / d;
        m1 = std::trunc(q1);
        if (q1 < 0) m1 -= 1;
        // A bound that rounding has put just beside a multiple of the step counts as that
        // multiple, so the scale doesn't gain a needless value.
        if (std::fabs(m1 + 1 - q1) < EPS) m1 += 1;
        const double q2 = dmax / d;
        m2 = std::trunc(q2);
        if (!(q2 < -1)) m2 += 1;
        if (std::fabs(q2 + 1 - m2) < EPS) m2 -= 1;
        // m2 - m1 is the number of intervals, and n values have only n - 1 of them, so the next
        // larger step is tried.
        if (m2 - m1 >= n && i < 4) {
            i++;
            continue;
        }
        break;
    }
    c->step = d;
    // Spare values are shared between both ends. In the example the multiples 0 to 2 of 50 leave 3
    // to spare, one goes below, and the scale runs from -50 to 150.
    c->smin = m1 * d - std::trunc((n - (m2 - m1)) / 2) * d;
    c->smax = c->smin + (n - 1) * d;
    if (c->smin > dmin) c->smin = dmin;
    if (c->smax < dmax) c->smax = dmax;
}

// Trims the centred scale and sets its slack. From -50 to 150 by 50, with data 3 to 97, the lower
// end goes because 3 is above -12.5 and the upper because 112.5 is above 97, which leaves 0, 50
// and 100 with slack 6.
void setsca(double dmin, double dmax, candidf* c) {
    al463(dmin, dmax, c);
    const double d = c->step;
    while (c->n > 3 && dmin > c->smin + 0.75 * d) {
        c->smin += d;
        c->n--;
    }
    if (c->n > 3)
        while (c->n > 3 && c->smax - 0.75 * d > dmax) {
            c->smax -= d;
            c->n--;
        }
    c->slack = std::fabs(c->smin - dmin) + std::fabs(c->smax - dmax);
}

}  // namespace

// Returns the number of values, at most maxn. A range that is zero, reversed, not finite or too
// small to divide gives one value, min, and step 0.
int natscale1(int maxn, double* start, double* end, double* step, double min, double max) {
    const double r = max - min;
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(r / 3) || !(r / (maxn + 4) > 0)) {
        *start = min;
        *end = max;
        *step = 0;
        return 1;
    }
    candidf best{min, max, 0, misval, 1};
    // Counts beyond maxn are tried too, because trimming can bring them down to maxn; those that
    // stay above it are discarded. On equal slack the later candidate wins.
    for (int n = 3; n <= maxn + 4; n++) {
        candidf c{0, 0, 0, 0, n};
        setsca(min, max, &c);
        const bool finite = std::isfinite(c.smin) && std::isfinite(c.smax) && std::isfinite(c.step) &&
                            std::isfinite(c.smin + (c.n - 1) * c.step) && std::isfinite(c.slack);
        if (finite && c.n <= maxn && !(c.slack > best.slack)) best = c;
    }
    *start = best.smin;
    *end = best.smax;
    *step = best.step;
    return best.n;
}

// Adding up steps leaves residue near zero: from -0.3 by 0.1 the fourth value comes out around
// 3e-17 instead of 0. Scales whose step is itself that small keep their values.
double adjto0(double v, double step) { return std::fabs(v) < 1e-15 && step > 1e-15 ? 0 : v; }

// Gives the label, tick and line lists flagged as bare the same scale, computed from *a->min and
// *a->max. Returns 0 when none is flagged, else 1.
int setnatl(axisoptdf* a, int logscale) {
    if (!a->lblbare && !a->tickbare && !a->linebare) return 0;
    double start, end, step;
    int n = natscale1(5, &start, &end, &step, *a->min, *a->max);
    if (n > 25) n = 25;
    double vals[25];
    for (int i = 0; i < n; i++) vals[i] = adjto0(i == 0 ? start : vals[i - 1] + step, step);
    if (logscale && n > 0 && !(vals[0] > 0)) vals[0] = *a->min;
    auto put = [&](double* dst, int* count) {
        std::copy(vals, vals + n, dst);
        *count = n;
    };
    if (a->lblbare) put(a->lbl, &a->nlbl);
    if (a->tickbare) put(a->tick, &a->ntick);
    if (a->linebare) put(a->line, &a->nline);
    return 1;
}

// ---- ranges ----------------------------------------------------------------------------------

void spclean(double* min, double* max) {
    // A minimum still at misval means that nothing was counted, and the range becomes -1 to 1. A
    // single value gets 1 on either side, 5 becoming 4 to 6, so that the range has a width to
    // scale by.
    if (*min >= misval) {
        *min = -1;
        *max = 1;
    } else if (*min == *max) {
        *min -= 1;
        *max += 1;
    }
}

// Takes the ranges of x and of each y variable. The x range is cleaned, but the y ranges are left
// raw, an empty one as misval and -misval, for pltcln or pltclps to finish.
int pltrnge(int first, int last, const int* ys, int ny, int x, double* ymin, double* ymax, double* xmin,
            double* xmax) {
    for (int k = 0; k < ny; k++) ymin[k] = misval, ymax[k] = -misval;
    *xmin = misval;
    *xmax = -misval;
    for (int j = first; j <= last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        const double xv = dorir_data(x, j);
        if (xv >= misval) continue;
        bool any = false;
        for (int k = 0; k < ny && !any; k++) any = dorir_data(ys[k], j) < misval;
        if (!any) continue;
        *xmin = std::min(*xmin, xv);
        *xmax = std::max(*xmax, xv);
        for (int k = 0; k < ny; k++) {
            const double v = dorir_data(ys[k], j);
            if (v >= misval) continue;
            ymin[k] = std::min(ymin[k], v);
            ymax[k] = std::max(ymax[k], v);
        }
    }
    spclean(xmin, xmax);
    return 0;
}

void pltcln(double* ymin, double* ymax, int ny) {
    for (int k = 0; k < ny; k++) spclean(&ymin[k], &ymax[k]);
}

// Gives all series one common range. It needs the raw ranges: the limits of an empty series lose
// every comparison, but once cleaned to -1 and 1 they could widen the result.
void pltclps(double* ymin, double* ymax, int ny) {
    double lo = misval, hi = -misval;
    for (int k = 0; k < ny; k++) {
        lo = std::min(lo, ymin[k]);
        hi = std::max(hi, ymax[k]);
    }
    for (int k = 0; k < ny; k++) ymin[k] = lo, ymax[k] = hi;
    pltcln(ymin, ymax, ny);
}

double zmap(int logflag, double v) {
    if (!logflag || v >= misval) return v;
    return v > 0 ? std::log(v) : misval;
}

// Returns 0 when the observation counts, or 1 when its weight is missing, zero or negative, and *w
// is then a mere 1.
int spweight(const cmdline& line, int j, double* w) {
    *w = 1;
    if (!line.weighted) return 0;
    const double v = exprhooks.eval(exprhooks.wepgm, j);
    if (!(v > 0) || v >= misval) return 1;
    *w = v;
    return 0;
}

// ---- quartiles -------------------------------------------------------------------------------

namespace {

double vat(int var, int idx, int pos) { return dorir_data(var, idata(idx, pos)); }

// The weight of the observation at pos, 0 when it does not count.
double wat(const cmdline& line, int idx, int pos) {
    double w;
    return spweight(line, idata(idx, pos), &w) ? 0 : w;
}

}  // namespace

// Positions first to last of idx must be in ascending order of var with missing values at the end.
// Returns 1 when fewer than two values remain or no weight is positive.
int quart(const cmdline& line, int var, int idx, int first, int last, double out[3]) {
    while (last >= first && vat(var, idx, last) >= misval) last--;
    if (last - first + 1 < 2) return 1;
    const bool wtd = line.weighted;
    double T = last - first + 1;
    if (wtd) {
        T = 0;
        for (int p = first; p <= last; p++) T += wat(line, idx, p);
        if (!(T > 0)) return 1;
    }
    static const double ps[3] = {.25, .5, .75};
    if (!wtd) {
        for (int k = 0; k < 3; k++) {
            const double t = T * ps[k];
            const int ti = static_cast<int>(t);
            // With 8 values the first quartile is the mean of the second and third; with 10 the
            // target 2.5 is not whole and the third value is taken.
            if (t == ti) out[k] = (vat(var, idx, first + ti - 1) + vat(var, idx, first + ti)) / 2;
            else out[k] = vat(var, idx, first + ti);
        }
        return 0;
    }
    // One pass serves all three quartiles: the observation that settled one is examined again for
    // the next, since its weight isn't in run yet. Values 10, 20, 30 with weights 1, 1, 2 have
    // targets 1, 2 and 3 and give 15, 26.67 and 30.
    int pos = first, prev = -1;
    double run = 0;
    for (int k = 0; k < 3; k++) {
        const double t = T * ps[k];
        for (;; pos++) {
            if (pollbreak()) return 0;
            if (pos > last) {
                out[k] = vat(var, idx, last);
                break;
            }
            const double w = wat(line, idx, pos);
            if (!(w > 0)) continue;
            if (run == t && prev >= 0) {
                const double w1 = wat(line, idx, prev);
                out[k] = (w1 * vat(var, idx, prev) + w * vat(var, idx, pos)) / (w1 + w);
                break;
            }
            if (run + w > t) {
                out[k] = vat(var, idx, pos);
                break;
            }
            run += w;
            prev = pos;
        }
    }
    return 0;
}

// Adds the whisker ends: q[0] is the smallest value not below the lower fence, q[4] the largest
// not above the upper. Quartiles of 10 and 20 set fences at -5 and 35, so a 40 is left outside.
// The last position comes from the global sortvarm, so var must have been sorted just before.
int quarte(const cmdline& line, int first, int var, int idx, quartdf* q) {
    int last = sortvarm;
    while (last >= first && vat(var, idx, last) >= misval) last--;
    double m[3];
    if (quart(line, var, idx, first, last, m)) return 1;
    const double iqr = m[2] - m[0], hi = m[2] + 1.5 * iqr, lo = m[0] - 1.5 * iqr;
    q->q[1] = m[0];
    q->q[2] = m[1];
    q->q[3] = m[2];
    q->q[4] = m[2];
    for (int p = last; p >= first; p--) {
        if (line.weighted && !(wat(line, idx, p) > 0)) continue;
        const double v = vat(var, idx, p);
        if (v <= hi) {
            q->q[4] = v;
            break;
        }
    }
    q->q[0] = m[0];
    for (int p = first; p <= last; p++) {
        if (line.weighted && !(wat(line, idx, p) > 0)) continue;
        const double v = vat(var, idx, p);
        if (v >= lo) {
            q->q[0] = v;
            break;
        }
    }
    return 0;
}

// ---- the series ------------------------------------------------------------------------------

int spobs(const seriesdf* s, int i) { return s->sortidx ? idata(s->sortidx, i) : i; }

namespace {

// A point of one pass.
struct pointdf {
    int obs, row, col;
    double x, y, w;
};

// Loads the point at position i; false when it is not plotted.
bool touse(const seriesdf* s, int i, pointdf* p) {
    const int j = spobs(s, i);
    if (!selobs(j)) return false;
    const double x = zmap(s->xlog, dorir_data(s->xvar, j));
    if (x >= misval) return false;
    const double y = zmap(s->ylog, dorir_data(s->yvar, j));
    if (y >= misval) return false;
    double w = 1;
    if (spweight(*s->line, j, &w)) return false;
    p->obs = j;
    p->x = x;
    p->y = y;
    p->w = w;
    // The slopes and intercepts must be in s before the rows and columns mean anything; scatter
    // sets them ahead of its first pass.
    p->row = sptrunc(s->ay * y + s->by);
    p->col = sptrunc(s->ax * x + s->bx);
    return true;
}

// The label without surrounding blanks, cut to s->trim characters. A plain formatted number is
// left whole, since 12345 cut to three would read as 123.
std::string getstr(const seriesdf* s, int obs) {
    char buf[512];
    std::string t;
    bool cut = true;
    if (s->sym == 0) {
        std::snprintf(buf, sizeof buf, "%d", obs);
        t = buf;
    } else if (is_strtype(typlist[s->sym - 1])) {
        t = skorvi_data(s->sym, obs, buf);
    } else {
        safereforml(buf, fmtlist[s->sym - 1], s->symlbl, dorir_data(s->sym, obs));
        t = buf;
        cut = s->symlbl != nullptr;
    }
    size_t a = t.find_first_not_of(' ');
    t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
    if (cut && static_cast<int>(t.size()) > s->trim) t.resize(static_cast<size_t>(s->trim));
    return t;
}

void scdrlab(const seriesdf* s, const pointdf& p) {
    gcifontsize(s->box.th, s->box.tw);
    gcitext(getstr(s, p.obs).c_str(), p.row + spaxboc(s->box.th, 39, 100), p.col, 0, 0);
}

void drslab(const seriesdf* s, const pointdf& p, int size) {
    // The text is scaled so that s->trim characters fill 3/2 of size: size 200 allows 300, 8
    // characters of 50 take 400, so it shrinks to 75 percent. Working on a copy keeps the series'
    // own text size.
    gphboxdf b = s->box;
    const int r = spaxboc(size, 3, 2);
    const int den = b.tw * s->trim;
    if (den > 0) boxmtxt(&b, std::min(r * 100 / den, 100000));
    gcifontsize(b.th, b.tw);
    gcitext(getstr(s, p.obs).c_str(), p.row + spaxboc(b.th, 39, 100), p.col, 0, 0);
}

// Shifts the point within a circle: the column offset comes first and limits the row offset, so
// with rad 5 and dx 3 dy is at most 4 either way. A point pushed over the edge of the box is put
// back on it.
void outpt(const seriesdf* s, const pointdf& p, int rad, int rad2) {
    const int dx = scprnum(-rad, rad);
    const int e = static_cast<int>(std::sqrt(static_cast<double>(rad2 - dx * dx)));
    const int dy = scprnum(-e, e);
    pointdf q = p;
    q.col = std::clamp(p.col + dx, s->box.left, s->box.right);
    q.row = std::clamp(p.row + dy, s->box.top, s->box.bottom);
    if (s->symvar) scdrlab(s, q);
    else gcipt(q.row, q.col, s->sym);
}

// The median of values in order with weights, as the band medians take it.
double getmed(const std::vector<std::pair<double, double>>& vw) {
    // The entries must be in ascending order. When exactly half the weight lies before an entry,
    // it is averaged with its neighbour: 1, 2, 3, 4 of equal weight give 2.5.
    double total = 0;
    for (const auto& e : vw) total += e.second;
    const double half = total / 2;
    double acc = 0;
    for (size_t i = 0; i < vw.size(); i++) {
        if (acc == half && i > 0) {
            const auto& a = vw[i - 1];
            const auto& b = vw[i];
            return (b.second * b.first + a.second * a.first) / (b.second + a.second);
        }
        acc += vw[i].second;
        if (acc > half) return vw[i].first;
    }
    return vw.empty() ? misval : vw.back().first;
}

// The band medians of style m and s.
struct bandsdf {
    int n = 0;
    double x[200], y[200], b[200], c[200], d[200];
};

// Leaves out->n at 0 when there is too little to divide into bands. The index must be in order of
// x, because a band is closed as soon as another begins and its x values go to getmed in the order
// they came.
int pband(const seriesdf* s, bandsdf* out) {
    out->n = 0;
    if (s->last - s->first + 1 < 3 || !s->sortidx || s->xmin == s->xmax || s->bands < 2) return 0;
    double lo = s->xmin, hi = s->xmax;
    if (lo > hi) std::swap(lo, hi);
    lo = zmap(s->xlog, lo);
    hi = zmap(s->xlog, hi);
    // Maps lo to 1 and hi to bands + 1. With 0 to 100 and 4 bands, 30 gives 2.2 and falls in band
    // 2, while 100 gives 5 and is clamped to 4.
    const double c = s->bands / (hi - lo), ic = 1 - c * lo;
    std::vector<std::pair<double, double>> xs, ys;
    int cur = 0;
    auto close = [&]() {
        if (xs.empty() || out->n >= 200) return;
        out->x[out->n] = getmed(xs);
        std::stable_sort(ys.begin(), ys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out->y[out->n] = getmed(ys);
        out->n++;
    };
    for (int i = s->first; i <= s->last; i++) {
        if (pollbreak()) return stopflag;
        pointdf p;
        if (!touse(s, i, &p)) continue;
        int band = sptrunc(c * p.x + ic);
        band = std::clamp(band, 1, s->bands);
        if (band != cur) {
            close();
            xs.clear();
            ys.clear();
            cur = band;
        }
        xs.emplace_back(p.x, p.w);
        ys.emplace_back(p.y, p.w);
    }
    close();
    return 0;
}

// A dashed polyline in old coordinates.
struct polydf {
    lstrackdf t;
    explicit polydf(const char* pat) { ls_gciinit(&t, pat && *pat ? pat : "l"); }
    void to(int row, int col) { ls_line(&t, row, col); }
    // Destroying the object ends the line, so its scope decides where one dashed line stops and
    // the next begins.
    ~polydf() { ls_finish(&t); }
};

// Joins the band medians, by straight segments for style 2 and otherwise by the spline, whose
// cubic is in t, the distance from the left knot. The medians are logarithms already on a log
// axis, so zmap isn't applied again.
int pspline(seriesdf* s, bandsdf* bd) {
    const int n = bd->n;
    if (n < 2) return 0;
    polydf line(s->pat);
    auto put = [&](double x, double y) { line.to(sptrunc(y * s->ay + s->by), sptrunc(x * s->ax + s->bx)); };
    if (s->connect == 2) {
        for (int k = 0; k < n; k++) put(bd->x[k], bd->y[k]);
        return 0;
    }
    cubnatspline(n, bd->x, bd->y, bd->b, bd->c, bd->d);
    for (int k = 0; k + 1 < n; k++) {
        const double step = (bd->x[k + 1] - bd->x[k]) / s->density;
        for (int j = 0; j <= s->density; j++) {
            if (pollbreak()) return stopflag;
            const double t = j * step;
            put(bd->x[k] + t, bd->y[k] + t * (bd->b[k] + t * (bd->c[k] + t * bd->d[k])));
        }
        put(bd->x[k + 1], bd->y[k + 1]);
    }
    return 0;
}

}  // namespace

// Here first and last are observation numbers, not positions in the sort index. If no weight
// counts, wmin stays at misval, which makes scatter draw nothing.
int splwgt(seriesdf* s, int first, int last) {
    if (!s->line->weighted) return 0;
    s->wmin = misval;
    s->wmax = -misval;
    for (int j = first; j <= last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        double w;
        if (spweight(*s->line, j, &w)) continue;
        s->wmin = std::min(s->wmin, w);
        s->wmax = std::max(s->wmax, w);
    }
    return 0;
}

// Draws symbols first, then the connecting line or bars, then the one-way ticks, each pass reading
// the data again through touse. The slopes and intercepts stay in s, where plotrbox reads them.
int scatter(seriesdf* s) {
    gcipen(s->pen);
    if (s->symvar) gcifontsize(s->box.th, s->box.tw);
    const int width = s->box.right - s->box.left;
    int rad = 0, rad2 = 0;
    if (s->jitter && s->connect != 1) {
        rad = spaxboc(width, s->jitter, 100);
        rad2 = rad * rad;
    }
    double scale = 1;
    const bool wtd = s->line->weighted;
    if (wtd) {
        if (s->wmin >= misval) return 0;
        if (rad) {
            // With jitter a weight becomes a number of copies. The lightest point gets one and the
            // others in proportion, unless the heaviest would need 2n or more; then it gets about
            // n. For jitter 2, n is 41, so weights 1 and 100 give 1 and about 41.
            const double n = 10.0 * s->jitter * s->jitter + 1;
            scale = s->wmin;
            if (!(2 * n > s->wmax / s->wmin)) scale = s->wmax / n;
        } else {
            // Size follows the square root, so that area goes with weight. At width 12000 weights
            // 1 and 100 would give sizes 100 and 1000; the cap is 600, so they become 60 and 600.
            scale = std::sqrt(s->wmin) / (width / 120.0);
            if (std::sqrt(s->wmax) / scale > width / 20.0) scale = std::sqrt(s->wmax) / (width / 20.0);
        }
    }
    scpscal(zmap(s->ylog, s->ymin), zmap(s->ylog, s->ymax), s->box.top, s->box.bottom, &s->ay, &s->by);
    scpscal(zmap(s->xlog, s->xmin), zmap(s->xlog, s->xmax), s->box.right, s->box.left, &s->ax, &s->bx);
    const int cap = spaxboc(spaxboc(width, 1, 100), s->symsize, 100);
    bandsdf* bd = nullptr;
    std::unique_ptr<bandsdf> bands;
    if (s->connect == 2 || s->connect == 3) {
        bands = std::make_unique<bandsdf>();
        bd = bands.get();
        if (int rc = pband(s, bd)) return rc;
    }
    int accepted = 0;
    for (int i = s->first; i <= s->last; i++) {
        if (pollbreak()) return stopflag;
        pointdf p;
        if (!touse(s, i, &p)) continue;
        accepted++;
        if (rad) {
            int copies = wtd ? std::max(1, sptrunc(p.w / scale)) : 1;
            for (int k = 0; k < copies; k++) outpt(s, p, rad, rad2);
        } else if (wtd) {
            const int size = spaxboc(sptrunc(std::sqrt(p.w) / scale), s->symsize, 100);
            if (s->symvar) drslab(s, p, size);
            else if (s->sym != 255) gcispt(p.row, p.col, size, s->sym);
        } else if (s->symvar) {
            scdrlab(s, p);
        } else if (s->sym != 255) {
            gcipt(p.row, p.col, s->sym);
        }
    }
    if (!accepted) return 0;
    if (s->connect == 2 || s->connect == 3) {
        if (int rc = pspline(s, bd)) return rc;
    } else if (s->connect == 1 || s->connect == 7 || s->connect == 4) {
        std::unique_ptr<polydf> line = std::make_unique<polydf>(s->pat);
        bool have = false;
        pointdf prev{};
        for (int i = s->first; i <= s->last; i++) {
            if (pollbreak()) return stopflag;
            pointdf p;
            if (!touse(s, i, &p)) continue;
            // Style 7 starts a new line whenever x goes back: x values 1, 2, 3, 1, 2 make two
            // lines.
            if (s->connect == 7 && have && p.x < prev.x) line = std::make_unique<polydf>(s->pat);
            if (s->connect == 4 && have) line->to(prev.row, p.col);
            line->to(p.row, p.col);
            prev = p;
            have = true;
        }
    } else if (s->connect == 5 || s->connect == 6) {
        for (int i = s->first; i <= s->last; i++) {
            if (pollbreak()) return stopflag;
            pointdf p;
            if (!touse(s, i, &p)) continue;
            const double y2 = zmap(s->ylog, dorir_data(s->y2var, p.obs));
            if (y2 >= misval) continue;
            const int row2 = sptrunc(s->ay * y2 + s->by);
            {
                // The inner block ends the dashed segment before the caps are drawn.
                polydf seg(s->pat);
                seg.to(p.row, p.col);
                seg.to(row2, p.col);
            }
            if (s->connect == 6) {
                gciline(p.row, p.col - cap, p.row, p.col + cap);
                gciline(row2, p.col - cap, row2, p.col + cap);
            }
        }
    }
    if (s->oneway) {
        for (int i = s->first; i <= s->last; i++) {
            if (pollbreak()) return stopflag;
            pointdf p;
            if (!touse(s, i, &p)) continue;
            gciline(p.row, s->mcol[0], p.row, s->mcol[1]);
            gciline(s->mrow[0], p.col, s->mrow[1], p.col);
        }
    }
    return stopflag;
}

// ---- box plots -------------------------------------------------------------------------------

int spwrkidx = 0;
int spwrkx = 0;

static const resetter reset_here({spwrkidx, spwrkx});

namespace {

// A line along (axis 1: columns) or across the plotted axis.
void gline(int axis, int along1, int across1, int along2, int across2) {
    if (axis == 1) gciline(across1, along1, across2, along2);
    else gciline(along1, across1, along2, across2);
}

}  // namespace

// Sorts var into the series' own index or, lacking one, into spwrkidx. Returns 1 when there is no
// index, the sort fails or quarte finds too little.
int spquartiles(seriesdf* s, int var, quartdf* q) {
    int idx = s->sortidx ? s->sortidx : spwrkidx;
    if (!idx) return 1;
    if (int rc = sortvar(var, idx, s->first, s->last, var)) return rc < 0 ? 1 : 1;
    // The index is now in the order of var, so the series must not go on using it as its own; a
    // later call falls back to spwrkidx.
    s->sortidx = 0;
    return quarte(*s->line, s->first, var, idx, q);
}

// Quartiles are found in data units and mapped through zmap afterwards. If q[0] is still misval
// they are computed first and kept in q; when that fails nothing is drawn and the result is still
// 0.
int plotbox(seriesdf* s, int axis, quartdf* q) {
    const int var = axis == 1 ? s->xvar : s->yvar;
    const int lg = axis == 1 ? s->xlog : s->ylog;
    if (q->q[0] >= misval && spquartiles(s, var, q)) return 0;
    double lo = axis == 1 ? s->xmin : s->ymin, hi = axis == 1 ? s->xmax : s->ymax;
    double slope, ic;
    if (axis == 1) scpscal(zmap(lg, lo), zmap(lg, hi), s->box.right, s->box.left, &slope, &ic);
    else scpscal(zmap(lg, lo), zmap(lg, hi), s->box.top, s->box.bottom, &slope, &ic);
    int p[5];
    for (int k = 0; k < 5; k++) p[k] = sptrunc(slope * zmap(lg, q->q[k]) + ic);
    const int e1 = axis == 1 ? s->box.top : s->box.right, e2 = axis == 1 ? s->box.bottom : s->box.left;
    // The whisker ends are half as wide as the box: edges at 1000 and 3000 give the middle 2000
    // and ends from 1500 to 2500.
    const int v = e1 / 2 + e2 / 2, d = std::abs(e2 - e1) / 4;
    gline(axis, p[0], v - d, p[0], v + d);
    gline(axis, p[0], v, p[1], v);
    gline(axis, p[1], e1, p[1], e2);
    gline(axis, p[3], e1, p[3], e2);
    gline(axis, p[1], e1, p[3], e1);
    gline(axis, p[1], e2, p[3], e2);
    gline(axis, p[2], e1, p[2], e2);
    gline(axis, p[3], v, p[4], v);
    gline(axis, p[4], v - d, p[4], v + d);
    return 0;
}

// Draws a cross at the two medians, reaching from quartile to quartile, and a bar at each of the
// four whisker ends. Unlike plotbox it relies on the scale already in s. Computing qx clears
// s->sortidx, so qy is then sorted into spwrkidx.
int plotrbox(seriesdf* s, quartdf* qx, quartdf* qy) {
    if (qx->q[0] >= misval && spquartiles(s, s->xvar, qx)) return 0;
    if (qy->q[0] >= misval && spquartiles(s, s->yvar, qy)) return 0;
    auto row = [&](double y) { return sptrunc(s->ay * zmap(s->ylog, y) + s->by); };
    auto col = [&](double x) { return sptrunc(s->ax * zmap(s->xlog, x) + s->bx); };
    gciline(row(qy->q[2]), col(qx->q[1]), row(qy->q[2]), col(qx->q[3]));
    gciline(row(qy->q[1]), col(qx->q[2]), row(qy->q[3]), col(qx->q[2]));
    gciline(row(qy->q[0]), col(qx->q[1]), row(qy->q[0]), col(qx->q[3]));
    gciline(row(qy->q[4]), col(qx->q[1]), row(qy->q[4]), col(qx->q[3]));
    gciline(row(qy->q[1]), col(qx->q[0]), row(qy->q[3]), col(qx->q[0]));
    gciline(row(qy->q[1]), col(qx->q[4]), row(qy->q[3]), col(qx->q[4]));
    return 0;
}

}  // namespace dorir
