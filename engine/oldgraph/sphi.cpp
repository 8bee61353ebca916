// The histogram of the old graph command: one variable in equal-width bins as frequencies,
// fractions or percentages, optionally on a log scale, with a normal density overlay, and one
// panel per by-group with an optional total panel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gci.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// Draws the histogram in passes over one shared record: options are parsed, usable observations
// marked, ranges settled, then each panel is binned, labelled and plotted. Without Rescale all
// panels are binned once before drawing, so the tallest bar of any panel sets the common y axis.
// With Rescale range, bins and axes are worked out afresh for each panel just before it is drawn.
// The bins hold one panel at a time, so binning must directly precede plotting. Once the drawing
// is opened, error returns go through done to close it.
enum : int { A_TOP = 0, A_Y = 1, A_X = 2, A_R = 3 };

// The state of one run. After sphiscal the axis records point at xmin, xmax, ymin and ymax in this
// same object, so it must not be copied or moved from then on. The ax entries are in the order of
// the layout sides, which lets axlb2 use one index for both.
struct histdf {
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    int var = 0, byvar = 0;
    void* bylbl = nullptr;
    int Rescale = 0, junk = 1, axismode = 1, logscale = 0;
    int gap = 8, bsize = 70, totals = 0, accumulate = 0;
    int pens[2] = {2, 3}, shade = 1, ytype = 0, bins = 5, density = 100, normal = 0;
    double mean = 0, sd = 0, ymin = 0, ymax = 0, xmin = 0, xmax = 0, width = 0, start = 0;
    double h[50]{}, total = 0;
    axisoptdf ax[4]{};
    u8 edges[4] = {1, 1, 1, 1};
    sptitlesdf t{};
    int mark = 0;  // work variable: 1 for usable observations
};

// Reads the options into the record and returns the first error. The settings for by-groups are
// looked up only when a by variable was given, so otherwise they keep their zero defaults.
int sphiprse(histdf* c) {
    c->var = c->line.var(0);
    c->junk = findopt("junk", 2, 1);
    c->logscale = findopt("log", 2, 0);
    // Frequencies win when both are asked for; with neither, ytype stays 0 for fractions.
    if (findopt("freq", 1, 0) == 1) c->ytype = 1;
    else if (findopt("percent", 7, 0) == 1) c->ytype = 2;
    // The limit of 50 must not exceed the size of h, which sphihist indexes by bin.
    if (int rc = ioption(&c->bins, "bin", 1, 5, 2, 50)) return rc;
    if (int rc = scpbyvar(2, &c->byvar)) return rc;
    if (c->byvar) {
        c->Rescale = findopt("Rescale", 1, 0) == 1 || findopt("rescale", 1, 0) == 1;
        c->totals = findopt("totals", 2, 0);
        c->accumulate = findopt("accumulate", 2, 0);
        if (int rc = scpsize(&c->bsize, 'b', 2, 70)) return rc;
        c->bylbl = scpvarlbl(c->byvar);
    }
    if (int rc = ioption(&c->gap, "gap", 1, c->byvar ? 5 : 8, 1, 10)) return rc;
    if (int rc = scpttl(&c->t)) return rc;
    static const char letters[4] = {'t', 'y', 'x', 'r'};
    for (int a = 0; a < 4; a++)
        if (int rc = axlbl(letters[a], &c->ax[a])) return rc;
    // Set after axlbl, so the left and bottom axes get a label strip even if the user gave no
    // option for them.
    c->ax[A_Y].any = c->ax[A_X].any = 1;
    const int axis = findopt("axis", 2, -1);
    // Mode 0 draws no axis lines, 1 the left and bottom ones, 2 a full frame. Asking for a top or
    // right axis makes the frame the default, and border is looked at only when axis was not
    // given.
    if (axis == 1) c->axismode = 1;
    else if (axis == 0) c->axismode = 0;
    else c->axismode = findopt("border", 2, c->ax[A_TOP].any || c->ax[A_R].any) == 1 ? 2 : 1;
    // The bare option takes mean and deviation from the data of each panel (1); with two values
    // they are fixed here (2).
    if (workopt("normal", 4, 0)) {
        c->normal = 1;
    } else {
        double v[3];
        const int k = findoptv("normal", 4, v, 3, 0);
        if (lastio) {
            // The negated test refuses a NaN deviation as well as zero and negative ones.
            if (k != 2 || !(v[1] > 0)) return errret("invalid normal\n", RC_SYNTAX);
            c->normal = 2;
            c->mean = v[0];
            c->sd = v[1];
            if (c->logscale) {
                const double lm = zmap(1, v[0]);
                if (lm >= misval) return errret("invalid normal\n", RC_SYNTAX);
                // On a log scale the deviation becomes relative to the mean: a mean of 100 with
                // deviation 20 gives 0.2. It is computed from the raw values, while the mean
                // itself goes through zmap.
                c->sd = v[1] / v[0];
                c->mean = lm;
            }
        }
    }
    if (c->normal)
        if (int rc = ioption(&c->density, "density", 1, 100, 1, 300)) return rc;
    if (int rc = scppen(2, c->normal ? 2 : 1, c->pens)) return rc;
    int shade[1] = {c->shade};
    if (int rc = scpshade(2, 1, shade)) return rc;
    c->shade = shade[0];
    return 0;
}

