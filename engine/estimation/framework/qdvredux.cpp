// Model reduction and the pass helpers (see qdvredux.h).
//
// Perfect prediction (models 3 and 4): the extremes of each regressor among failures and among
// successes (single precision, as the rules compare them) are recomputed after every rule that
// fires. A regressor constant at a among one outcome with a at an end of the other outcome's
// range predicts that outcome wherever it differs from a (rule 1); ranges that touch at a
// predict the data except at a (rules 2 and 3); both keep only the observations at a and drop
// the regressor. Ranges that do not touch predict the data outright and the model cannot be
// fitted.
//
// Collinearity: the raw cross products of the constant, the outcome and the regressors over
// the marked sample; the constant moved after the last regressor; the block of regressors and
// constant inverted by the sweep with the constant swept first, so that a regressor whose
// remaining variance falls below the sweep's tolerance keeps a zero diagonal; those regressors
// leave the list, in their order, each with a note. The same inverse gives the least-squares
// coefficients of the outcome (the starting values) and the means.
#include "engine/estimation/framework/qdvredux.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// Where one pass finds its values in an observation's row, laid out by qdvinit.
struct passdf {
    std::vector<int> offs;   // byte offsets of the regressors (parsed positions 1..)
    std::vector<int> types;  // their storage types
    bool alldouble = false;  // every regressor is a double
    int markoff = -1;        // offset of the outcome-class marker (fastaccess1)
    int woff = -1;           // offset of the weight (fastaccess2), -1 without weights
    int offoff = -1;         // offset of the offset variable, -1 none
    int offtype = 0;         // its storage type
};
passdf pass;
}  // namespace

static const resetter reset_here({pass});

// ---- names and notes ----------------------------------------------------------------------------

// The variable name with its operator prefix joined by a period.
static std::string nameassemble(const char* name, const char* prefix) {
    return prefix && prefix[0] ? std::string(prefix) + "." + name : std::string(name);
}

static std::string valuetext(double v) { return strtrim(sreforms("%9.0g", v)); }

static const char* relation(int code) {
    switch (code) {
    case 1: return "!=";
    case 2: return ">";
    case 3: return "<";
    case 5: return "==";
    default: return "<=";
    }
}

static void outrel(const char* name, const char* prefix, int code, double value) {
    spout21((nameassemble(name, prefix) + " " + relation(code) + " " + valuetext(value)).c_str());
}

void pr_rule(const s_rule* r) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    spout21("note: ");
    std::string nm = nameassemble(r->name, r->ops);
    if (r->kind == 4) {
        spout21((nm + " dropped because of collinearity\n").c_str());
        return;
    }
    if (r->kind == 1) {
        outrel(r->name, r->ops, 1, r->value);
        spout21(r->outcome ? " predicts success perfectly\n" : " predicts failure perfectly\n");
    } else {
        outrel(r->name, r->ops, r->kind == 2 ? 2 : 3, r->value);
        spout21(" predicts data perfectly except for\n");
        dupblnk(6);
        outrel(r->name, r->ops, 5, r->value);
        spout21(" subsample:\n");
    }
    dupblnk(6);
    spout21((nm + " dropped and " + std::to_string(r->nobs) + " obs not used\n").c_str());
    newline();
}

int add_rule(const s_rule* r) {
    int n = 0;
    void* p = dmfind("rules", DM_ESTRESULT, &n);
    if (p && n >= matsize) return 9522;
    if (!p) {
        p = dmadd2("rules", DM_ESTRESULT, 0, USB_RULES, sizeof(s_rule) * static_cast<u64>(matsize));
        if (!p) return RC_STOREMEM;
        n = 0;
    }
    std::memcpy(static_cast<s_rule*>(p) + n, r, sizeof(s_rule));
    dmheader(p)->length = n + 1;
    return 0;
}

static int pr_a_rule(const s_rule* r) {
    if (int rc = add_rule(r)) return rc;
    pr_rule(r);
    return stopflag;
}

int pr_rules() {
    int n = 0;
    const s_rule* r = static_cast<const s_rule*>(dmfind("rules", DM_ESTRESULT, &n));
    if (!r) return stopflag;
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        newline();
    }
    for (int i = 0; i < n; i++) {
        pr_rule(&r[i]);
        if (int rc = pollbreak()) return rc;
    }
    return stopflag;
}

