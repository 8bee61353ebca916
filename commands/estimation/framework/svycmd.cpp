// _svy: survey estimates of means, totals and ratios with their design-based variance (svy.h).
//   _svy varlist [pweight|iweight] [if] [in] [, strata(var) psu(var) fpc(var) by(var) nby(#)
//       type(words) b(name) variance(name) vsrs(name|*) obs(name) npop(name) srssubpop
//       novariance jknife]
// The varlist may be cut into parenthesised groups, one type() word each (m mean, t total, r
// ratio of variable pairs). Prints nothing on success: stores the named matrices and posts
// r(N), r(N_strata), r(N_psu), r(N_pop), r(N_by), r(N_sub), r(N_subpop), r(estimate), r(Var),
// r(Var_srs) and r(errcode), also into the old-style result slots 1-11.
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/svy.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The variable of name(varname), 0 when absent or malformed (chkopt reports the latter).
static int svyoptvar(const char* name, int minabbrev) {
    int v[2] = {0, 0};
    return findvlist(name, minabbrev, v, 1) > 0 ? v[0] : 0;
}

// The type() words over the varlist groups: each word's first letter gives its group's type; a
// repeated letter replaces the earlier range. The ranges must cover the varlist and the ratio
// range hold whole pairs. 0 or 198.
static int svytypes(svydf* s, const char* words) {
    const int k = static_cast<int>(s->vars.size());
    const int ngroups = nblist ? nblist : 1;
    if (ngroups > 3) return error(RC_SYNTAX);
    s->meanfirst = 0;
    s->meanlast = -1;
    const char* p = words;
    for (int g = 0; g < ngroups; g++) {
        while (*p == ' ') p++;
        if (!*p) return error(RC_SYNTAX);
        const int first = nblist ? blist[g] : 0;
        const int last = (g + 1 < ngroups ? blist[g + 1] : k) - 1;
        switch (*p) {
        case 'm': s->meanfirst = first, s->meanlast = last; break;
        case 't': s->totfirst = first, s->totlast = last; break;
        case 'r': s->ratfirst = first, s->ratlast = last; break;
        default: return error(RC_SYNTAX);
        }
        while (*p && *p != ' ') p++;
    }
    const int nratio = s->ratlast - s->ratfirst + 1;
    const int covered = (s->meanlast - s->meanfirst + 1) + (s->totlast - s->totfirst + 1) + nratio;
    if (covered != k || nratio % 2) return error(RC_SYNTAX);
    return 0;
}

// Posts r() and the old-style slots.
static int svypost(const svydf* s) {
    auto post = [](const char* name, double x, int pos) {
        usresult[pos] = x;
        return retval_set_scalar(name, x);
    };
    int rc = post("N", s->nsample, 1);
    if (rc || s->nsample == 0) return rc;
    const bool one = s->nest == 1;
    if (!rc) rc = post("N_strata", s->nstrata, 2);
    if (!rc) rc = post("N_psu", s->npsu, 3);
    if (!rc) rc = post("N_pop", s->npop, 4);
    if (!rc && s->byvar) rc = post("N_by", s->nby, 5);
    if (!rc && s->byvar && s->nby == 1) rc = post("N_sub", s->nsub, 6);
    if (!rc && s->byvar && s->nby == 1) rc = post("N_subpop", s->nsubpop, 7);
    if (!rc && one) rc = post("estimate", s->estimate, 8);
    if (!rc && one) rc = post("Var", s->estvar, 9);
    if (!rc && one && s->vsrs) rc = post("Var_srs", s->estvarsrs, 10);
    if (!rc) rc = post("errcode", s->errcode, 11);
    return rc;
}

static int svy_u() {
    svydf s;
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .wgtallowt = PWEIGHT | IWEIGHT}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    s.vars.assign(line.vars, line.vars + line.nvars);
    s.stratavar = svyoptvar("strata", 3);
    s.psuvar = svyoptvar("psu", 3);
    s.fpcvar = svyoptvar("fpc", 3);
    s.byvar = svyoptvar("by", 2);
    s.novariance = static_cast<u8>(workopt("novariance", 5, 0) != 0);
    s.jknife = static_cast<u8>(workopt("jknife", 6, 0) != 0);
    if (s.jknife && s.novariance) return errret("options jknife and novariance may not be combined\n", RC_SYNTAX);
    s.nby = findopta("nby", 3, 1);
    // type() holds at most 19 characters; a longer text is malformed and refused below.
    char types[20], bname[33], vname[33], vsrsname[33], obsname[33] = "", npopname[33] = "";
    findargn("type", 1, types, sizeof types, 3);
    findargn("b", 1, bname, sizeof bname, 1);
    findargn("variance", 1, vname, sizeof vname, 1);
    findargn("vsrs", 4, vsrsname, sizeof vsrsname, 1);
    if (s.nby > 1) {
        findargn("obs", 3, obsname, sizeof obsname, 1);
        findargn("npop", 4, npopname, sizeof npopname, 1);
    }
    if (s.byvar && vsrsname[0]) s.srssubpop = static_cast<u8>(workopt("srssubpop", 3, 0) != 0);
    if (s.jknife && s.srssubpop) return errret("options jknife and srssubpop may not be combined\n", RC_SYNTAX);
    if (s.jknife && s.nby > 1) return errret("only nby(1) is allowed with option jknife\n", RC_SYNTAX);
    if (int rc = chkopt()) return rc;
    if ((!types[0] && nblist > 1) || (s.byvar && s.nby < 1) || (!s.byvar && s.nby != 1)) return error(RC_SYNTAX);
    for (char* name : {bname, vname, vsrsname, obsname, npopname}) {
        if (!name[0] || (name == vsrsname && std::strcmp(name, "*") == 0)) continue;
        if (int rc = ismatname(name, nullptr)) return rc;
    }
    s.vsrs = vsrsname[0] != 0;
    s.bname = bname;
    s.vname = vname;
    s.vsrsname = std::strcmp(vsrsname, "*") == 0 ? "" : vsrsname;
    s.obsname = obsname;
    s.npopname = npopname;
    wgtdflt(PWEIGHT);
    s.meanlast = line.nvars - 1;
    if (types[0])
        if (int rc = svytypes(&s, types)) return rc;
    if (s.jknife && s.meanfirst > s.meanlast) return errret("option jknife is allowed only with type(mean)\n", RC_SYNTAX);
    killus();
    if (int rc = svy_estimate(&s)) return rc;
    if (int rc = svypost(&s)) return rc;
    return stopflag;
}

int svy() {
    return svy_u();
}

}  // namespace dorir
