// _XTLLCalc: the likelihood evaluator of ado-level random-effects estimators. For the
// coefficients b and the caller's linear predictor it sums, panel by panel, the log likelihood
// of a probit, logit, complementary log-log, Poisson or interval-regression model with a normal
// panel effect by Gauss-Hermite quadrature, ordinary (noadapt) or adaptive (each panel's
// location and scale from shat() and hh(), recomputed first with madapt), and, unless todo(0),
// the exact gradient and negative Hessian in b. Syntax:
//   _XTLLCalc varlist [in], xbeta() w() lnf() b() g() negH() ivar()
//       {logit|probit|cloglog|poisson|intreg cvar()} [noadapt shat() hh() madapt logF() avar()
//       wvar() quad(#) todo(#) noconstant offset() ll_0()]
// lnf() receives 0 in every observation of the in range except each panel's last, which holds
// the running total of the weighted panel log likelihoods; g() (1 x K) and negH() (K x K) are
// named after b's columns.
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
#include "engine/estimation/panel/reinteg.h"
#include "engine/estimation/panel/relik.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {
// The work areas of one call.
struct xtllworkdf {
    std::vector<double> b, g, H;
};
}  // namespace

// Names one side of a stored result matrix: b's simple column names (c1, c2, ... where b has
// none) or the prefix r with 1-based numbers. 0 or a code (the matrix dropped then).
static int matstrip(const char* name, int K, const char* bname, bool rowsfromb, bool colsfromb) {
    int bcount = 0;
    const mstripedf* bs = find_mstripe(bname, coltype(DM_MATRIX), &bcount);
    for (int side = 0; side <= 1; side++) {
        const bool fromb = side == 0 ? rowsfromb : colsfromb;
        if (!fromb) {
            if (int rc = make_contig_mstripe(name, DM_MATRIX, side, "r")) {
                killusermat(name);
                return rc;
            }
            continue;
        }
        mstripedf* s = make_mstripe(name, side == 0 ? rowtype(DM_MATRIX) : coltype(DM_MATRIX), K);
        if (!s) {
            killusermat(name);
            return error(RC_STOREMEM);
        }
        // The store may have moved b's stripe while making this one.
        bs = find_mstripe(bname, coltype(DM_MATRIX), &bcount);
        for (int i = 0; i < K; i++) {
            char nm[40];
            if (bs && i < bcount) {
                get_siname_mstripe(bs, i, "c", nm);
            } else {
                std::snprintf(nm, sizeof nm, "c%d", i + 1);
            }
            if (!nm[0]) std::snprintf(nm, sizeof nm, "c%d", i + 1);
            put_simple_mstripe(s, i, "", "", nm);
        }
    }
    return 0;
}

