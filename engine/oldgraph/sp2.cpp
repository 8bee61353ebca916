// The two-way graph of the old graph command: one to twenty y variables against the last
// variable, with axes on up to four sides, titles, a key, marginal box plots and oneway ticks,
// and one sub-graph per by-group. Each series is drawn by scatter (spseries.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/results.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/linesty.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// These values index the same arrays as the S_ side constants, so axlb2 can look up ax[side] and
// log[side] directly. Both numberings, and the letters t, y, x, r in sp2prse, must keep the same
// order.
enum : int { A_TOP = 0, A_Y = 1, A_X = 2, A_R = 3 };  // axis records, in side order

// One key entry.
struct keydf {
    u8 present;
    int sym;       // 255 none
    int pen;
    char pat[8];   // "X" no line
    char text[32];
};

// Everything the two-way graph parses and draws with.
struct twowaydf {
    // sp2scale stores pointers to ymin, ymax, xmin and xmax in ax, and sp2 points s.line at line.
    // The structure therefore has to stay where it was allocated; a copy would still refer to the
    // original's values.
    cmdline line;  // the graph command: list, range (cut by by()), if and weight
    int ny = 0;                    // y variables
    int byvar = 0;
    void* bylbl = nullptr;
    int rescale = 0, Rescale = 0, sort = 0, rbox = 0, box = 0, axiscode = 1, keysup = 0, junk = 1;
    int totals = 0, accumulate = 0;
    int gap = 8, bsize = 70, mtxt = 48, nscales = 1;
    u8 lblflag[4] = {1, 1, 1, 1};  // sides of the current sub-graph that carry label text
    spsymdf syms[20]{};
    spcondf con[20]{};
    int pens[20]{};
    double ymin[20]{}, ymax[20]{}, xmin = 0, xmax = 0;
    axisoptdf ax[4]{};
    int reverse[4]{}, log[4]{};
    sptitlesdf t{};
    char xfmt[49]{}, yfmt[49]{};
    void* xlbl = nullptr;
    void* ylbl = nullptr;
    seriesdf s{};
    int xvar = 0;
    keydf keys[4]{};
    bool keygiven = false;
    int yvars[20]{};
};

// Parses one of key1() to key4() into quoted text, c() for the line, s() for the symbol and p()
// for the pen, in any order, each at most once. For example, p(2) "Price" gives pen 2 and the
// text, with neither symbol nor line.
int keyoption(twowaydf* c, int k) {
    const std::string name = "key" + std::to_string(k + 1);
    char buf[400];
    findargasis(name.c_str(), 4, buf, sizeof buf);
    if (!buf[0]) return 0;
    c->keygiven = true;
    keydf& e = c->keys[k];
    e = {1, 255, 1, "X", ""};
    bool seen[4] = {};
    auto bad = [&]() { return errret(("error in option " + name + "()\n").c_str(), RC_SYNTAX); };
    for (const char* p = buf; *p;) {
        if (*p == ' ') {
            p++;
            continue;
        }
        if (*p == '"') {
            const char* q = std::strchr(p + 1, '"');
            // At most 31 characters fit, since text[32] also holds the closing zero; a longer text
            // is refused, not cut.
            if (!q || seen[3] || q - p - 1 > 31) return bad();
            std::memcpy(e.text, p + 1, static_cast<size_t>(q - p - 1));
            e.text[q - p - 1] = 0;
            seen[3] = true;
            p = q + 1;
            continue;
        }
        const char w = *p;
        if ((w != 'c' && w != 's' && w != 'p') || p[1] != '(') return bad();
        const char* q = std::strchr(p, ')');
        if (!q) return bad();
        // c(l[--]) and its bracketed pattern: the closing parenthesis may follow a pattern.
        std::string arg(p + 2, q);
        const int which = w == 'c' ? 0 : w == 's' ? 1 : 2;
        if (seen[which]) return bad();
        seen[which] = true;
        if (w == 'c') {
            spcondf con[2] = {{0, "l"}, {0, "l"}};
            int ns = 0;
            if (scpcon_s(arg.c_str(), 1, 1, con, &ns)) return bad();
            if (con[0].code == 0) copyz(e.pat, "X");
            else copyz(e.pat, con[0].pat);
        } else if (w == 's') {
            spsymdf sy[1] = {{255, nullptr, 0}};
            if (scpsym_s(arg.c_str(), 1, 1, sy)) return bad();
            e.sym = sy[0].isvar ? 255 : sy[0].code;
        } else {
            if (arg.size() != 1 || arg[0] < '0' || arg[0] > '9') return bad();
            e.pen = arg[0] - '0';
        }
        p = q + 1;
    }
    return 0;
}

