// The sample and the fit of cox (see cox.h): the marking of the sample with its checks, the
// records read and sorted, the Newton iterations on plain sums and the refinement on
// compensated sums, the robust variance, the scaled Schoenfeld residuals and the posting of the
// results with their names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/doopt.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/cox.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/expr/expr.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Prints text at error level and hands rc back, so a caller can report and leave in one return
// statement.
int coxerrmsg(const std::string& text, int rc) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
    newline();
    return rc;
}

// Variable numbers count from 1, hence the shifted index into typlist. A string counts as missing
// when it is empty, a number when it is at or above misval.
static bool missingcell(int v, int j) {
    if (is_strtype(typlist[v - 1])) {
        char buf[260];
        return skorvi_data(v, j, buf)[0] == 0;
    }
    return dorir_data(v, j) >= misval;
}

// ---- the sample -------------------------------------------------------------------------------

static int markobs(coxdf& c, int j, long* count) {
    // The observation starts out excluded, so every early return below leaves it outside the
    // sample without further cleanup.
    istore(fastaccess1, j, 0);
    if (c.wvar) store(c.wvar, j, 0);
    bstore(fastaccess0, j, 0);
    if (!selobs(j)) return 0;
    // An option that was not given leaves 0 here, which the v > 0 test skips. Slot 0 of varlist_vr
    // is the time variable, already in the list, so the covariates are taken from slot 1.
    std::vector<int> must = {c.timevar, c.offsetvar, c.deadvar, c.idvar, c.t0var, c.rob.clustvar};
    for (int i = 1; i < lnvar; i++) must.push_back(varlist_vr[i]);
    for (int v : c.tvc) must.push_back(v);
    for (int s = 0; s < c.nstrata; s++) must.push_back(c.strata[s]);
    for (int v : must)
        if (v > 0 && missingcell(v, j)) return 0;
    // An entry time equal to the exit time is refused too: t0 = 5 with t = 5 stops the command.
    // Observations with a missing time have already been dropped, so they cannot trigger the
    // error.
    if (c.t0var && dorir_data(c.t0var, j) >= dorir_data(c.timevar, j))
        return coxerrmsg(std::string("t0(") + var_name(c.t0var) + ") >= " + var_name(c.timevar) + " in some obs.", 498);
    if (weclause) {
        // A missing or zero weight drops the observation quietly, while a negative one ends the
        // command unless the weights are iweights. An fweight of 2.5 ends it as well.
        const double wt = xeq(wepgm, j);
        if (wt >= misval || wt == 0) return 0;
        if (wgttype != IWEIGHT) {
            if (wt < 0) return error(RC_NEGWEIGHT);
            if (wgttype == FWEIGHT && wt != std::floor(wt)) return error(RC_NONINTFWEIGHT);
        }
        store(c.wvar, j, wt);
        c.totw += wt;
    }
    // The marks are set after the last test that can reject the observation; from here on it is
    // counted.
    istore(fastaccess1, j, 1);
    bstore(fastaccess0, j, 1);
    (*count)++;
    // c.nx still counts the covariates as they stood before the reduction, because cox2set marks
    // the sample first. The columns of covariates dropped later are therefore zeroed as well.
    const int k = c.nx + static_cast<int>(c.tvc.size());
    if (c.rob.scorevar) store(c.rob.scorevar, j, 0);
    for (int first : {c.esrfirst, c.schfirst, c.scafirst})
        if (first)
            for (int l = 0; l < k; l++) store(first + l, j, 0);
    return 0;
}

static int marksample(coxdf& c, long* count) {
    *count = 0;
    c.totw = 0;
    // This pass covers the whole dataset, not just nobs1 to nobs2, so that no stale mark survives
    // outside the range. The score variable becomes missing everywhere, and markobs then puts 0 in
    // the sample.
    for (int j = 1; j <= nobs; j++) {
        if (c.rob.scorevar) store(c.rob.scorevar, j, misval);
        if (j < nobs1 || j > nobs2) {
            istore(fastaccess1, j, 0);
            bstore(fastaccess0, j, 0);
        }
    }
    for (int j = nobs1; j <= nobs2; j++) {
        if (int rc = pollbreak()) return rc;
        if (int rc = markobs(c, j, count)) return rc;
    }
    return 0;
}

