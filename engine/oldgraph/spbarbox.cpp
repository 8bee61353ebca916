// Bar and box graphs of the old graph command: one to six variables side by side for each
// by-group, a left y axis, group labels along the bottom and a legend of small samples at the
// top. Bars show sums or means (optionally stacked); boxes show quartiles, adjacent values and
// outside values, with widths that may follow the group sizes. The two share their options,
// axis values, layout, axis, legend and group labels.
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
#include "engine/data/labfmt.h"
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

// The state bar and box graphs share.
struct barboxdf {
    // Arrays of 150 are indexed k * n + i for variable i in group k, and groups() refuses more
    // than that. ay_ and by_ map a value to a row and are set only once the layout is known.
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    bool isbar = false;
    int n = 0;                       // variables
    int byvar = 0, totals = 0, accumulate = 0, axis = 1, gap = 8, alt = -1;
    void* bylbl = nullptr;
    int pens[6]{};
    axisoptdf ay{};                  // the y axis options
    double ymin = 0, ymax = 0, ay_ = 0, by_ = 0;
    sptitlesdf t{};
    spgroupsdf g;
    // bars
    int means = 0, stack = 0;
    int shades[6]{};
    double h[150]{};
    // boxes
    int vwidth = 0, root = 0, lblsize = 50, trim = 8;
    spsymdf sym{1, nullptr, 0};
    int widths[150]{};
    u8 empty[150]{};
};

// isbar must be set before this call, since it picks the first argument of the pen lookup. The
// caller still has its own options to read, so chkopt is left to it.
int commonopts(barboxdf* c) {
    c->n = c->line.nvars;
    if (int rc = scpbyvar(2, &c->byvar)) return rc;
    if (c->byvar) {
        c->accumulate = findopt("accumulate", 2, 0);
        c->totals = findopt("totals", 1, 0);
        c->bylbl = scpvarlbl(c->byvar);
    }
    c->axis = findopt("axis", 2, 1);
    if (int rc = scpttl(&c->t)) return rc;
    if (int rc = scppen(c->isbar ? 1 : 2, 6, c->pens)) return rc;
    if (int rc = ioption(&c->gap, "gap", 1, 8, 1, 10)) return rc;
    c->alt = findopt("alt", 2, -1);
    return axlbl('y', &c->ay);
}

// Splits the data and returns 0, an error code, or -1 when no group came back; the callers turn a
// negative result into noobsnoerr(). Thirty groups of five variables just fit the arrays, 31 do
// not.
int groups(barboxdf* c) {
    if (int rc = spgroups(&c->line, c->byvar, 50, c->totals, &c->g)) return rc;
    if (c->g.n == 0) return -1;
    if (!c->g.total) c->totals = 0;
    if (c->g.n * c->n > 150) return error(RC_TOOMANYVALUES);
    // Unless alt was given either way, more than seven groups puts every second label on a second
    // row.
    if (c->alt == -1) c->alt = c->g.n > 7;
    return 0;
}

int gfirst(const barboxdf* c, int k) { return c->accumulate ? c->g.first[0] : c->g.first[k]; }

// Axis values: the range widened by the values given, made non-empty, natural values for bare
// options, default labels and ticks.
int clean(barboxdf* c) {
    axisoptdf& a = c->ay;
    // The axis record points at c->ymin and c->ymax, so clean2 works on them directly. A second
    // call follows setnatl because newly made values may fall outside the range.
    a.min = &c->ymin;
    a.max = &c->ymax;
    // Bars start from zero, so zero joins the range unless nscale is 2: heights 40 to 90 give 0 to
    // 90, and -8 to -3 give -8 to 0.
    if (c->isbar && a.nscale != 2) {
        if (c->ymin > 0) c->ymin = 0;
        if (c->ymax < 0) c->ymax = 0;
    }
    clean2(&a);
    if (c->ymin == c->ymax) c->ymax = 2 * c->ymin + 1;
    if (setnatl(&a, 0)) clean2(&a);
    dfltlbl(&a, 1);
    if (int rc = spaxfinite(a)) return rc;
    return spfinite({1 / (c->ymax - c->ymin), c->ymax - c->ymin});
}

