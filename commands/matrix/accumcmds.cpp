// matrix accum, glsaccum, opaccum and vecaccum: matrices of sums of products built straight
// from the dataset, named after the variables (with "_cons" for the constant, last), with the
// observation count in r(N). Results are built as "<mat1>" and moved onto the target.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/kernel/settings.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// Carries one command from parsing to storing: accumstart() fills it, the accumulations read their
// rows through line and label their results from names. The order is the variables as typed and
// the constant last, so names has nvars entries, plus one when cons is set. In vecaccum() the
// first entry names the row instead of a column.
struct accumcmd {
    std::string target;
    std::vector<mstripedf> names;  // the variables' names (with operators), then "_cons"
    bool cons = true;
    cmdline line;  // the command line as accumstart settled it (list, range, if, weight kind)
};
}  // namespace

// target = [varlist] [if] [in] [weight] [, options]: parses, materialises operators and
// records the names. weights: the weight kinds allowed (0 none).
static int accumstart(accumcmd* c, int weights) {
    gettok(prsestd);
    c->target = token;
    if (int rc = chkname(c->target.c_str(), 1)) return rc;
    if (int rc = chkreserved(c->target.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    parsespec spec{.vable = ABLE_OPTIONAL, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL};
    if (weights) {
        spec.wgtable = ABLE_OPTIONAL;
        spec.wgtallowt = weights;
    }
    cmdline line;
    if (int rc = parse(spec, &line)) return rc;
    // Without a typed list the count is forced to zero, here and in lnvar, so that only the
    // constant is accumulated. With noconstant as well nothing is left, and the command is refused
    // below.
    if (!vrange) line.nvars = lnvar = 0;
    if (weights) wgtdflt(AWEIGHT);
    c->cons = !findopt("noconstant", 3, 0);
    if (line.nvars == 0 && !c->cons) return error(RC_SYNTAX);
    c->names.assign(static_cast<size_t>(line.nvars + 1), mstripedf{});
    // The names are taken while the list still carries its operators. rcpfixvarlist() then settles
    // the list, so current_cmdline() has to come after it to pick up the final variables.
    sysvarlist_to_mstripe(c->names.data(), "", 0, line.nvars, 1);
    if (!c->cons) c->names.pop_back();
    if (int rc = rcpfixvarlist()) return rc;
    c->line = current_cmdline();
    return 0;
}

// Stores the symmetric n x n values as "<mat1>" with the names on both sides.
static int storenamed(const accumcmd& c, const std::vector<double>& v, int n, u32 type) {
    killusermat(mattemp);
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, type, v.data(), n, 0, n - 1, 0, n - 1)) return RC_STOREMEM;
    // Rows and columns get the same names. The copy reads n entries, so n must not exceed
    // c.names.size().
    for (int k : {DM_MATROWS, DM_MATCOLS}) {
        mstripedf* s = make_mstripe(mattemp, k, n);
        if (!s) return RC_STOREMEM;
        std::memcpy(s, c.names.data(), sizeof(mstripedf) * static_cast<size_t>(n));
    }
    return 0;
}

// Slot 1 of usresult repeats r(N); the other slots become missing, so that no value of an earlier
// command shows through.
static void postN(double N) {
    retval_clear();
    for (double& u : usresult) u = misval;
    retval_set_scalar("N", N);
    usresult[1] = N;
}

// Takes everything from one buildmtx() pass: the products, the count at (0, 0), and the means from
// row 0. The matrix and the means are both complete under temporary names before either target is
// replaced, so a storage failure leaves both targets alone.
int mtxaccum() {
    accumcmd c;
    if (int rc = accumstart(&c, ANYWEIGHT)) return rc;
    int dev = findopt("deviations", 1, 0);
    char means[64];
    findargn("means", 1, means, sizeof means, 1);
    if (int rc = chkopt()) return rc;
    if (means[0])
        if (int rc = chkname(means, 1)) return rc;
    anysumok = 1;
    accumdf acc;
    if (int rc = buildmtx(&acc, c.line, 0, 1, 0, 0, dev, 0)) return rc;
    int k = acc.k, n = k + (c.cons ? 1 : 0);
    // The accumulation keeps the constant at index 0 and the variables from 1, while the result
    // wants the constant last. With two variables and a constant, positions 0, 1, 2 read indexes
    // 1, 2, 0. With noconstant n equals k and no position maps to 0.
    auto idx = [&](int i) { return i < k ? i + 1 : 0; };
    std::vector<double> v(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) v[static_cast<size_t>(i) * n + j] = acc.at(idx(i), idx(j));
    double N = acc.at(0, 0);
    if (int rc = storenamed(c, v, n, MAT_SYMMETRIC)) return rc;
    postN(N);
    if (means[0]) {
        std::vector<double> mv(static_cast<size_t>(n));
        // An empty sample gives means of 0 instead of a division by zero. Otherwise a sum of 12
        // over N = 4 gives 3.
        for (int j = 0; j < n; j++) mv[static_cast<size_t>(j)] = N == 0 ? 0 : acc.at(0, idx(j)) / N;
        if (c.cons) mv[static_cast<size_t>(n - 1)] = N == 0 ? 0 : 1;
        killusermat(mattemp2);
        dynmattype = DM_MATRIX;
        if (!matstorx(mattemp2, MAT_FULL, mv.data(), n, 0, 0, 0, n - 1)) return RC_STOREMEM;
        mstripedf* cs = make_mstripe(mattemp2, DM_MATCOLS, n);
        if (!cs) return RC_STOREMEM;
        std::memcpy(cs, c.names.data(), sizeof(mstripedf) * static_cast<size_t>(n));
        mstripedf* rs = make_mstripe(mattemp2, DM_MATROWS, 1);
        if (!rs) return RC_STOREMEM;
        put_simple_siname(rs, "_cons");
    }
    mtxfix(c.target.c_str(), mattemp);
    if (means[0]) mtxfix(means, mattemp2);
    return 0;
}