static int xtllcalc_u(xtllworkdf* w) {
    cmdline line;
    if (int rc = parse({.vable = 1, .ifable = 3, .opable = 0}, &line)) return rc;
    keep<int> kind(dynmattype, DM_MATRIX);
    redfdf r;
    keep<redfdf*> cur(redf_p, &r);
    const int xbvar = reonevar("xbeta", 5);
    if (!xbvar) return RC_NOTALLOWED;
    const int wvar = reonevar("w", 1);
    if (!wvar) return RC_NOTALLOWED;
    const int lnfvar = reonevar("lnf", 3);
    if (!lnfvar) return RC_NOTALLOWED;
    const int logfvar = reonevar("logF", 4, -1);
    const bool noadapt = findopt("noadapt", 4, 0) == 1;
    int shatvar = 0, hhvar = 0;
    if (!noadapt) {
        shatvar = reonevar("shat", 4);
        if (!shatvar) return remsg(100, "shat() required");
        hhvar = reonevar("hh", 2);
        if (!hhvar) return remsg(100, "hh() required");
    }
    reonevar("offset", 3);
    const int avar = reonevar("avar", 3);
    const int wvvar = reonevar("wvar", 3);
    char bname[33] = "", gname[33] = "", hname[33] = "";
    findargn("b", 1, bname, sizeof bname, 1);
    if (!bname[0]) return remsg(100, "b() required");
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    int K = 0;
    if (int rc = reloadb(bname, b, &K)) return rc;
    findargn("g", 1, gname, sizeof gname, 1);
    if (!gname[0]) return remsg(100, "g() required");
    findargn("negH", 4, hname, sizeof hname, 1);
    if (!hname[0]) return remsg(100, "negH() required");
    const size_t ld = static_cast<size_t>(matsize);
    for (int i = 0; i < K; i++) {
        g[i] = 0;
        std::fill(H + static_cast<size_t>(i) * ld, H + static_cast<size_t>(i) * ld + static_cast<size_t>(K), 0.0);
    }
    const int n = findopta("quad", 4, 12);
    const int todo = findopta("todo", 4, 1);
    const int ivar = reonevar("ivar", 4);
    if (!ivar) return remsg(100, "ivar() required and must contain 1 variable");
    r.cons = static_cast<u8>(findopt("constant", 3, 1));
    if (int rc = dclestcmd()) return rc;
    double ll0 = 0;
    findoptv("ll_0", 3, &ll0, 1, 0);
    static const struct {
        const char* word;
        int minabbrev, model;
    } words[] = {{"logit", 4, RE_LOGIT}, {"probit", 3, RE_PROBIT}, {"cloglog", 3, RE_CLOGLOG}, {"poisson", 3, RE_POISSON}, {"intreg", 3, RE_INTREG}};
    int count = 0;
    for (const auto& m : words)
        if (findopt(m.word, m.minabbrev, 0) == 1) {
            count++;
            r.model = m.model;
        }
    const bool madapt = findopt("madapt", 3, 0) == 1;
    int cvar = 0;
    if (count >= 1 && r.model == RE_INTREG) {
        cvar = reonevar("cvar", 4);
        if (!cvar) return RC_NOTALLOWED;
    }
    if (count > 1) return RC_SYNTAX;
    if (count == 0) return RC_BADSPEC;
    const bool intreg = r.model == RE_INTREG;
    const int nanc = intreg ? 2 : 1;
    const int covfirst = intreg ? 3 : 2;
    // b must hold exactly the covariates' coefficients, the constant and the variance
    // parameters: anything else would be read past its end or past the variable list.
    if (K != std::max(0, line.nvars - covfirst + 1) + r.cons + nanc) return error(RC_CONFORM);
    if (K > matsize) return error(RC_MATSIZE);
    for (int i = 1; i <= nobs; i++) bstore(fastaccess0, i, i >= line.first && i <= line.last ? 1 : 0);
    if (int rc = rerule(&r, n, avar, wvvar)) return rc;
    redatadf data;
    if (int rc = reloaddata(&data, r.model, covfirst, r.cons, ivar, wvar, logfvar, cvar)) return rc;
    for (int t = 0; t < data.n; t++) data.eta[static_cast<size_t>(t)] = dorir_data(xbvar, data.first + t);
    r.data = &data;
    r.anc = data.nb;
    adapdf ad;
    ad.data = &data;
    ad.model = r.model;
    if (intreg) {
        ad.sigu = std::fabs(b[K - 2]);
        ad.sige = std::fabs(b[K - 1]);
    } else {
        ad.sigu = std::exp(b[K - 1] / 2);
    }
    const int npar = K;
    double A = 0;
    repaneldf o;
    for (int p = 0; p < data.npanels(); p++) {
        if (int rc = pollbreak()) return rc;
        const int t0 = data.pstart[static_cast<size_t>(p)], t1 = data.pstart[static_cast<size_t>(p) + 1];
        renodedf nd;
        if (!noadapt) {
            double s = dorir_data(shatvar, data.first + t0), mu = dorir_data(hhvar, data.first + t0);
            if (madapt) {
                ad.p = p;
                ad.uselogf = logfvar > 0;
                ad.shat = 1;
                ad.hh = 0;
                if (int rc = adaphermite2(r, &ad)) return rc;
                s = ad.shat;
                mu = ad.hh;
                for (int t = t0; t < t1; t++) {
                    store(shatvar, data.first + t, s);
                    store(hhvar, data.first + t, mu);
                }
            }
            // A panel whose adaptation broke down (scale 1, location 0) takes the ordinary rule.
            if (!(s == 1 && mu == 0)) {
                nd.adaptive = 1;
                nd.s = s;
                nd.mu = mu;
            }
        }
        const bool thetaonly = todo == 0 && nd.adaptive && r.model == RE_PROBIT;
        if (int rc = repanel(r, p, b, nd, todo, 0, thetaonly, &o)) return rc;
        const double wt = data.pw[static_cast<size_t>(p)];
        if (o.status) {
            A = misval;
        } else {
            if (A < misval) A += wt * (o.lnS + data.plogf[static_cast<size_t>(p)]);
            if (todo != 0 || thetaonly) {
                for (int i = 0; i < npar; i++) {
                    g[i] += wt * o.g[static_cast<size_t>(i)];
                    double* row = H + static_cast<size_t>(i) * ld;
                    const double* h = o.H.data() + static_cast<size_t>(i) * static_cast<size_t>(npar);
                    for (int j = i; j < npar; j++) row[j] -= wt * h[j];
                }
            }
        }
        for (int t = t0; t < t1; t++) store(lnfvar, data.first + t, 0);
        store(lnfvar, data.first + t1 - 1, A);
    }
    r.data = nullptr;
    // Non-finite and missing elements become missing; the upper triangle is mirrored.
    auto clean = [](double x) { return std::isfinite(x) && x < misval ? x : misval; };
    for (int i = 0; i < K; i++) {
        g[i] = clean(g[i]);
        for (int j = i; j < K; j++) {
            double& e = H[static_cast<size_t>(i) * ld + static_cast<size_t>(j)];
            e = clean(e);
            H[static_cast<size_t>(j) * ld + static_cast<size_t>(i)] = e;
        }
    }
    killusermat(hname);
    if (!symatstor(hname, H, 0, K - 1)) return remsg(950, std::string("could not save matrix ") + hname);
    if (int rc = matstrip(hname, K, bname, true, true)) return rc;
    killusermat(gname);
    if (!vecstor(gname, g, 0, K - 1)) return remsg(950, std::string("could not save vector ") + gname);
    if (int rc = matstrip(gname, K, bname, false, true)) return rc;
    return stopflag;
}

int xtllcalc() {
    xtllworkdf w;
    const size_t m = static_cast<size_t>(matsize);
    w.b.assign(m, 0.0);
    w.g.assign(m, 0.0);
    w.H.assign(m * m, 0.0);
    return xtllcalc_u(&w);
}

}  // namespace dorir