int erulesmat() {
    keep<int> kind(dynmattype, DM_EMATRIX);
    int n = 0;
    const s_rule* r = static_cast<const s_rule*>(dmfind("rules", DM_ESTRESULT, &n));
    if (!r || n <= 0) {
        const double zero[4] = {0, 0, 0, 0};
        if (!matstorx("rules", MAT_FULL, zero, 4, 0, 0, 0, 3)) return RC_STOREMEM;
        return make_std_mstripe("rules", DM_EMATRIX) ? 950 : 0;
    }
    std::vector<double> m(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; i++) {
        double* row = &m[static_cast<size_t>(i) * 4];
        row[0] = r[i].kind;
        row[1] = r[i].value;
        row[2] = r[i].outcome == 2 ? -1 : r[i].outcome;
        row[3] = r[i].nobs;
    }
    if (!matstorx("rules", MAT_FULL, m.data(), 4, 0, n - 1, 0, 3)) return RC_STOREMEM;
    if (make_std_mstripe("rules", DM_EMATRIX)) return RC_STOREMEM;
    if (void* old = dmfind("rules", static_cast<dmkind>(rowtype(DM_EMATRIX)), nullptr)) dmrm(old);
    mstripedf* s = make_mstripe("rules", rowtype(DM_EMATRIX), n);
    if (!s) return RC_STOREMEM;
    r = static_cast<const s_rule*>(dmfind("rules", DM_ESTRESULT, nullptr));
    for (int i = 0; i < n; i++) put_simple(&s[i], "", r[i].ops, r[i].name);
    return 0;
}

// ---- the parsed list ----------------------------------------------------------------------------

// Removes position j of the caller's list (variable numbers and recipes); what it held into
// name and prefix. A position beyond the list is the constant.
static void remove2(cmdline* line, int j, char (&name)[33], char (&prefix)[20]) {
    if (j < line->nvars) {
        int v = realvarlist(*line, j);
        const rcpdf* r = realrcp(*line, j);
        copyz(name, v > 0 ? var_name(v) : "_cons");
        copyz(prefix, r ? rcpstr(r, 0) : "");
        cmdline_erase(line, j);
    } else {
        copyz(name, "_cons");
        prefix[0] = 0;
    }
}

// ---- perfect prediction ----------------------------------------------------------------------------

namespace {
// The extremes of the regressors by outcome, in single precision: element o * matsize + j is
// regressor j (parsed position) among outcome o.
struct extremesdf {
    std::vector<float> mn, mx;
    float& lo(int o, int j) { return mn[static_cast<size_t>(o) * matsize + j]; }
    float& hi(int o, int j) { return mx[static_cast<size_t>(o) * matsize + j]; }
};
}  // namespace

static int recalc(const cmdline& line, s_qdv* rec, extremesdf& e) {
    if (line.nvars < 2 && !rec->cons) return error(RC_TOOFEWVARS);
    for (int o = 0; o < 2; o++)
        for (int j = 1; j < line.nvars; j++) {
            e.lo(o, j) = 1e30f;
            e.hi(o, j) = -1e30f;
        }
    long count[2] = {0, 0};
    for (int i = line.first; i <= line.last; i++) {
        if (int rc = pollbreak()) return rc;
        int m = idata(fastaccess1, i);
        if (!m) continue;
        int o = m - 1;
        count[o]++;
        for (int j = 1; j < line.nvars; j++) {
            float x = static_cast<float>(dorir_data(line.var(j), i));
            if (x > e.hi(o, j)) e.hi(o, j) = x;
            if (x < e.lo(o, j)) e.lo(o, j) = x;
        }
    }
    if (count[0] + count[1] == 0) {
        errsay(RC_NOOBS_NOTE);
        return -2;
    }
    if (count[0] && count[1]) return 0;
    keep<u8> lev(c_outlev, LEV_TEXT);
    spout21("outcome does not vary; remember:\n");
    dupblnk(34);
    spout21("0 = negative outcome,\n");
    dupblnk(8);
    spout21("all other nonmissing values = positive outcome\n");
    return -2;
}

// Leaves out of the sample the observations whose regressor j differs from the rule's value
// (compared in single precision), counts them into the rule and removes the regressor.
static int keepobs(cmdline* line, int j, s_rule* rule) {
    const float a = static_cast<float>(rule->value);
    int var = line->var(j);
    int n = 0;
    for (int i = line->first; i <= line->last; i++) {
        if (int rc = pollbreak()) return rc;
        if (!idata(fastaccess1, i)) continue;
        if (static_cast<float>(dorir_data(var, i)) != a) {
            istore(fastaccess1, i, 0);
            bstore(fastaccess0, i, 0);
            n++;
        }
    }
    rule->nobs = n;
    remove2(line, j, rule->name, rule->ops);
    return 0;
}

