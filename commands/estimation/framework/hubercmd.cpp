// _huber: replaces the variance of the last linear regression by the sandwich R2^-1 R1 R2^-1,
// where R1 sums, over groups of observations, the outer products of the group totals of
// w h x and R2 sums w l x x', from two variables h and l the caller computed.
//   _huber h l [weight] [if] [in] [, level(#) eform(string) group(varname) depname(name)]
//   _huber [, level(#) eform(string)]        redisplays the last _huber results
// The data must be sorted by group(): a group is a run of equal values.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/strutil.h"
#include "engine/base/loopstate.h"
#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/expr/expr.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// Turns a finished regression into one with a group-robust variance, or shows such a result again.
// huberoutwrk reads the command, maps the coefficient names to variables and has r1r2 make one
// pass over the data, which gathers R1 and R2 in a shared matrix. It then separates the two,
// inverts R2, multiplies out the sandwich, stores the results and calls huberdisplay. The struct
// carries the variable numbers and the coefficient count into the pass and the weight total back
// out. The regression's header is changed in the copy st, which is written back only after the
// matrices are stored.
struct huberobsdf {
    double wsum = 0;  // weight total of the observations that entered
    int lvar = 0, hvar = 0, gvar = 0, yvar = 0, k = 0;
};
}  // namespace

// -1, 0 or 1 as the group value of observation a is below, equal to or above that of b.
static int groupcmp(int gvar, int a, int b) {
    if (is_strtype(typlist[gvar - 1])) {
        char sa[2048], sb[2048];
        int c = std::strcmp(skorvi_data(gvar, a, sa), skorvi_data(gvar, b, sb));
        return c < 0 ? -1 : c > 0;
    }
    // A numeric missing value is compared as a large number, so missing groups sort last; r1r2
    // leaves their observations out of the sums.
    double x = dorir_data(gvar, a), y = dorir_data(gvar, b);
    return x < y ? -1 : x > y;
}

// R2 into and below the diagonal of A (leading dimension matsize), the off-diagonal part of R1
// above it, the diagonal of R1 in d1; means and ysum accumulated.
static int r1r2(const cmdline& line, huberobsdf* g, s_pa* st, double* A, double* x, double* T, double* means,
                double* d1, const std::vector<int>& map) {
    const int k = g->k;
    const bool freq = line.weighted && line.wgttype == FWEIGHT;
    double c = 0;
    bool anyin = false;
    for (int j = line.first; j <= line.last; j++) {
        if (stopflag) return stopflag;
        double h = dorir_data(g->hvar, j), l = dorir_data(g->lvar, j), y = dorir_data(g->yvar, j);
        double w = line.weighted ? xeq(wepgm, j) : 1.0;
        // The test on j comes first so that no observation outside first..last is compared.
        // Without group() each observation is a group of its own.
        bool newgroup = j == line.first || (g->gvar ? groupcmp(g->gvar, j, j - 1) != 0 : true);
        bool ends = j == line.last || (g->gvar ? groupcmp(g->gvar, j, j + 1) != 0 : true);
        if (newgroup) {
            c = 0;
            anyin = false;
            for (int u = 0; u < k; u++) T[u] = 0;
        }
        bool in = y < misval && w < misval && h < misval && l < misval && w > 0 && selobs(j);
        if (in && g->gvar && is_numtype(typlist[g->gvar - 1]) && dorir_data(g->gvar, j) >= misval) in = false;
        for (int u = 0; u < k && in; u++) {
            // map holds -1 for the constant, 0 for a dropped coefficient and otherwise a variable
            // number. A dropped one gets x = 0, so its rows and columns of R1 and R2 stay 0.
            x[u] = map[static_cast<size_t>(u)] == -1 ? 1.0 : map[static_cast<size_t>(u)] == 0 ? 0.0 : dorir_data(map[static_cast<size_t>(u)], j);
            if (x[u] >= misval) in = false;
        }
        if (in) {
            anyin = true;
            h *= w;
            l *= w;
            g->wsum += w;
            c += w;
            for (int u = 0; u < k; u++) {
                T[u] += x[u] * h;
                means[u] += w * x[u];
                double* row = A + static_cast<size_t>(u) * matsize;
                for (int v = 0; v <= u; v++) row[v] += x[u] * x[v] * l;
            }
            st->ysum += y * w;
        }
        // This stands outside the sample test because a group's last observation may itself be
        // excluded; anyin still lets the earlier ones count.
        if (ends && anyin) {
            // A frequency weight without groups stands for that many separate observations, so the
            // squared total is divided by the weight: w = 3, h = 2 and x = 1 give T = 6 and 36 / 3
            // = 12, the same as 3 times 2 squared. In the other cases the group total enters as
            // one term, undivided.
            if (!(freq && !g->gvar)) c = 1;
            if (c != 0) {
                for (int u = 0; u < k; u++) {
                    d1[u] += T[u] * T[u] / c;
                    for (int v = u + 1; v < k; v++) A[static_cast<size_t>(u) * matsize + v] += T[u] * T[v] / c;
                }
            }
        }
    }
    return stopflag;
}

