// _XTRENORM: random-effects probit, logit, complementary log-log and Poisson (the normal panel
// effect integrated by Gauss-Hermite quadrature), linear regression (closed form) and interval
// regression (quadrature), fitted by the Newton-Raphson optimizer from the caller's starting
// values, with a grid search for the starting variance of the quadrature models. The fit is
// posted as estimation 23 (e(b), e(V), e(ll), the Wald or likelihood-ratio model test); the
// ado-level front ends print it. Syntax:
//   _XTRENORM varlist [in], i(varname) w(varname) b(name) {probit|logit|cloglog|poisson|regress|
//       intreg cvar(varname)} [quad(#) ll_0(#) norefine noconstant nodisplay level(#) ml options]
// Interval regression takes the lower and upper bounds first. A fit that fails once its options
// are read leaves no e() results: the previous ones are gone with it, so that nothing after the
// failure takes them for this fit.
#include <algorithm>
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
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/estimation/panel/ghquad.h"
#include "engine/estimation/panel/relik.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// What the command reads besides the control record.
struct xtreoptdf {
    int ivar = 0, wvar = 0, cvar = 0;
    char bname[33] = "";
};
}  // namespace

// The evaluator: f = -ln L over the panels, g its gradient and V its Hessian (upper triangle,
// mirrored at the end).
static int xtestlf(s_qdv* q, double* b, double* f, double* g, double* V, int) {
    redfdf& r = *redf_p;
    const int k = q->k;
    const size_t ld = static_cast<size_t>(matsize);
    for (int i = 0; i < k; i++) {
        g[i] = 0;
        std::fill(V + static_cast<size_t>(i) * ld, V + static_cast<size_t>(i) * ld + static_cast<size_t>(k), 0.0);
    }
    if (r.neq == 2) b[k - 1] = std::clamp(b[k - 1], -14.0, 14.0);
    relinpred(r.data, b, q->offset);
    double ll = 0;
    r.ncd = 0;
    repaneldf o;
    const renodedf nd;
    const int npar = k;
    for (int p = 0; p < r.data->npanels(); p++) {
        if (int rc = pollbreak()) return rc;
        if (r.model == RE_REGRESS) {
            funcregress(r, p, b, 1, &ll, g, V, matsize);
            continue;
        }
        if (int rc = repanel(r, p, b, nd, 1, 1, false, &o)) return rc;
        const double w = r.data->pw[static_cast<size_t>(p)];
        ll += w * o.lnS;
        for (int i = 0; i < npar; i++) {
            g[i] -= w * o.g[static_cast<size_t>(i)];
            double* row = V + static_cast<size_t>(i) * ld;
            const double* h = o.H.data() + static_cast<size_t>(i) * static_cast<size_t>(npar);
            for (int j = i; j < npar; j++) row[j] -= w * h[j];
        }
    }
    *f = -ll;
    for (int i = 0; i < k; i++)
        for (int j = i + 1; j < k; j++) V[static_cast<size_t>(j) * ld + static_cast<size_t>(i)] = V[static_cast<size_t>(i) * ld + static_cast<size_t>(j)];
    return stopflag;
}

static const char* const cmdnames[] = {"", "xtprobit", "xtlogit", "xtclog", "xtpoiss", "xtreg", "xtintreg"};

// Starting values, the grid search, the optimizer and the postings.
static int doestwrk(const cmdline& line, s_qdv* q, redfdf* r, const xtreoptdf& o, mlworkdf* w) {
    double* b = w->b.data();
    double* g = w->g.data();
    double* V = w->H.data();
    const int k = q->k;
    const int covfirst = r->model == RE_INTREG ? 3 : 2;
    const int nx = line.nvars - covfirst + 1;
    {
        keep<int> kind(dynmattype, DM_MATRIX);
        matdf h{};
        if (!matset(o.bname, &h) || h.rows != 1 || h.cols != k) return RC_SYNTAX;
        if (k > matsize) return error(RC_MATSIZE);
        if (matloadasvec(o.bname, b)) return RC_SYNTAX;
    }
    redatadf data;
    if (int rc = reloaddata(&data, r->model, covfirst, r->cons, o.ivar, o.wvar, 0, o.cvar)) return rc;
    r->data = &data;
    relinpred(&data, b, q->offset);
    if (r->model <= RE_POISSON && r->refine) {
        double rho = 0;
        if (int rc = regetrho(*r, q->log, q->crittype, &rho)) return rc;
        b[r->anc] = rho == 0 ? -14 : std::log(rho / (1 - rho));
    }
    r->ncd = 0;
    // The likelihood is not concave: away from the maximum the Hessian can be indefinite, and
    // the plain sweep would drop a coefficient's pivot and never move it. The ridge retrying
    // inverse keeps every coefficient in the step.
    if (int rc = doopt(0, q, xtestlf, b, g, V)) return rc;
    if (q->conv == 3) errsay(RC_NOCONVERGE);
    q->ll_0 = misval;
    ab_est(0);
    // e(b) and e(V) with their names; a failure abandons the estimation (esttxn.h).
    mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, k);
    if (!names) return estfailed();
    for (int j = 0; j < nx; j++) put_simple_mstripe(names, j, "", "", var_name(line.var(covfirst - 1 + j)));
    if (r->cons) put_simple_mstripe(names, nx, "", "", "_cons");
    if (r->neq == 2) {
        put_simple_mstripe(names, k - 1, "", "", "_atanrho");
    } else {
        put_simple_mstripe(names, k - 2, "", "", "_lnsigu");
        put_simple_mstripe(names, k - 1, "", "", "_lnsige");
    }
    if (mlstorebv(b, V, k)) return estfailed();
    q->estrec = nullptr;
    if (mlsavestate("probit", USB_QDV, q, sizeof *q, k)) return estfailed();
    // The Wald test that the regressors' coefficients are zero.
    const int nbeta = nx + r->cons;
    double W = 0;
    int df = 0;
    if (nx > 0) {
        std::vector<double> bc(b, b + nbeta), Vc(static_cast<size_t>(nbeta) * static_cast<size_t>(nbeta));
        for (int i = 0; i < nbeta; i++)
            for (int j = 0; j < nbeta; j++)
                Vc[static_cast<size_t>(i) * static_cast<size_t>(nbeta) + static_cast<size_t>(j)] = V[static_cast<size_t>(i) * static_cast<size_t>(matsize) + static_cast<size_t>(j)];
        if (int rc = tzerocons(&df, &W, -1, nbeta, r->cons, bc.data(), Vc.data(), nbeta)) return stopflag ? 1 : rc;
    }
    if (r->hasll0) q->ll_0 = r->ll0;
    int rc = ml_post(!r->hasll0, q->N, df, -1, q->offset, q->ll_0, q->ll, W);
    if (!rc && r->ncd > 0) rc = estval_set_scalar("N_cd", r->ncd);
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = estval_set_local("properties", "b V");
    if (!rc) rc = postcmd(cmdnames[r->model], line.var(0));
    if (rc) return estfailed();
    lastest = 23;
    lastest_op = 0;
    r->data = nullptr;
    return stopflag;
}