// ---- the fit ----------------------------------------------------------------------------------

// Stores a 1 x cols or symmetric K x K user matrix from v (row stride ld).
static int usermat(const std::string& name, const double* v, int rows, int cols, int ld) {
    // An empty name means that the matrix was not asked for, which is no error.
    if (name.empty()) return 0;
    umaterase(name.c_str(), DM_MATRIX);
    matdf h{};
    if (int rc = makeusermat(&h, name.c_str(), rows > 1 ? MAT_SYMMETRIC : MAT_FULL, rows, cols)) return error(rc);
    // For a symmetric matrix the lower triangle is enough: K = 3 writes six cells out of nine. The
    // stride ld matters because the Hessian's rows lie matsize apart in memory, not K.
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++)
            if (rows == 1 || j <= i) matstel(&h, i, j, v[static_cast<size_t>(i) * ld + j]);
    return 0;
}

// The parameter names: covariates, tvc variables (equation "t" with tvc()), frailty groups.
static int coxnames(coxdf& c) {
    const int K = c.K;
    // Old names go first, even when K is 0, so a fit without parameters does not keep the names of
    // an earlier one.
    if (void* old = dmfind("colnames", DM_ECOLNAMES, nullptr)) dmrm(old);
    if (K == 0) return 0;
    mstripedf* names = make_mstripe("colnames", DM_ECOLNAMES, K);
    if (!names) return RC_STOREMEM;
    const bool tvc = !c.tvc.empty();
    const char* rh = tvc ? "rh" : "";
    for (int k = 0; k < c.nx; k++) put_simple_mstripe(names, k, rh, "", var_name(varlist_vr[k + 1]));
    for (size_t k = 0; k < c.tvc.size(); k++) put_simple_mstripe(names, c.nx + static_cast<int>(k), "t", "", var_name(c.tvc[k]));
    // The frailty parameters fill the last G slots, in the layout that setvals uses. With two
    // covariates, no tvc variables and G = 3, K is 5 and __w_1 to __w_3 take slots 2 to 4.
    for (int g = 0; g < c.G; g++) {
        char nm[24];
        std::snprintf(nm, sizeof nm, "__w_%d", g + 1);
        put_simple_mstripe(names, K - c.G + g, rh, "", nm);
    }
    // The rest serves the two-equation form, which exists just with tvc variables: the equation
    // names rh and t and a state record for all K coefficients.
    if (!tvc) return 0;
    if (void* old = dmfind("_bn", DM_ECOLNAMES, nullptr)) dmrm(old);
    mstripedf* bn = make_mstripe("_bn", DM_ECOLNAMES, 2);
    if (!bn) return RC_STOREMEM;
    put_simple_siname(&bn[0], "rh");
    put_simple_siname(&bn[1], "t");
    s_uml g{};
    g.nobs = 0;
    g.ncoef = K;
    g.haseq = g.bposted = g.vposted = 1;
    copyz(g.depname, var_name(c.timevar));
    return mlsavestate("gamma", USB_UML, &g, sizeof g, K);
}