void layout(barboxdf* c, const gphboxdf& gbox, spoptdf* r) {
    spopinit(r);
    r->lblwid = c->gap;
    sptitleslots(r, c->t);
    r->present[S_LEFT][2] = r->present[S_LEFT][4] = r->present[S_BOTTOM][2] = 1;
    if (c->alt == 1) r->present[S_BOTTOM][1] = 1;
    r->present[S_TOP][1] = 1;
    if (c->n > 2) r->present[S_TOP][0] = 1;
    spcrbox(gbox, r);
    // Bars are drawn in area and boxes in plot, and each is fitted to the other: area takes its
    // top from plot, while plot takes its left and right sides from area.
    if (c->isbar) {
        r->area.top = r->plot.top;
    } else {
        r->plot.left = r->area.left;
        r->plot.right = r->area.right;
    }
}

// Valid only after scpscal has filled ay_ and by_, which spba does for area and spbo for plot.
int row(const barboxdf* c, double y) { return sptrunc(c->ay_ * y + c->by_); }

// A small vertical box plot of quartiles 0, 25, 50, 75, 100 in a legend sample.
void samplebox(const gphboxdf& b) {
    const int v = b.left / 2 + b.right / 2, d = (b.right - b.left) / 4;
    auto r = [&](int pct) { return b.bottom - spaxboc(b.bottom - b.top, pct, 100); };
    gciline(r(0), v - d, r(0), v + d);
    gciline(r(0), v, r(25), v);
    gciline(r(25), b.left, r(25), b.right);
    gciline(r(75), b.left, r(75), b.right);
    gciline(r(25), b.left, r(75), b.left);
    gciline(r(25), b.right, r(75), b.right);
    gciline(r(50), b.left, r(50), b.right);
    gciline(r(75), v, r(100), v);
    gciline(r(100), v - d, r(100), v + d);
}

void dispttls(barboxdf* c, const spoptdf& r) {
    sptitles(r, c->t);
    const gphboxdf& area = r.area;
    const gphboxdf& p = c->isbar ? r.area : r.plot;
    gcipen(1);
    if (c->axis) {
        if (c->isbar) {
            // The horizontal axis goes where zero is: at its own row if the range spans it, at the
            // top for -5 to 0, otherwise at the bottom.
            int zero = area.bottom;
            if (c->ymin < 0 && c->ymax > 0) zero = row(c, 0);
            else if (c->ymax <= 0 && c->ymin < 0) zero = area.top;
            gciline(area.top, area.left, area.bottom, area.left);
            gciline(zero, area.left, zero, area.right);
        } else {
            gciline(r.plot.top, area.left, area.bottom, area.left);
            gciline(area.bottom, area.left, area.bottom, area.right);
        }
    }
    const axisoptdf& a = c->ay;
    for (int i = 0; i < a.nlbl; i++) {
        if (a.lbl[i] >= misval) continue;
        char buf[512];
        safereforml(buf, "%8.0g", nullptr, a.lbl[i]);
        boxlbl(r.slot[S_LEFT][2], buf, row(c, a.lbl[i]), 1);
        boxlin(r.slot[S_LEFT][4], row(c, a.lbl[i]), 1);
    }
    for (int i = 0; i < a.ntick; i++)
        if (a.tick[i] < misval) boxlin(r.slot[S_LEFT][4], row(c, a.tick[i]), 1);
    for (int i = 0; i < a.nline; i++)
        if (a.line[i] < misval) boxlin(p, row(c, a.line[i]), 1);
    // A user title in a legend row takes the legend's place. With up to two variables only the T2
    // row is used, so a T1 title leaves the legend standing.
    if (c->t.t[T2][0] || (c->n > 2 && c->t.t[T1][0])) return;
    // Three or four variables fill two rows of two, five or six two rows of three. With five,
    // variable 3 (counting from 0) goes to the second row, position 0.
    const int cols = c->n > 4 ? 3 : 2;
    for (int i = 0; i < c->n; i++) {
        int slot = 1, k = i;
        if (c->n > 2) {
            slot = i < cols ? 0 : 1;
            k = i < cols ? i : i - cols;
        }
        gphboxdf b = r.slot[S_TOP][slot];
        const int w = (b.right - b.left) / cols;
        b.left += k * w;
        b.right = b.left + w;
        gphboxdf sample, rest;
        boxsplit(b, S_LEFT, 570, &sample, &rest);
        gcipen(c->pens[i]);
        if (c->isbar) gcibox(sample.top, sample.left, sample.bottom, sample.right, c->shades[i]);
        else samplebox(sample);
        gcipen(1);
        boxtxt(rest, (" " + scplab(c->line.var(i), 32)).c_str(), -1);
    }
}

