// The statistics of _predict (see predict.h).
#include "engine/estimation/framework/predict.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/manova.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// A value of a rule's variable in single precision, as the reduction compared it when it made
// the rule (values beyond the single-precision range, missing ones among them, stay as they are).
static double rulefloat(double v) {
    // A fraction such as 0.1 changes when narrowed to float, so an equality test holds only if
    // both sides are narrowed alike. Values too large for a float skip the cast, and so does a
    // NaN, which fails the comparison.
    return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()) ? static_cast<float>(v) : v;
}

// The rules of the perfect-prediction reduction ("rules", 72-byte entries).
int ldrules(preddf* w) {
#pragma pack(push, 1)
    // The entries are read straight from the saved bytes, so the packing and the field order must
    // stay as they are: 8 + 4 + 33 + 20 + 1 + 1 + 5 = 72.
    struct rulerec {
        double value;
        i32 nobs;
        char name[33];
        char ops[20];
        u8 kind;
        u8 outcome;
        u8 pad[5];
    };
#pragma pack(pop)
    static_assert(sizeof(rulerec) == 72, "rule entry");
    int n = 0;
    void* p = dmfind("rules", DM_ESTRESULT, &n);
    // No saved rules is not an error: the list stays empty and docalc computes every index from
    // the coefficients.
    if (!p) return 0;
    if (n > matsize) return error(RC_MATSIZE);
    const rulerec* r = static_cast<const rulerec*>(p);
    for (int i = 0; i < n; i++) {
        if (int rc = pollbreak()) return rc;
        // Kind 4 records a regressor dropped for collinearity; it predicts no outcome, so there is
        // nothing to apply.
        if (r[i].kind == 4) continue;
        // docalc reads a rule's variable directly from the data, without a recipe, so a rule on an
        // operated variable could not be evaluated there.
        if (r[i].ops[0]) return 9777;
        // The rule's variable by its whole name among the variables of the data (not the
        // new variable being made).
        int v = sysfindvar(r[i].name);
        if (v > i_nvar) v = 0;
        // With the variable gone the rule cannot be tested, so it is left out and observations are
        // treated as if they met it. The note tells the user which value was taken for granted.
        if (v <= 0) {
            c_outlev = LEV_TEXT;
            spout21(("(note: assuming " + std::string(r[i].name) + " == " + strtrim(sreforms("%9.0g", r[i].value)) + ")\n").c_str());
            continue;
        }
        w->rules.push_back({rulefloat(r[i].value), v, r[i].kind, r[i].outcome});
    }
    return 0;
}

// ---- set-up ----------------------------------------------------------------------------------

static int setup(preddf* w, const s_pa* st) {
    // The flags set here decide what regload must read and which parts docalc forms; a new
    // statistic needs its flags here as well as its formula there.
    switch (w->stat) {
    case P_XB:
    case P_PROB: w->needxb = true; break;
    case P_RES: w->needxb = w->needres = true; break;
    case P_HAT: w->needvar = true; break;
    case P_RSTD:
    case P_COOK:
    case P_RSTU: w->needxb = w->needres = w->needvar = true; break;
    default: w->needxb = w->needvar = true; break;
    }
    if (w->needvar) {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf V;
        if (!matset("VCE", &V)) return error(RC_NOTAFTEREST);
        if (V.rows > matsize) return error(RC_MATSIZE);
        w->V = matdense(&V);
        // Standard errors are s * sqrt(h). With s at 1 the variance counts as already scaled; a
        // regression state passed by the caller replaces s below with the root of its mse.
        w->s = 1;
    }
    // A state found here by find_spa, not handed in by the caller, serves to name the dependent
    // variable; its mse, rank and degrees of freedom are not taken over.
    bool passed = st != nullptr;
    if (!st && lastest == 20 && w->needres) st = find_spa(nullptr);
    if (st) {
        if (w->needvar && st->nonfreq && w->stat != P_STDP && w->stat != P_HAT) return error(RC_WEIGHTED);
        if (w->needres) {
            int v = dorir_findvar(st->depvar, 1, 0);
            // dorir_findvar gives a positive variable number, zero for not found, or a negated
            // error code, which is turned back into a positive return code. The other look-ups
            // follow the same pattern.
            if (v <= 0) return v < 0 ? -v : varnotfound(st->depvar);
            w->depvar = v;
            if (st->depops[0]) {
                if (int rc = rcpnormalize(&w->deprecipe, st->depops)) return rc;
                w->deprcp = true;
            }
        }
        if (passed) {
            w->s2 = st->mse;
            w->s = std::sqrt(st->mse);
            w->kr = st->rank;
            // The studentized residual divides by df_r - 1, so df_r must exceed 1. With df_r = 10
            // and mse = 4.5, dfr1 is 9 and s2adj is 10 * 4.5 / 9 = 5.
            w->studentize = st->df_r > 1;
            if (w->studentize) {
                w->dfr1 = st->df_r - 1;
                w->s2adj = st->df_r * w->s2 / w->dfr1;
            }
        }
    }
    return 0;
}