// Carries b and H from stage to stage, so the order matters: the optimizer leaves in H the matrix
// that the robust step, the scaled residuals and the posting use as the variance. With evalonly
// the function returns before any of these.
static int doestwrk(coxdf& c, s_qdv* q, mlworkdf& wk) {
    double* b = wk.b.data();
    double* g = wk.g.data();
    double* H = wk.H.data();
    double N = static_cast<double>(c.n);
    // Frequency and importance weights report their rounded total as N: weights 2, 3 and 4 give 9.
    // A total that rounds to 0 or does not fit the 32-bit field leaves the number of records in
    // place.
    if (weclause && (wgttype == FWEIGHT || wgttype == IWEIGHT)) {
        const double r = stround(c.totw, 1);
        if (r > 0 && r < 2147483647.0) N = r;
    }
    q->N = static_cast<i32>(N);
    const int K = c.K;
    // H has rows of length matsize, so a larger K would not fit.
    if (K > matsize) return error(RC_MATSIZE);
    q->k = K;
    std::fill(b, b + K, 0.0);
    // The given values are taken if the matrix has exactly K columns; otherwise the start stays at
    // zero. A missing element starts at zero as well.
    if (c.matfromgiven) {
        matdf h{};
        keep<int> kind(dynmattype, DM_MATRIX);
        if (matset(c.matfrom, &h) && h.cols == K)
            for (int k = 0; k < K; k++) {
                const double v = matel(&h, 0, k);
                b[k] = v < misval ? v : 0;
            }
    }
    // Sizes the buffers that cox2lf works in, so it must come before the first evaluation.
    if (int rc = coxwalkalloc(K)) return rc;
    c.plainsums = 0;
    double f = 0;
    if (int rc = cox2lf(q, b, &f, g, H, 0)) return rc;
    // cox2lf returns minus the log likelihood, hence the sign change. A missing criterion is kept
    // as missing rather than negated.
    const double ll0 = f >= misval ? misval : -f;
    c.plainsums = 1;
    // One evaluation at the starting values, with no iterations and nothing posted. The gradient
    // and Hessian belong to the minimized criterion, the negative of the log likelihood.
    if (c.evalonly) {
        if (int rc = cox2lf(q, b, &f, g, H, 1)) return rc;
        if (!c.lnfname.empty()) {
            const double v = f;
            if (int rc = sclrsv(c.lnfname.c_str(), &v)) return error(rc);
        }
        if (int rc = usermat(c.gradname, g, 1, K, K)) return rc;
        return usermat(c.hessname, H, K, K, matsize);
    }
    if (int rc = doopt(1, q, cox2lf, b, g, H)) return rc;
    // Stays at 0 for the rest of the function, so later walks over the records use compensated
    // sums even when no refinement is done.
    c.plainsums = 0;
    if (c.refine) {
        if (q->log) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            spout21("Refining estimates:\n");
            spoutflush();
        }
        // Starts from the b that the first optimization reached, not from the starting values.
        if (int rc = doopt(1, q, cox2lf, b, g, H)) return rc;
    }
    if (int rc = cox2follow(b)) return rc;
    // Counts covariates and tvc variables but not frailty parameters; the score and residual
    // columns are laid out in this width.
    const int k = c.nx + static_cast<int>(c.tvc.size());
    // robust reads the k score columns from c.esrfirst on and works on H in place, so everything
    // below sees the robust variance.
    if (c.rob.isrobust) {
        robustdf& rob = c.rob;
        const cmdline line = current_cmdline();
        resetrobust(line, &rob);
        rob.k = k;
        rob.cons = 0;
        rob.xfirst = c.esrfirst;
        rob.scorevar = 0;
        rob.touse = fastaccess1;
        rob.nindex = 0;
        rob.wvar = c.wvar;
        rob.nsamp = N;
        rob.nofactor = static_cast<u8>(!c.adjust);
        if (int rc = robust(line, &rob, H, matsize, wk.x.data())) return rc;
    }
    if (c.scafirst) {
        // d is the number of failure records, not their weighted total.
        long d = 0;
        for (int p = 0; p < c.n; p++) d += c.fail[static_cast<size_t>(p)];
        // If the raw residuals were not requested as well, they sit in the columns meant for the
        // scaled ones, and source and target are the same.
        const int src = c.schfirst ? c.schfirst : c.scafirst;
        std::vector<double> s(static_cast<size_t>(k));
        for (int p = 0; p < c.n; p++) {
            const int o = c.obs[static_cast<size_t>(p)];
            if (!c.fail[static_cast<size_t>(p)]) {
                for (int l = 0; l < k; l++) store(c.scafirst + l, o, misval);
                continue;
            }
            // The whole row is copied before anything is stored, since each scaled value needs all
            // k raw ones and the stores may overwrite them.
            for (int l = 0; l < k; l++) s[static_cast<size_t>(l)] = dorir_data(src + l, o);
            // Scaled value = b + d s V. With one covariate, b = 0.5, d = 10, s = 0.2 and V = 0.05,
            // t is 0.01 and the result 0.6.
            for (int l = 0; l < k; l++) {
                double t = 0;
                for (int m = 0; m < k; m++) t += s[static_cast<size_t>(m)] * H[static_cast<size_t>(m) * matsize + l];
                store(c.scafirst + l, o, b[l] + static_cast<double>(d) * t);
            }
        }
    }
    if (int rc = rescal_esr()) return rc;
    q->ll_0 = ll0;
    // Censored observations have no Schoenfeld residual. Without a failure variable every record
    // counts as a failure, and there is nothing to blank.
    if (c.schfirst && c.deadvar)
        for (int p = 0; p < c.n; p++)
            if (!c.fail[static_cast<size_t>(p)])
                for (int l = 0; l < k; l++) store(c.schfirst + l, c.obs[static_cast<size_t>(p)], misval);
    if (int rc = coxnames(c)) return error(rc);
    // The reduction's starting values and means are no estimates: without parameters nothing
    // takes their place.
    for (const char* nm : {"_b", "VCE", "mns"}) umaterase(nm, DM_ESTRESULT);
    if (int rc = mlstorebv(b, H, K)) return error(rc);
    double W = misval;
    int df = K;
    // With a robust variance the model test is a Wald test, and its rank replaces K as the degrees
    // of freedom. tzerocons gets a tight K x K copy because H has stride matsize. Without
    // parameters the statistic is set to 0; without a robust variance it stays missing.
    if (c.rob.isrobust) {
        std::vector<double> bc(b, b + K), Vc(static_cast<size_t>(K) * K);
        for (int i = 0; i < K; i++)
            for (int j = 0; j < K; j++) Vc[static_cast<size_t>(i) * K + j] = H[static_cast<size_t>(i) * matsize + j];
        int rank = 0;
        if (K > 0) {
            if (int rc = tzerocons(&rank, &W, -1, K, 0, bc.data(), Vc.data(), K)) return rc;
        } else {
            W = 0;
        }
        df = rank;
    }
    if (int rc = ml_post(c.rob.isrobust, N, df, -1, c.offsetvar, ll0, q->ll, W)) return rc;
    // q is saved byte by byte, so the pointer is cleared first and no address ends up in the saved
    // state.
    q->estrec = nullptr;
    q->model = 5;
    if (int rc = mlsavestate("probit", USB_QDV, q, sizeof *q, K)) return error(rc);
    int rc = estval_set_local("properties", "b V");
    if (!rc) rc = estval_set_local("predict", "cox_p");
    if (!rc) rc = estval_set_local("crittype", q->crittype);
    if (!rc) rc = postcmd("cox", c.timevar);
    if (rc) return rc;
    lastest = c.tvc.empty() ? 5 : 24;
    lastest_op = 0;
    return 0;
}