void displbl(barboxdf* c, const spoptdf& r, int k, int left, int right) {
    if (c->g.n <= 1) return;
    int slot = 2;
    // Odd groups go to the row that a B2 title also uses; if there is such a title, their labels
    // are left out rather than printed over it.
    if (c->alt == 1 && k % 2 == 1) {
        if (c->t.t[B2][0]) return;
        slot = 1;
    }
    gphboxdf b = r.slot[S_BOTTOM][slot];
    b.left = left;
    b.right = right;
    const bool tot = c->g.total && k == c->g.n - 1;
    gcipen(1);
    boxtxt(b, scpgrplab(c->byvar, c->g.first[k], c->bylbl, tot).c_str(), 0);
}

// ---- bars ----

int sethgts(barboxdf* c) {
    c->ymin = misval;
    c->ymax = -misval;
    for (int k = 0; k < c->g.n; k++) {
        double pos = 0, neg = 0;
        for (int i = 0; i < c->n; i++) {
            double s = 0, sw = 0;
            const int var = c->line.var(i);
            for (int j = gfirst(c, k); j <= c->g.last[k]; j++) {
                if (pollbreak()) return 1;
                if (!selobs(j)) continue;
                const double x = dorir_data(var, j);
                double w;
                if (x >= misval || spweight(c->line, j, &w)) continue;
                s += w * x;
                sw += w;
            }
            // Values 10 and 20 with weights 1 and 3 give a sum of 70 or a mean of 17.5. A group
            // with nothing usable gets height 0 instead of a division by zero.
            const double h = c->means ? (sw > 0 ? s / sw : 0) : s;
            c->h[k * c->n + i] = h;
            // Positive and negative bars stack away from zero separately, so the range must cover
            // each running total: 3, -2 and 4 need -2 to 7.
            if (c->stack) {
                if (h > 0) pos += h;
                else neg += h;
                c->ymin = std::min({c->ymin, pos, neg, 0.0});
                c->ymax = std::max({c->ymax, pos, neg, 0.0});
            } else {
                c->ymin = std::min(c->ymin, h);
                c->ymax = std::max(c->ymax, h);
            }
        }
    }
    for (int i = 0; i < c->g.n * c->n; i++)
        if (int rc = spfinite({c->h[i]})) return rc;
    return 0;
}

}  // namespace

int spba(const cmdline& line) {
    auto cp = std::make_unique<barboxdf>();
    barboxdf* c = cp.get();
    c->line = line;
    c->isbar = true;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 1, 6)) return rc;
    if (int rc = commonopts(c)) return rc;
    c->means = findopt("means", 1, 0);
    c->stack = findopt("stack", 2, 0) && !c->means && c->n >= 2;
    static const int dflt[6] = {2, 0, 3, 1, 2, 0};
    std::copy(dflt, dflt + 6, c->shades);
    if (int rc = scpshade(2, 6, c->shades)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = groups(c)) return rc < 0 ? noobsnoerr() : rc;
    // The order is fixed: heights give the range, clean finishes it, layout gives the rows, and
    // scpscal joins the two before dispttls calls row().
    if (int rc = sethgts(c)) return rc;
    if (int rc = clean(c)) return rc;
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    spoptdf r;
    layout(c, gbox, &r);
    const gphboxdf& area = r.area;
    scpscal(c->ymin, c->ymax, area.top, area.bottom, &c->ay_, &c->by_);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    dispttls(c, r);
    const int m = (area.right - area.left) / c->g.n;
    // Side by side, n bars plus half a bar of space fill the group: m = 500 and two bars give w =
    // 200, with w / 4 = 50 free at each end.
    const int w = c->stack ? spaxboc(2, m, 3) : spaxboc(2, m, 2 * c->n + 1);
    // If a given scale leaves zero out, bars start at the edge of the range nearest to zero.
    const int base = c->ymin > 0 ? area.bottom : c->ymax < 0 ? area.top : row(c, 0);
    int col = area.left;
    for (int k = 0; k < c->g.n; k++) {
        displbl(c, r, k, col, col + m);
        int x = col + w / 4;
        double pos = c->ymin > 0 ? c->ymin : c->ymax < 0 ? c->ymax : 0, neg = pos;
        for (int i = 0; i < c->n; i++) {
            if (pollbreak()) return done(stopflag, wasopen);
            const double h = c->h[k * c->n + i];
            gcipen(c->pens[i]);
            if (!c->stack) {
                gcibox(row(c, h), x, base, x + w, c->shades[i]);
                x += w;
            } else {
                // run refers to the positive or the negative total, so adding h moves the start of
                // the next bar of that sign: 3, -2, 4 draw 0 to 3, 0 to -2 and 3 to 7.
                double& run = h >= 0 ? pos : neg;
                gcibox(row(c, run + h), x, row(c, run), x + w, c->shades[i]);
                run += h;
            }
        }
        col += m;
    }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    savedbox(r.plot);
    const gphboxdf& p = r.plot;
    // These coefficients are worked out for r.plot, the box saved above, with x running from 0 to
    // 1; ay_ and by_ belong to r.area.
    const double ay = (p.top - p.bottom) / (c->ymax - c->ymin);
    spresults({"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"},
              {c->ymin, c->ymax, 0, 1, ay, p.bottom - c->ymin * ay, static_cast<double>(p.right - p.left),
               static_cast<double>(p.left)});
    return 0;
}