// Multiplies the first variable, y, with each of the others and the constant, giving a single row.
// For y x1 x2 the columns are x1, x2 and _cons.
int vecaccum() {
    accumcmd c;
    if (int rc = accumstart(&c, ANYWEIGHT)) return rc;
    if (int rc = chkopt()) return rc;
    int k = c.line.nvars;
    if (k > matsize) return error(RC_MATSIZE);
    if (k == 0) return error(RC_TOOFEWVARS);
    retval_clear();
    if (int rc = setfa(c.line, 0, 3, 0, 0, 0)) return rc;
    int n = k - 1 + (c.cons ? 1 : 0);
    std::vector<double> v(static_cast<size_t>(n > 0 ? n : 1), 0.0);
    double sumw = 0, N = 0;
    for (int j = c.line.first; j <= c.line.last; j++) {
        if (!idata(fastaccess1, j)) continue;
        if (int rc = pollbreak()) return rc;
        double w = c.line.weighted ? dorir_data(fastaccess2, j) : 1;
        // y times the weight is formed once per observation. With y = 2, w = 3 and x = 4 the slot
        // of x gains 24 and the constant's slot gains 6.
        double yw = dorir_data(c.line.var(0), j) * w;
        sumw += w;
        N += 1;
        for (int i = 1; i < k; i++) v[static_cast<size_t>(i - 1)] += dorir_data(c.line.var(i), j) * yw;
        if (c.cons) v[static_cast<size_t>(n - 1)] += yw;
    }
    // Analytic weights are scaled to a mean of 1 after the pass. Weights 1 and 3 give sumw = 4 and
    // N = 2, so the sums are halved, as if the weights had been 0.5 and 1.5, and N stays 2. With
    // other kinds of weight the sums stand and N becomes the sum of weights, 4.
    if (c.line.weighted && c.line.wgttype == AWEIGHT) {
        if (sumw > 0)
            for (double& x : v) x /= sumw / N;
    } else if (c.line.weighted) {
        N = sumw;
    }
    if (!c.line.weighted) sumw = N;
    killusermat(mattemp);
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, MAT_FULL, v.data(), n, 0, 0, 0, n - 1)) return RC_STOREMEM;
    mstripedf* cs = make_mstripe(mattemp, DM_MATCOLS, n);
    if (!cs) return RC_STOREMEM;
    // The first name belongs to y, so the columns start at the second entry; y's name goes on the
    // row below.
    std::memcpy(cs, c.names.data() + 1, sizeof(mstripedf) * static_cast<size_t>(n));
    mstripedf* rs = make_mstripe(mattemp, DM_MATROWS, 1);
    if (!rs) return RC_STOREMEM;
    rs[0] = c.names[0];
    retval_set_scalar("N", N);
    retval_set_scalar("sum_w", sumw);
    usresult[1] = N;
    usresult[2] = sumw;
    mtxfix(c.target.c_str(), mattemp);
    return 0;
}