// Marks the usable observations of the in range and finds their range: 0, 411 or Break; *any
// is set when one was usable.
int sphirng(histdf* c, bool* any) {
    *any = false;
    // The inverted start lets the first usable value set both ends.
    c->xmin = misval;
    c->xmax = -misval;
    for (int j = c->line.first; j <= c->line.last; j++) {
        if (pollbreak()) return stopflag;
        double w;
        const double v = dorir_data(c->var, j);
        // An observation counts when it is selected, its value is not missing and spweight returns
        // zero for it.
        const bool use = selobs(j) && v < misval && !spweight(c->line, j, &w);
        // Zeros are written too, since later passes rely on the mark alone and do not repeat these
        // tests.
        istore(c->mark, j, use ? 1 : 0);
        if (!use) continue;
        // A log scale stops the whole command at a zero or negative value, but only for an
        // observation that would have been used.
        if (c->logscale && !(v > 0)) return error(RC_NONPOSITIVE);
        *any = true;
        c->xmin = std::min(c->xmin, v);
        c->xmax = std::max(c->xmax, v);
    }
    return 0;
}

// Finds the range of one panel from the marks. If none is usable, xmin stays at misval, which is
// how sphi notices an empty panel.
void sphisrng(histdf* c, int first, int last) {
    c->xmin = misval;
    c->xmax = -misval;
    for (int j = first; j <= last; j++) {
        if (!idata(c->mark, j)) continue;
        const double v = dorir_data(c->var, j);
        c->xmin = std::min(c->xmin, v);
        c->xmax = std::max(c->xmax, v);
    }
}

// The axis range of one direction made non-empty, widened and labelled.
int sphiscal(histdf* c, bool xdir) {
    double* lo = xdir ? &c->xmin : &c->ymin;
    double* hi = xdir ? &c->xmax : &c->ymax;
    // A single value would give a range of zero and a division by it later, so 5 becomes 5 to 6. A
    // missing start becomes 1 to 2, and bars that are all empty give 0 to 1.
    if (*lo == *hi) {
        if (*lo >= misval) *lo = 1;
        *hi = *lo + 1;
    }
    axisoptdf& a1 = c->ax[xdir ? A_TOP : A_R];
    axisoptdf& a2 = c->ax[xdir ? A_X : A_Y];
    // Both axes of a direction point at the same range, so values given for either one widen it
    // for both. fixauto must run before clean2, or automatic labels from an earlier panel would
    // stretch the new range.
    for (axisoptdf* a : {&a1, &a2}) {
        a->min = lo;
        a->max = hi;
        fixauto(a);
        clean2(a);
    }
    const int lg = xdir && c->logscale;
    const bool m1 = setnatl(&a1, lg) != 0;
    const bool m2 = setnatl(&a2, lg) != 0;
    // Labels just made by setnatl may lie outside the data, so the range is widened again to hold
    // them.
    if (m1 || m2) {
        clean2(&a1);
        clean2(&a2);
    }
    // Runs last so that default labels at the ends use the final range. Only the bottom or left
    // axis gets these defaults.
    dfltlbl(&a2, c->junk);
    if (int rc = spaxfinite(a1)) return rc;
    return spaxfinite(a2);
}

