// _predict (and predict before version 6): one statistic per observation from the last
// built-in estimation into a new variable. Syntax:
//   _predict [type] newvar [if] [in] [, statistic options]
// The statistics after least squares are the linear prediction, its standard error, the
// residual and the regression diagnostics; after the maximum-likelihood classes the index,
// its standard error, probabilities and, after multi-equation fits, the standard error of the
// difference of two equations. The estimation is found through its class (leclass); the
// coefficient vector "_b", the variance "VCE", the names "colnames" and, for least squares,
// the regression state "regress" are read back. The word predict is a program of the system
// directory that hands its line to _predict.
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
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/manova.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

enum : int { P_XB = 0, P_RES = 1, P_STDP = 2, P_STDR = 3, P_HAT = 4, P_RSTD = 5, P_COOK = 6, P_PROB = 7, P_RSTU = 8, P_STDF = 9, P_STDDP = 10 };

// One perfect-prediction rule as predict applies it.
struct ruledf {
    double value;  // the rule's value
    int var;       // its variable
    u8 kind;       // 1, 2 or 3
    u8 outcome;    // 1 success, 0 failure
};

// The work record of one run.
struct preddf {
    cmdline line;          // the new variable and the observation range
    int stat = P_XB;       // statistic of the calculation
    int requested = P_XB;  // statistic as the options chose it (for the label)
    int nidx = 0;          // coefficients in the index
    int depvar = 0;        // dependent variable when a residual is needed
    bool deprcp = false;   // the dependent variable goes through deprecipe
    rcpdf deprecipe{};     // its time-series recipe
    int offvar = 0;        // offset variable; 0 none
    int consvar = 0;       // variable replacing the constant 1; 0 none
    long nmiss = 0;        // missing values generated
    bool studentize = false;  // residual degrees of freedom above 1
    int ncols = 0;         // columns per equation
    int neq = 1;           // equations
    int eq1 = -1, eq2 = -1;  // chosen equations (32767 the base outcome)
    std::vector<double> V, x, b;  // variance (nidx x nidx), covariates, coefficients
    std::vector<ruledf> rules;
    double offset = 0, y = 0;
    double s2 = 1, s = 1, kr = 0, dfr1 = 0, s2adj = 0;
    bool needxb = false, needres = false, needvar = false, missing = false;
    bool asif = false, userules = false, logoff = false, given = false;
    int cls = 0;
    std::vector<int> map;           // per column: -1 zero, 0 the constant, else a variable
    std::vector<rcpdf> maprcp;      // per column: its recipe (used when maphas)
    std::vector<u8> maphas;
};

}  // namespace

// ---- options ------------------------------------------------------------------------------------

static void choose(preddf* w, int stat) {
    if (!w->given) {
        w->stat = stat;
        w->given = true;
    }
}

static void idxoption(preddf* w) {
    if (findopt("xb", 2, 0) || findopt("index", 1, 0)) choose(w, P_XB);
}

static void stdoptions(preddf* w) {
    idxoption(w);
    if (findopt("stdp", 4, 0)) choose(w, P_STDP);
}

static void regoptions(preddf* w) {
    struct opt {
        const char* name;
        int min, stat;
    };
    static const opt opts[] = {{"residuals", 1, P_RES}, {"stdf", 4, P_STDF},  {"stdr", 4, P_STDR}, {"rstandard", 3, P_RSTD},
                               {"rstudent", 3, P_RSTU}, {"cooksd", 1, P_COOK}, {"hat", 1, P_HAT}};
    for (const opt& o : opts)
        if (!w->given && findopt(o.name, o.min, 0)) choose(w, o.stat);
}

static void regroptions(preddf* w) {
    if (findopt("residuals", 1, 0)) choose(w, P_RES);
}

// stddp, and outcome(...) or equation(...): one equation, two for stddp, the text split at its
// first comma; find gives the equation of a part (0, or the code after its message). Without
// the option the first equation; 0 or a return code.
static int eqoptions(preddf* w, const std::function<int(const std::string& part, int* eq)>& find) {
    if (findopt("stddp", 4, 0)) choose(w, P_STDDP);
    char text[100] = "";
    findargasis("outcome", 1, text, 81);
    if (!text[0]) findargasis("equation", 1, text, 81);
    if (!text[0]) {
        w->eq1 = 0;
        if (w->stat == P_STDDP) return error(RC_SYNTAX);
        return 0;
    }
    std::string t = text, first = t, second;
    size_t comma = t.find(',');
    if (comma != std::string::npos) {
        first = t.substr(0, comma);
        second = t.substr(comma + 1);
    }
    first = strtrim(first);
    second = strtrim(second);
    if (int rc = find(first, &w->eq1)) return rc;
    if (w->stat != P_STDDP) return second.empty() ? 0 : error(RC_SYNTAX);
    if (second.empty()) return error(RC_SYNTAX);
    return find(second, &w->eq2);
}