static int fire(cmdline* line, int j, float a, int kind, int outcome) {
    s_rule rule{};
    rule.value = static_cast<double>(a);
    rule.kind = static_cast<u8>(kind);
    rule.outcome = static_cast<u8>(outcome);
    if (int rc = keepobs(line, j, &rule)) return rc;
    if (int rc = pr_a_rule(&rule)) return rc;
    return -1;
}

// Rule 1: constant at a among the first outcome, a at an end of the other's range.
static int rule1(cmdline* line, int j, float minA, float maxA, float minB, float maxB, int outcome) {
    if (minA != maxA || (minA != minB && minA != maxB)) return 0;
    return fire(line, j, minA, 1, outcome);
}

// Rules 2 and 3: the ranges touch at a.
static int rule2(cmdline* line, int j, float maxA, float minB, int kind) {
    if (maxA != minB) return 0;
    return fire(line, j, maxA, kind, 2);
}

// The ranges are separated: the data are predicted outright.
static int rule3(const cmdline& line, int j, float maxA, float minB, int code) {
    if (!(minB > maxA)) return 0;
    keep<u8> lev(c_outlev, LEV_TEXT);
    int v = realvarlist(line, j);
    const rcpdf* r = realrcp(line, j);
    std::string prefix = r ? rcpstr(r, 0) : "";
    outrel(var_name(v), prefix.c_str(), code, static_cast<double>(maxA));
    spout21(" predicts data perfectly\n");
    return -2;
}

static int rule123(cmdline* line, extremesdf& e) {
    for (int j = 1; j < line->nvars; j++) {
        float min0 = e.lo(0, j), max0 = e.hi(0, j), min1 = e.lo(1, j), max1 = e.hi(1, j);
        if (min0 == max0 && max0 == min1 && min1 == max1) continue;
        int rc = rule1(line, j, min0, max0, min1, max1, 1);
        if (!rc) rc = rule1(line, j, min1, max1, min0, max0, 0);
        if (!rc) rc = rule2(line, j, max0, min1, 2);
        if (!rc) rc = rule2(line, j, max1, min0, 3);
        if (!rc) rc = rule3(*line, j, max0, min1, 2);
        if (!rc) rc = rule3(*line, j, max1, min0, 6);
        if (rc) return rc;
    }
    return stopflag;
}

static int qdvr1(cmdline* line, s_qdv* rec) {
    extremesdf e;
    e.mn.assign(static_cast<size_t>(2) * matsize, 0.0f);
    e.mx.assign(static_cast<size_t>(2) * matsize, 0.0f);
    int rc;
    do {
        if ((rc = recalc(*line, rec, e))) return rc;
        rc = rule123(line, e);
    } while (rc == -1);
    return rc;
}

// ---- collinearity, starting values, means ------------------------------------------------------------

static bool storestate(const char* name, const double* src, int n) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    return matstorx(name, MAT_FULL, src, n, 0, 0, 0, n - 1) != nullptr;
}

