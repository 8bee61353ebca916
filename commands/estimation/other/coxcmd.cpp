// cox: the Cox proportional-hazards model fitted by maximising the partial likelihood (Cox
// 1972), with Breslow, Efron, exact partial or exact marginal handling of tied failures,
// delayed entry, subject records, strata, time-varying covariates, weights, robust and cluster
// variances and the gamma frailty penalty. The Newton iterations run on plain sums, then a
// refinement pass on compensated sums polishes the estimates (engine/estimation/other/coxfit.cpp
// and its kin, cox.h). Without a variable list the last Cox fit is shown again. Syntax:
//   cox time [covariates] [if] [in] [weight] [, dead(var) t0(var) id(var) strata(vars)
//       tvc(vars) texp(exp) breslow efron exactp exactm robust cluster(var) mgale(new)
//       esr(new) schoenfeld(new) scaledsch(new) basesurv(new) basehc(new) basechazard(new)
//       theta(#) gampen(var) matfrom(matrix) lnf(name) gradient(name) hessian(name) hr ...]
#include <algorithm>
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
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/other/cox.h"
#include "engine/estimation/other/mlfit.h"
#include "engine/expr/expr.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {
// The display flags, read for a fit and for a replay alike.
struct coxoutdf {
    int hr = 0;
    int coef = 1;
    int header = 1;
};
}  // namespace

// ---- output -------------------------------------------------------------------------------------

static std::string elocal(const char* name, size_t cap) {
    // Gives an empty string when the result is absent or is not a macro, so callers test empty()
    // for "not set". retval_get_as_string reads what estval_find has just found, so the two calls
    // must stay together.
    char buf[250] = "";
    if (estval_find(name) == RFOUND_MACRO) retval_get_as_string(buf, sizeof buf);
    std::string s = buf;
    if (s.size() > cap) s.resize(cap);
    return s;
}

// Prints from the stored results alone, which lets a fresh fit and a replay share it. lastest is 5
// for a fit with one equation and 24 for one with a second, time-varying equation; other values
// are refused, because the "probit" record may belong to another command.
static int cox2out(const coxoutdf& o) {
    if (lastest != 5 && lastest != 24) return error(RC_NOESTIMATES);
    const s_qdv* qp = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
    if (!qp) return error(RC_NOESTIMATES);
    const s_qdv q = *qp;
    set_old_usresult();
    if (s_outlev > SHOW_NOTES) return stopflag;
    const std::string strata = elocal("strata", 170), t0 = elocal("t0", 33);
    // tvid matters only when there is no entry-time variable, so it is left empty when t0 is set.
    const std::string tvid = t0.empty() ? elocal("tvid", 33) : "";
    // Comes before the header, so switching off the coefficients switches off the title as well.
    if (!o.coef) return stopflag;
    if (o.header) {
        std::string title = strata.empty() ? "Cox regression" : "Stratified Cox regr.";
        const std::string ties = elocal("ties", 20);
        if (ties == "none") title += " -- no ties";
        else if (ties == "breslow") title += " -- Breslow method for ties";
        else if (ties == "efron") title += " -- Efron method for ties";
        else if (ties == "partial") title += " -- exact partial likelihood";
        else if (ties == "marginal") title += " -- exact marginal likelihood";
        keep<u8> lev(c_outlev, LEV_TEXT);
        newline();
        spout21(title.c_str());
        // The left-hand header text has three forms: tvid(name) for subject records, "Entry time"
        // with the t0 variable, or "Entry time 0" when neither is set.
        const std::string left = !tvid.empty() ? "tvid(" + tvid + ")" : "Entry time " + (t0.empty() ? std::string("0") : t0);
        oo_ml1(&q, left.c_str());
        oo_ml2(&q);
        if (stopflag) return stopflag;
    }
    mentioncluster();
    oo_init();
    oo_depvar(elocal("depvar", 33).c_str());
    oo_chdr(o.hr ? "Haz. Ratio" : "Coef.");
    // Without column names the model has no covariates, and the table gets a heading but no
    // coefficient rows.
    if (!find_mstripe("colnames", DM_ECOLNAMES, nullptr)) {
        oo_stub(nullptr);
    } else if (lastest == 5) {
        oo_stub(nullptr);
        if (int rc = oo_ccoef(o.hr, 0, 0)) return rc;
    } else {
        int n = 0;
        const mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
        if (!s) return error(RC_NOESTIMATES);
        // Each turn prints one equation, a maximal run of columns with equal equation names. For
        // names a, a, b the first turn covers columns 0 to 1 with end = 2, the second column 2
        // with end = 3. The stripe is looked up anew each turn instead of keeping the pointer
        // across the output calls.
        for (int first = 0; first < n;) {
            int end = first + 1;
            s = find_mstripe("colnames", DM_ECOLNAMES, &n);
            while (end < n && !cmp_eqnames(&s[end], s[first].eqname, 0)) end++;
            const std::string eq = s[first].eqname;
            oo_stub(eq.c_str());
            if (int rc = oo_ccoef2(o.hr, 0, 0, first, end, 0, 1)) return rc;
            first = end;
        }
    }
    oo_close();
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (!strata.empty()) {
        // Ends the line at column 78: "Stratified by " takes 14 places, so a strata text 6 wide
        // gets 58 blanks, and 58 + 14 + 6 = 78.
        dupblnk(64 - tw_width(strata));
        spout21(("Stratified by " + strata).c_str());
        newline();
    }
    if (lastest == 24) {
        newline();
        // The note is one paragraph, opened here and closed by the last call, and is set at most
        // 78 wide: a line size of 60 gives 60, one of 120 gives 78.
        spoutkdmf("{p 0 6 0 %d}", std::min(dorir_linewidth, 78));
        spout21("Note: second equation contains variables that continuously vary with ");
        spout21("respect to time; variables are interacted with current values of ");
        spout21(elocal("texp", 240).c_str());
        spoutkdm(".{p_end}\n");
    }
    return stopflag;
}