int sp2prse(twowaydf* c) {
    c->ny = c->line.nvars - 1;
    c->xvar = c->line.var(c->line.nvars - 1);
    for (int j = 0; j < c->ny; j++) c->yvars[j] = c->line.var(j);
    c->junk = findopt("junk", 2, 1);
    c->rescale = findopt("rescale", 1, 0);
    c->sort = findopt("sort", 2, 0);
    // Both kinds of box plot are built from a single y variable, so with more the option is looked
    // up but has no effect.
    c->rbox = findopt("rbox", 1, 0) && c->ny == 1;
    c->box = findopt("box", 3, 0) && c->ny == 1;
    if (int rc = ioption(&c->s.jitter, "jitter", 1, 0, 0, 30)) return rc;
    c->s.oneway = static_cast<u8>(findopt("oneway", 1, 0));
    int needsort = 0;
    if (int rc = scpcon(1, 20, c->ny, c->con, &needsort)) return rc;
    if (needsort) c->sort = 1;
    if (int rc = ioption(&c->s.bands, "bands", 2, 200, 3, 200)) return rc;
    if (int rc = ioption(&c->s.density, "density", 1, 5, 1, 300)) return rc;
    if (int rc = scpbyvar(2, &c->byvar)) return rc;
    if (int rc = ioption(&c->gap, "gap", 1, c->byvar ? 5 : 8, 1, 10)) return rc;
    if (c->byvar) {
        // rescale gives each y variable its own scale, while Rescale gives each by-group its own
        // ranges; the two are independent, and Rescale is looked up only with by().
        c->Rescale = findopt("Rescale", 1, 0);
        c->totals = findopt("totals", 2, 0);
        c->accumulate = findopt("accumulate", 2, 0);
        if (int rc = scpsize(&c->bsize, 'b', 2, 70)) return rc;
        c->bylbl = scpvarlbl(c->byvar);
    }
    static const int plain[3] = {1, 3, 2}, byd[3] = {4, 6, 5};
    for (int j = 0; j < 20; j++) c->syms[j] = {j < 3 ? (c->byvar ? byd[j] : plain[j]) : 0, nullptr, 0};
    if (int rc = scpsym(1, 20, c->syms)) return rc;
    if (int rc = ioption(&c->s.symsize, "psize", 2, 100, 5, 800)) return rc;
    c->mtxt = spaxboc(c->s.symsize, 48, 100);
    if (int rc = scptrim(&c->s.trim, 2)) return rc;
    if (int rc = scpttl(&c->t)) return rc;
    c->nscales = c->rescale && c->ny > 1 ? c->ny : 1;
    static const char letters[4] = {'t', 'y', 'x', 'r'};
    for (int a = 0; a < 4; a++) {
        if (int rc = axlbl(letters[a], &c->ax[a])) return rc;
        const std::string l(1, letters[a]);
        c->reverse[a] = findopt((l + "reverse").c_str(), 2, 0);
        c->log[a] = findopt((l + "log").c_str(), 3, 0);
    }
    // Three or more y scales cannot share two vertical axes, so the options for those axes are
    // emptied. This also means the nscale test on the right axis below cannot bring the count back
    // to 2.
    if (c->nscales >= 3)
        for (int a : {A_Y, A_R}) {
            axisoptdf& x = c->ax[a];
            x.any = x.nscale = x.tickbare = x.linebare = x.lblbare = x.ntick = x.nline = x.nlbl = 0;
        }
    const int axis = findopt("axis", 2, -1);
    const int border = findopt("border", 2, -1);
    for (int k = 0; k < 4; k++)
        if (int rc = keyoption(c, k)) return rc;
    if (int rc = scppen(2, 20, c->pens)) return rc;
    // Connect codes 5 and 6 pair a series with the next one, so the next takes over its pen and
    // symbol. Going upwards lets a run of such series inherit from the first.
    for (int j = 0; j + 1 < c->ny; j++)
        if (c->con[j].code == 5 || c->con[j].code == 6) {
            c->pens[j + 1] = c->pens[j];
            c->syms[j + 1] = c->syms[j];
        }
    // Which axes are used.
    c->log[A_TOP] = c->log[A_X];
    c->ax[A_X].any = 1;
    // An nscale of 2 on the right axis turns on a separate right scale even without rescale. Where
    // there is no separate one, the right axis follows the log setting of the left.
    if (c->ax[A_R].nscale == 2) {
        c->nscales = 2;
        c->ax[A_Y].any = 1;
    } else if (c->nscales <= 2) {
        c->ax[A_Y].any = 1;
    }
    if (c->nscales == 2 && c->rescale) c->ax[A_R].any = 1;
    if (c->nscales != 2) c->log[A_R] = c->log[A_Y];
    // axiscode is the argument of outline2: 0 draws no frame, 1 the left and bottom lines, 2 all
    // four. An explicit axis setting wins over border, and with neither a full frame appears when
    // a top or right axis is in use.
    if (axis == 1) c->axiscode = 1;
    else if (axis == 0) c->axiscode = 0;
    else if (border == 1) c->axiscode = 2;
    else if (border == 0) c->axiscode = 1;
    else c->axiscode = c->ax[A_TOP].any || c->ax[A_R].any ? 2 : 1;
    char f[49];
    suformd("%9.0g", fmtlist[c->xvar - 1], f);
    copyz(c->xfmt, f);
    suformd("%9.0g", fmtlist[c->yvars[0] - 1], f);
    copyz(c->yfmt, f);
    c->xlbl = scpvarlbl(c->xvar);
    c->ylbl = scpvarlbl(c->yvars[0]);
    return chkopt();
}

