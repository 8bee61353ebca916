// Helper commands of the ado-level random-effects estimators:
//   _GetQuad , avar(varname) wvar(varname) [quad(#)]
//       the Gauss-Hermite rule for exp(-x^2) into observations 1..n of two variables;
//   _GetRho depvar [indepvars] [in], w() b() rho() ivar() {probit|logit|poisson|cloglog}
//       [logF() avar() wvar() quad() noconstant ml options]
//       the grid search for the starting ln sigma_u^2, saved in a scalar and in b's last column;
//   _GetAdap varlist [in], shat() hh() ivar() b() {probit|logit|poisson|cloglog|intreg cvar()}
//       [logF() noconstant offset()]
//       the mode of each panel's integrand and the scale from its curvature, into two variables.
// All take the panels as runs of equal identifier values and never sort.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/data/results.h"
#include "engine/estimation/panel/ghquad.h"
#include "engine/estimation/panel/reinteg.h"
#include "engine/estimation/panel/relik.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// ---- _GetQuad ------------------------------------------------------------------------------

int quadpts() {
    cmdline line;
    if (int rc = parse({.opable = 0}, &line)) return rc;
    const int n = findopta("quad", 4, 12);
    // The rule takes one observation per node, so the default of 12 is itself refused in a dataset
    // of 11 observations.
    if (n > nobs) return remsg(459, "number of quadrature points must be less than or equal to number of obs");
    if (n > 195) return remsg(459, "number of quadrature points must be less than or equal to 195");
    const int a = reonevar("avar", 4);
    if (!a) return remsg(100, "avar() required and must contain 1 variable");
    const int w = reonevar("wvar", 4);
    if (!w) return remsg(100, "wvar() required and must contain 1 variable");
    // This check and the range tests above come before getquadvars, so a rejected command has not
    // yet written to either variable.
    if (int rc = chkopt()) return rc;
    if (int rc = getquadvars(n, a, w)) return rc;
    return stopflag;
}

// The link words of _GetRho and _GetAdap; *count the number given.
static int relink(bool intreg, int* count) {
    // Each number is the shortest abbreviation accepted: logit needs four letters, the others
    // three.
    static const struct {
        const char* word;
        int minabbrev, model;
    } words[] = {{"probit", 3, RE_PROBIT}, {"logit", 4, RE_LOGIT}, {"poisson", 3, RE_POISSON}, {"cloglog", 3, RE_CLOGLOG}, {"intreg", 3, RE_INTREG}};
    // The result stays 0 when no word is found. When several are given, the last in table order
    // wins, not the last typed: "poisson logit" yields RE_POISSON with *count 2. The model
    // therefore means something only once the caller has seen that *count is 1.
    int model = 0;
    *count = 0;
    for (const auto& m : words) {
        // Without intreg the word is not even looked up, so _GetRho given intreg alone sees a
        // count of 0 and stops with its "required" message.
        if (m.model == RE_INTREG && !intreg) continue;
        if (findopt(m.word, m.minabbrev, 0) == 1) {
            (*count)++;
            model = m.model;
        }
    }
    return model;
}

// ---- _GetRho -------------------------------------------------------------------------------

static int getrho_u(double* b) {
    killus();
    s_qdv q{};
    q.log = 1;
    cmdline line;
    if (int rc = parse({.vable = 1, .ifable = 3, .opable = 0}, &line)) return rc;
    if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
    redfdf r;
    // The global redf_p points at the local r only while this function runs; the guard puts the
    // old pointer back on every return path, so it cannot outlive r.
    keep<redfdf*> cur(redf_p, &r);
    r.cons = static_cast<u8>(findopt("constant", 3, 1));
    const int wvar = reonevar("w", 1);
    if (!wvar) return remsg(100, "w() required ");
    const int logfvar = reonevar("logF", 4, -1);
    char bname[33] = "", rhoname[33] = "";
    findargn("b", 1, bname, sizeof bname, 1);
    if (!bname[0]) return remsg(100, "b() required");
    // The matrix kind stays in force until the return, because b is both loaded and stored again
    // under it.
    keep<int> kind(dynmattype, DM_MATRIX);
    int K = 0;
    if (int rc = reloadb(bname, b, &K)) return rc;
    int count = 0;
    // The count is judged only after rho() and ivar() have been read, so a missing rho() is
    // reported ahead of two conflicting link words.
    r.model = relink(false, &count);
    findargn("rho", 3, rhoname, sizeof rhoname, 1);
    if (!rhoname[0]) return remsg(100, "rho() required");
    const int ivar = reonevar("ivar", 4);
    if (!ivar) return remsg(100, "ivar() required and must contain 1 variable");
    const int avar = reonevar("avar", 3);
    const int wvvar = reonevar("wvar", 3);
    const int n = findopta("quad", 4, 12);
    if (count > 1) {
        remsg(198, "too many type options");
        return error(RC_SYNTAX);
    }
    if (count == 0) {
        remsg(197, "option logit, probit, poisson or cloglog required");
        return error(RC_BADSPEC);
    }
    if (int rc = chkopt()) return rc;
    // b holds the covariates' coefficients, the constant, perhaps more, and the variance last.
    const int ncov = line.nvars - 1;
    // Two covariates and a constant need K of at least 4. With K = 3, b[K - 1] would be the
    // constant and the variance parameter at once, and the store at the end would overwrite the
    // constant.
    if (K < ncov + r.cons + 1) return error(RC_CONFORM);
    if (int rc = rerule(&r, n, avar, wvvar)) return rc;
    redatadf data;
    if (int rc = reloaddata(&data, r.model, 2, r.cons, ivar, wvar, logfvar, 0)) return rc;
    r.data = &data;
    r.anc = data.nb;
    // regetrho is not handed b: the coefficients reach the search only through the linear
    // predictor computed here, so this call has to come first.
    relinpred(&data, b, q.offset);
    double rho = 0;
    if (int rc = regetrho(r, q.log, q.crittype, &rho)) return rc;
    // With a unit-variance error, rho = s2 / (1 + s2), so the log odds of rho is ln sigma_u^2. For
    // example, rho = 0.2 gives ln(0.25), about -1.386, and rho = 0.5 gives 0.
    double lv = std::log(rho / (1 - rho));
    if (int rc = sclrsv(rhoname, &lv)) return rc;
    b[K - 1] = lv;
    // Only the last column differs from what was loaded; the matrix is dropped and stored whole
    // under the same name.
    killusermat(bname);
    if (!vecstor(bname, b, 0, K - 1)) return remsg(950, "could not save beta matrix");
    // Rows and columns are named afresh from the prefix r, so names the caller had put on b's
    // columns are not carried over.
    for (int side = 0; side <= 1; side++)
        if (int rc = make_contig_mstripe(bname, DM_MATRIX, side, "r")) {
            // A b with only one side named is not left behind; the scalar rho() has already been
            // saved by then.
            killusermat(bname);
            return rc;
        }
    return stopflag;
}