// Maps the columns from..to-1 of the stripe to variables (and recipes).
static int lookup(preddf* w, const mstripedf* names, int from, int to) {
    for (int c = from; c < to; c++) {
        char eq[40], op[40], nm[40];
        get_names_mstripe(names, c, nullptr, eq, op, nm);
        size_t at = static_cast<size_t>(c % (w->ncols ? w->ncols : 1));
        // These classes hold one slot per coefficient across all equations, so the column is not
        // folded: with 3 columns per equation, column 4 stays 4 instead of becoming 1.
        if (w->cls == 4 || w->cls == 7) at = static_cast<size_t>(c);
        if (std::strcmp(nm, "_cons") == 0) {
            w->map[at] = 0;
            continue;
        }
        int v = dorir_findvar(nm, 1, 0);
        if (v <= 0) return v < 0 ? -v : varnotfound(nm);
        w->map[at] = v;
        if (op[0]) {
            if (int rc = rcpnormalize(&w->maprcp[at], op)) return rc;
            w->maphas[at] = 1;
        }
    }
    return 0;
}

// ---- per observation -----------------------------------------------------------------------------

static void regload(preddf* w, int j) {
    // Missing is assumed first, and every early return leaves it so. x may then hold a mix of this
    // observation and the one before, which is why users of x must test the flag.
    w->missing = true;
    if (!selobs(j)) return;
    if (w->offvar) {
        double o = dorir_data(w->offvar, j);
        if (o >= misval) return;
        if (w->logoff) {
            // The logarithm needs a positive value: an offset variable of 1 adds 0 to the index,
            // while 0 or less makes the observation missing.
            if (!(o > 0)) return;
            o = std::log(o);
        }
        w->offset = o;
    }
    for (size_t c = 0; c < w->map.size(); c++) {
        int m = w->map[c];
        double x;
        // A column mapped to -1 loads as zero, so it adds nothing to the index or the variance,
        // and no variable is read that could make the observation missing.
        if (m == -1)
            x = 0;
        else if (m == 0)
            x = w->consvar ? dorir_data(w->consvar, j) : 1;
        else
            x = w->maphas[c] ? rcpxeq(&w->maprcp[c], m, j) : dorir_data(m, j);
        if (x >= misval) return;
        w->x[c] = x;
    }
    // The outcome is read just for residual statistics, so an index or probability can still be
    // computed where the outcome is missing.
    if (w->needres) {
        double y = w->deprcp ? rcpxeq(&w->deprecipe, w->depvar, j) : dorir_data(w->depvar, j);
        if (y >= misval) return;
        w->y = y;
    }
    w->missing = false;
}

