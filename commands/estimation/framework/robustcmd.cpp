// _robust: replaces a variance matrix D by its design-based robust version D M D, given one
// score variable per equation.
//   _robust scorevars [weight] [if] [in] [, strata(var) psu(var) cluster(var) fpc(var)
//       subpop(var) minus(#) zeroweight variance(matname) vsrs(matname) srssubpop nofatal]
// D is e(V) (the equations read from the equation names of e(b)'s columns) unless variance()
// names a symmetric user matrix. r(): N, N_strata, N_clust, sum_w and, with subpop(), N_sub
// and sum_wsub.
#include <cstring>
#include <optional>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/data/dm.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/robsvy.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Coefficient variables and equation ranges from the column names of D.
static int robgetname(robsvydf* r, const mstripedf* s) {
    r->eqrange.assign(static_cast<size_t>(2 * r->neq), 0);
    const int last = 2 * r->neq - 1;
    r->eqrange[static_cast<size_t>(last)] = r->k - 1;
    r->xvars.assign(static_cast<size_t>(r->k), 0);
    int hasops = 0;
    if (int rc = varlist_from_mstripe(s, r->k, 0, 0, r->xvars.data(), &hasops)) return rc;
    if (hasops) {
        // Coefficients of operated variables are evaluated through their recipes.
        r->xrcp.assign(static_cast<size_t>(r->k), rcpdf{});
        for (int i = 0; i < r->k; i++)
            if (s[i].opname[0])
                if (int rc = rcpnormalize(&r->xrcp[static_cast<size_t>(i)], s[i].opname)) return rc;
        if (int rc = rcpxeqinit()) return rc;
    }
    char first[40], eq[40];
    get_eqname_mstripe(s, 0, first);
    int pair = 1;
    for (int i = 1; i < r->k; i++) {
        get_eqname_mstripe(s, i, eq);
        if (std::strcmp(eq, first) == 0) continue;
        if (pair + 1 >= last) {
            pair = -1;
            break;
        }
        r->eqrange[static_cast<size_t>(pair)] = i - 1;
        r->eqrange[static_cast<size_t>(pair + 1)] = i;
        pair += 2;
        copyz(first, eq);
    }
    if (pair != last) {
        errret("number of scores must equal number of equations\n", RC_SYNTAX);
        return error(RC_SYNTAX);
    }
    return 0;
}

static int var_from_post(robsvydf* r) {
    const int cls = leclass();
    if (cls != 6 && cls != 7) return error(RC_NOESTIMATES);
    int n = 0;
    const mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!s) return RC_NOESTNAMES;
    r->k = n;
    if (n > matsize) return error(RC_MATSIZE);
    return robgetname(r, s);
}

static int var_from_user(robsvydf* r) {
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h{};
    if (int rc = ismatname(r->vname.c_str(), &h)) return rc;
    r->k = h.rows;
    if (h.rows > matsize) return error(RC_MATSIZE);
    if (!issymmatrix(r->vname.c_str(), DM_MATRIX)) return error(RC_NOTSYMMETRIC);
    int n = 0;
    const mstripedf* s = find_mstripe(r->vname.c_str(), DM_MATCOLS, &n);
    if (!s) return RC_NOESTNAMES;
    return robgetname(r, s);
}

static int robsetusres(const robsvydf* r) {
    if (r->nused == 0) return retval_set_scalar("N", 0);
    const bool weighted = r->line.weighted;
    const bool freq = weighted && r->line.wgttype == FWEIGHT;
    const double N = freq ? r->sumw : r->nused;
    int rc = retval_set_scalar("N", N);
    if (!rc) rc = retval_set_scalar("N_strata", r->nstrata);
    if (!rc) rc = retval_set_scalar("N_clust", r->nclust);
    if (!rc) rc = retval_set_scalar("sum_w", weighted ? r->sumw : N);
    if (!rc && r->subpop) {
        const double nsub = freq ? r->sumwsub : r->nsub;
        rc = retval_set_scalar("N_sub", nsub);
        if (!rc) rc = retval_set_scalar("sum_wsub", weighted ? r->sumwsub : nsub);
    }
    return rc ? rc : stopflag;
}

static int optvar(const char* name, int minabbrev, int* v) {
    int a[2] = {0, 0};
    int n = findvlist(name, minabbrev, a, 1);
    *v = n > 0 ? a[0] : 0;
    return 0;
}

static int robustus_u() {
    robsvydf r;
    cmdline line;
    if (int rc = parse({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    if (!vrange || line.nvars == 0) return error(RC_REQUIRED);
    if (line.nvars > 200) return error(RC_TOOMANYVARS);
    optvar("strata", 3, &r.strata);
    optvar("psu", 3, &r.psu);
    if (!r.psu) {
        optvar("cluster", 2, &r.psu);
        if (r.psu) r.psunamed = 0;
    }
    optvar("fpc", 3, &r.fpc);
    optvar("subpop", 3, &r.subpop);
    r.minus = findopta("minus", 5, 1);
    r.zeroweight = static_cast<u8>(findopt("zeroweight", 4, 0));
    name_t vname = "", vsrs = "";
    findargname("variance", 1, vname);
    findargname("vsrs", 4, vsrs);
    if (vsrs[0] && r.subpop) r.srssubpop = static_cast<u8>(findopt("srssubpop", 3, 0));
    r.fatal = static_cast<u8>(findopt("fatal", 5, 1));
    if (int rc = chkopt()) return rc;
    if (r.minus < 0) return errret("minus() must be >= 0\n", RC_SYNTAX);
    if (vsrs[0])
        if (int rc = chkname(vsrs, 1)) return rc;
    wgtdflt(PWEIGHT);
    r.line = current_cmdline();  // the weight kind as wgtdflt settled it
    r.neq = r.line.nvars;
    r.scorevars.assign(r.line.vars, r.line.vars + r.line.nvars);
    r.vsrsname = vsrs;
    r.vsrs = vsrs[0] != 0;
    int rc;
    if (vname[0]) {
        r.vname = vname;
        r.vkind = 9;
        rc = var_from_user(&r);
    } else {
        r.vname = "VCE";
        r.vkind = 5;
        rc = var_from_post(&r);
    }
    if (rc) return rc;
    killus();
    // D is e(V): Break puts the results back whole (the pass leaves D in e(V), no variance); a
    // failed store abandons them.
    std::optional<esttxn> post;
    if (r.vkind == 5) post.emplace();
    if (int arc = alloc_v(&r)) return arc;
    if (post) post->commit();
    return robsetusres(&r);
}

int robustus() {
    return robustus_u();
}

}  // namespace dorir
