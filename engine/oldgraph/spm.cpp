// The scatterplot matrix of the old graph command: an n x n grid in which the cell of row r and
// column c shows variable r against variable c, the diagonal carries the names, and the axis
// labels alternate around the outside of the grid.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/results.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gci.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The range and labels of one variable.
struct mrangedf {
    // While spinit scans, min and max hold the data's own limits; afterwards they are the limits
    // of the axis. Label k, counted from 0, stands at first + k * step.
    double min, max, first, last, step;
    int nlbl;
};

// s.line points at the line member of the same object, so a matrixdf must stay where it is once
// spm has set that pointer.
struct matrixdf {
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    int half = 0, label = 2, border = 0, mtxt = 48, n = 0;
    sptitlesdf t{};
    seriesdf s{};
    std::vector<mrangedf> rg;
};

int spmprse(matrixdf* c) {
    c->n = c->line.nvars;
    if (int rc = ioption(&c->s.jitter, "jitter", 1, 0, 0, 30)) return rc;
    // Code 4 is the letter o in the list of scpsym_s. It is the default here because scpsym keeps
    // the codes the caller put into the first three entries.
    spsymdf sy[1] = {{4, nullptr, 0}};
    if (int rc = scpsym(1, 1, sy)) return rc;
    c->s.sym = sy[0].code;
    c->s.symlbl = sy[0].lbl;
    c->s.symvar = sy[0].isvar;
    if (int rc = scptrim(&c->s.trim, 2)) return rc;
    if (int rc = ioption(&c->s.symsize, "psize", 1, 100, 5, 800)) return rc;
    c->mtxt = spaxboc(c->s.symsize, 48, 100);
    char con[200];
    findargasis("connect", 1, con, sizeof con);
    std::string cs = con;
    cs.erase(std::remove(cs.begin(), cs.end(), ' '), cs.end());
    c->s.connect = 0;
    copyz(c->s.pat, "l");
    if (!cs.empty()) {
        // One connect style serves the whole matrix, so once blanks are gone a second character is
        // refused.
        if (cs.size() != 1) return error(RC_SYNTAX);
        switch (cs[0]) {
        case '.': c->s.connect = 0; break;
        case 'l':
        case 'L': c->s.connect = 1; break;
        case 'm': c->s.connect = 2; break;
        case 's': c->s.connect = 3; break;
        default: return error(RC_SYNTAX);
        }
    }
    if (int rc = ioption(&c->s.bands, "bands", 2, 200, 3, 200)) return rc;
    if (int rc = ioption(&c->s.density, "density", 1, 5, 1, 300)) return rc;
    const int l = findopt("label", 1, -1);
    // Any result but 1 or 0, the -1 default included, becomes 2, the setting in which spinit
    // labels just the two ends of a range.
    c->label = l == 1 ? 1 : l == 0 ? 0 : 2;
    c->half = findopt("half", 1, 0);
    // The default is the value of half, so a half matrix frames its name cells unless border says
    // otherwise.
    c->border = findopt("border", 2, c->half);
    if (int rc = scpttl(&c->t)) return rc;
    return chkopt();
}

int spinit(matrixdf* c) {
    // The limits start reversed, so the first value found replaces both.
    c->rg.assign(static_cast<size_t>(c->n), mrangedf{misval, -misval, 0, 0, 0, 0});
    bool any = false;
    for (int j = c->line.first; j <= c->line.last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        for (int i = 0; i < c->n; i++) {
            const double v = dorir_data(c->line.var(i), j);
            // Missing values are skipped per variable: an observation missing in one variable
            // still widens the ranges of the others.
            if (v >= misval) continue;
            any = true;
            c->rg[i].min = std::min(c->rg[i].min, v);
            c->rg[i].max = std::max(c->rg[i].max, v);
        }
    }
    if (!any) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    for (mrangedf& r : c->rg) {
        // This variable has no values although another one has; the range -1 to 1 gives its empty
        // cells a width.
        if (r.min >= misval) {
            r.min = -1;
            r.max = 1;
        } else if (r.min == r.max) {
            r.max = r.min + 1;
            // With a large value the added 1 is lost in rounding. 1e17 + 1 is still 1e17, so half
            // the magnitude is added instead, giving 1.5e17.
            if (r.max == r.min) r.max = std::fabs(r.min / 2) + r.min;
        }
        if (c->label == 1) {
            double end;
            r.nlbl = natscale1(5, &r.first, &end, &r.step, r.min, r.max);
            // The last label follows from the count: first 0, step 5 and 5 labels give 20. The
            // range is then widened where needed, so that both end labels lie inside the cell.
            r.last = r.first + (r.nlbl - 1) * r.step;
            r.min = std::min(r.min, r.first);
            r.max = std::max(r.max, r.last);
        } else {
            r.nlbl = 2;
            // The step is the whole width, so the loop in lbl reaches both ends: 3 to 11 has step
            // 8 and labels 3 and 11.
            r.step = r.max - r.min;
            r.first = r.min;
            r.last = r.max;
        }
        // The reciprocal is tested too, because a width that is zero or extremely small makes it
        // infinite even where the width itself is finite.
        if (int rc = spfinite({1 / (r.max - r.min), r.max - r.min, r.first, r.last, r.step})) return rc;
    }
    return 0;
}