// Works in stages on what regload or cellpred left in w: the index xb, the residual e, the
// quadratic form h = x V x', then the formula of the statistic. Stages not asked for by setup stay
// 0.
static double docalc(preddf* w, int j) {
    if (w->missing) return misval;
    const int n = w->nidx;
    double xb = 0;
    if (w->needxb) {
        bool decided = false;
        // The first rule the observation breaks settles the result and later ones are not looked
        // at. An observation that meets all of them gets its index from the coefficients. This
        // check belongs to the index, so a statistic without needxb, such as P_HAT, ignores the
        // rules.
        for (const ruledf& r : w->rules) {
            double v = rulefloat(dorir_data(r.var, j));
            if (v == r.value) continue;
            if (!w->userules) return misval;
            // Kind 1 carries its outcome; kind 2 means success above the value and kind 3 success
            // below it. For kind 2 with value 5, an observation at 7 is a success and one at 3 a
            // failure.
            bool says = r.kind == 1 ? r.outcome != 0 : r.kind == 2 ? v > r.value : v < r.value;
            // The huge index stands in for infinity: the logit formula below turns 1e37 into 1 and
            // -1e37 into 0.
            xb = says ? 1e37 : -1e37;
            decided = true;
            break;
        }
        if (!decided) {
            for (int i = 0; i < n; i++) xb += w->x[static_cast<size_t>(i)] * w->b[static_cast<size_t>(i)];
            if (w->offvar) xb += w->offset;
        }
    }
    double e = w->needres ? w->y - xb : 0;
    double h = 0;
    if (w->needvar) {
        const size_t ld = static_cast<size_t>(n);
        // Uses the symmetry of V: each row adds its diagonal term and twice the terms left of it.
        // With x = (2, 1) and V = (1, 0.5; 0.5, 3), the rows add 4 and 1 * (3 + 2 * 2 * 0.5) = 5,
        // so h = 9.
        for (int a = 0; a < n; a++) {
            double xa = w->x[static_cast<size_t>(a)];
            // Every term of this row has xa as a factor, so skipping a zero changes nothing and
            // saves time on sparse rows.
            if (xa == 0) continue;
            double s = xa * w->V[a * ld + a];
            for (int m = 0; m < a; m++) s += 2 * w->x[static_cast<size_t>(m)] * w->V[a * ld + m];
            h += xa * s;
        }
    }
    switch (w->stat) {
    case P_XB: return xb;
    case P_RES: return e;
    case P_HAT: return h;
    case P_STDP: return w->s * std::sqrt(h);
    case P_STDF: return w->s * std::sqrt(h + 1);
    // Should h exceed 1 the root is NaN, which storeone turns into a missing value.
    case P_STDR: return w->s * std::sqrt(1 - h);
    case P_RSTD: {
        double r = w->s * std::sqrt(1 - h);
        // The test is written as a negation so that a NaN r, which fails every comparison, also
        // gives missing.
        return r == 0 || !(r < misval) ? misval : e / r;
    }
    case P_COOK: {
        // Cook's distance, e^2 h / (k s^2 (1 - h)^2). With e = 2, h = 0.5, rank 2 and mse 4, d is
        // 2 and the result 4 * 0.5 / 2 = 1.
        double d = w->kr * w->s2 * (1 - h) * (1 - h);
        return d == 0 ? misval : e * e * h / d;
    }
    case P_RSTU: {
        if (!w->studentize || h == 1) return misval;
        // The error variance with this observation left out. With s2adj = 5, dfr1 = 9, e = 3 and h
        // = 0 it is 5 - 1 = 4, and the result is 3 / 2 = 1.5.
        double s2i = w->s2adj - e * e / ((1 - h) * w->dfr1);
        return s2i == 0 ? misval : e / std::sqrt((1 - h) * s2i);
    }
    case P_PROB:
        if (lastest == 3) return stnormal(xb);
        // From 18 up the probability is within about 2e-8 of 1. Returning 1 directly also avoids
        // infinity over infinity for large indexes, the 1e37 of a rule among them.
        if (lastest == 4) return xb >= 18 ? 1 : std::exp(xb) / (std::exp(xb) + 1);
        if (lastest == 5) return std::exp(xb);
        return misval;
    default: return misval;
    }
}