int getrho() {
    std::vector<double> b;
    // The length of b is unknown until reloadb reads it, so the buffer takes the largest size a
    // matrix may have. The vector lives here, which frees it whichever way getrho_u returns.
    b.assign(static_cast<size_t>(matsize), 0.0);
    return getrho_u(b.data());
}

// ---- _GetAdap ------------------------------------------------------------------------------

static int getadap_u(double* b) {
    killus();
    cmdline line;
    if (int rc = parse({.vable = 1, .ifable = 3, .opable = 0}, &line)) return rc;
    keep<int> kind(dynmattype, DM_MATRIX);
    const int shatvar = reonevar("shat", 4);
    if (!shatvar) return remsg(100, "shat() required");
    const int hhvar = reonevar("hh", 2);
    if (!hhvar) return remsg(100, "hh() required");
    const int ivar = reonevar("ivar", 1);
    if (!ivar) return remsg(100, "ivar() required");
    const int logfvar = reonevar("logF", 4, -1);
    const int cons = findopt("constant", 3, 1);
    const int offvar = reonevar("offset", 3);
    int count = 0;
    const int model = relink(true, &count);
    int cvar = 0;
    // relink tests intreg last, so intreg combined with another link arrives here as intreg, and a
    // missing cvar() is reported before the conflict.
    if (model == RE_INTREG) {
        cvar = reonevar("cvar", 4);
        if (!cvar) return remsg(101, "cvar() required ");
    }
    char bname[33] = "";
    findargn("b", 1, bname, sizeof bname, 1);
    if (!bname[0]) return remsg(100, "b() required");
    int K = 0;
    if (int rc = reloadb(bname, b, &K)) return rc;
    if (count > 1) return remsg(198, "may only specify one of logit, probit, poisson, cloglog, intreg");
    if (count == 0) return remsg(197, "must specify one of logit, probit, poisson, cloglog, intreg");
    // b holds the covariates' coefficients, the constant, and the variance parameters last.
    const int nanc = model == RE_INTREG ? 2 : 1;
    const int covfirst = model == RE_INTREG ? 3 : 2;
    // Interval regression has two bounds ahead of the covariates: for lo hi x1 x2 the count is 4 -
    // 3 + 1 = 2, and with a constant and two variance parameters K must be at least 5. The max()
    // keeps a list of one variable, which would give -1, from lowering the requirement.
    if (K < std::max(0, line.nvars - covfirst + 1) + cons + nanc) return error(RC_CONFORM);
    redatadf data;
    if (int rc = reloaddata(&data, model, covfirst, cons, ivar, 0, logfvar, cvar)) return rc;
    relinpred(&data, b, offvar);
    adapdf a;
    a.data = &data;
    a.model = model;
    // Zero and negative values both count as having no logF() variable.
    a.uselogf = logfvar > 0;
    // Interval regression keeps the two standard deviations themselves in b, the other models ln
    // sigma_u^2. Halving before exponentiating gives the standard deviation: -1.386 becomes
    // exp(-0.693), about 0.5.
    if (model == RE_INTREG) {
        a.sigu = b[K - 2];
        a.sige = b[K - 1];
    } else {
        a.sigu = stexp(b[K - 1] / 2);
    }
    for (int p = 0; p < data.npanels(); p++) {
        // Results are stored panel by panel, so a break or a failure here leaves the earlier
        // panels filled in and the later ones as they were.
        if (int rc = pollbreak()) return rc;
        a.p = p;
        if (int rc = adaphermite(&a)) return rc;
        // pstart holds offsets from data.first, with one entry more than there are panels. With
        // pstart 0, 3, 5 and data.first 11, the first panel is observations 11 to 13. Every
        // observation of a panel gets the same pair; _XTLLCalc reads it from the panel's first
        // one, taking shat as the scale and hh as the location.
        for (int t = data.pstart[static_cast<size_t>(p)]; t < data.pstart[static_cast<size_t>(p) + 1]; t++) {
            store(shatvar, data.first + t, a.shat);
            store(hhvar, data.first + t, a.hh);
        }
    }
    return stopflag;
}

int getadap() {
    std::vector<double> b;
    b.assign(static_cast<size_t>(matsize), 0.0);
    return getadap_u(b.data());
}

}  // namespace dorir