// Tells whether series j leaves a mark of its own. Codes 0, 5 and 6 without a symbol do not count,
// which decides in only() whether a key is worth showing.
bool drawn(const twowaydf* c, int j) {
    if (c->syms[j].isvar || c->syms[j].code != 255) return true;
    const int k = c->con[j].code;
    return k == 1 || k == 2 || k == 3 || k == 4 || k == 7;
}

// Returns the 1-based y variable whose label can title the left axis, or 0 when no single one
// fits, and sets keysup on the way. With three y variables on one scale, of which only the second
// has a symbol and none has a line, it returns 2 and suppresses the key.
int only(twowaydf* c) {
    int ndrawn = 0, nvis = 0, which = 0;
    for (int j = 0; j < c->ny; j++) {
        if (drawn(c, j)) ndrawn++;
        if (c->syms[j].isvar || c->syms[j].code != 255) {
            nvis++;
            which = j + 1;
        }
    }
    c->keysup = ndrawn < 2;
    if (nvis == 0) return 0;
    if (c->nscales == 1 && nvis == 1) return which;
    c->keysup = 0;
    return c->nscales == 2 ? 1 : 0;
}

// Chooses which slots around the whole graph exist. Default titles are filled in before
// sptitleslots sees them, and only() has to run before keysup is tested.
void sp2ttl0(twowaydf* c, spoptdf* r) {
    spopinit(r);
    r->lblwid = c->gap;
    if (!c->t.t[B2][0]) copyz(c->t.t[B2], scplab(c->xvar, 32).c_str());
    const int n = only(c);
    if (n > 0) {
        if (!c->t.t[L1][0]) copyz(c->t.t[L1], scplab(c->yvars[n - 1], 32).c_str());
        if (c->nscales == 2 && !c->t.t[R1][0] && c->ny > 1) copyz(c->t.t[R1], scplab(c->yvars[1], 32).c_str());
    }
    if (!c->keysup) {
        r->present[S_TOP][0] = 1;
        if (c->ny > 2) r->present[S_TOP][1] = 1;
    }
    sptitleslots(r, c->t);
    r->present[S_BOTTOM][1] = 1;
    if (c->keys[0].present || c->keys[1].present) r->present[S_TOP][0] = 1;
    if (c->keys[2].present || c->keys[3].present) r->present[S_TOP][0] = r->present[S_TOP][1] = 1;
    // With by-groups the axes, ticks and marginal boxes belong to the panels laid out by sp2ttl1,
    // so the outer graph keeps room for titles and key only.
    if (c->byvar) {
        r->present[S_BOTTOM][0] = 1;
        return;
    }
    if (c->box) r->present[S_TOP][3] = r->present[S_RIGHT][3] = 1;
    for (int side = 0; side < 4; side++) {
        r->present[side][4] = 1;
        if (c->ax[side].any) r->present[side][2] = 1;
    }
}