// ---- the command ------------------------------------------------------------------------------------

// The options of a fit; 0 or a code.
static int coxopts(coxdf& c, s_qdv* q) {
    const int breslow = findopt("breslow", 3, 0), efron = findopt("efron", 3, 0);
    const int exp = findopt("exactp", 6, 0), exm = findopt("exactm", 6, 0);
    // Each flag is 0 or 1, so a sum above 1 means that two methods were named. With none, the
    // choice below falls through to Breslow.
    if (breslow + efron + exp + exm > 1) return coxerrmsg("must choose only one of: breslow, efron, exactp, exactm", 198);
    HandleTies = efron ? TIES_EFRON : exp ? TIES_EXACTP : exm ? TIES_EXACTM : TIES_BRESLOW;
    q->log = 1;
    if (int rc = mlopts(q, 4, 3, 4, 2, 2, 3)) return rc;
    c.offsetvar = q->offset;
    if (int rc = robustopts(&c.rob, 2, 1, 2, "mgale")) return rc;
    // Shared by the strata() and tvc() lookups, so the strata must be copied out before the second
    // one overwrites them.
    int v[101] = {};
    // Gives 0 unless exactly one variable was found, so "none" and a failed lookup look the same
    // to the callers.
    auto one = [&](const char* name, int min) {
        int vv[2] = {0, 0};
        return findvlist(name, min, vv, 1) == 1 ? vv[0] : 0;
    };
    c.deadvar = one("dead", 1);
    c.t0var = one("t0", 2);
    // Subject records are an alternative to an explicit entry time: id(), or tvid() in its place,
    // is looked up only when t0() is absent.
    if (!c.t0var) {
        c.idvar = one("id", 1);
        if (!c.idvar) c.idvar = one("tvid", 1);
        c.subject = c.idvar != 0;
    }
    int n = findvlist("strata", 2, v, 5);
    // findvlist may return a value that is not positive; it becomes 0 so the copy below has a
    // valid length.
    c.nstrata = n > 0 ? n : 0;
    std::copy(v, v + c.nstrata, c.strata);
    n = findvlist("tvc", 3, v, 100);
    if (n > 0) c.tvc.assign(v, v + n);
    char buf[1000];
    findargasis("texp", 4, buf, 999);
    c.texp = buf;
    if (!c.texp.empty() && c.tvc.empty()) return coxerrmsg("may not specify option texp() without option tvc()", 198);
    double th[1];
    if (findoptv("theta", 5, th, 1, 1) == 1) {
        // The negated comparison turns away zero, negative values and NaN; the second test turns
        // away missing values, which are stored as large numbers.
        if (!(th[0] > 0) || th[0] >= misval) return coxerrmsg("theta must be strictly positive and nonmissing", 198);
        c.theta = th[0];
        int gv[3] = {};
        // theta() needs exactly one gampen() variable. gampen() is looked up only in this branch,
        // so by itself it does not switch the frailty on.
        if (findvlist("gampen", 6, gv, 2) != 1) return invalid("gampen()");
        c.frailvar = gv[0];
        c.frailty = 1;
    }
    name_t arg;
    findargname("matfrom", 7, arg);
    if (arg[0]) {
        matdf h{};
        keep<int> kind(dynmattype, DM_MATRIX);
        if (int rc = ismatname(arg, &h)) return rc;
        // Only the name is kept; the matrix was looked up just to make sure it exists.
        copyz(c.matfrom, arg);
        c.matfromgiven = 1;
    }
    const struct {
        const char* name;
        int min;
        std::string* dst;
    } evals[] = {{"lnf", 3, &c.lnfname}, {"gradient", 8, &c.gradname}, {"hessian", 7, &c.hessname}};
    // Naming any of the three results makes the run an evaluation only: cox2 then clears the
    // estimation results and prints no table.
    for (const auto& e : evals) {
        findargname(e.name, e.min, arg);
        if (!arg[0]) continue;
        if (int rc = chkname(arg, 1)) return rc;
        *e.dst = arg;
        c.evalonly = 1;
    }
    if (!c.lnfname.empty()) {
        // Set to missing first, so a run that fails later does not leave an old likelihood in the
        // scalar.
        const double m = misval;
        if (int rc = sclrsv(c.lnfname.c_str(), &m)) return error(rc);
    }
    c.tvcgiven = !c.tvc.empty();
    c.refine = static_cast<u8>(findopt("refine", 3, 1));
    c.adjust = static_cast<u8>(findopt("adjust", 3, 1));
    if (int rc = findbaseline()) return rc;
    // Passes the total number of covariates. With a time variable, 3 covariates and 2 in tvc(),
    // lnvar is 4 and the count is 4 - 1 + 2 = 5.
    if (int rc = findinflu(lnvar - 1 + static_cast<int>(c.tvc.size()))) return rc;
    c.testb = static_cast<u8>(findopt("TESTB", 5, 0));
    return 0;
}