// Bins the marked observations of one span, in the scale that zmap gives, so bars have equal width
// on a log axis. ymax is only raised here; the caller must zero it before a new set of panels.
int sphihist(histdf* c, int first, int last) {
    std::fill(c->h, c->h + 50, 0.0);
    const double lo = zmap(c->logscale, c->xmin);
    const double range = zmap(c->logscale, c->xmax) - lo;
    double sw = 0, swx = 0, swxx = 0;
    int k = 0;
    for (int j = first; j <= last; j++) {
        if (pollbreak()) return stopflag;
        if (!idata(c->mark, j)) continue;
        const double x = zmap(c->logscale, dorir_data(c->var, j));
        double w;
        spweight(c->line, j, &w);
        int bin = sptrunc(c->bins / range * x - lo * c->bins / range);
        // The maximum itself lands one past the end: with 5 bins over 0 to 10, a value of 10 gives
        // 5 and is pulled back to bin 4, while 3.9 falls in bin 1.
        bin = std::clamp(bin, 0, c->bins - 1);
        c->h[bin] += w;
        if (c->normal == 1) {
            sw += w;
            swx += w * x;
            swxx += w * x * x;
            k++;
        }
    }
    c->total = 0;
    for (int b = 0; b < c->bins; b++) c->total += c->h[b];
    if (c->normal == 1) {
        // One observation has no spread; a deviation of 0 tells sphiplot to draw no curve.
        if (k < 2) {
            c->mean = c->sd = 0;
        } else {
            c->mean = swx / c->total;
            // Weighted variance with a correction by the number of observations, not the weight.
            // Values 1 and 3 with weight 1 give (5 - 4) x 2 / 1 = 2. Rounding can leave it
            // slightly negative, hence the test before the root.
            const double v = (swxx / c->total - c->mean * c->mean) * k / (k - 1);
            c->sd = v > 0 ? std::sqrt(v) : 0;
        }
    }
    // Must follow the mean and deviation, which divide by the weighted sum. The total then becomes
    // 1 or 100, so the normal curve comes out in the units of the bars: a bin of 3 out of 12 is
    // 0.25 or 25.
    if (c->ytype != 1 && c->total > 0) {
        const double f = c->ytype == 2 ? 100 : 1;
        for (int b = 0; b < c->bins; b++) c->h[b] = c->h[b] / c->total * f;
        c->total = f;
    }
    c->ymin = 0;
    for (int b = 0; b < c->bins; b++) c->ymax = std::max(c->ymax, c->h[b]);
    c->width = range / c->bins;
    c->start = lo;
    return spfinite({c->total, c->ymax, c->width, c->start});
}

// Labels, ticks and lines of one axis.
void axlb2(histdf* c, const spoptdf& r, int side, int mode, int mirror) {
    const axisoptdf& a = c->ax[side];
    if (!a.min || (!a.nlbl && !a.ntick && !a.nline)) return;
    const bool horiz = side == S_TOP || side == S_BOTTOM;
    const gphboxdf& p = r.plot;
    const int lg = horiz && c->logscale;
    double slope, ic;
    // The larger value maps to the coordinate given first: the right edge for x, and the top for y
    // because rows count downward.
    if (horiz) scpscal(zmap(lg, *a.min), zmap(lg, *a.max), p.right, p.left, &slope, &ic);
    else scpscal(*a.min, *a.max, p.top, p.bottom, &slope, &ic);
    auto pos = [&](double v) { return sptrunc(slope * zmap(lg, v) + ic); };
    auto tick = [&](int at) {
        // Ticks cross their strip at a right angle to the axis, upright for the top and bottom
        // sides. A mirror side gets the same tick in its own strip.
        boxlin(r.slot[side][4], at, horiz ? 0 : 1);
        if (mirror >= 0) boxlin(r.slot[mirror][4], at, horiz ? 0 : 1);
    };
    char fmt[49];
    if (horiz) suform("%8.0g", fmtlist[c->var - 1], fmt);
    else copyz(fmt, "%8.0g");
    void* lbl = horiz ? scpvarlbl(c->var) : nullptr;
    gcipen(1);
    for (int i = 0; i < a.nlbl; i++) {
        if (a.lbl[i] >= misval) continue;
        const int at = pos(a.lbl[i]);
        // Panels with common axes carry label text only on the outer edge of the grid; the tick
        // below is drawn in every panel.
        if (!(mode == 3 && !c->edges[side])) {
            char buf[512];
            safereforml(buf, fmt, lbl, a.lbl[i]);
            boxlbl(r.slot[side][2], buf, at, side == S_LEFT ? 1 : side == S_RIGHT ? -1 : 0);
        }
        tick(at);
    }
    for (int i = 0; i < a.ntick; i++)
        if (a.tick[i] < misval) tick(pos(a.tick[i]));
    // Lines run across the plot box rather than the tick strip.
    for (int i = 0; i < a.nline; i++)
        if (a.line[i] < misval) boxlin(p, pos(a.line[i]), horiz ? 0 : 1);
}

void sphidlbl(histdf* c, const spoptdf& r, int mode) {
    // In a full frame the bottom and left ticks are repeated on the opposite side, unless the user
    // gave that side an axis of its own.
    const int mx = c->axismode == 2 && !c->ax[A_TOP].any ? S_TOP : -1;
    const int my = c->axismode == 2 && !c->ax[A_R].any ? S_RIGHT : -1;
    axlb2(c, r, S_BOTTOM, mode, mx);
    axlb2(c, r, S_TOP, mode, -1);
    axlb2(c, r, S_LEFT, mode, my);
    axlb2(c, r, S_RIGHT, mode, -1);
}