// The equations of the multi-equation fits: a name, a number or an outcome (getereqno).
static int ml2options(preddf* w) {
    return eqoptions(w, [](const std::string& part, int* eq) {
        *eq = getereqno(part.c_str());
        return *eq == -1 ? veqnonf(part.c_str()) : 0;
    });
}

// After manova an equation is a dependent variable: "#n" or a name of "_bn" (its last
// occurrence).
static int manovaoptions(preddf* w) {
    std::vector<std::string> bn;
    if (!loadnames("_bn", &bn)) return error(RC_NOESTIMATES);
    return eqoptions(w, [&bn](const std::string& part, int* eq) -> int {
        if (part.size() > 1 && part.size() < 11 && part[0] == '#' &&
            part.find_first_not_of("0123456789", 1) == std::string::npos) {
            const long n = std::strtol(part.c_str() + 1, nullptr, 10);
            if (n >= 1 && n <= static_cast<long>(bn.size())) {
                *eq = static_cast<int>(n - 1);
                return 0;
            }
        } else {
            for (size_t i = bn.size(); i-- > 0;)
                if (bn[i] == part) {
                    *eq = static_cast<int>(i);
                    return 0;
                }
        }
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(("equation " + part + " not found\n").c_str());
        return RC_NOEQUATION;
    });
}

// e(offset) or e(offset#): the offset variable, "ln(name)" an exposure.
static int offsetoption(preddf* w) {
    int dflt = vernum >= 600 ? 1 : 0;
    if (!findopt("offset", 3, dflt)) return 0;
    char buf[250] = "";
    if (estval_find("offset") == RFOUND_MACRO) {
        retval_get_as_string(buf, sizeof buf);
    } else {
        std::string nm = "offset" + std::to_string(w->eq1 < 0 ? 1 : w->eq1 + 1);
        if (estval_find(nm.c_str()) == RFOUND_MACRO) retval_get_as_string(buf, sizeof buf);
    }
    std::string t = strtrim(buf);
    if (t.empty()) return 0;
    if (t.compare(0, 3, "ln(") == 0) {
        size_t close = t.find(')');
        t = strtrim(t.substr(3, close == std::string::npos ? std::string::npos : close - 3));
        w->logoff = true;
    }
    int v = dorir_findvar(t.c_str(), 1, 0);
    if (v <= 0) return v < 0 ? -v : varnotfound(t.c_str());
    w->offvar = v;
    return 0;
}

// A value of a rule's variable in single precision, as the reduction compared it when it made
// the rule (values beyond the single-precision range, missing ones among them, stay as they are).
static double rulefloat(double v) {
    return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()) ? static_cast<float>(v) : v;
}

