// _regress: least squares with a constant or without, four weight kinds and a conventional,
// robust, cluster, HC2 or HC3 variance, or two-stage least squares with one parenthesised
// instrument list; without a variable list it redisplays the last regression or anova. Syntax:
//   _regress depvar [regressors] [(instruments)] [if] [in] [weight] [, options]
// The word regress is a program of the system directory that hands its line to _regress.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/linear/reg.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
// The options of the display, read for a fit and for a replay alike.
struct regshowdf {
    int beta = 0;
    int header = 1;
    int plus = 0;
    char eform[64] = "";
};
}  // namespace

static int showopts(regshowdf* s) {
    findopt("format", 1, 1);
    s->beta = findopt("beta", 1, 0);
    s->header = findopt("header", 2, 1);
    s->plus = findopt("plus", 4, 0);
    if (int rc = findlevel(1)) return rc;
    findargasis("eform", 2, s->eform, sizeof s->eform);
    if (std::strlen(s->eform) >= 12) return error(RC_SYNTAX);
    return 0;
}

// The fitting options; 0 or a return code.
static int fitopts(regoptdf* o, robustdf* rob, const regshowdf& show) {
    double dof[1];
    if (findoptv("dof", 3, dof, 1, 0)) {
        if (!(dof[0] > 0 && dof[0] < 2147483647.0)) return error(RC_SYNTAX);
        o->dof = static_cast<int>(dof[0]);
    }
    o->rssmat = static_cast<u8>(findopt("rssmat", 6, rssmatflg));
    o->bmat = static_cast<u8>(findopt("bmat", 4, bmatflg));
    o->means = static_cast<u8>(findopt("means", 1, 0));
    findscal(AWEIGHT);
    o->constant = static_cast<u8>(findopt("constant", 1, 1));
    o->hascons = static_cast<u8>(findopt("hascons", 1, 0));
    o->mse1 = static_cast<u8>(findopt("mse1", 2, 0));
    o->checkorder = static_cast<u8>(findopt("checkorder", 10, 1));
    o->tsscons = static_cast<u8>(findopt("tsscons", 7, 0));
    if (o->tsscons) o->rssmat = 1;
    if (o->line.nvars == 0 && !o->constant) return error(RC_TOOFEWVARS);
    if (o->hascons) o->constant = 1;
    findargn("depname", 3, o->depname, sizeof o->depname, 1);
    if (int rc = robustopts(rob, 2, 1, 5, nullptr)) return rc;
    // hc2 and hc3 belong to least squares without clusters: with an instrument list or
    // cluster() they stay unread, and the option check refuses them.
    if (!rob->clustvar && nblist == 0) {
        rob->hc2 = static_cast<u8>(findopt("hc2", 3, 0));
        rob->hc3 = static_cast<u8>(findopt("hc3", 3, 0));
        if (rob->hc2 || rob->hc3) rob->isrobust = 1;
    }
    if (rob->clustvar && show.beta) return error2part("options cluster() and beta", 184, 0);
    return 0;
}

int regress() {
    cmdline line;
    bool fit;
    if (int rc = estbegin({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line, &fit)) return rc;
    regshowdf show;
    if (int rc = showopts(&show)) return rc;
    regoptdf opts;
    opts.line = line;
    robustdf rob;
    if (fit)
        if (int rc = fitopts(&opts, &rob, show)) return rc;
    if (int rc = chkopt()) return rc;
    if (fit) {
        if (nblist > 0 && (nblist != 1 || blist[0] < 2)) return error(RC_SYNTAX);
        if (rob.isrobust && opts.line.weighted && opts.line.wgttype == IWEIGHT) return error(RC_IWEIGHT_ROBUST);
        if (int rc = setrobust(&rob, 1)) return rc;
        if (int rc = rcpfixvarlist()) return rc;
        esttxn post;  // a failure before the fit clears the previous results puts them back
        opts.line = current_cmdline();  // the weight kind as findscal and robustopts settled it
        if (int rc = reg12(&opts, &rob)) return ret2000(rc);
        std::string dep = opts.depname;
        if (dep.empty()) {
            const rcpvardf& r0 = varlist_rcp[0];
            dep = r0.recipe ? std::string(rcpstr(r0.recipe, 1)) + var_name(r0.var) : var_name(line.var(0));
        }
        if (int rc = estval_set_local("properties", "b V")) return rc;
        if (int rc = postcmds("regress", dep.c_str())) return rc;
        lastest = rob.isrobust ? 20 : 1;
        bool ops = dep.find('.') != std::string::npos;
        for (int i = 0; i < lnvar; i++)
            if (varlist_rcp[i].recipe) ops = true;
        lastest_op = ops;
        post.commit();
        if (rob.userscore) i_nvar = rob.scorevar;
    }
    switch (lastest) {
    case 1:
    case 11:
    case 20: return reg3(show.beta, show.header, show.eform[0] ? show.eform : nullptr, show.plus);
    case 2:  // anova: its regression table; the anova fit has no standardised coefficients
        if (show.beta) return error(RC_SYNTAX);
        return reg3(0, show.header, show.eform[0] ? show.eform : nullptr, show.plus);
    default: return error(RC_NOESTIMATES);
    }
}

}  // namespace dorir