int sphiplot(histdf* c, const spoptdf& r) {
    const gphboxdf& a = r.area;
    gcipen(1);
    // Strips cut from a small panel can leave no area, and then no frame is drawn.
    if (c->axismode >= 1 && a.right > a.left && a.bottom > a.top) {
        gciline(a.bottom, a.left, a.bottom, a.right);
        gciline(a.bottom, a.left, a.top, a.left);
        if (c->axismode == 2) {
            gciline(a.top, a.left, a.top, a.right);
            gciline(a.top, a.right, a.bottom, a.right);
        }
    }
    // A panel without weight keeps its frame and labels but gets no bars or curve.
    if (c->total == 0) return 0;
    const gphboxdf& p = r.plot;
    double ay, by, ax, bx;
    scpscal(c->ymin, c->ymax, p.top, p.bottom, &ay, &by);
    scpscal(zmap(c->logscale, c->xmin), zmap(c->logscale, c->xmax), p.right, p.left, &ax, &bx);
    auto row = [&](double y) { return sptrunc(ay * y + by); };
    auto col = [&](double x) { return sptrunc(ax * x + bx); };
    gcipen(c->pens[0]);
    for (int k = 0; k < c->bins; k++) {
        if (pollbreak()) return stopflag;
        if (!(c->h[k] > 0)) continue;
        // The right edge of one bar and the left edge of the next come from the same expression,
        // so neighbours meet in the same column.
        gcibox(row(c->h[k]), col(c->start + k * c->width), row(0), col(c->start + (k + 1) * c->width), c->shade);
    }
    // The curve is drawn as density straight pieces, so 100 takes 101 points.
    if (c->normal && c->sd > 0) {
        gcipen(c->pens[1]);
        const double lo = zmap(c->logscale, c->xmin), hi = zmap(c->logscale, c->xmax);
        int prow = 0, pcol = 0;
        for (int i = 0; i <= c->density; i++) {
            const double x = lo + (hi - lo) * i / c->density;
            const double z = (x - c->mean) / c->sd;
            // The factor gives the curve the same area as the bars, width times total. With width
            // 2, total 100 and deviation 4 the peak is about 19.95. Beyond 10 deviations the
            // height is taken as 0.
            const double y = std::fabs(z) > 10 ? 0
                                               : c->width * c->total / (c->sd * std::sqrt(2 * M_PI)) * std::exp(-z * z / 2);
            // The y range is set by bars and axis values, not by the curve, so a narrow peak can
            // rise above the plot; the row is held at -1000.
            const int rw = std::max(row(y), -1000), cl = col(x);
            if (i > 0) gciline(prow, pcol, rw, cl);
            prow = rw;
            pcol = cl;
        }
    }
    // Passes on a Break that came while drawing, so the caller stops before the next panel.
    return stopflag;
}

}  // namespace