// The sample, the rule and the fit.
static int xtestset(const cmdline& line, s_qdv* q, redfdf* r, const xtreoptdf& o) {
    const int nobsr = line.last - line.first + 1;
    const int nbeta = line.nvars - 1 - (r->model == RE_INTREG ? 1 : 0) + r->cons;
    if (nobsr < nbeta) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(nobsr <= 0 ? "no observations\n" : "insufficient observations\n");
        return RC_NOOBS_NOTE;
    }
    for (int i = 1; i <= nobs; i++) bstore(fastaccess0, i, i >= line.first && i <= line.last ? 1 : 0);
    if (r->model != RE_REGRESS) {
        if (int rc = rerule(r, r->nquad, 0, 0)) return rc;
    }
    ab_est(0);
    q->N = nobsr;
    q->model = 23;
    q->k = nbeta + r->neq - 1;
    r->anc = q->k - r->neq + 1;
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = doestwrk(line, q, r, o, &w);
    r->data = nullptr;
    return rc;
}

int xtrenormal() {
    redfdf r;
    keep<redfdf*> cur(redf_p, &r);
    cmdline line;
    if (int rc = estbegin({.ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line, nullptr, {.wrkvar = false, .numeric = false, .byfit = false})) return rc;
    if (int rc = findlevel(1)) return rc;
    s_qdv q{};
    xtreoptdf o;
    const bool fit = vrange && line.nvars > 0;
    if (fit) {
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 3)) return rc;
        r.cons = static_cast<u8>(findopt("constant", 3, 1));
        q.cons = r.cons;
        o.ivar = reonevar("i", 1);
        if (!o.ivar) return RC_NOTALLOWED;
        o.wvar = reonevar("w", 1);
        if (!o.wvar) return RC_NOTALLOWED;
        findargn("b", 1, o.bname, sizeof o.bname, 1);
        if (!o.bname[0]) return RC_DEFINED;
        r.nquad = findopta("quad", 4, 8);
        double ll0 = 0;
        if (findoptv("ll_0", 3, &ll0, 1, 0) == 1) {
            r.hasll0 = 1;
            r.ll0 = ll0;
        }
        findopt("display", 4, 1);
        static const struct {
            const char* word;
            int minabbrev, model;
        } words[] = {{"probit", 3, RE_PROBIT}, {"logit", 4, RE_LOGIT}, {"poisson", 3, RE_POISSON}, {"cloglog", 3, RE_CLOGLOG},
                     {"regress", 3, RE_REGRESS}, {"intreg", 3, RE_INTREG}};
        int count = 0;
        for (const auto& m : words)
            if (findopt(m.word, m.minabbrev, 0) == 1) {
                count++;
                r.model = m.model;
            }
        r.refine = static_cast<u8>(findopt("refine", 6, 1));
        if (count == 1 && r.model == RE_INTREG) {
            o.cvar = reonevar("cvar", 4);
            if (!o.cvar) return RC_NOTALLOWED;
        }
        if (count > 1) return RC_SYNTAX;
        if (count == 0) return RC_BADSPEC;
        r.neq = r.model >= RE_REGRESS ? 3 : 2;
    }
    if (int rc = chkopt()) return rc;
    if (!fit) return 0;
    esttxn post;  // a failure before the fit clears the previous results puts them back
    const int rc = xtestset(line, &q, &r, o);
    if (rc) {
        ab_est(0);
        return ret2000(rc);
    }
    post.commit();
    return 0;
}

}  // namespace dorir