static int huberdisplay(const char* eform, int gvar) {
    if (s_outlev > SHOW_ALL) return stopflag;
    int k = 0;
    s_pa* st = find_spa(&k);
    if (!st) return error(RC_NOESTIMATES);
    if (gvar) {
        c_outlev = LEV_TEXT;
        spout21("Grouping variable: ");
        spout21(var_name(gvar));
        newline();
        if (stopflag) return 1;
    }
    newline();
    oo_init();
    oo_rchdr(st->df_r, eform[0] ? eform : "Coef.", st->depvar, nullptr, 0, 0);
    drawline();
    if (old_oo_ccoef(eform[0] ? 1 : 0, 0, st->df_r, 0)) return 1;
    oo_close();
    return stopflag;
}

static int storeest(const char* name, u32 type, const double* v, int k, int ld) {
    if (void* p = dmfind0(name, DM_ESTRESULT)) dmrm(p);
    return matstorx(name, type, v, ld, 0, k - 1, 0, k - 1) ? 0 : 950;
}

static int huberoutwrk() {
    killus();
    s_pa* stp = find_spa(nullptr);
    // 12 marks results that this command posted itself, so _huber can run again on top of its own
    // output.
    if (lastest_op || !stp || (lastest != 1 && lastest != 12) || stp->depops[0]) return error(RC_NOESTIMATES);
    s_pa st = *stp;
    cmdline line;
    if (int rc = parse({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    if (int rc = findlevel(1)) return rc;
    char eform[64] = "";
    findargasis("eform", 2, eform, sizeof eform);
    if (std::strlen(eform) > 10) return error(RC_SYNTAX);
    name_t gname = "";
    findargname("group", 1, gname);
    int gvar = 0;
    if (gname[0]) {
        gvar = dorir_findvar(gname, 1, 0);
        if (gvar < 0) return -gvar;
    }
    const bool fit = vrange && line.nvars > 0;
    int yvar = 0;
    if (fit) {
        name_t dep = "";
        findargname("depname", 3, dep);
        if (dep[0]) copyz(st.depvar, sizeof st.depvar, dep);
        yvar = dorir_findvar(st.depvar, 1, 0);
        if (yvar < 0) return -yvar;
        if (line.nvars < 2) return error(RC_TOOFEWVARS);
        if (line.nvars > 2) return error(RC_TOOMANYVARS);
    }
    if (int rc = chkopt()) return rc;
    wgtdflt(PWEIGHT);
    line = current_cmdline();  // the weight kind as wgtdflt settled it
    if (!fit) {
        if (lastest == 12) return huberdisplay(eform, gvar);
        return RC_STOREMEM;
    }
    // The data must be sorted by the grouping variable: otherwise a group's runs would be
    // summed separately.
    if (gvar)
        for (int j = line.first + 1; j <= line.last; j++)
            if (groupcmp(gvar, j - 1, j) > 0) return error(RC_NOTSORTED);
    esttxn post;  // a failure puts the regression's results back; a failed store abandons them
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf V{};
    int k = 0;
    mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &k);
    if (!names || !matset("VCE", &V)) return RC_STOREMEM;
    // Rows of A are matsize long, so a larger k would run from one row into the next.
    if (k > matsize) return error(RC_MATSIZE);
    std::vector<int> map(static_cast<size_t>(k));
    for (int u = 0; u < k; u++) {
        char nm[40];
        nameel_mstripe(names, u, nm);
        if (std::strcmp(nm, "_cons") == 0) {
            map[static_cast<size_t>(u)] = -1;
        } else if (matel(&V, u, u) == 0) {
            map[static_cast<size_t>(u)] = 0;
        } else {
            int v = dorir_findvar(nm, 1, 0);
            if (v < 0) return -v;
            map[static_cast<size_t>(u)] = v;
        }
        // This can change only the constant, since the branch above has already set the other
        // zero-variance names to 0.
        if (map[static_cast<size_t>(u)] == -1 && matel(&V, u, u) == 0) map[static_cast<size_t>(u)] = 0;
    }
    std::vector<double> A(static_cast<size_t>(matsize) * matsize, 0.0), x(static_cast<size_t>(k)), T(static_cast<size_t>(k)),
        means(static_cast<size_t>(k), 0.0), d1(static_cast<size_t>(k), 0.0);
    huberobsdf g;
    g.hvar = line.var(0);
    g.lvar = line.var(1);
    g.gvar = gvar;
    g.yvar = yvar;
    g.k = k;
    st.ysum = 0;
    if (r1r2(line, &g, &st, A.data(), x.data(), T.data(), means.data(), d1.data(), map)) return 1;
    // R1 whole; R2 symmetric in place.
    std::vector<double> R1(static_cast<size_t>(k) * k);
    // R1 must be copied out before the next loop, which overwrites the upper triangle of A with
    // R2's lower one. For u = 2 and v = 0 the value comes from row 0, column 2.
    for (int u = 0; u < k; u++)
        for (int v = 0; v < k; v++) {
            double* a = A.data();
            R1[static_cast<size_t>(u) * k + v] = u == v ? d1[static_cast<size_t>(u)]
                                                 : a[static_cast<size_t>(std::min(u, v)) * matsize + std::max(u, v)];
        }
    for (int u = 0; u < k; u++)
        for (int v = 0; v < u; v++) A[static_cast<size_t>(v) * matsize + u] = A[static_cast<size_t>(u) * matsize + v];
    // From here on A holds the inverse of R2. The last argument is the constant's column, taken to
    // be the last one, or -1 without a constant.
    if (int rc = matrin(A.data(), 0, k - 1, st.hascons ? k - 1 : -1)) return rc;
    // P becomes R2^-1 R1, and Vn becomes P times R2^-1.
    std::vector<double> P(static_cast<size_t>(k) * k, 0.0), Vn(static_cast<size_t>(k) * k, 0.0);
    for (int u = 0; u < k; u++)
        for (int v = 0; v < k; v++) {
            double t = 0;
            for (int w = 0; w < k; w++) t += A[static_cast<size_t>(u) * matsize + w] * R1[static_cast<size_t>(w) * k + v];
            P[static_cast<size_t>(u) * k + v] = t;
        }
    for (int u = 0; u < k; u++)
        for (int v = 0; v < k; v++) {
            double t = 0;
            for (int w = 0; w < k; w++) t += P[static_cast<size_t>(u) * k + w] * A[static_cast<size_t>(w) * matsize + v];
            Vn[static_cast<size_t>(u) * k + v] = t;
        }
    // Rounding can make the two halves differ in their last digits; copying the upper onto the
    // lower makes Vn exactly symmetric before it is stored as such.
    for (int u = 0; u < k; u++)
        for (int v = 0; v < u; v++) Vn[static_cast<size_t>(u) * k + v] = Vn[static_cast<size_t>(v) * k + u];
    if (storeest("r1", MAT_FULL, R1.data(), k, k) || storeest("ir2", MAT_FULL, A.data(), k, matsize) ||
        storeest("r2ir1r2i", MAT_FULL, P.data(), k, k) || storeest("VCE", MAT_SYMMETRIC, Vn.data(), k, k))
        return estfailed();
    // The new variance is already on its final scale, so mse is 1, and rss is chosen so that rss /
    // (N - rank) agrees: N = 74 and rank = 3 give 71 / 71 = 1.
    st.mse = 1;
    st.rss = st.N - st.rank;
    if (s_pa* p = find_spa(nullptr)) *p = st;
    // The weighted sums become means; when no observation entered, they are set to missing.
    for (double& m : means) m = g.wsum > 0 ? m / g.wsum : misval;
    if (void* p = dmfind0("mns", DM_ESTRESULT)) dmrm(p);
    if (!matstorx("mns", MAT_FULL, means.data(), k, 0, 0, 0, k - 1)) return estfailed();
    estval_partial_clear_for_huber();
    macerase("S_E_depv");
    macerase("S_E_cmd");
    if (int rc = postcmds("_huber", st.depvar)) return rc;
    // From now on a bare _huber shows these results again. The commit follows postcmds, so an
    // error there still puts the regression back, and precedes the display, so a break while
    // printing leaves the new results in place.
    lastest = 12;
    lastest_op = 0;
    post.commit();
    return huberdisplay(eform, gvar);
}

int huber() {
    return huberoutwrk();
}

}  // namespace dorir