// Lays out one by-group panel. Label slots are reserved on three sides even where lblflag will
// leave them blank, so the choice of slots does not depend on where the panel sits.
void sp2ttl1(twowaydf* c, spoptdf* r) {
    spopinit(r);
    r->lblwid = c->gap;
    r->present[S_TOP][1] = 1;
    r->mag[S_TOP][1] = c->bsize;
    if (c->box) r->present[S_TOP][3] = r->present[S_RIGHT][3] = 1;
    for (int side = 0; side < 4; side++) r->present[side][4] = 1;
    r->present[S_LEFT][2] = r->present[S_BOTTOM][2] = r->present[S_RIGHT][2] = 1;
    if (c->ax[A_TOP].any) r->present[S_TOP][2] = 1;
    if (c->Rescale) r->present[S_TOP][0] = 1;
}

int sp2scale(twowaydf* c, int first, int last) {
    if (int rc = pltrnge(first, last, c->yvars, c->ny, c->xvar, c->ymin, c->ymax, &c->xmin, &c->xmax)) return rc;
    if (c->nscales < 2) pltclps(c->ymin, c->ymax, c->ny);
    else pltcln(c->ymin, c->ymax, c->ny);
    // The axes refer to the ranges rather than copy them: top and bottom share x, and right shares
    // the first y range unless there are two scales. Widening or reversing a range thus reaches
    // the axis drawing too.
    c->ax[A_TOP].min = c->ax[A_X].min = &c->xmin;
    c->ax[A_TOP].max = c->ax[A_X].max = &c->xmax;
    c->ax[A_Y].min = &c->ymin[0];
    c->ax[A_Y].max = &c->ymax[0];
    const int r = c->nscales == 2 && c->ny > 1 ? 1 : 0;
    c->ax[A_R].min = &c->ymin[r];
    c->ax[A_R].max = &c->ymax[r];
    for (auto& a : c->ax) fixauto(&a);
    // clean2 works through these pointers and so touches only the first y range when there is a
    // single scale; the others must then be brought level with it.
    auto widen = [&]() {
        for (auto& a : c->ax) clean2(&a);
        if (c->nscales == 1)
            for (int j = 1; j < c->ny; j++) c->ymin[j] = c->ymin[0], c->ymax[j] = c->ymax[0];
    };
    widen();
    bool made = false;
    // Each axis gets its setnatl call, whatever the others returned. New values can lie outside
    // the range, hence the second widening.
    for (int a = 0; a < 4; a++)
        if (setnatl(&c->ax[a], c->log[a])) made = true;
    if (made) widen();
    dfltlbl(&c->ax[A_X], c->junk);
    dfltlbl(&c->ax[A_Y], c->junk);
    if (c->nscales == 2) dfltlbl(&c->ax[A_R], c->junk);
    // These tests need the unswapped order, where xmin and ymin are the smallest values, and must
    // precede zmap, as a logarithm needs a positive argument. Written with !, they also refuse a
    // NaN.
    if (c->log[A_X] && !(c->xmin > 0)) return error(RC_NONPOSITIVE);
    if (c->log[A_Y]) {
        const int n = c->nscales == 2 ? 1 : c->ny;
        for (int j = 0; j < n; j++)
            if (!(c->ymin[j] > 0)) return error(RC_NONPOSITIVE);
    }
    if (c->log[A_R] && c->nscales == 2 && c->ny > 1 && !(c->ymin[1] > 0)) return error(RC_NONPOSITIVE);
    // Ranges whose maps would overflow stop here, before anything is drawn.
    auto span = [](int lg, double lo, double hi) { return 1 / (zmap(lg, hi) - zmap(lg, lo)); };
    if (int rc = spfinite({span(c->log[A_X], c->xmin, c->xmax), c->xmax - c->xmin})) return rc;
    for (int j = 0; j < c->ny; j++)
        if (int rc = spfinite({span(c->log[A_Y], c->ymin[j], c->ymax[j]), c->ymax[j] - c->ymin[j]})) return rc;
    for (const axisoptdf& a : c->ax)
        if (int rc = spaxfinite(a)) return rc;
    // Reversal is just a swap of the ends: 0 to 10 becomes 10 to 0 and the map runs the other way.
    // It comes last because the steps above rely on min being below max.
    if (c->reverse[A_X]) std::swap(c->xmin, c->xmax);
    if (c->reverse[A_Y]) {
        const int n = c->nscales == 2 ? 1 : c->ny;
        for (int j = 0; j < n; j++) std::swap(c->ymin[j], c->ymax[j]);
    }
    if (c->reverse[A_R] && c->nscales == 2 && c->ny > 1) std::swap(c->ymin[1], c->ymax[1]);
    c->s.xmin = c->xmin;
    c->s.xmax = c->xmax;
    return stopflag;
}