namespace {

// ---- boxes ----

int spbowid(barboxdf* c) {
    double sum[150] = {};
    c->ymin = misval;
    c->ymax = -misval;
    // The total group is left out of the scan, as its sums follow from the others. They must be
    // added up before the accumulation below: groups of 10 and 15 total 25, but after
    // accumulating, 10 and 25 would give 35.
    const int ng = c->g.n - (c->g.total ? 1 : 0);
    for (int k = 0; k < ng; k++)
        for (int j = c->g.first[k]; j <= c->g.last[k]; j++) {
            if (pollbreak()) return stopflag;
            double w;
            if (!selobs(j) || spweight(c->line, j, &w)) continue;
            for (int i = 0; i < c->n; i++) {
                const double x = dorir_data(c->line.var(i), j);
                if (x >= misval) continue;
                c->ymin = std::min(c->ymin, x);
                c->ymax = std::max(c->ymax, x);
                sum[k * c->n + i] += w;
            }
        }
    if (c->g.total)
        for (int k = 0; k < ng; k++)
            for (int i = 0; i < c->n; i++) sum[ng * c->n + i] += sum[k * c->n + i];
    if (c->accumulate)
        for (int k = 1; k < ng; k++)
            for (int i = 0; i < c->n; i++) sum[k * c->n + i] += sum[(k - 1) * c->n + i];
    double total = 0;
    int count = 0;
    const int nb = c->g.n * c->n;
    for (int b = 0; b < nb; b++) {
        c->empty[b] = sum[b] == 0;
        if (c->empty[b]) continue;
        total += c->root ? std::sqrt(sum[b]) : sum[b];
        count++;
    }
    if (!count) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    for (int b = 0; b < nb; b++) {
        const double s = c->root ? std::sqrt(sum[b]) : sum[b];
        // Widths are percentages of the average nonempty box: sums of 10 and 30 give 50 and 150.
        // Empty boxes count as 100 and so keep ordinary space.
        c->widths[b] = c->empty[b] || !c->vwidth ? 100 : sptrunc(100 * s / (total / count));
    }
    return 0;
}

void plotout(barboxdf* c, seriesdf* s, const quartdf& q, int col) {
    for (int j = s->first; j <= s->last; j++) {
        if (pollbreak()) return;
        if (!selobs(j)) continue;
        const double y = dorir_data(s->yvar, j);
        double w;
        if (y >= misval || spweight(c->line, j, &w)) continue;
        // q[0] and q[4] are the limits beyond which a value counts as outside. When spbo has no
        // quartiles it passes misval and -misval, and then every usable value is plotted.
        if (!(y < q.q[0] || y > q.q[4])) continue;
        const int rw = row(c, y);
        if (c->sym.isvar) {
            char buf[512];
            std::string t;
            if (c->sym.code == 0) {
                std::snprintf(buf, sizeof buf, "%d", j);
                t = buf;
            } else if (is_strtype(typlist[c->sym.code - 1])) {
                t = skorvi_data(c->sym.code, j, buf);
            } else {
                t = safereforml(buf, fmtlist[c->sym.code - 1], c->sym.lbl, dorir_data(c->sym.code, j));
            }
            size_t a = t.find_first_not_of(' ');
            t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
            t = t.substr(0, static_cast<size_t>(c->trim));
            gphboxdf b = s->box;
            gcifontsize(b.th, b.tw);
            gcitext(t.c_str(), rw + spaxboc(b.th, 39, 100), col, 0, 0);
        } else if (c->sym.code != 255) {
            gcipt(rw, col, c->sym.code);
        }
    }
}

}  // namespace