// The pass shared by glsaccum and opaccum: for each used observation j of a group and every l
// from the group's first to j, L(j, l) times the cross products of the rows of j and l.
template <class WeightF>
static int grouppass(const accumcmd& c, int gvar, WeightF weight, std::vector<double>* out, double* nused) {
    int k = c.line.nvars, n = k + (c.cons ? 1 : 0);
    out->assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
    // Holds the used observations of the current group up to j. A group of m observations
    // therefore costs m(m + 1) / 2 calls of weight, 10 for a group of 4.
    std::vector<int> group;
    double last = misval;
    std::string lasts;
    bool str = is_strtype(typlist[gvar - 1]);
    char sbuf[2048];
    std::vector<double> xj(static_cast<size_t>(n)), xl(static_cast<size_t>(n));
    auto row = [&](int obs, std::vector<double>& x) {
        for (int i = 0; i < k; i++) x[static_cast<size_t>(i)] = dorir_data(c.line.var(i), obs);
        if (c.cons) x[static_cast<size_t>(n - 1)] = 1;
    };
    *nused = 0;
    for (int j = c.line.first; j <= c.line.last; j++) {
        if (!idata(fastaccess1, j)) continue;
        if (int rc = pollbreak()) return rc;
        bool change;
        if (str) {
            std::string s = skorvi_data(gvar, j, sbuf);
            change = group.empty() || s != lasts;
            lasts = s;
        } else {
            double g = dorir_data(gvar, j);
            // The empty test opens the first group even if its value equals the missing value last
            // starts with. A group ends only where neighbouring used observations differ, so the
            // data must be sorted by gvar, or one group would be split into several.
            change = group.empty() || g != last;
            last = g;
        }
        if (change) group.clear();
        // j joins before the inner loop, so that the pair (j, j) is counted and group.front()
        // exists when weight is called.
        group.push_back(j);
        *nused += 1;
        row(j, xj);
        for (int l : group) {
            double L = 0;
            if (int rc = weight(j, l, group.front(), &L)) return rc;
            row(l, xl);
            for (int p = 0; p < n; p++)
                for (int q = 0; q <= p; q++) {
                    // A pair is met once, with l before j, so both orders are added together; this
                    // relies on L(j, l) = L(l, j). With xj = 2, xl = 3 and L = 0.5 a single column
                    // gains 0.5 * (6 + 6) = 6. The pair (j, j) counts once.
                    double add = l == j ? L * xj[static_cast<size_t>(p)] * xj[static_cast<size_t>(q)]
                                        : L * (xj[static_cast<size_t>(p)] * xl[static_cast<size_t>(q)] +
                                               xj[static_cast<size_t>(q)] * xl[static_cast<size_t>(p)]);
                    (*out)[static_cast<size_t>(p) * n + q] += add;
                }
        }
    }
    // The pass filled only the lower triangle; the upper one is copied from it to give the full
    // square.
    for (int p = 0; p < n; p++)
        for (int q = 0; q < p; q++) (*out)[static_cast<size_t>(q) * n + p] = (*out)[static_cast<size_t>(p) * n + q];
    return 0;
}