// Builds the key from the series when no key option was given: up to four, leaving out those with
// pen 0, those without symbol or line, and those whose label starts with two underscores. Entries
// three and four need more than two y variables, for which sp2ttl0 reserves the second row.
void setdefaultkey(twowaydf* c) {
    if (c->keygiven) return;
    int k = 0;
    for (int j = 0; j < c->ny && k < 4; j++) {
        const int code = c->con[j].code;
        const bool vis = c->syms[j].isvar || c->syms[j].code != 255;
        if (c->pens[j] == 0 || !(vis || (code != 0 && code != 5 && code != 6))) continue;
        const std::string lab = scplab(c->yvars[j], 31);
        if (lab.rfind("__", 0) == 0) continue;
        keydf& e = c->keys[k++];
        e.present = 1;
        e.pen = c->pens[j];
        e.sym = c->syms[j].isvar ? 255 : c->syms[j].code;
        if (code != 0 && code != 5 && code != 6) copyz(e.pat, c->con[j].pat);
        else copyz(e.pat, "X");
        copyz(e.text, lab.c_str());
    }
}

void dokey(const twowaydf* c, const spoptdf& r) {
    for (int k = 0; k < 4; k++) {
        const keydf& e = c->keys[k];
        if (!e.present) continue;
        gphboxdf b = r.slot[S_TOP][k / 2];
        const int h = (b.right - b.left) / 2;
        if (k % 2 == 0) b.right = b.left + h;
        else b.left = b.left + h;
        gphboxdf sample, rest;
        boxsplit(b, S_LEFT, 2900, &sample, &rest);
        const int row = sample.top / 2 + sample.bottom / 2, col = sample.left / 2 + sample.right / 2;
        gcipen(e.pen);
        if (e.sym != 255) gcipt(row, col, e.sym);
        if (std::strcmp(e.pat, "X") != 0) {
            lstrackdf t;
            ls_gciinit(&t, e.pat);
            ls_line(&t, row, sample.left);
            ls_line(&t, row, sample.right);
            ls_finish(&t);
        }
        gcipen(1);
        boxtxt(rest, (std::string(" ") + e.text).c_str(), -1);
    }
}

void outline2(int code, const gphboxdf& b) {
    if (code == 0 || b.right == b.left || b.bottom == b.top) return;
    gcipen(1);
    gciline(b.bottom, b.left, b.bottom, b.right);
    gciline(b.bottom, b.left, b.top, b.left);
    if (code == 2) {
        gciline(b.top, b.left, b.top, b.right);
        gciline(b.top, b.right, b.bottom, b.right);
    }
}