int spbo(const cmdline& line) {
    auto cp = std::make_unique<barboxdf>();
    barboxdf* c = cp.get();
    c->line = line;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 1, 6)) return rc;
    if (int rc = commonopts(c)) return rc;
    c->vwidth = findopt("vwidth", 1, 0);
    c->root = c->vwidth && findopt("root", 1, 0);
    findopt("jitter", 1, 0);
    spsymdf sy[1] = {{1, nullptr, 0}};
    if (int rc = scpsym(1, 1, sy)) return rc;
    c->sym = sy[0];
    if (int rc = scptrim(&c->trim, 2)) return rc;
    int psize;
    if (int rc = ioption(&psize, "psize", 2, 100, 5, 800)) return rc;
    c->lblsize = psize / 2;
    if (int rc = chkopt()) return rc;
    if (int rc = groups(c)) return rc < 0 ? noobsnoerr() : rc;
    if (int rc = spbowid(c)) return rc;
    if (int rc = clean(c)) return rc;
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    spoptdf r;
    layout(c, gbox, &r);
    const gphboxdf& p = r.plot;
    scpscal(c->ymin, c->ymax, p.top, p.bottom, &c->ay_, &c->by_);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    dispttls(c, r);
    const int ng = c->g.n, n = c->n;
    const int u = (p.right - p.left) / ng;
    // E is the pitch of one box, F the free space of a group and G the gap between boxes. For two
    // variables and u = 300, E and F are 100, G is 20 and W is 80; for one variable, E is 200 and
    // F 100.
    const int E = n == 1 ? spaxboc(2, u, 3) : spaxboc(1, u, n + 1);
    const int F = n == 1 ? E / 2 : E, G = n > 1 ? spaxboc(1, E, 5) : 0, W = E - G;
    int col = p.left;
    for (int k = 0; k < ng; k++) {
        int sumw = 0;
        for (int i = 0; i < n; i++) sumw += c->widths[k * n + i];
        // Only the box part scales with the widths; F stays fixed. With u = 300 and F = 100,
        // widths 50 and 50 give 200 * 50 / 100 + 100 = 200 columns. As the widths average about
        // 100, the groups together fill roughly the width of the plot.
        const int cols = spaxboc(u - F, sumw / n, 100) + F;
        displbl(c, r, k, col, col + cols);
        int x = col + F / 2;
        seriesdf s{};
        s.ymin = c->ymin;
        s.ymax = c->ymax;
        s.box = p;
        boxmtxt(&s.box, c->lblsize);
        s.first = gfirst(c, k);
        s.last = c->g.last[k];
        s.line = &c->line;
        for (int i = 0; i < n; i++) {
            if (pollbreak()) return done(stopflag, wasopen);
            x += G / 2;
            const int bw = spaxboc(W, c->widths[k * n + i], 100);
            // A very small share can come out as no columns; the box and its outside values are
            // then skipped, though x still moves on by the gap.
            if (bw > 0) {
                s.yvar = s.xvar = c->line.var(i);
                s.sortidx = 0;
                s.box.left = x;
                s.box.right = x + bw;
                gcipen(c->pens[i]);
                quartdf q{{misval, misval, misval, misval, misval}};
                if (!c->empty[k * n + i] && spquartiles(&s, s.yvar, &q) == 0) {
                    plotbox(&s, 0, &q);
                } else {
                    q.q[0] = misval;
                    q.q[4] = -misval;
                }
                plotout(c, &s, q, x + bw / 2);
            }
            x += bw + G / 2;
        }
        col += cols;
    }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    spresults({"ymin", "ymax", "ay", "by"}, {c->ymin, c->ymax, c->ay_, c->by_});
    // The result of plotbox is not kept and plotout returns none, so a break during the last box
    // is passed on only here.
    return stopflag;
}

}  // namespace dorir