// The rules of the perfect-prediction reduction ("rules", 72-byte entries).
static int ldrules(preddf* w) {
#pragma pack(push, 1)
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
    if (!p) return 0;
    if (n > matsize) return error(RC_MATSIZE);
    const rulerec* r = static_cast<const rulerec*>(p);
    for (int i = 0; i < n; i++) {
        if (int rc = pollbreak()) return rc;
        if (r[i].kind == 4) continue;
        if (r[i].ops[0]) return 9777;
        // The rule's variable by its whole name among the variables of the data (not the
        // new variable being made).
        int v = sysfindvar(r[i].name);
        if (v > i_nvar) v = 0;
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
        w->s = 1;
    }
    bool passed = st != nullptr;
    if (!st && lastest == 20 && w->needres) st = find_spa(nullptr);
    if (st) {
        if (w->needvar && st->nonfreq && w->stat != P_STDP && w->stat != P_HAT) return error(RC_WEIGHTED);
        if (w->needres) {
            int v = dorir_findvar(st->depvar, 1, 0);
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
    w->missing = true;
    if (!selobs(j)) return;
    if (w->offvar) {
        double o = dorir_data(w->offvar, j);
        if (o >= misval) return;
        if (w->logoff) {
            if (!(o > 0)) return;
            o = std::log(o);
        }
        w->offset = o;
    }
    for (size_t c = 0; c < w->map.size(); c++) {
        int m = w->map[c];
        double x;
        if (m == -1)
            x = 0;
        else if (m == 0)
            x = w->consvar ? dorir_data(w->consvar, j) : 1;
        else
            x = w->maphas[c] ? rcpxeq(&w->maprcp[c], m, j) : dorir_data(m, j);
        if (x >= misval) return;
        w->x[c] = x;
    }
    if (w->needres) {
        double y = w->deprcp ? rcpxeq(&w->deprecipe, w->depvar, j) : dorir_data(w->depvar, j);
        if (y >= misval) return;
        w->y = y;
    }
    w->missing = false;
}

static double docalc(preddf* w, int j) {
    if (w->missing) return misval;
    const int n = w->nidx;
    double xb = 0;
    if (w->needxb) {
        bool decided = false;
        for (const ruledf& r : w->rules) {
            double v = rulefloat(dorir_data(r.var, j));
            if (v == r.value) continue;
            if (!w->userules) return misval;
            bool says = r.kind == 1 ? r.outcome != 0 : r.kind == 2 ? v > r.value : v < r.value;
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
        for (int a = 0; a < n; a++) {
            double xa = w->x[static_cast<size_t>(a)];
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
    case P_STDR: return w->s * std::sqrt(1 - h);
    case P_RSTD: {
        double r = w->s * std::sqrt(1 - h);
        return r == 0 || !(r < misval) ? misval : e / r;
    }
    case P_COOK: {
        double d = w->kr * w->s2 * (1 - h) * (1 - h);
        return d == 0 ? misval : e * e * h / d;
    }
    case P_RSTU: {
        if (!w->studentize || h == 1) return misval;
        double s2i = w->s2adj - e * e / ((1 - h) * w->dfr1);
        return s2i == 0 ? misval : e / std::sqrt((1 - h) * s2i);
    }
    case P_PROB:
        if (lastest == 3) return stnormal(xb);
        if (lastest == 4) return xb >= 18 ? 1 : std::exp(xb) / (std::exp(xb) + 1);
        if (lastest == 5) return std::exp(xb);
        return misval;
    default: return misval;
    }
}

static double fix(double x) { return std::isfinite(x) ? x : misval; }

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
    w->b.assign(bv.begin(), bv.begin() + w->nidx);
    w->map.assign(static_cast<size_t>(w->nidx), -1);
    w->maprcp.assign(w->map.size(), rcpdf{});
    w->maphas.assign(w->map.size(), 0);
    w->x.assign(w->map.size(), 0.0);
    if (int rc = lookup(w, names, 0, w->nidx)) return rc;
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
    const int depvar = dorir_findvar(yname.c_str(), 1, 0);
    if (depvar <= 0) return depvar < 0 ? -depvar : varnotfound(yname.c_str());
    w->neq = m.ny();
    w->ncols = b.cols / w->neq;
    w->b = matdense(&b);
    w->x.assign(static_cast<size_t>(w->ncols), 0.0);
    if (w->needvar && w->V.size() < w->b.size() * w->b.size()) return error(RC_NOTAFTEREST);
    return cellpred(w, var, m.mdl, map, depvar, [](preddf* p, int) { return manopredcalc(p); });
}

// Block operations over x seen as neq equations of ncols columns.
static void zapx(preddf* w, int from, int to) {
    for (int i = from; i < to; i++) w->x[static_cast<size_t>(i)] = 0;
}
static void shiftx(preddf* w, int i, int j) {
    if (i == j) return;
    int c = w->ncols;
    if (j != 32767 && j < w->neq)
        for (int m = 0; m < c; m++) w->x[static_cast<size_t>(j * c + m)] = w->x[static_cast<size_t>(i * c + m)];
    zapx(w, i * c, (i + 1) * c);
}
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
    double sum = 1, num = w->eq1 == 32767 ? 1 : misval;
    zapx(w, w->ncols, w->nidx);
    std::vector<double> x0(w->x);
    for (int i = 0; i < w->neq; i++) {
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
        if (w->eq2 >= 0 && w->eq2 < w->eq1) std::swap(w->eq1, w->eq2);
        w->stat = P_STDP;
    }
    bool stddp = w->requested == P_STDDP;
    for (int j = w->line.first; j <= w->line.last; j++) {
        regload(w, j);
        double r;
        if (w->cls == 4 && prob) {
            r = w->missing ? misval : muprob(w, j);
        } else if (w->cls == 4) {
            zapx(w, w->ncols, w->nidx);
            shiftx(w, 0, w->eq1);
            if (stddp) subx(w, w->eq1, w->eq2);
            r = docalc(w, j);
        } else {
            if (stddp && !w->missing && w->eq2 >= 0 && w->eq2 != 32767) {
                int f, l;
                if (umlrange(w->eq2, &f, &l) == 0)
                    for (int c = f; c < l; c++) w->x[static_cast<size_t>(c)] = -w->x[static_cast<size_t>(c)];
            }
            r = docalc(w, j);
            if (stddp && w->eq1 == w->eq2 && r < misval) r = 0;
        }
        if (int rc = storeone(w, var, j, r)) return rc;
    }
    return 0;
}

// ---- the command ------------------------------------------------------------------------------

static const char* labelof(int stat) {
    switch (stat) {
    case P_XB: return "Linear prediction";
    case P_RES: return "Residuals";
    case P_STDP: return "S.E. of the prediction";
    case P_STDR: return "S.E. of the residual";
    case P_HAT: return "Leverage";
    case P_RSTD: return "Standardized residuals";
    case P_COOK: return "Cook's D";
    case P_PROB: return lastest == 5 ? "Relative hazard" : "Probability of positive outcome";
    case P_RSTU: return "Studentized residuals";
    case P_STDF: return "S.E. of the forecast";
    default: return "S.E. of equation difference";
    }
}

static int predwrk(const cmdline& line) {
    preddf w;
    w.line = line;
    int ncolnames = 0;
    mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &ncolnames);
    name_t cname = "";
    findargname("constant", 3, cname);
    if (cname[0]) {
        int v = dorir_findvar(cname, 1, 0);
        if (v <= 0) return v < 0 ? -v : varnotfound(cname);
        w.consvar = v;
    }
    int label = findopt("label", 3, 1);
    w.cls = leclass();
    if (w.cls == 0 || w.cls > 9) return error(RC_NOESTIMATES);
    const s_pa* st = nullptr;
    w.nidx = ncolnames;
    switch (w.cls) {
    case 3: {
        stdoptions(&w);
        const s_qdv* q = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
        if (!q) return error(RC_NOESTIMATES);
        w.nidx = ncolnames - q->nanc;
        if ((lastest == 3 || lastest == 4) && !w.given) w.stat = P_PROB;
        if (lastest == 3 || lastest == 4) {
            w.asif = findopt("asif", 1, 0);
            if (!w.asif && w.stat != P_STDP) w.userules = findopt("rules", 2, 0);
            if (!w.asif)
                if (int rc = ldrules(&w)) return rc;
        }
        if (lastest == 5 && !w.given) w.stat = P_PROB;
        break;
    }
    case 4:
    case 7:
        stdoptions(&w);
        if (int rc = ml2options(&w)) return rc;
        if (lastest == 10 && !w.given) w.stat = P_PROB;
        break;
    case 5:
        idxoption(&w);
        regroptions(&w);
        if (!(st = find_spa(nullptr))) return error(RC_NOESTIMATES);
        break;
    case 6:
    case 8:
        stdoptions(&w);
        if (w.cls == 8) regroptions(&w);
        break;
    case 9:
        stdoptions(&w);
        regroptions(&w);
        if (int rc = manovaoptions(&w)) return rc;
        break;
    default:
        stdoptions(&w);
        regoptions(&w);
        if (!(st = find_spa(nullptr))) return error(RC_NOESTIMATES);
        break;
    }
    if (int rc = offsetoption(&w)) return rc;
    if (int rc = chkopt()) return rc;
    if (!dmfind0("_b", DM_ESTRESULT)) return error(RC_NOTAFTEREST);
    if (line.nvars != 1) return error(RC_TOOMANYVARS);
    int var = line.var(0);
    if (is_strtype(typlist[var - 1])) return vartypeerr("", var, 1);
    w.requested = w.stat;
    if (int rc = setup(&w, st)) return rc;
    recipeheap_next = 0;
    bool anyrcp = w.deprcp;
    if (names)
        for (int c = 0; c < ncolnames; c++)
            if (names[c].opname[0]) anyrcp = true;
    if (anyrcp)
        if (int rc = rcpxeqinit()) return rc;
    int rc = w.cls == 2 ? anopred(&w, var)
             : w.cls == 9 ? manopred(&w, var)
             : (w.cls == 4 || w.cls == 7) ? ml2pred(&w, var, names, ncolnames)
                                          : regpred(&w, var, names);
    if (rc) return rc;
    for (int j = 1; j <= nobs; j++)
        if (j < line.first || j > line.last) {
            store(var, j, misval);
            w.nmiss++;
        }
    s_updata(var);
    if (label)
        if (int e = putvarlab(var_name(var), labelof(w.requested))) return e;
    missmsg(static_cast<int>(w.nmiss), 1);
    return stopflag;
}

int predict() {
    vexists = 0;
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int rc = predwrk(line);
    if (rc == 0) i_nvar = nvar;
    return rc;
}

}  // namespace dorir
