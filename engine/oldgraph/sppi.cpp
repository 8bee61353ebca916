// Pie and star charts of the old graph command: the pie shows each variable's share of the
// (weighted) sums, one pie per by-group; the star draws one star per observation, each spoke a
// variable scaled to its range. Both keep the right third of the plot box for a legend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gci.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The plot box split into the chart's box and the legend's (right third), as pie and star lay
// them out; the titles' slots reserved.
void chartbox(const gphboxdf& gbox, const sptitlesdf& t, spoptdf* r, gphboxdf* chart, gphboxdf* legend) {
    spopinit(r);
    sptitleslots(r, t);
    spcrbox(gbox, r);
    gphboxdf p = r->plot;
    p.left = r->area.left;
    p.right = r->area.right;
    boxsplit(p, S_RIGHT, spaxboc(p.right - p.left, 33, 100), legend, chart);
    chart->right -= (chart->right - chart->left) / 25;
    boxmtxt(legend, 70);
}

// Panel k of n of box with its label in top slot 1; the panel's plot box into *inner.
void panel(int k, int n, int total, const gphboxdf& box, int bsize, const std::string& label, gphboxdf* inner) {
    gphboxdf p;
    boxsub(k, n, total, box, &p, nullptr);
    spoptdf r;
    spopinit(&r);
    r.present[S_TOP][1] = 1;
    r.mag[S_TOP][1] = bsize;
    spcrbox(p, &r);
    gcipen(1);
    boxtxt(r.slot[S_TOP][1], label.c_str(), -1);
    *inner = r.plot;
}

// One legend entry's strip cut from the top of the legend box.
gphboxdf legendstrip(gphboxdf* legend) {
    const int t = legend->th;
    // The first cut is dropped as spacing and the second is kept: with a text height of 300, 150
    // rows are skipped and the next 400 form the strip. The legend box itself shrinks, so repeated
    // calls walk down it.
    boxsplit(*legend, S_TOP, t / 2, nullptr, legend);
    gphboxdf strip;
    boxsplit(*legend, S_TOP, spaxboc(t, 4, 3), &strip, legend);
    return strip;
}

// ---- pie ----

struct piedf {
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    int totals = 0, byvar = 0, accumulate = 0, bsize = 90, positive = 0, n = 0;
    void* bylbl = nullptr;
    int shades[16]{}, pens[16]{};
    double share[16]{};
    sptitlesdf t{};
};

// Fills c->share from the observations first to last and sets c->positive. Each call overwrites
// the shares of the one before. Returns 0, the stop flag after a break, or the overflow code of
// spfinite.
int setsums(piedf* c, int first, int last) {
    std::fill(c->share, c->share + 16, 0.0);
    for (int j = first; j <= last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        double w;
        if (spweight(c->line, j, &w)) continue;
        for (int i = 0; i < c->n; i++) {
            // A missing value drops out of its own variable's sum alone; the observation still
            // counts for the other variables, unlike in the star chart.
            const double v = dorir_data(c->line.var(i), j);
            if (v < misval) c->share[i] += v * w;
        }
    }
    double total = 0;
    for (int i = 0; i < c->n; i++) total += c->share[i];
    if (int rc = spfinite({total})) return rc;
    // Sums of 30 and 10 become shares of 0.75 and 0.25. When the total is not above 0 the raw sums
    // stay in place, so a caller has to test c->positive before it reads shares.
    c->positive = total > 0;
    if (c->positive)
        for (int i = 0; i < c->n; i++) c->share[i] /= total;
    return 0;
}

int drawpie(const piedf* c, const gphboxdf& b) {
    if (!c->positive) return 0;
    const int row = b.top / 2 + b.bottom / 2, col = b.left / 2 + b.right / 2;
    const int radius = spaxboc(b.right - b.left, 3, 8);
    int start = 0;
    for (int i = 0; i < c->n; i++) {
        if (pollbreak()) return stopflag;
        // Angles run from 0 to 32767 for a full turn. Truncation loses a little at each slice, so
        // the last one is sent to 32767 outright: three equal shares end at 10922, 21844 and
        // 32767, where adding up would stop at 32766.
        const int end = i == c->n - 1 ? 32767 : start + sptrunc(c->share[i] * 32767);
        gcipen(c->pens[i]);
        gciarc(row, col, radius, start, end, c->shades[i]);
        start = end;
    }
    return 0;
}

}  // namespace