// The formulas above leave overflow and roots of negative numbers unchecked and rely on this to
// make infinities and NaN missing.
static double fix(double x) { return std::isfinite(x) ? x : misval; }

// Every in-range result passes through here, which keeps nmiss right. A nonzero return is a user
// break and ends the caller's loop; values stored before it remain.
static int storeone(preddf* w, int var, int j, double x) {
    x = fix(x);
    if (x >= misval) w->nmiss++;
    store(var, j, x);
    return pollbreak();
}

static int regpred(preddf* w, int var, const mstripedf* names) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf b;
    matset("_b", &b);
    if (b.cols > matsize) return error(RC_MATSIZE);
    std::vector<double> bv = matdense(&b);
    w->ncols = w->nidx;
    // nidx comes from the caller and must not exceed the length of "_b"; coefficients after it are
    // ancillary and take no part in the index.
    w->b.assign(bv.begin(), bv.begin() + w->nidx);
    w->map.assign(static_cast<size_t>(w->nidx), -1);
    w->maprcp.assign(w->map.size(), rcpdf{});
    w->maphas.assign(w->map.size(), 0);
    w->x.assign(w->map.size(), 0.0);
    if (int rc = lookup(w, names, 0, w->nidx)) return rc;
    // docalc steps through V in rows of nidx. With 4 coefficients and nidx = 3, V has 16 elements,
    // more than 9, so ld = 4 and the leading 3 by 3 block is repacked; unpacked, the second row
    // would be read one element early.
    if (w->V.size() > w->x.size() * w->x.size()) {
        // The index excludes ancillary parameters: keep the leading block of the variance.
        size_t n = w->x.size(), ld = static_cast<size_t>(std::sqrt(static_cast<double>(w->V.size())));
        std::vector<double> V(n * n);
        for (size_t a = 0; a < n; a++)
            for (size_t c = 0; c < n; c++) V[a * n + c] = w->V[a * ld + c];
        w->V.swap(V);
    }
    for (int j = w->line.first; j <= w->line.last; j++) {
        regload(w, j);
        if (int rc = storeone(w, var, j, docalc(w, j))) return rc;
    }
    return 0;
}

// The dataset variables of the saved model's variable names; 0 or the look-up's code.
static int mapvars(const std::vector<std::string>& names, std::vector<int>* map) {
    // The result keeps the order of the names, so entry i of map belongs to variable i of the
    // saved model.
    for (const std::string& n : names) {
        int v = dorir_findvar(n.c_str(), 1, 0);
        if (v <= 0) return v < 0 ? -v : varnotfound(n.c_str());
        map->push_back(v);
    }
    return 0;
}

// After anova and manova: every in-range observation's covariates are its cells in the model m
// (its variables the dataset variables of map), the offset and, for a residual, the dependent
// variable depvar; calc gives the statistic.
static int cellpred(preddf* w, int var, const anova_struct& m, const std::vector<int>& map, int depvar,
                    double (*calc)(preddf* w, int j)) {
    for (int j = w->line.first; j <= w->line.last; j++) {
        w->missing = true;
        if (selobs(j)) {
            double cons = w->consvar ? dorir_data(w->consvar, j) : 1;
            bool ok = anoload(m, map, j, cons, &w->x);
            if (ok && w->offvar) {
                double o = dorir_data(w->offvar, j);
                // A nonpositive or missing value becomes missing before the test below, so the
                // logarithm is taken of valid values alone.
                if (w->logoff) o = o > 0 && o < misval ? std::log(o) : misval;
                ok = o < misval;
                w->offset = o;
            }
            if (ok && w->needres) {
                w->y = dorir_data(depvar, j);
                ok = w->y < misval;
            }
            w->missing = !ok;
        }
        // Observations not selected go through calc too: the missing flag makes it return missing,
        // so the new variable is filled over the whole range.
        if (int rc = storeone(w, var, j, calc(w, j))) return rc;
    }
    return 0;
}