// The conflicts between options; 0 or a code after its message.
static int coxconflicts(const coxdf& c) {
    const bool exact = HandleTies == TIES_EXACTP || HandleTies == TIES_EXACTM;
    const char* pm = HandleTies == TIES_EXACTP ? "p" : "m";
    if (HandleTies == TIES_EXACTP && weclause) return coxerrmsg("weights not allowed with exactp option", 101);
    if (HandleTies == TIES_EFRON && weclause) return coxerrmsg("weights not allowed with efron option", 101);
    // exactp with weights has already returned above, so the pweights wording can appear only for
    // exactm; exactp gets the "and robust options" form.
    if (exact && c.rob.isrobust)
        return coxerrmsg(std::string("may not specify both exact") + pm + (weclause ? " option and pweights" : " and robust options"), 101);
    if (exact && !c.tvc.empty()) return coxerrmsg(std::string("exact") + pm + " option not allowed with time varying covariates", 101);
    if ((c.schgiven || c.scagiven) && exact) return coxerrmsg("schoenfeld residuals not available with exact options", 101);
    if (c.rob.isrobust && weclause && wgttype == IWEIGHT) return error(RC_IWEIGHT_ROBUST);
    return 0;
}

int cox2() {
    coxdf c;
    // Makes this run's state reachable through cox_p. Declared after c, the guard is destroyed
    // first, so the pointer has its former value back before c goes away.
    keep<coxdf*> cp(cox_p, &c);
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line, &fit)) return rc;
    coxoutdf o;
    o.hr = findopt("hr", 2, 0);
    o.coef = findopt("coef", 3, 1);
    o.header = findopt("header", 4, 1);
    if (int rc = findlevel(1)) return rc;
    s_qdv q{};
    int visible = nvar;
    if (fit) {
        if (int rc = coxopts(c, &q)) return rc;
        // Counted again because coxopts may add variables for options that name new ones. This is
        // the count to keep; i_nvar_eq(visible) returns to it after the fit, dropping the work
        // variables.
        visible = nvar;
    }
    if (int rc = chkopt()) return rc;
    wgtdflt(FWEIGHT);
    if (!fit) return cox2out(o);
    if (int rc = coxconflicts(c)) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    reset_ll_str(q.crittype, c.rob.isrobust, q.critgiven);
    {
        esttxn post;  // a failure before the fit clears the previous results puts them back
        // The braces end the transaction before any output. On a failure the return skips commit.
        if (int rc = cox2set(c, &q)) return ret2000(rc);
        post.commit();
    }
    i_nvar_eq(visible);
    if (c.evalonly) {
        estval_clear();
        return 0;
    }
    return cox2out(o);
}

}  // namespace dorir