void lbl(const matrixdf* c, const spoptdf& r, int side, int var, const gphboxdf& inner) {
    if (c->label == 0) return;
    const mrangedf& g = c->rg[var];
    const bool horiz = side == S_TOP || side == S_BOTTOM;
    double slope, ic;
    // The position of the high end is passed first, so min falls at the left or the bottom and max
    // at the right or the top.
    if (horiz) scpscal(g.min, g.max, inner.right, inner.left, &slope, &ic);
    else scpscal(g.min, g.max, inner.top, inner.bottom, &slope, &ic);
    double v = g.first;
    for (int k = 0; k < g.nlbl; k++) {
        const int at = sptrunc(slope * v + ic);
        char buf[512];
        safereforml(buf, "%8.0g", nullptr, v);
        boxlbl(r.slot[side][2], buf, at, side == S_LEFT ? 1 : side == S_RIGHT ? -1 : 0);
        // With two labels no ticks are drawn; this goes by the count, whichever label setting
        // produced it.
        if (g.nlbl != 2) boxlin(r.slot[side][4], at, horiz ? 0 : 1);
        v = adjto0(v + g.step, g.step);
    }
}

void frame(const gphboxdf& b) {
    gcipen(1);
    gciline(b.top, b.left, b.top, b.right);
    gciline(b.top, b.right, b.bottom, b.right);
    gciline(b.bottom, b.right, b.bottom, b.left);
    gciline(b.bottom, b.left, b.top, b.left);
}

void dispname(int var, const gphboxdf& inner) {
    std::string t = scplab(var, 50);
    size_t a = t.find_first_not_of(' ');
    t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
    gphboxdf b = inner;
    boxmtxt(&b, 110);
    gcipen(1);
    gcifontsize(b.th, b.tw);
    // Halving before adding drops the odd halves: 3 and 5 give 1 + 2 = 3.
    const int mid = b.top / 2 + b.bottom / 2, col = b.left / 2 + b.right / 2;
    const int base = spaxboc(b.th, 35, 100);  // from a line's middle to its baseline
    // The name stays on one line when it is narrower than about 95 percent of the box.
    if (fntswid(t.c_str(), 0) < spaxboc(b.right - b.left, 100, 105)) {
        gcitext(t.c_str(), mid + base, col, 0, 0);
        return;
    }
    // The blank nearest the middle, looking forward first, then backward, alternately.
    const int m = static_cast<int>(t.size()) / 2;
    // "Miles per gallon" has 16 characters, so the search starts at 8, finds the blank at 9 and
    // splits into "Miles per" and "gallon". Without any blank, cut stays -1 and the whole name
    // goes on the upper line.
    int cut = -1;
    for (int d = 0; d <= m + 1 && cut < 0; d++) {
        if (m + d < static_cast<int>(t.size()) && t[static_cast<size_t>(m + d)] == ' ') cut = m + d;
        else if (m - d >= 0 && t[static_cast<size_t>(m - d)] == ' ') cut = m - d;
    }
    const std::string l1 = cut < 0 ? t : t.substr(0, static_cast<size_t>(cut));
    const std::string l2 = cut < 0 ? "" : t.substr(static_cast<size_t>(cut) + 1);
    const int off = spaxboc(b.th, 15, 100) + b.th / 2;
    gcitext(l1.c_str(), mid - off + base, col, 0, 0);
    gcitext(l2.c_str(), mid + off + base, col, 0, 0);
}

}  // namespace