// After anova: the covariates of each observation are its cells in the saved model.
static int anopred(preddf* w, int var) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf b;
    matset("_b", &b);
    if (b.cols > matsize) return error(RC_MATSIZE);
    anova_struct m;
    if (!malloc_and_load_anova_struct(&m)) return error(RC_NOMEM);
    std::vector<std::string> vn;
    if (!loadvn(&vn)) return error(RC_NOESTIMATES);
    std::vector<int> map;
    if (int rc = mapvars(vn, &map)) return rc;
    w->b = matdense(&b);
    w->nidx = w->ncols = b.cols;
    w->x.assign(static_cast<size_t>(b.cols), 0.0);
    return cellpred(w, var, m, map, w->depvar, docalc);
}

// After manova: the statistic of equation eq1 (and eq2 for stddp) from the cells in x, the
// equations being blocks of ncols coefficients in "_b" and in the variance.
static double manopredcalc(const preddf* w) {
    if (w->missing) return misval;
    const bool stddp = w->stat == P_STDDP;
    // The difference of an equation with itself is exactly 0; the subtraction below could leave a
    // tiny negative rounding error and a missing root.
    if (stddp && w->eq1 == w->eq2) return 0;
    const size_t k = static_cast<size_t>(w->ncols), e1 = static_cast<size_t>(w->eq1) * k;
    double xb = 0;
    for (size_t j = 0; j < k; j++) xb += w->b[e1 + j] * w->x[j];
    if (w->offvar) xb += w->offset;
    // x V x' over the blocks (r, c) of the variance.
    const auto quad = [&](size_t r, size_t c) {
        const size_t ld = k * static_cast<size_t>(w->neq);
        double h = 0;
        for (size_t a = 0; a < k; a++)
            for (size_t j = 0; j < k; j++) h += w->x[a] * w->V[(r + a) * ld + c + j] * w->x[j];
        return h;
    };
    double h = 0;
    if (w->needvar) {
        h = quad(e1, e1);
        if (stddp) {
            const size_t e2 = static_cast<size_t>(w->eq2) * k;
            // Variance of a difference: with variances 4 and 9 and covariance 3 it is 4 + 9 - 2 *
            // 3 = 7.
            h += quad(e2, e2) - 2 * quad(e1, e2);
        }
    }
    switch (w->stat) {
    case P_XB: return xb;
    case P_RES: return w->y - xb;
    case P_STDP:
    case P_STDDP: return w->s * std::sqrt(h);
    case P_HAT: return h;
    default: return misval;
    }
}

// After manova: the covariates of each observation are its cells in the saved model; equation
// eq1 names the dependent variable of the residuals.
static int manopred(preddf* w, int var) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf b;
    matset("_b", &b);
    if (b.cols > matsize) return error(RC_MATSIZE);
    manova_struct m;
    if (!malloc_and_load_manova_struct(&m)) return error(RC_NOMEM);
    std::vector<std::string> vn, bn;
    if (!loadnames("mvn", &vn) || !loadnames("_bn", &bn)) return error(RC_NOESTIMATES);
    std::vector<int> map;
    if (int rc = mapvars(vn, &map)) return rc;
    const std::string& yname = bn[static_cast<size_t>(w->eq1)];
    // The dependent variable is looked up whatever the statistic, so it must still be in the data
    // even when no residual is asked for.
    const int depvar = dorir_findvar(yname.c_str(), 1, 0);
    if (depvar <= 0) return depvar < 0 ? -depvar : varnotfound(yname.c_str());
    w->neq = m.ny();
    // "_b" holds the equations one after another: 12 coefficients for 3 dependent variables give 4
    // columns each.
    w->ncols = b.cols / w->neq;
    w->b = matdense(&b);
    w->x.assign(static_cast<size_t>(w->ncols), 0.0);
    // manopredcalc indexes V across all equations, so a matrix smaller than the square of the
    // coefficient count is refused before any observation is computed.
    if (w->needvar && w->V.size() < w->b.size() * w->b.size()) return error(RC_NOTAFTEREST);
    return cellpred(w, var, m.mdl, map, depvar, [](preddf* p, int) { return manopredcalc(p); });
}