// dorir_findvar() reports failure as a negated return code, which is turned positive here. *var is
// written only on success.
static int groupvar(const char* option, int min, int* var) {
    char buf[64];
    findargn(option, min, buf, sizeof buf, 1);
    if (!buf[0]) return required((std::string(option) + "()").c_str());
    int v = dorir_findvar(buf, 1, !dorir_varabbrev);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

// Only the first sort key counts: data sorted by this variable and then by others pass.
static int sortedby(int var) { return srtlist[0] == var ? 0 : error(RC_NOTSORTED); }

// The start the accumulations by group share: the line (weights as wgt allows), room for its
// matrix, and the group() variable the data are sorted by.
static int groupstart(accumcmd* c, int wgt, int* gvar) {
    if (int rc = accumstart(c, wgt)) return rc;
    // Room for the constant is required even with noconstant: at a matsize of 40, 39 variables
    // pass and 40 are refused.
    if (c->line.nvars + 1 > matsize) return error(RC_MATSIZE);
    if (int rc = groupvar("group", 2, gvar)) return rc;
    return sortedby(*gvar);
}

// With L = e(j) * e(l) a group adds the outer product of X'e with itself. For x = 1, 2 and e = 3,
// 1 the pass adds 9, 12 and 4, which is 25, the square of 1 * 3 + 2 * 1.
int opaccum() {
    accumcmd c;
    int gvar = 0, evar = 0;
    if (int rc = groupstart(&c, 0, &gvar)) return rc;
    char buf[64];
    findargn("opvar", 2, buf, sizeof buf, 1);
    if (!buf[0]) {
        c_outlev = LEV_ERROR;
        spout21("option opvar() required\n");
        return RC_REQUIRED;
    }
    evar = dorir_findvar(buf, 1, !dorir_varabbrev);
    if (evar < 0) return -evar;
    if (int rc = chkopt()) return rc;
    if (int rc = setfa(c.line, 0, 3, evar, gvar, 0)) return rc;
    retval_clear();
    std::vector<double> v;
    double N = 0;
    int rc = grouppass(c, gvar, [&](int j, int l, int, double* L) {
        *L = dorir_data(evar, j) * dorir_data(evar, l);
        return 0;
    }, &v, &N);
    if (rc) {
        retval_clear();
        return rc;
    }
    int n = c.line.nvars + (c.cons ? 1 : 0);
    if (int r = storenamed(c, v, n, MAT_SYMMETRIC)) return r;
    retval_set_scalar("N", N);
    usresult[1] = N;
    mtxfix(c.target.c_str(), mattemp);
    return 0;
}

// Adds X'WX for each group, with row() choosing the elements of W. glsmat() is first tried as a
// variable whose values name the matrices, and only then as the name of one matrix for all groups.
int glsaccum() {
    accumcmd c;
    int gvar = 0, rvar = 0;
    if (int rc = groupstart(&c, ANYWEIGHT, &gvar)) return rc;
    char wname[64];
    findargn("glsmat", 2, wname, sizeof wname, 1);
    if (!wname[0]) return required("glsmat()");
    retval_clear();
    int wvar = sysfindvar(wname);
    if (wvar) {
        if (typlist[wvar - 1] > 32) return error(RC_SYNTAX);
    } else {
        if (int rc = chkname(wname, 1)) return rc;
        if (!dmfind0(wname, DM_MATRIX)) return matnotfound(wname);
        if (!issymmatrix(wname, DM_MATRIX)) return error(RC_NOTSYMMETRIC);
    }
    if (int rc = groupvar("row", 1, &rvar)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = setfa(c.line, 0, 3, 0, gvar, 0)) return rc;
    double sumw = 0;
    long nu = 0;
    for (int j = c.line.first; j <= c.line.last; j++)
        if (idata(fastaccess1, j)) {
            sumw += c.line.weighted ? dorir_data(fastaccess2, j) : 1;
            nu++;
        }
    // The mean and sumw come from the raw weights, so this has to precede the loop that overwrites
    // them.
    double meanw = nu ? sumw / static_cast<double>(nu) : 1;
    if (c.line.weighted)
        for (int j = c.line.first; j <= c.line.last; j++)
            if (idata(fastaccess1, j)) {
                double w = dorir_data(fastaccess2, j);
                // Roots are stored because a pair multiplies the values of j and l; for j = l the
                // product is the weight again. Analytic weights 1 and 3, with mean 2, become the
                // roots of 0.5 and 1.5.
                store(fastaccess2, j, std::sqrt(c.line.wgttype == AWEIGHT ? w / meanw : w));
            }
    std::string current;
    matdf W{};
    char sbuf[2048];
    auto rowindex = [&](int obs) {
        double r = dorir_data(rvar, obs);
        // Row numbers count from 1, lose their fraction and are held within the matrix; a missing
        // one means the first row. With 3 rows, 2.7 gives index 1 and 7 gives index 2. W must be
        // loaded before this is called.
        long ri = r >= misval ? 0 : static_cast<long>(r);
        if (ri < 1) ri = 1;
        if (ri > W.rows) ri = W.rows;
        return static_cast<int>(ri - 1);
    };
    std::vector<double> v;
    double N = 0;
    int rc = grouppass(c, gvar, [&](int j, int l, int first, double* L) {
        // The group's first used observation names the matrix for the whole group. It is looked up
        // and checked for symmetry again only when the name changes, so neighbouring groups can
        // share the handle.
        std::string want = wvar ? skorvi_data(wvar, first, sbuf) : wname;
        if (want != current || !W.obj) {
            dynmattype = DM_MATRIX;
            if (!matset(want.c_str(), &W)) return matnotfound(want.c_str());
            if (!issymhandle(&W)) return error(RC_NOTSYMMETRIC);
            current = want;
        }
        int rj = rowindex(j), rl = rowindex(l);
        if (rl >= W.cols) rl = W.cols - 1;
        *L = matel(&W, rj, rl);
        if (c.line.weighted) *L *= dorir_data(fastaccess2, j) * dorir_data(fastaccess2, l);
        return 0;
    }, &v, &N);
    if (rc) return rc;
    int n = c.line.nvars + (c.cons ? 1 : 0);
    if (int r = storenamed(c, v, n, MAT_SYMMETRIC)) return r;
    // As in vecaccum(), N is the sum of weights except for analytic weights, which keep the count
    // from the pass.
    if (c.line.weighted && c.line.wgttype != AWEIGHT) N = sumw;
    if (c.line.weighted) retval_set_scalar("sum_w", sumw);
    retval_set_scalar("N", N);
    usresult[1] = N;
    usresult[2] = c.line.weighted ? sumw : N;
    mtxfix(c.target.c_str(), mattemp);
    return 0;
}

}  // namespace dorir
