// _mlogit: multinomial logistic regression of a categorical outcome (at most 50 distinct
// values) on covariates by maximum likelihood, one equation for every outcome but the base
// outcome (the most frequent by default, ties to the smallest value), with linear constraints,
// score variables and robust or clustered variances. The likelihood and its helpers are
// mlogit.cpp. Without a variable list the last fit is shown again. Syntax:
//   _mlogit depvar [covariates] [if] [in] [weight] [, baseoutcome(#) constraints(list)
//       robust cluster(varname) score(names) noconstant collinear rrr notable level(#) ...]
// The word mlogit is a program of the system directory that hands its line here.
#include <cmath>
#include <cstdio>
#include <cstring>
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
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/constraint.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/estimation/other/mlogit.h"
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
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The name of equation e (J - 1 names the base outcome).
static std::string eqname(int e) {
    // Assigns dynmattype its own value, so the guard's whole effect is to put it back on return,
    // whatever veqno leaves in it.
    keep<int> kind(dynmattype, dynmattype);
    char buf[64];
    return veqno(e, buf);
}

// "_bv" (the outcome values in equation order, the base last) and, when the outcome has a
// value label, "_bn" with the label texts.
static void setusbev(const s_mu* m) {
    const int J = m->nout;
    // With values 1, 2, 3 and base 2 the order is 1, 3, 2. The base goes last so that position J -
    // 1 belongs to it, the same numbering eqname uses.
    std::vector<double> v;
    for (int i = 0; i < J; i++)
        if (i != m->ibase) v.push_back(m->val[i]);
    v.push_back(m->val[m->ibase]);
    keep<int> kind(dynmattype, DM_ESTRESULT);
    // Nothing is returned to the caller, so a failed store here or below ends the function quietly
    // and the fit goes on.
    if (!matstorx("_bv", MAT_FULL, v.data(), J, 0, 0, 0, J - 1)) return;
    const int y = varlist_vr[0];
    if (y <= 0 || !lbllist[y - 1][0]) return;
    void* set = vlfind(lbllist[y - 1]);
    if (!set) return;
    mstripedf* bn = make_mstripe("_bn", DM_ECOLNAMES, J);
    if (!bn) return;
    for (int i = 0; i < J; i++) {
        char text[100] = "";
        // A value without a label gets an empty text rather than being skipped, so that entry i of
        // _bn still belongs to column i of _bv.
        if (vlfindval(set, text, 33, v[static_cast<size_t>(i)]) < 0) text[0] = 0;
        put_simple_mstripe(bn, i, "", "", text);
    }
}