// Block operations over x seen as neq equations of ncols columns.
static void zapx(preddf* w, int from, int to) {
    for (int i = from; i < to; i++) w->x[static_cast<size_t>(i)] = 0;
}
// Moves block i to block j and clears i. With 3 columns, moving 0 to 2 copies elements 0 to 2 into
// 6 to 8. For the base outcome (32767) block i is just cleared, which leaves an index of 0.
static void shiftx(preddf* w, int i, int j) {
    if (i == j) return;
    int c = w->ncols;
    if (j != 32767 && j < w->neq)
        for (int m = 0; m < c; m++) w->x[static_cast<size_t>(j * c + m)] = w->x[static_cast<size_t>(i * c + m)];
    zapx(w, i * c, (i + 1) * c);
}
// Subtracts block i from block j. After shiftx, block eq2 is zero and becomes minus the
// covariates; if both equations are the same the block cancels to zero. The base outcome has no
// block, so nothing is subtracted.
static void subx(preddf* w, int i, int j) {
    if (j == 32767) return;
    int c = w->ncols;
    for (int m = 0; m < c; m++) w->x[static_cast<size_t>(j * c + m)] -= w->x[static_cast<size_t>(i * c + m)];
}

// exp(xb_k) / (1 + sum_j exp(xb_j)) for the chosen equation k (1 / (...) for the base outcome).
// The load fills every equation's block with the covariates; only block 0 may hold them when
// each equation's index is formed by moving that block into place.
static double muprob(preddf* w, int j) {
    int saved = w->stat;
    w->stat = P_XB;
    // The 1 in sum is exp(0) for the base outcome, which is also its numerator. With exp(xb) of 1
    // and 2 the sum is 4, so the base gets 0.25 and the second equation 0.5.
    double sum = 1, num = w->eq1 == 32767 ? 1 : misval;
    zapx(w, w->ncols, w->nidx);
    std::vector<double> x0(w->x);
    for (int i = 0; i < w->neq; i++) {
        // Each pass starts again from the saved row, because shiftx clears block 0 when it moves
        // it.
        w->x = x0;
        if (i) shiftx(w, 0, i);
        double e = std::exp(docalc(w, j));
        if (!std::isfinite(e)) {
            w->stat = saved;
            return misval;
        }
        sum += e;
        if (i == w->eq1) num = e;
    }
    w->x = x0;
    w->stat = saved;
    return num >= misval ? misval : num / sum;
}