int sphi(const cmdline& line) {
    auto cp = std::make_unique<histdf>();
    histdf* c = cp.get();
    c->line = line;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 1, 1)) return rc;
    if (int rc = sphiprse(c)) return rc;
    if (int rc = chkopt()) return rc;
    c->mark = spwrkx;
    spgroupsdf g;
    if (int rc = spgroups(&c->line, c->byvar, 400, c->totals, &g)) return rc;
    // One group is drawn as a plain histogram, without by title, panels or total.
    if (g.n <= 1) c->byvar = c->totals = 0;
    const int n = std::max(g.n, 1);
    // With no groups the in range becomes a single span, so the loops below need no special case.
    if (g.n == 0) {
        g.first.assign(1, c->line.first);
        g.last.assign(1, c->line.last);
    }
    bool any;
    if (int rc = sphirng(c, &any)) return rc;
    // With nothing usable the command ends without error and before a drawing is opened.
    if (!any) return 0;
    // Accumulated panels all start at the first group, so panel 2 covers groups 1 and 2.
    auto gfirst = [&](int k) { return c->accumulate ? g.first[0] : g.first[k]; };
    // Kept for Rescale, where a group without usable values falls back on the range of all the
    // data.
    const double xmin0 = c->xmin, xmax0 = c->xmax;
    if (!c->Rescale) {
        if (int rc = sphiscal(c, true)) return rc;
        // A range of zero width has an infinite reciprocal, so this check stops it before sphihist
        // divides by it.
        if (int rc = spfinite({1 / (zmap(c->logscale, c->xmax) - zmap(c->logscale, c->xmin))})) return rc;
        // Zeroed once for all panels, so that ymax ends as the tallest bar among them.
        c->ymax = 0;
        for (int k = 0; k < n; k++)
            if (int rc = sphihist(c, gfirst(k), g.last[k])) return rc;
        if (int rc = sphiscal(c, false)) return rc;
        if (int rc = spfinite({1 / (c->ymax - c->ymin)})) return rc;
    }
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    gcipen(1);
    spoptdf whole;
    spopinit(&whole);
    whole.lblwid = c->gap;
    static const char* const ytitles[3] = {"Fraction", "Frequency", "Percent"};
    if (!c->t.t[L1][0]) copyz(c->t.t[L1], ytitles[c->ytype]);
    if (!c->t.t[B2][0]) copyz(c->t.t[B2], scprlab(c->line, 0, 32).c_str());
    sptitleslots(&whole, c->t);
    whole.present[S_BOTTOM][1] = 1;
    // With by-groups the outer layout holds only titles, and each panel cuts its own tick and
    // label strips. Otherwise they are cut here.
    if (c->byvar) {
        whole.present[S_BOTTOM][0] = 1;
    } else {
        for (int side = 0; side < 4; side++) {
            whole.present[side][4] = 1;
            if (c->ax[side].any) whole.present[side][2] = 1;
        }
    }
    spcrbox(gbox, &whole);
    if (c->byvar && !c->t.t[B1][0]) copyz(c->t.t[B1], ("Histograms by " + scplab(c->byvar, 50)).c_str());
    sptitles(whole, c->t);
    const int mode = n == 1 ? 1 : c->Rescale ? 2 : 3;
    // The results after the loop need the layout drawn last, so sub is declared outside the loop
    // to outlive it.
    const spoptdf* last = &whole;
    spoptdf sub;
    for (int k = 0; k < n; k++) {
        const int first = gfirst(k), lastobs = g.last[k];
        if (c->Rescale) {
            sphisrng(c, first, lastobs);
            if (c->xmin >= misval) c->xmin = xmin0, c->xmax = xmax0;
            if (int rc = sphiscal(c, true)) return done(rc, wasopen);
            c->ymax = 0;
            if (int rc = sphihist(c, first, lastobs)) return done(rc, wasopen);
            if (int rc = sphiscal(c, false)) return done(rc, wasopen);
            if (int rc = spfinite({1 / (c->ymax - c->ymin), 1 / (c->xmax - c->xmin)})) return done(rc, wasopen);
        } else if (n > 1) {
            // The first pass left h holding the last panel, so each one is binned again; a single
            // panel can use what is there.
            if (int rc = sphihist(c, first, lastobs)) return done(rc, wasopen);
        }
        if (n > 1) {
            gphboxdf panel;
            boxsub(k + 1, n, g.total, whole.plot, &panel, c->edges);
            spopinit(&sub);
            sub.lblwid = c->gap;
            sub.present[S_TOP][1] = 1;
            sub.mag[S_TOP][1] = c->bsize;
            sub.present[S_LEFT][2] = sub.present[S_BOTTOM][2] = sub.present[S_RIGHT][2] = 1;
            for (int side = 0; side < 4; side++) sub.present[side][4] = 1;
            if (c->ax[A_TOP].any) sub.present[S_TOP][2] = 1;
            if (c->Rescale && c->ax[A_X].any) sub.present[S_TOP][0] = 1;
            spcrbox(panel, &sub);
            gcipen(1);
            const bool tot = g.total && k == n - 1;
            // The title is looked up from the group's own first observation, not from first, which
            // under accumulate is the start of the first group.
            boxtxt(sub.slot[S_TOP][1], tot ? "Total" : scpvlab(c->byvar, g.first[k], c->bylbl).c_str(), -1);
            last = &sub;
        }
        sphidlbl(c, *last, mode);
        if (int rc = sphiplot(c, *last)) return done(rc, wasopen);
    }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    const gphboxdf& d = last->plot;
    savedbox(d);
    // Slope and intercept turn a y value into a row: for 0 to 50 between rows 20000 and 2000 they
    // are -360 and 20000, so 25 lands on row 11000.
    const double ay = (d.top - d.bottom) / (c->ymax - c->ymin), by = d.bottom - c->ymin * ay;
    const double ax = (d.right - d.left) / (c->xmax - c->xmin), bx = d.left - c->xmin * ax;
    spresults({"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"}, {c->ymin, c->ymax, c->xmin, c->xmax, ay, by, ax, bx});
    return stopflag;
}

}  // namespace dorir