// Outcomes, base, sizes, starting values ("_b") and the constraint matrix.
static int muset1wrk(s_qdv* q, s_mu* m) {
    const int yv = varlist_vr[0];
    int J = 0;
    long count = 0;
    for (int i = nobs1; i <= nobs2; i++) {
        // A zero in the fastaccess1 variable marks an observation outside the estimation sample.
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        const double w = weclause ? dorir_data(fastaccess2, i) : 1.0;
        const double y = dorir_data(yv, i);
        int at = 0;
        while (at < J && m->val[at] < y) at++;
        // val stays sorted and free of duplicates. With {1, 3} and y = 2 the scan stops at slot 1,
        // the value 3 and its frequency move to slot 2, and 2 takes slot 1 with a frequency of 0.
        if (at == J || m->val[at] != y) {
            // Tested before the shift, which would otherwise write past the last slot. A value
            // already listed is still counted when the table is full.
            if (J == MU_MAXOUT) return error(RC_TOOMANYCATS);
            for (int c = J; c > at; c--) {
                m->val[c] = m->val[c - 1];
                m->freq[c] = m->freq[c - 1];
            }
            m->val[at] = y;
            m->freq[at] = 0;
            J++;
        }
        // freq sums the weights and decides the default base and the starting constants; count is
        // the plain number of observations and serves the size check below.
        m->freq[at] += w;
        count++;
    }
    m->nout = J;
    // mlogit() sets base to misval before it reads the options, so a missing base means that none
    // was asked for. The strict comparison keeps the first of equal frequencies: 10, 30, 30 gives
    // ibase 1.
    if (m->base >= misval) {
        double most = 0;
        m->ibase = 0;
        for (int i = 0; i < J; i++)
            if (m->freq[i] > most) {
                most = m->freq[i];
                m->ibase = i;
            }
        // With an empty sample most stays 0 and base stays missing; the count check below then
        // ends the fit.
        if (most > 0) m->base = m->val[m->ibase];
    } else {
        int found = -1;
        for (int i = 0; i < J && found < 0; i++)
            if (m->val[i] == m->base) found = i;
        // A named base is looked up among the values of the sample, so one that occurs only in
        // excluded observations is not found. With an empty sample this message comes before the
        // one about too few observations.
        if (found < 0) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("basecategory not found\n");
            return RC_NOTFOUND;
        }
        m->ibase = found;
    }
    if (count < 2) {
        errsay(RC_INSUFFOBS);
        return -2;
    }
    if (J < 2) return error(RC_TOOFEWCATS);
    // lnvar counts the outcome as well, hence the - 1. Two covariates and a constant give lnvar =
    // 3 and K = 3, and four outcomes then give p = 9.
    const int K = lnvar - 1 + q->cons, p = (J - 1) * K;
    if (p >= matsize) return error(RC_MATSIZE);
    q->k = q->kfull = p;
    std::vector<double> b(static_cast<size_t>(p), 0.0);
    if (q->cons)
        for (int e = 0, o = 0; o < J; o++) {
            if (o == m->ibase) continue;
            // The log odds against the base are the exact fit of a model with constants alone:
            // weights of 25 against 50 for the base give ln 0.5 = -0.693. The constant is the last
            // of an equation's K coefficients, and e advances only past outcomes other than the
            // base.
            b[static_cast<size_t>(e) * K + K - 1] = std::log(m->freq[o] / m->freq[m->ibase]);
            e++;
        }
    setusbev(m);
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        // One row for each equation and one column for each coefficient; musetwrk reads its
        // starting values back from here.
        if (!matstorx("_b", MAT_FULL, b.data(), K, 0, J - 2, 0, K - 1)) return estfailed();
    }
    // 10 is the number this command goes by; q.model, lastest and the diconstr call in muout carry
    // it too.
    if (m->cnsgiven) return mkconstr(10, m->cnslist);
    return 0;
}

// The "colnames" stripe of the fitted parameters; the covariate stripe becomes "mlogit".
static int fix_colnames(const s_qdv* q, const s_mu* m) {
    int n = 0;
    mstripedf* old = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!old) return error(RC_ESTNOTTRUE);
    // A stripe left under this name by an earlier fit is removed first, so that the rename does
    // not leave two.
    if (void* prev = dmfind0("mlogit", DM_ECOLNAMES)) dmrm(prev);
    dmrename(old, "mlogit");
    const int ne = m->nout - 1, K = q->kfull / ne;
    std::vector<std::string> eqs;
    for (int e = 0; e < ne; e++) eqs.push_back(eqname(e));
    mstripedf* s = make_mstripe("colnames", DM_ECOLNAMES, q->kfull);
    if (!s) return error(RC_STOREMEM);
    for (int e = 0; e < ne; e++)
        for (int j = 0; j < K; j++) {
            const bool cons = q->cons && j == K - 1;
            // Entry 0 of varlist_vr is the outcome, so covariate j sits at j + 1. With K = 3, the
            // constant of the second equation (e = 1, j = 2) is entry 5 of the stripe.
            const int v = cons ? 0 : varlist_vr[j + 1];
            put_simple_mstripe(s, e * K + j, eqs[static_cast<size_t>(e)].c_str(), "", cons ? "_cons" : var_name(v));
        }
    return 0;
}