static int ml2pred(preddf* w, int var, const mstripedf* names, int ncolnames) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf b;
    matset("_b", &b);
    if (static_cast<long>(b.cols) * b.rows > matsize) return error(RC_MATSIZE);
    std::vector<double> bv = matdense(&b);
    w->ncols = w->cls == 4 ? b.cols : static_cast<int>(bv.size());
    w->neq = w->cls == 4 ? b.rows : 1;
    w->nidx = static_cast<int>(bv.size());
    w->b = bv;
    w->map.assign(static_cast<size_t>(w->nidx), -1);
    w->maprcp.assign(w->map.size(), rcpdf{});
    w->maphas.assign(w->map.size(), 0);
    w->x.assign(w->map.size(), 0.0);
    if (w->cls == 7) {
        int f, l;
        // Just the chosen equation's columns are mapped; the rest stay at -1 and load as zero, so
        // variables used solely in other equations need not exist. The base outcome has no
        // columns.
        if (w->eq1 != 32767 && umlrange(w->eq1, &f, &l) == 0)
            if (int rc = lookup(w, names, f, l)) return rc;
        if (w->stat == P_STDDP && w->eq2 != 32767 && w->eq2 >= 0 && umlrange(w->eq2, &f, &l) == 0)
            if (int rc = lookup(w, names, f, l)) return rc;
    } else {
        if (int rc = lookup(w, names, 0, ncolnames)) return rc;
    }
    bool prob = w->stat == P_PROB;
    if (prob) w->stat = P_XB;
    if (w->stat == P_STDDP) {
        // Puts the lower equation first, so a base outcome (32767) paired with a real equation
        // ends up in eq2, where subx skips it. The order does not matter to the standard error of
        // a difference.
        if (w->eq2 >= 0 && w->eq2 < w->eq1) std::swap(w->eq1, w->eq2);
        // docalc has no case for P_STDDP: the difference is built into x below and its standard
        // error is then an ordinary P_STDP. The original choice survives in w->requested.
        w->stat = P_STDP;
    }
    bool stddp = w->requested == P_STDDP;
    for (int j = w->line.first; j <= w->line.last; j++) {
        regload(w, j);
        double r;
        if (w->cls == 4 && prob) {
            r = w->missing ? misval : muprob(w, j);
        } else if (w->cls == 4) {
            // regload filled every equation's block, so the others are cleared before block 0
            // moves to the chosen equation; otherwise the index would add up all equations.
            zapx(w, w->ncols, w->nidx);
            shiftx(w, 0, w->eq1);
            if (stddp) subx(w, w->eq1, w->eq2);
            r = docalc(w, j);
        } else {
            if (stddp && !w->missing && w->eq2 >= 0 && w->eq2 != 32767) {
                int f, l;
                // With the second equation's covariates negated, x V x' yields both variances less
                // twice the covariance.
                if (umlrange(w->eq2, &f, &l) == 0)
                    for (int c = f; c < l; c++) w->x[static_cast<size_t>(c)] = -w->x[static_cast<size_t>(c)];
            }
            r = docalc(w, j);
            // Negating a single shared block leaves x V x' unchanged, so the zero for identical
            // equations is set by hand; a missing result stays missing.
            if (stddp && w->eq1 == w->eq2 && r < misval) r = 0;
        }
        if (int rc = storeone(w, var, j, r)) return rc;
    }
    return 0;
}

int predrun(preddf& w, int var, const s_pa* st, const mstripedf* names, int ncolnames) {
    const cmdline& line = w.line;
    // Saved before anything else because ml2pred overwrites w.stat while it works and reads the
    // user's choice back from here.
    w.requested = w.stat;
    if (int rc = setup(&w, st)) return rc;
    recipeheap_next = 0;
    bool anyrcp = w.deprcp;
    if (names)
        for (int c = 0; c < ncolnames; c++)
            if (names[c].opname[0]) anyrcp = true;
    // Recipes are set up once before any observation is loaded, and just when the dependent
    // variable or a coefficient name carries an operator.
    if (anyrcp)
        if (int rc = rcpxeqinit()) return rc;
    int rc = w.cls == 2 ? anopred(&w, var)
             : w.cls == 9 ? manopred(&w, var)
             : (w.cls == 4 || w.cls == 7) ? ml2pred(&w, var, names, ncolnames)
                                          : regpred(&w, var, names);
    if (rc) return rc;
    // The class routines write inside the range alone; the remaining observations are set to
    // missing here and counted too. After an error or a break this step is not reached.
    for (int j = 1; j <= nobs; j++)
        if (j < line.first || j > line.last) {
            store(var, j, misval);
            w.nmiss++;
        }
    s_updata(var);
    return 0;
}

}  // namespace dorir
