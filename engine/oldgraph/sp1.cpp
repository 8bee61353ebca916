// The one-way graph of the old graph command: one horizontal strip per variable and by-group,
// each observation a short vertical line (or jittered dots) along the strip, labelled with the
// variable and group and with the strip's minimum and maximum, with an optional box plot.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/graphics/gci.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// One instance serves the whole command. xmin and xmax are the range of the strip being drawn,
// which doit may change in place; wtotal is left by the latest minmax call.
struct onewaydf {
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    int nstrips = 0, cur = 0, rescale = 0, byvar = 0, box = 0, jitter = 0;
    void* bylbl = nullptr;
    int pens[20]{};
    double wtotal = 0, xmin = 0, xmax = 0;
    int accumulate = 0, totals = 0;
    sptitlesdf t{};
    gphboxdf area{};
};

// Range (state 1 reset, 2 widen, 0 keep) and weight total of var over first..last.
int minmax(onewaydf* c, int var, int first, int last, int state) {
    c->wtotal = 0;
    if (state == 0 && !c->line.weighted) return 0;
    // The reset values are inverted, so the first usable value replaces both. If none turns up,
    // xmin stays at misval, which doit recognises and replaces with the range -1 to 1.
    if (state == 1) c->xmin = misval, c->xmax = -misval;
    for (int j = first; j <= last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        const double v = dorir_data(var, j);
        if (v >= misval) continue;
        double w;
        if (c->line.weighted) {
            if (spweight(c->line, j, &w)) continue;
            c->wtotal += w;
        }
        if (state) {
            c->xmin = std::min(c->xmin, v);
            c->xmax = std::max(c->xmax, v);
        }
    }
    return 0;
}

// Cuts a band of height h from the top of box (rest kept in box), indented by ind columns.
gphboxdf splitin(gphboxdf* box, int skip, int h, int ind) {
    boxsplit(*box, S_TOP, skip, nullptr, box);
    gphboxdf band;
    boxsplit(*box, S_TOP, h, &band, box);
    band.left += ind;
    band.right -= ind;
    return band;
}

int doit(onewaydf* c, int var, int grp, bool total, int first, int last, int pen) {
    // With a single strip, the minmax pass in sp1 has already supplied the range and the weight
    // total. With several, wtotal must be that of this strip alone, and state 0 leaves xmin and
    // xmax as sp1 set them.
    if ((c->rescale || c->line.weighted) && c->nstrips > 1)
        if (int rc = minmax(c, var, first, last, c->rescale ? 1 : 0)) return rc;
    if (c->xmin >= misval) c->xmin = -1, c->xmax = 1;
    // A constant variable needs a nonzero span: 5 to 5 becomes 5 to 6. At a magnitude where adding
    // 1 is lost to rounding, 1e300 is doubled and -1e300 halved, both of which move xmax upwards.
    if (c->xmax == c->xmin) {
        c->xmax += 1;
        if (c->xmax == c->xmin) c->xmax = c->xmin < 0 ? c->xmin * 0.5 : c->xmin * 2;
    }
    if (int rc = spfinite({1 / (c->xmax - c->xmin), c->xmax - c->xmin})) return rc;
    // Geometry of strip cur.
    gphboxdf a = c->area;
    const int b = (a.bottom - a.top) / c->nstrips;
    gphboxdf strip = a;
    strip.top = a.top + b * c->cur;
    strip.bottom = strip.top + b;
    // Percentages of the text height that a strip needs. Without a box plot the bands and gaps
    // take 30 + 133 + 30 + 100 = 293 of the 353; a box adds 130, its own line and the gap above
    // it.
    const int cc = c->box ? 483 : 353;
    const int e = spaxboc(cc, strip.th, 100);
    // A strip too low for its text shrinks the text until the bands fit: with b = 706 and no box,
    // th becomes 200. Otherwise the spare height is split evenly above and below.
    if (b < e) {
        const int th = spaxboc(100, b, cc);
        strip.tw = strip.th ? spaxboc(strip.tw, th, strip.th) : strip.tw;
        strip.th = th;
    } else {
        strip.top += (b - e) / 2;
    }
    const int s = spaxboc(strip.th, 30, 100), ind = spaxboc(strip.right - strip.left, 3, 100);
    gphboxdf rest = strip, boxband{}, plotband, labline;
    if (c->box) boxband = splitin(&rest, s, strip.th, ind);
    plotband = splitin(&rest, s, spaxboc(strip.th, 4, 3), ind);
    labline = splitin(&rest, s, strip.th, 0);
    // Labels.
    gcipen(1);
    std::string lab = scplab(var, 40);
    if (c->byvar) {
        // grp is an observation of the group itself, separate from first, so that an accumulated
        // strip that starts at the beginning of the data still carries its own group's label.
        const std::string g = total ? "Total" : scpvlab(c->byvar, grp, c->bylbl);
        lab = g + (getvarlab(var_name(var))[0] ? ", " : " ") + lab;
    }
    boxtxt(labline, lab.c_str(), 0);
    char buf[512];
    // These are the ends of the scale after the adjustments above, so a constant 5 is labelled 5
    // and 6.
    boxtxt(labline, safereforml(buf, fmtlist[var - 1], nullptr, c->xmin), -1);
    boxtxt(labline, safereforml(buf, fmtlist[var - 1], nullptr, c->xmax), 1);
    double slope, ic;
    scpscal(c->xmin, c->xmax, plotband.right, plotband.left, &slope, &ic);
    gcipen(pen);
    const int nobsr = last - first + 1;
    for (int j = first; j <= last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        const double v = dorir_data(var, j);
        if (v >= misval) continue;
        const int col = sptrunc(slope * v + ic);
        if (!c->jitter) {
            gciline(plotband.top, col, plotband.bottom, col);
            continue;
        }
        int k = c->jitter;
        if (c->line.weighted) {
            double w;
            if (spweight(c->line, j, &w)) continue;
            // Dots are shared out by weight. With jitter 3, four observations and a weight total
            // of 8, weight 2 gives 2 / 8 * 3 * 4 = 3 dots and weight 4 gives 6; a small enough
            // weight gives none.
            k = sptrunc(w / c->wtotal * c->jitter * nobsr);
        }
        for (int m = 0; m < k; m++) gcispt(scprnum(plotband.top, plotband.bottom), col, 166, 0);
    }
    if (c->box) {
        seriesdf sr{};
        sr.xmin = c->xmin;
        sr.xmax = c->xmax;
        sr.xvar = sr.yvar = var;
        sr.first = first;
        sr.last = last;
        sr.line = &c->line;
        sr.box = boxband;
        quartdf q{{misval}};
        plotbox(&sr, 1, &q);
    }
    return stopflag;
}

}  // namespace