// One axis of a graph or sub-graph; mirror is the side that repeats its ticks (-1 none).
void axlb2(twowaydf* c, const spoptdf& r, int side, int type, int mirror) {
    const axisoptdf& a = c->ax[side];
    // Type 1 is a graph without panels, 2 and 3 the outer frame of a panelled graph, which has no
    // axes of its own, 4 a panel with its own scale, and 5 a panel on the shared scale, labelled
    // only on the sides lblflag marks.
    if (type == 2 || type == 3) return;
    if (!a.nlbl && !a.ntick && !a.nline) return;
    if (!a.min) return;
    const bool horiz = side == S_TOP || side == S_BOTTOM;
    const gphboxdf& p = r.plot;
    const int lg = c->log[side];
    double slope, ic;
    if (horiz) scpscal(zmap(lg, *a.min), zmap(lg, *a.max), p.right, p.left, &slope, &ic);
    else scpscal(zmap(lg, *a.min), zmap(lg, *a.max), p.top, p.bottom, &slope, &ic);
    auto pos = [&](double v) { return sptrunc(slope * zmap(lg, v) + ic); };
    // With oneway, the tick slots at the top and right are handed to the series as mrow and mcol
    // in sp2draw, so axis ticks stay out of them.
    const bool ticks_here = !(c->s.oneway && (side == S_TOP || side == S_RIGHT));
    auto tick = [&](int at) {
        if (ticks_here) boxlin(r.slot[side][4], at, horiz ? 0 : 1);
        if (mirror >= 0) boxlin(r.slot[mirror][4], at, horiz ? 0 : 1);
    };
    const bool text = type != 5 || c->lblflag[side];
    gcipen(1);
    for (int i = 0; i < a.nlbl; i++) {
        if (a.lbl[i] >= misval) continue;
        const int at = pos(a.lbl[i]);
        if (text) {
            char buf[512];
            safereforml(buf, horiz ? c->xfmt : c->yfmt, horiz ? c->xlbl : c->ylbl, a.lbl[i]);
            boxlbl(r.slot[side][2], buf, at, side == S_LEFT ? 1 : side == S_RIGHT ? -1 : 0);
        }
        tick(at);
    }
    for (int i = 0; i < a.ntick; i++)
        if (a.tick[i] < misval) tick(pos(a.tick[i]));
    for (int i = 0; i < a.nline; i++)
        if (a.line[i] < misval) boxlin(p, pos(a.line[i]), horiz ? 0 : 1);
}

void sp2ttl0p(twowaydf* c, const spoptdf& r, bool whole, int ngroups) {
    int type;
    if (whole) {
        type = ngroups <= 1 ? 1 : c->Rescale ? 2 : 3;
        if (!c->t.t[B1][0] && c->byvar)
            copyz(c->t.t[B1], ("Graphs by " + scplab(c->byvar, 50)).c_str());
        sptitles(r, c->t);
        // User titles at T1 or T2 occupy the key's rows, so either one displaces the key.
        if (!c->keysup && !c->t.t[T1][0] && !c->t.t[T2][0]) setdefaultkey(c);
        if (!c->t.t[T1][0] && !c->t.t[T2][0]) dokey(c, r);
        if (type == 1) std::fill(c->lblflag, c->lblflag + 4, 1);
    } else {
        type = c->Rescale ? 4 : 5;
    }
    // Ticks are repeated on the opposite side only if a full frame is drawn there and that side
    // has no axis of its own.
    int mx = -1, my = -1;
    if (!c->s.oneway && c->axiscode == 2) {
        if (!c->ax[A_TOP].any) mx = S_TOP;
        if (!c->ax[A_R].any) my = S_RIGHT;
    }
    axlb2(c, r, S_BOTTOM, type, mx);
    axlb2(c, r, S_TOP, type, -1);
    if (c->nscales <= 2) {
        axlb2(c, r, S_LEFT, type, my);
        axlb2(c, r, S_RIGHT, type, -1);
    }
}

int sp2draw(twowaydf* c, const spoptdf& r, int first, int last) {
    seriesdf& s = c->s;
    s.box = r.plot;
    boxmtxt(&s.box, c->mtxt);
    s.mrow[0] = r.slot[S_TOP][4].top;
    s.mrow[1] = r.slot[S_TOP][4].bottom;
    s.mcol[0] = r.slot[S_RIGHT][4].left;
    s.mcol[1] = r.slot[S_RIGHT][4].right;
    outline2(c->axiscode, r.plot);
    s.first = first;
    s.last = last;
    s.sortidx = 0;
    if (c->sort && spwrkx) {
        if (int rc = sortvar(c->xvar, spwrkx, first, last, c->rbox ? c->yvars[0] : 0)) return rc;
        s.sortidx = spwrkx;
    }
    const int sortidx = s.sortidx;
    s.xvar = c->xvar;
    s.xlog = static_cast<u8>(c->log[A_X]);
    for (int j = 0; j < c->ny; j++) {
        // sortidx is set again for each series, so nothing a scatter call leaves in it affects the
        // next.
        s.sortidx = sortidx;
        s.yvar = c->yvars[j];
        s.y2var = j + 1 < c->ny ? c->yvars[j + 1] : c->yvars[j];
        s.ymin = c->ymin[j];
        s.ymax = c->ymax[j];
        s.connect = c->con[j].code;
        copyz(s.pat, c->con[j].pat);
        s.pen = c->pens[j];
        s.sym = c->syms[j].code;
        s.symlbl = c->syms[j].lbl;
        s.symvar = c->syms[j].isvar;
        s.ylog = static_cast<u8>(j > 0 && c->nscales == 2 ? c->log[A_R] : c->log[A_Y]);
        if (int rc = scatter(&s)) return rc;
    }
    if (c->rbox) {
        gcipen(2);
        quartdf qx{{misval}}, qy{{misval}};
        if (int rc = plotrbox(&s, &qx, &qy)) return rc;
    }
    if (c->box) {
        gcipen(2);
        // The boxes work on copies: the top one replaces only the rows and keeps the columns, so
        // it lines up with the x scale, and the right one does the reverse. s must stay intact
        // because sp2 reports from it.
        seriesdf b = s;
        b.box.top = r.slot[S_TOP][3].top;
        b.box.bottom = r.slot[S_TOP][3].bottom;
        quartdf q{{misval}};
        if (int rc = plotbox(&b, 1, &q)) return rc;
        b = s;
        b.box.left = r.slot[S_RIGHT][3].left;
        b.box.right = r.slot[S_RIGHT][3].right;
        quartdf q2{{misval}};
        if (int rc = plotbox(&b, 0, &q2)) return rc;
    }
    return stopflag;
}

}  // namespace