// Maximises the likelihood from the stored start and posts the results. Between mucnsset and
// muundo the parameters may be the reduced ones of a constrained model; what is stored as _b and
// VCE has full size p again.
static int musetwrk(s_qdv* q, s_mu* m, mlworkdf* w) {
    double* b = w->b.data();
    double* g = w->g.data();
    double* H = w->H.data();
    const int J = m->nout, p = q->kfull, K = p / (J - 1);
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf bh{};
        matset("_b", &bh);
        if (bh.obj) matexpand(&bh, b, K);
    }
    mufitdf fit;
    fit.mu = m;
    fit.K = K;
    fit.p = p;
    fit.x.assign(static_cast<size_t>(K) + 1, 0.0);
    fit.zero.assign(static_cast<size_t>(K) + 1, 0.0);
    std::vector<int> map(static_cast<size_t>(p), 0);
    // map and fit are locals that mulf reaches through m and q, so they must outlive the doopt
    // call.
    m->map = map.data();
    if (m->cnsgiven)
        if (int rc = mucnsset(q, &fit, b)) return rc;
    q->estrec = &fit;
    double f0;
    // One evaluation at the start, before doopt overwrites b, gives the null log likelihood. mulf
    // returns it with the sign reversed, hence -f0 below.
    if (int rc = mulf(q, b, &f0, g, H, 1)) return rc;
    if (int rc = doopt(0, q, mulf, b, g, H)) return rc;
    q->estrec = nullptr;
    q->ll_0 = f0 < misval ? -f0 : misval;
    // The constants alone are their own null model (the start is their fit): one figure
    // serves both, so that rounding cannot leave a likelihood-ratio statistic below 0.
    if (K == 1 && q->cons && !m->cnsgiven) q->ll_0 = q->ll;
    // The constants do not count as model terms. With k = 9 and four outcomes, three constants
    // leave 6 degrees of freedom.
    const int df_m = q->k - (q->cons ? J - 1 : 0);
    if (int rc = ml_post(0, q->N, df_m, -1, 0, q->ll_0, q->ll, misval)) return rc;
    // muout and the replay find the common record under the name probit; the part special to this
    // model follows below as mlogit.
    if (mlsavestate("probit", USB_QDV, q, sizeof *q, p)) return estfailed();
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        std::vector<double> full(b, b + p);
        if (fit.Z > 0) {
            muundo(&fit, b, full.data());
            std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0.0);
            muundovar(&fit, H, q->k, V.data());
            if (!symatstor("VCE", V.data(), 0, p - 1)) return estfailed();
        } else if (!symatstor("VCE", H, 0, p - 1)) {
            return estfailed();
        }
        if (!matstorx("_b", MAT_FULL, full.data(), K, 0, J - 2, 0, K - 1)) return estfailed();
    }
    if (mlsavestate("mlogit", USB_MU, m, sizeof *m, J)) return estfailed();
    std::string names;
    for (int e = 0; e < J - 1; e++) {
        if (e) names += ' ';
        // Compound quotes keep an equation name with blanks in it, such as one taken from a value
        // label, together as one word.
        names += "`\"" + eqname(e) + "\"'";
    }
    // The rc chain stops at the first failure and keeps its code.
    int rc = estval_set_local("eqnames", names.c_str());
    if (!rc) rc = estval_set_local("properties", "b V");
    if (!rc) rc = estval_set_local("predict", "mlogit_p");
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = postcmds("mlogit", q->depvar);
    if (rc) return rc;
    // Set once the command name is posted; muout and a later replay refuse to run unless it is 10.
    lastest = 10;
    lastest_op = 0;
    const bool old = vernum < 1000;
    // Callers running under a version below 10 get the older result names in addition to the
    // current ones.
    if (old) {
        rc = estval_set_scalar("basecat", m->base);
        if (!rc) rc = estval_set_scalar("ibasecat", m->ibase + 1);
        if (!rc) rc = estval_set_scalar("k_cat", J);
    }
    if (!rc) rc = estval_set_scalar("baseout", m->base);
    if (!rc) rc = estval_set_scalar("ibaseout", m->ibase + 1);
    if (!rc) rc = estval_set_scalar("k_out", J);
    if (rc) return rc;
    {
        keep<int> kind(dynmattype, DM_EMATRIX);
        if (old && (!matstorx("cat", MAT_FULL, m->val, J, 0, 0, 0, J - 1) || make_std_mstripe("cat", DM_EMATRIX))) return estfailed();
        // The values stand here in ascending order with the base in its sorted place, so the
        // one-based ibaseout points into this matrix. In _bv the base is last.
        if (!matstorx("out", MAT_FULL, m->val, J, 0, 0, 0, J - 1) || make_std_mstripe("out", DM_EMATRIX)) return estfailed();
    }
    keep<int> kind(dynmattype, DM_ESTRESULT);
    return fix_colnames(q, m);
}

static int muset(s_qdv* q, s_mu* m) {
    mlworkdf w;
    int rc = mlalloc(&w);
    if (!rc) rc = musetwrk(q, m, &w);
    // Done after a failure too: fit and map ended with musetwrk, and q and m go on to the scoring
    // step, which must not meet pointers to them.
    q->estrec = nullptr;
    m->map = nullptr;
    m->cnslist = nullptr;
    return rc;
}