static int qdvr2(cmdline* line, int check, s_qdv* rec) {
    const bool binary = rec->model == 3 || rec->model == 4;
    // The outcome's name before the marker takes its place in the list.
    if (check) {
        int v0 = realvarlist(*line, 0);
        const rcpdf* r0 = realrcp(*line, 0);
        copyz(rec->depvar, v0 > 0 ? var_name(v0) : "");
        copyz(rec->depop, r0 ? rcpstr(r0, 0) : "");
    }
    accumdf acc;
    acc.k = line->nvars;
    // A binary outcome enters as 0/1: the marker (1 or 2) takes the outcome's place (in a copy
    // of the list) and the sums are shifted back by the count and the column sums below.
    cmdline sums = *line;
    if (binary) cmdline_setvar(&sums, 0, fastaccess1);
    if (int rc = buildraw(&acc, sums, 0)) return rc;
    const int k = acc.k;  // outcome and regressors
    const double N = acc.at(0, 0);
    if (!(N > 0)) {
        errsay(RC_NOOBS_NOTE);
        return -2;
    }
    if (binary) {
        acc.at(0, 1) = acc.at(1, 0) = acc.at(0, 1) - N;
        acc.at(1, 1) = acc.at(0, 1);
        for (int j = 2; j <= k; j++) acc.at(1, j) = acc.at(j, 1) = acc.at(1, j) - acc.at(0, j);
    }
    rec->ybar = acc.at(0, 1) / N;
    double v = acc.at(1, 1) / N - rec->ybar * rec->ybar;
    rec->ysd = v < 0 ? misval : std::sqrt(v);
    double Nr = std::floor(N + 0.5);
    rec->N = Nr >= 2147483647.0 ? 2147483647 : static_cast<i32>(Nr);
    rec->npos = acc.at(0, 1);
    rec->nneg = N - acc.at(0, 1);
    // Indexes: 0 constant, 1 outcome, 2..k regressors, k + 1 the constant again.
    const int ld = k + 2;
    std::vector<double> X(static_cast<size_t>(ld) * ld, 0.0);
    auto x = [&](int i, int j) -> double& { return X[static_cast<size_t>(i) * ld + j]; };
    for (int i = 0; i <= k; i++)
        for (int j = 0; j <= k; j++) x(i, j) = acc.at(i, j);
    int last = k;
    if (rec->cons) {
        last = k + 1;
        for (int j = 0; j <= k; j++) x(last, j) = x(j, last) = x(0, j);
        x(last, last) = x(0, 0);
    }
    // Block position i (2..last) in its initial order: coefficient and mean.
    std::vector<double> coef, mean;
    std::vector<double> inv(X);
    if (last >= 2) {
        int forced[2] = {rec->cons ? last : -1, -1};
        if (int rc = matrin_ld(inv.data(), ld, 2, last, rec->cons ? forced : nullptr, -1)) return rc;
        for (int i = 2; i <= last; i++) {
            double s = 0;
            for (int l = 2; l <= last; l++) s += inv[static_cast<size_t>(i) * ld + l] * x(l, 1);
            coef.push_back(s);
            mean.push_back(rec->cons && i == last ? 1.0 : x(0, i) / N);
        }
    }
    if (rec->keepcoll != 1 && last >= 2) {
        int pos = 0;  // position in coef/mean; parsed position pos + 1
        for (int i = 2; i <= last; i++) {
            if (inv[static_cast<size_t>(i) * ld + i] != 0) {
                pos++;
                continue;
            }
            if (i == last && rec->cons) rec->cons = 0;
            s_rule rule{};
            rule.kind = 4;
            remove2(line, pos + 1, rule.name, rule.ops);
            coef.erase(coef.begin() + pos);
            mean.erase(mean.begin() + pos);
            if (check) {
                if (int rc = pr_a_rule(&rule)) return rc;
            } else {
                pr_rule(&rule);
                if (int rc = pollbreak()) return rc;
            }
        }
    }
    if (!check) return 0;
    const int kk = line->nvars - 1 + rec->cons;
    rec->k = kk;
    rec->df_m = kk - rec->cons;
    if (void* old = dmfind("colnames", DM_ECOLNAMES, nullptr)) dmrm(old);
    mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, kk);
    if (!names) return RC_STOREMEM;
    sysvarlist_to_mstripe(*line, names, "", 1, line->nvars, rec->cons);
    if (kk > 0 && (!storestate("_b", coef.data(), kk) || !storestate("mns", mean.data(), kk))) return RC_STOREMEM;
    return 0;
}

namespace {
// Ends a reduction on every exit, a thrown one included: the caller's list as the reduction
// left it becomes the current command's (the likelihood passes and the estimator's later steps
// read it there), the record's pass fields are set and, unless the reduction finished, the
// check alone (_rmcoll) clears e(); an estimator (check set) abandoned its previous results
// when the reduction began, and its transaction leaves e() empty.
struct reduxend {
    const cmdline* line;
    s_qdv* rec;
    int check;
    bool done = false;
    reduxend(const cmdline* l, s_qdv* r, int c) : line(l), rec(r), check(c) {}
    reduxend(const reduxend&) = delete;
    reduxend& operator=(const reduxend&) = delete;
    ~reduxend() {
        publish_cmdline(*line);
        rec->stopzero = 1;
        rec->nanc = 0;
        rec->weighted = line->weighted;
        if (!done && !check) estval_clear();
    }
};
}  // namespace

int qdvredux(cmdline* line, int check, s_qdv* rec, int newline_) {
    bool rules = rec->model == 3 || rec->model == 4;
    if (rec->model == 22) rec->model = 4;
    if (rec->model == 21) rec->model = 3;
    if (rec->keepcoll > 1) rec->keepcoll = 0;
    if (matsize - 2 < line->nvars) return error(RC_MATSIZE);
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (newline_ && (byvar || rec->log)) newline();
    reduxend end(line, rec, check);
    if (check) ab_est(0);
    int rc = 0;
    if (check && rules) rc = qdvr1(line, rec);
    if (!rc) {
        if (line->nvars == 1 && !rec->cons)
            rc = error(RC_TOOFEWVARS);
        else
            rc = qdvr2(line, check, rec);
    }
    if (rc == 0 && !stopflag) {
        end.done = true;
        return 0;
    }
    if (stopflag) return 1;
    return rc;
}