int sp2(const cmdline& line) {
    auto cp = std::make_unique<twowaydf>();
    twowaydf* c = cp.get();
    c->line = line;
    c->s.line = &c->line;
    gphboxdf gbox;
    int given;
    if (int rc = spbegin(c->line, &gbox, &given, 2, 21)) return rc;
    if (int rc = sp2prse(c)) return rc;
    spgroupsdf g;
    if (int rc = spgroups(&c->line, c->byvar, 400, c->totals, &g)) return rc;
    // A by() that yields at most one group is drawn as a plain graph. If no group came back, the
    // whole range stands in as one, so the loop below runs at least once.
    if (g.n <= 1) {
        c->byvar = 0;
        c->totals = 0;
    }
    const int n = std::max(g.n, 1);
    if (g.n == 0) {
        g.first.assign(1, c->line.first);
        g.last.assign(1, c->line.last);
    }
    // Shared ranges are fixed before the graph is opened, so a failure here needs no done(). With
    // Rescale each panel computes its ranges inside the loop instead.
    if (!(n > 1 && c->Rescale))
        if (int rc = sp2scale(c, c->line.first, c->line.last)) return rc;
    c->s.wmin = misval;
    if (int rc = splwgt(&c->s, c->line.first, c->line.last)) return rc;
    if (!given) boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    gcipen(1);
    spoptdf whole;
    sp2ttl0(c, &whole);
    spcrbox(gbox, &whole);
    const gphboxdf plot = whole.plot;
    sp2ttl0p(c, whole, true, n);
    const spoptdf* last = &whole;
    spoptdf sub;
    for (int k = 0; k < n; k++) {
        const int first = c->accumulate ? g.first[0] : g.first[k];
        const int lastobs = g.last[k];
        if (n > 1) {
            gphboxdf panel;
            // boxsub also receives lblflag, which axlb2 reads in type 5 panels, and sp2scale has
            // to set the ranges before sp2ttl0p draws axes from them.
            boxsub(k + 1, n, g.total, plot, &panel, c->lblflag);
            sp2ttl1(c, &sub);
            spcrbox(panel, &sub);
            gcipen(1);
            const bool tot = g.total && k == n - 1;
            boxtxt(sub.slot[S_TOP][1], tot ? "Total" : scpvlab(c->byvar, g.first[k], c->bylbl).c_str(), -1);
            if (c->Rescale)
                if (int rc = sp2scale(c, first, lastobs)) return done(rc, wasopen);
            sp2ttl0p(c, sub, false, n);
            last = &sub;
        }
        if (int rc = sp2draw(c, *last, first, lastobs)) return done(rc, wasopen);
    }
    done(0, wasopen);
    retval_clear();
    savegbox(gbox);
    savedbox(last->plot);
    const seriesdf& s = c->s;
    // s still holds the last series of the last panel, so with several y variables or groups these
    // results describe that one only.
    spresults({"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"},
              {s.ymin, s.ymax, s.xmin, s.xmax, s.ay, s.by, s.ax, s.bx});
    return 0;
}

}  // namespace dorir