static int muout(int rrr) {
    if (lastest != 10) return error(RC_NOESTIMATES);
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    const s_mu* mp = static_cast<const s_mu*>(dmfind("mlogit", DM_ESTRESULT, nullptr));
    if (!qp || !mp) return error(RC_NOESTIMATES);
    const s_qdv q = *qp;
    const s_mu m = *mp;
    set_old_usresult();
    // With output suppressed this far there is nothing to show, and the table is not built.
    if (s_outlev >= SHOW_ERRORS) return stopflag;
    oo_ml1(&q, "Multinomial logistic regression");
    oo_ml2(&q);
    if (stopflag) return stopflag;
    if (int rc = diconstr(10, false)) return rc;
    mentioncluster();
    oo_init();
    oo_depvar(q.depvar);
    oo_chdr(rrr ? "RRR" : "Coef.");
    // kfull, not k, gives the columns for each equation, since constrained coefficients are shown
    // as well.
    const int ne = m.nout - 1, K = q.kfull / ne;
    for (int e = 0; e < ne; e++) {
        const std::string nm = eqname(e);
        oo_stub(nm.c_str());
        if (int rc = oo_ccoef2(rrr, 0, e, 0, K, 0, 1)) return rc;
    }
    oo_close();
    keep<u8> lev(c_outlev, LEV_TEXT);
    // ne equals J - 1, the number that stands for the base outcome.
    spoutf("(%s==%s is the base outcome)\n", q.depvar, eqname(ne).c_str());
    return stopflag;
}

int mlogit() {
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line, &fit)) return rc;
    if (int rc = findlevel(1)) return rc;
    const int table = findopt("table", 5, 1);
    s_qdv q{};
    s_mu m{};
    robustoptdf rob;
    char cns[100] = "", scores[1650] = "";
    if (fit) {
        // The missing value is the sign for muset1wrk to choose the base itself.
        m.base = misval;
        q.model = 10;
        if (int rc = robustopts(&rob, 2, 2, 0, nullptr)) return rc;
        if (vernum < 1000) findoptv("basecategory", 1, &m.base, 1, 1);
        findoptv("baseoutcome", 1, &m.base, 1, 1);
        findargn("constraints", 1, cns, sizeof cns, 20);
        findargn("score", 2, scores, sizeof scores, 49);
        // Each by-group would need to fill the same named score variables, so the combination is
        // refused before anything is fitted.
        if (scores[0] && byvar) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("option score may not be combined with by\n");
            return RC_NOTWITHBY;
        }
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 0)) return rc;
        reset_ll_str(q.crittype, rob.isrobust, q.critgiven);
        q.cons = static_cast<u8>(findopt("constant", 1, 1));
        q.keepcoll = static_cast<u8>(findopt("collinear", 3, 0));
        m.cnsgiven = cns[0] != 0;
        m.cnslist = cns;
    }
    // Read outside the fit block, like level and table, because a replay accepts it too.
    const int rrr = findopt("rrr", 2, 0);
    if (int rc = chkopt()) return rc;
    if (fit) {
        wgtdflt(FWEIGHT);
        if (int rc = rcpfixvarlist()) return rc;
        esttxn post;  // a failure before the fit clears the previous results puts them back
        if (int rc = setfa(current_cmdline(), 1, 3, 0, rob.clustvar, 0)) return ret2000(rc);
        if (cmdline cur = current_cmdline(); int rc = qdvredux(&cur, 1, &q, 1)) return ret2000(rc);
        reset_ll_str(q.crittype, rob.isrobust, q.critgiven);
        if (int rc = muset1wrk(&q, &m)) return ret2000(rc);
        int first = 0;
        // Needs m.nout, so it has to follow muset1wrk: there is one score variable for each
        // equation other than the base. first stays 0 when none are set up.
        if (int rc = setscorevars(&first, rob.isrobust, m.nout - 1, scores, 1)) return rc;
        if (int rc = muset(&q, &m)) return ret2000(rc);
        if (first) {
            // The scores are evaluated at the fitted parameters and must be filled before makerob
            // builds the sandwich from them.
            if (int rc = mlogscore(&q, &m, first)) return rc;
            // Only scores the user named are kept and posted; those set up for the robust variance
            // alone are not.
            if (scores[0]) {
                makescorevarsreal(m.nout - 1, scores);
                if (int rc = ml_post_score(first, m.nout - 1)) return rc;
            }
            if (rob.isrobust)
                if (int rc = makerob(&q, &m, first, rob.clustvar, m.cnsgiven)) return rc;
        }
        // Reached once scoring and the robust variance have succeeded too. An error while
        // displaying no longer undoes the fit.
        post.commit();
    } else if (lastest != 10) {
        return error(RC_NOESTIMATES);
    }
    if (!table) return stopflag;
    return muout(rrr);
}

}  // namespace dorir