// ---- the passes of the evaluators ----------------------------------------------------------------

void qdvinit(s_qdv* q, double* f, double* g, double* H, int mode) {
    std::memset(q->ncell, 0, sizeof q->ncell);
    q->ncdf = q->ncds = 0;
    if (weclause) {
        for (double& c : q->wcell) c = 0;
        q->wcdf = q->wcds = 0;
    }
    *f = 0;
    const int k = q->k;
    if (mode == 1 || mode == 2) {
        for (int i = 0; i < k; i++) {
            g[i] = 0;
            double* row = H + static_cast<size_t>(i) * matsize;
            for (int j = mode == 1 ? i : 0; j < k; j++) row[j] = 0;
        }
    }
    // The layout of the rows for this pass.
    const int nx = lnvar - 1;
    pass.offs.resize(static_cast<size_t>(nx > 0 ? nx : 0));
    pass.types.resize(pass.offs.size());
    pass.alldouble = true;
    for (int j = 0; j < nx; j++) {
        int var = varlist_vr[j + 1];
        pass.offs[static_cast<size_t>(j)] = mapi[var - 1];
        pass.types[static_cast<size_t>(j)] = typlist[var - 1];
        pass.alldouble = pass.alldouble && typlist[var - 1] == ST_DOUBLE;
    }
    pass.markoff = fastaccess1 ? mapi[fastaccess1 - 1] : -1;
    pass.woff = weclause && fastaccess2 ? mapi[fastaccess2 - 1] : -1;
    pass.offoff = q->offset > 0 ? mapi[q->offset - 1] : -1;
    pass.offtype = q->offset > 0 ? typlist[q->offset - 1] : 0;
}

static inline const char* rowof(int obs) {
    return obsrow(obs);
}

// The regressors of the row into x, the constant's 1 after them; x'b plus the offset.
static inline double gather(const s_qdv* q, const char* base, const double* b, double* x) {
    const int nx = static_cast<int>(pass.offs.size());
    double eta = 0;
    if (pass.alldouble) {
        for (int j = 0; j < nx; j++) {
            std::memcpy(&x[j], base + pass.offs[static_cast<size_t>(j)], 8);
            eta += x[j] * b[j];
        }
    } else {
        for (int j = 0; j < nx; j++) {
            x[j] = cell_get(pass.types[static_cast<size_t>(j)], base + pass.offs[static_cast<size_t>(j)]);
            eta += x[j] * b[j];
        }
    }
    if (q->cons) {
        x[nx] = 1;
        eta += b[nx];
    }
    if (pass.offoff >= 0) eta += cell_get(pass.offtype, base + pass.offoff);
    return eta;
}

double qdvrow(const s_qdv* q, const double* b, int obs, double* x) { return gather(q, rowof(obs), b, x); }

int qdvidx(s_qdv* q, const double* b, int obs, int* y, double* x, double* eta, double c, double* w) {
    const char* base = rowof(obs);
    i32 m;
    std::memcpy(&m, base + pass.markoff, 4);
    if (m == 0) return 0;
    const int o = m - 1;
    *y = o;
    double e = gather(q, base, b, x);
    const int p = e >= 0 ? 1 : 0;
    const int cell = 2 * o + p;
    q->ncell[cell]++;
    double wt = 1;
    if (pass.woff >= 0) {
        std::memcpy(&wt, base + pass.woff, 8);
        q->wcell[cell] += wt;
    }
    *w = wt;
    *eta = e;
    // Beyond the cut-off on the side of its outcome the observation is completely determined:
    // counted for the note, and used all the same (its terms are small, not zero, and the
    // likelihood is that of the coefficients). One on the wrong side is used as it is.
    if (std::fabs(e) > c && p == o) {
        if (p) {
            q->ncds++;
            if (pass.woff >= 0) q->wcds += wt;
        } else {
            q->ncdf++;
            if (pass.woff >= 0) q->wcdf += wt;
        }
    }
    return 1;
}

int qdvclos(s_qdv* q, double* H, int flag) {
    if (flag) {
        const int k = q->k;
        for (int i = 0; i < k; i++)
            for (int j = i + 1; j < k; j++) H[static_cast<size_t>(j) * matsize + i] = H[static_cast<size_t>(i) * matsize + j];
    }
    return stopflag;
}

}  // namespace dorir