int spm(const cmdline& line) {
    auto cp = std::make_unique<matrixdf>();
    matrixdf* c = cp.get();
    c->line = line;
    c->s.line = &c->line;
    gphboxdf gbox;
    int given;
    // Everything up to gciopen returns its code directly. Once the graph is open, every exit has
    // to pass through done with wasopen.
    if (int rc = spbegin(c->line, &gbox, &given, 2, 30)) return rc;
    if (int rc = spmprse(c)) return rc;
    if (int rc = spinit(c)) return rc;
    c->s.wmin = misval;
    if (int rc = splwgt(&c->s, c->line.first, c->line.last)) return rc;
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    const int n = c->n;
    spoptdf r;
    spopinit(&r);
    // Ticks and labels shrink as the grid grows: for ticks, n = 3 gives 30 and n = 10 gives 9. At
    // n = 2 that formula would give the full 45, so three quarters are taken instead.
    const int tick = n == 2 ? spaxboc(45, 3, 4) : spaxboc(45, 2, n);
    const int lab = n == 2 ? spaxboc(88, 3, 4) : spaxboc(88, 2, n);
    sptitleslots(&r, c->t);
    for (int side = 0; side < 4; side++) {
        r.mag[side][4] = tick;
        r.mag[side][2] = lab;
        if (c->label != 0 && (side == S_LEFT || side == S_BOTTOM || !c->half))
            r.present[side][2] = r.present[side][4] = 1;
    }
    // The titles, sizes and present flags must be set by now, since the layout is computed from
    // them.
    spcrbox(gbox, &r);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    sptitles(r, c->t);
    seriesdf& s = c->s;
    s.pen = 2;
    s.first = c->line.first;
    s.last = c->line.last;
    for (int col = 0; col < n; col++) {
        const int xv = c->line.var(col);
        s.xvar = xv;
        s.xmin = c->rg[col].min;
        s.xmax = c->rg[col].max;
        int sortidx = 0;
        // x is the same all the way down a column, so one sort serves all its rows; sortidx 0
        // means no sort was made.
        if (s.connect && spwrkx) {
            if (int rc = sortvar(xv, spwrkx, c->line.first, c->line.last, 0)) return done(rc, wasopen);
            sortidx = spwrkx;
        }
        // A half matrix starts at the diagonal: with n = 4, column 2 has rows 2 and 3.
        const int first = c->half ? col : 0;
        for (int row = first; row < n; row++) {
            if (pollbreak()) return done(stopflag, wasopen);
            gphboxdf cell, inner;
            u8 edges[4];
            // Cells are numbered from 1 along the rows: with n = 4, row 2 and column 1 give 10.
            boxsub(row * n + col + 1, n * n, 0, r.plot, &cell, edges);
            boxind(&inner, cell, 5);
            // Labels come before the diagonal test, so a name cell on the outside carries them
            // too. Even columns are labelled below and odd ones above; odd rows at the left and
            // even ones at the right.
            if (edges[S_BOTTOM] && col % 2 == 0) lbl(c, r, S_BOTTOM, col, inner);
            if (edges[S_LEFT] && (row - first) % 2 == 1) lbl(c, r, S_LEFT, row, inner);
            if (!c->half) {
                if (edges[S_RIGHT] && (row - first) % 2 == 0) lbl(c, r, S_RIGHT, row, inner);
                if (edges[S_TOP] && col % 2 == 1) lbl(c, r, S_TOP, col, inner);
            }
            if (row == col) {
                if (c->border) frame(inner);
                dispname(xv, inner);
                continue;
            }
            frame(inner);
            s.yvar = c->line.var(row);
            s.ymin = c->rg[row].min;
            s.ymax = c->rg[row].max;
            s.box = inner;
            boxmtxt(&s.box, c->mtxt);
            s.sortidx = sortidx;
            // A break during the drawing takes precedence over the code scatter returned.
            if (int rc = scatter(&s)) return done(stopflag ? stopflag : rc, wasopen);
        }
    }
    done(0, wasopen);
    // The old results are cleared before savegbox stores the new gbox; the other way round would
    // lose it.
    retval_clear();
    savegbox(gbox);
    return 0;
}

}  // namespace dorir