int sp1(const cmdline& line) {
    auto cp = std::make_unique<onewaydf>();
    onewaydf* c = cp.get();
    c->line = line;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 1, 20)) return rc;
    const int nv = c->line.nvars;
    if (int rc = scppen(1, 20, c->pens)) return rc;
    c->rescale = findopt("rescale", 1, 0) == 1 || findopt("Rescale", 1, 0) == 1;
    c->box = findopt("box", 1, 0);
    // Plain lines do not show weights, only dot counts do, so weighted data default to 3 dots.
    if (int rc = ioption(&c->jitter, "jitter", 1, c->line.weighted ? 3 : 0, 0, 20)) return rc;
    if (int rc = scpbyvar(2, &c->byvar)) return rc;
    if (c->byvar) {
        c->accumulate = findopt("accumulate", 1, 0);
        c->totals = findopt("totals", 1, 0);
        c->bylbl = scpvarlbl(c->byvar);
    }
    if (int rc = scpttl(&c->t)) return rc;
    if (int rc = chkopt()) return rc;
    spgroupsdf g;
    if (int rc = spgroups(&c->line, c->byvar, 52, c->totals, &g)) return rc;
    if (g.n == 0) return noobsnoerr();
    c->nstrips = g.n * nv;
    if (c->nstrips > 60) return error(RC_TOOMANYVALUES);
    // doit skips minmax for a single strip, so rescale must be off here for the loop below to
    // compute the range.
    if (c->nstrips == 1) c->rescale = 0;
    if (!c->rescale)
        for (int i = 0; i < nv; i++)
            if (int rc = minmax(c, c->line.var(i), c->line.first, c->line.last, i == 0 ? 1 : 2)) return rc;
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    spoptdf r;
    spopinit(&r);
    sptitleslots(&r, c->t);
    spcrbox(gbox, &r);
    boxind(&c->area, r.area, 2);
    boxmtxt(&c->area, 70);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    sptitles(r, c->t);
    const double keepmin = c->xmin, keepmax = c->xmax;
    for (int i = 0; i < nv; i++)
        for (int k = 0; k < g.n; k++) {
            if (!c->rescale) c->xmin = keepmin, c->xmax = keepmax;
            // An accumulated strip runs from the start of the data to the end of its group: groups
            // 1-10 and 11-25 give strips over 1-10 and 1-25.
            const int first = c->accumulate ? c->line.first : g.first[k];
            const bool tot = g.total && k == g.n - 1;
            if (int rc = doit(c, c->line.var(i), g.first[k], tot, first, g.last[k], c->pens[i])) return done(rc, wasopen);
            c->cur++;
        }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    // Under rescale these are the limits of the last strip drawn.
    spresults({"xmin", "xmax"}, {c->xmin, c->xmax});
    return 0;
}

}  // namespace dorir