// Keeps the allocations outside doestwrk, whose many early returns then need no cleanup of their
// own.
static int doestimation(coxdf& c, s_qdv* q) {
    onexit release([] { coxwalkfree(); });  // the risk-set sums, also after a failed allocation
    mlworkdf wk;
    int rc = mlalloc(&wk);
    if (!rc) rc = doestwrk(c, q, wk);
    return rc;
}

// The order of the steps is binding: the reduction needs the marked sample, coxload the reduced
// variable list, fixvt0 the stratum ranks from coxload, and sortdata the final entry times.
int cox2set(coxdf& c, s_qdv* q) {
    c.timevar = varlist_vr[0];
    c.nx = lnvar - 1;
    // addwrkvar returns the new variable's number, or an error code with its sign reversed.
    int v = addwrkvar(ST_LONG, 1);
    if (v < 0) return -v;
    fastaccess1 = v;
    if (weclause) {
        v = addwrkvar(ST_DOUBLE, 1);
        if (v < 0) return -v;
        c.wvar = fastaccess2 = v;
    }
    const int k = c.nx + static_cast<int>(c.tvc.size());
    // The robust variance needs score columns even if the user asked for none. Their first number
    // is taken from nvar before the call that creates them.
    if (c.rob.isrobust && !c.esrgiven && k > 0) {
        c.esrfirst = nvar + 1;
        if (int rc = setsystemscore(k)) return rc;
    }
    long count = 0;
    int rc = marksample(c, &count);
    ab_est(0);
    if (rc) return rc;
    if (count == 0) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    if (count == 1) {
        errsay(RC_INSUFFOBS);
        return RC_NOOBS_NOTE;
    }
    if (c.frailty) {
        c.G = 0;
        // G is the largest group number, not the number of distinct groups: values 1, 2 and 7 give
        // seven parameters. A missing group ends the command here, as markobs does not screen this
        // variable.
        for (int j = nobs1; j <= nobs2; j++) {
            if (!idata(fastaccess1, j)) continue;
            const double gv = dorir_data(c.frailvar, j);
            if (!(gv >= 1 && gv < misval && gv == std::floor(gv) && gv < 1e6))
                return coxerrmsg("gampen() variable not positive integers", 459);
            c.G = std::max(c.G, static_cast<int>(gv));
        }
    }
    q->model = 5;
    q->cons = 0;
    {
        // The reduction screens the covariates; without any it runs on a constant alone.
        keep<u8> cons(q->cons, lnvar == 1 ? 1 : 0);
        cmdline cur = current_cmdline();
        rc = qdvredux(&cur, 1, q, c.evalonly ? 0 : 1);
    }
    if (rc) return rc < 0 ? 2000 : rc;
    q->cons = 0;
    // The reduction can shorten the variable list, so nx is counted anew before K and the record
    // layout depend on it.
    c.nx = lnvar - 1;
    c.K = c.nx + static_cast<int>(c.tvc.size()) + c.G;
    if ((rc = coxload())) return rc;
    if (!c.texp.empty())
        if ((rc = addfoft())) return rc;
    if (c.subject)
        if ((rc = fixvt0())) return rc;
    if ((rc = sortdata())) return rc;
    if ((rc = doestimation(c, q))) return rc;
    if (c.evalonly) return 0;
    if (c.nstrata) {
        std::string s;
        for (int i = 0; i < c.nstrata; i++) s += (i ? " " : "") + std::string(var_name(c.strata[i]));
        if ((rc = macresave("S_E_svn", s.c_str()))) return rc;
        if ((rc = estval_set_local("strata", s.c_str()))) return rc;
    }
    // Without texp() the multiplier is the time itself, as coxload sets it, so the time variable's
    // name is saved.
    if (!c.tvc.empty())
        if ((rc = estval_set_local("texp", c.texp.empty() ? var_name(c.timevar) : c.texp.c_str()))) return rc;
    if (c.subject) {
        if ((rc = macresave("S_E_tvid", var_name(c.idvar)))) return rc;
        if ((rc = estval_set_local("tvid", var_name(c.idvar)))) return rc;
    } else if (c.t0var) {
        if ((rc = macresave("S_E_t0", var_name(c.t0var)))) return rc;
        if ((rc = estval_set_local("t0", var_name(c.t0var)))) return rc;
    }
    // HandleTies indexes this table directly, so the order of the names must follow its values.
    static const char* const methods[] = {"", "breslow", "efron", "marginal", "partial"};
    const char* method = methods[HandleTies];
    // tiesfound is set by the walk when a run holds more than one failure. Untied data thus report
    // none here, while the chosen method is still saved below.
    if ((rc = estval_set_local("ties", c.tiesfound ? method : "none"))) return rc;
    return estval_set_local("method", method);
}

}  // namespace dorir