int sppi(const cmdline& line) {
    auto cp = std::make_unique<piedf>();
    piedf* c = cp.get();
    // A private copy, since spgroups below shortens the range when the by variable has missing
    // values.
    c->line = line;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 2, 16)) return rc;
    c->n = c->line.nvars;
    if (int rc = scpbyvar(2, &c->byvar)) return rc;
    if (c->byvar) {
        c->accumulate = findopt("accumulate", 2, 0);
        c->totals = findopt("totals", 1, 0);
        if (int rc = scpsize(&c->bsize, 'b', 1, 90)) return rc;
        c->bylbl = scpvarlbl(c->byvar);
    }
    if (int rc = scpttl(&c->t)) return rc;
    if (int rc = scppen(1, 16, c->pens)) return rc;
    static const int dflt[4] = {2, 0, 3, 1};
    for (int i = 0; i < 16; i++) c->shades[i] = dflt[i % 4];
    if (int rc = scpshade(2, 16, c->shades)) return rc;
    if (int rc = chkopt()) return rc;
    spgroupsdf g;
    if (int rc = spgroups(&c->line, c->byvar, 64, c->totals, &g)) return rc;
    if (g.n == 0) return noobsnoerr();
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    spoptdf r;
    gphboxdf piebox, legend;
    chartbox(gbox, c->t, &r, &piebox, &legend);
    // The shares of the whole range come first, for the legend's percentages and to give up before
    // anything is opened. The legend must be finished before the loop over the groups, because
    // that loop reuses c->share.
    if (int rc = setsums(c, c->line.first, c->line.last)) return rc;
    if (!c->positive) return noobsnoerr();
    u8 wasopen;
    // From here on an early return has to pass through done() with wasopen; the returns above
    // leave directly.
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    sptitles(r, c->t);
    for (int i = 0; i < c->n; i++) {
        gphboxdf s = legendstrip(&legend), sq, rest;
        boxsplit(s, S_LEFT, 570, &sq, &rest);
        gcipen(c->pens[i]);
        gcibox(sq.top, sq.left, sq.bottom, sq.right, c->shades[i]);
        char pct[32];
        std::snprintf(pct, sizeof pct, "%3.0f", c->share[i] * 100);
        gcipen(1);
        boxtxt(rest, (std::string(" ") + pct + "% " + scprlab(c->line, i, 32)).c_str(), -1);
    }
    for (int k = 0; k < g.n; k++) {
        if (stopflag) break;
        gphboxdf box = piebox;
        if (g.n > 1) {
            const bool tot = g.total && k == g.n - 1;
            panel(k + 1, g.n, g.total, piebox, c->bsize, tot ? "Total" : scpvlab(c->byvar, g.first[k], c->bylbl), &box);
        }
        // With accumulate every pie starts at the first observation of the range: for groups 1 to
        // 10 and 11 to 25 the second pie covers 1 to 25.
        if (int rc = setsums(c, c->accumulate ? c->line.first : g.first[k], g.last[k])) return done(rc, wasopen);
        if (int rc = drawpie(c, box)) return done(rc, wasopen);
    }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    return stopflag;
}

namespace {

// ---- star ----

struct stardf {
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    int lblvar = 0, pen = 2, first = 0, last = 0, bsize = 90, nstars = 0, n = 0;
    void* lbl = nullptr;
    double v[16]{}, sn[16]{}, cs[16]{}, slope[16]{}, ic[16]{};
    sptitlesdf t{};
};

// An observation gives a star only if all its variables are present, because the outline needs
// every corner.
bool valid(const stardf* c, int j) {
    if (!selobs(j)) return false;
    for (int i = 0; i < c->n; i++)
        if (dorir_data(c->line.var(i), j) >= misval) return false;
    return true;
}

// Draws the star of the scaled values in c->v; c->sn and c->cs must be set. The cosine drives the
// rows and the sine the columns, so the first spoke points up and the others follow clockwise.
void drawst0(const stardf* c, const gphboxdf& box, int glyph) {
    gphboxdf in;
    boxind(&in, box, 2);
    // Two variables use only the upward and the rightward spoke, so the scale starts at 0 and the
    // centre sits in the lower left corner; otherwise it runs from -1 to 1 and the centre is the
    // middle of the box.
    const double lo = c->n == 2 ? 0 : -1;
    double ay, by, ax, bx;
    scpscal(lo, 1, in.top, in.bottom, &ay, &by);
    scpscal(lo, 1, in.right, in.left, &ax, &bx);
    const int r0 = sptrunc(by), c0 = sptrunc(bx);
    int er[17], ec[17];
    for (int i = 0; i < c->n; i++) {
        er[i] = sptrunc(ay * c->cs[i] * c->v[i] + by);
        ec[i] = sptrunc(ax * c->sn[i] * c->v[i] + bx);
    }
    er[c->n] = er[0];
    ec[c->n] = ec[0];
    gcipen(c->pen);
    for (int i = 0; i < c->n; i++) {
        gciline(r0, c0, er[i], ec[i]);
        gciline(er[i], ec[i], er[i + 1], ec[i + 1]);
    }
    if (glyph && c->n > 2) {
        gcipen(1);
        gcispt(r0, c0, sptrunc(ax), 1);
    }
}

}  // namespace

int spst(const cmdline& line) {
    auto cp = std::make_unique<stardf>();
    stardf* c = cp.get();
    c->line = line;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 2, 16)) return rc;
    c->n = c->line.nvars;
    if (int rc = scpttl(&c->t)) return rc;
    int pens[1] = {2};
    if (int rc = scppen(1, 1, pens)) return rc;
    c->pen = pens[0];
    char name[64];
    findargn("label", 2, name, sizeof name, 1);
    if (name[0]) {
        if (std::strlen(name) > 8) return error(RC_SYNTAX);
        const int v = dorir_findvar(name, 1, 0);
        if (v < 0) return -v;
        c->lblvar = v;
        c->lbl = scpvarlbl(v);
    }
    c->first = c->line.first;
    c->last = c->line.last;
    double sel[3];
    const int k = findoptv("select", 1, sel, 3, 1);
    // Room for three values, although two are the limit, lets a third one be noticed and refused.
    if (lastio) {
        if (k < 1 || k > 2) return error(RC_SYNTAX);
        if (sel[0] < misval) c->first = sptrunc(sel[0]);
        if (k == 2 && sel[1] < misval) c->last = sptrunc(std::min(sel[1], 2e9));
        if (c->first <= 0 || c->last < c->first) return error(RC_SYNTAX);
        c->last = std::min(c->last, c->line.last);
    }
    if (int rc = scpsize(&c->bsize, 'b', 1, 90)) return rc;
    if (int rc = chkopt()) return rc;
    double mn[16], mx[16];
    std::fill(mn, mn + 16, misval);
    std::fill(mx, mx + 16, -misval);
    // The minimum and maximum are taken over the whole range, not just the selected observations,
    // so a star keeps its shape whatever select() leaves out. Only those inside the selection
    // count toward the limit of 81.
    for (int j = c->line.first; j <= c->line.last; j++) {
        if (pollbreak()) return stopflag;
        if (!valid(c, j)) continue;
        for (int i = 0; i < c->n; i++) {
            const double x = dorir_data(c->line.var(i), j);
            mn[i] = std::min(mn[i], x);
            mx[i] = std::max(mx[i], x);
        }
        if (j >= c->first && j <= c->last) c->nstars++;
    }
    if (c->nstars == 0) return noobsnoerr();
    if (c->nstars > 81) return error(RC_TOOMANYVALUES);
    for (int i = 0; i < c->n; i++) {
        // A range of 10 to 30 gives slope 0.05 and intercept -0.5, so that 10 maps to 0, 20 to 0.5
        // and 30 to 1. A constant variable has no range: the slope 1 / mn gives it a spoke of
        // length 1, or 0 when the constant is 0.
        if (mx[i] > mn[i]) {
            c->slope[i] = 1 / (mx[i] - mn[i]);
            c->ic[i] = -mn[i] * c->slope[i];
        } else {
            c->slope[i] = mn[i] == 0 ? 0 : 1 / mn[i];
            c->ic[i] = 0;
        }
        if (int rc = spfinite({c->slope[i], c->ic[i]})) return rc;
    }
    for (int i = 0; i < c->n; i++) {
        // Two spokes stand at 0 and 90 degrees; otherwise they divide the full turn, so four stand
        // at 0, 90, 180 and 270.
        const double a = c->n == 2 ? i * M_PI / 2 : 2 * M_PI * i / c->n;
        c->sn[i] = std::sin(a);
        c->cs[i] = std::cos(a);
    }
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    spoptdf r;
    gphboxdf starbox, legend;
    chartbox(gbox, c->t, &r, &starbox, &legend);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    sptitles(r, c->t);
    for (int i = 0; i < c->n; i++) {
        gphboxdf s = legendstrip(&legend), sq, rest;
        boxsplit(s, S_LEFT, 900, &sq, &rest);
        // The legend's star has one spoke of length 1, that of the entry's variable, and the rest
        // collapsed onto the centre, which shows the direction to look for.
        for (int m = 0; m < c->n; m++) c->v[m] = m == i;
        drawst0(c, sq, 1);
        gcipen(1);
        boxtxt(rest, (" " + scprlab(c->line, i, 32)).c_str(), -1);
    }
    int count = 0;
    for (int j = c->first; j <= c->last; j++) {
        if (!valid(c, j)) continue;
        count++;
        if (pollbreak()) return done(stopflag, wasopen);
        gphboxdf box = starbox;
        // The test is on the selected window, not on the number of stars: a window of one
        // observation uses the whole box and has no label.
        if (c->first != c->last) {
            char num[32];
            std::snprintf(num, sizeof num, "%d", j);
            panel(count, c->nstars, 0, starbox, c->bsize, c->lblvar ? scpvlab(c->lblvar, j, c->lbl) : num, &box);
        }
        for (int i = 0; i < c->n; i++) c->v[i] = c->slope[i] * dorir_data(c->line.var(i), j) + c->ic[i];
        drawst0(c, box, 0);
    }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    return stopflag;
}

}  // namespace dorir
