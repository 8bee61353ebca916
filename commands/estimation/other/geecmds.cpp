// The passes of generalized estimating equations (Liang and Zeger 1986, Biometrika 73:13-22),
// which a program of the ado level alternates: _GEEUC estimates the parameters of the working
// correlation from residuals panel by panel, _GEERC builds the working-correlation matrix from
// them, and _GEEBT makes one pass over the panels accumulating the Fisher-scoring pieces
// sum A'R^-1WA and sum A'R^-1We (the beta pass) or the bread and the meat of the variance with
// the scale sum (the variance pass). Panels are maximal runs of consecutive observations with
// equal by() values; the commands take neither if nor in. The passes themselves are
// engine/estimation/other/gee.cpp. Syntax:
//   _GEEUC resid wt, a(name) ty(structure) l(var) by(var) [t(var)] b(#) n(#) [fixsing]
//   _GEERC, c(structure) a(name) r(name) [n(#) b(#)]
//   _GEEBT [varlist], mui(var) N(var) by(var) wvar(var) depv(var) xx(name) xy(name)
//       b1(name) R(name) n(#) [t(var) score(var) phi(name) robust fwt]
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
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/other/gee.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The one-word argument (at most 32 characters) of a required name option; 198 when absent.
static int getnameopt(const char* option, int minabbrev, name_t& buf) {
    findargname(option, minabbrev, buf);
    return buf[0] ? 0 : error(RC_SYNTAX);
}

// The one variable of option(varname) into *var; 198 unless exactly one is named (absent:
// *var stays 0 and the result is 0 when not required).
static int onevar(const char* option, int minabbrev, int* var, bool required_) {
    int v[3] = {0, 0, 0};
    const int n = findvlist(option, minabbrev, v, 2);
    if (n == 1) {
        *var = v[0];
        return 0;
    }
    if (n == 0 && !required_) return 0;
    return error(RC_SYNTAX);
}

// ---- _GEEUC ------------------------------------------------------------------------------------

int geeucorr() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 2) return error(RC_TOOMANYVARS);
    const int rvar = line.var(0), evar = line.var(1);
    name_t aname, tyname;
    if (int rc = getnameopt("a", 1, aname)) return rc;
    if (int rc = getnameopt("ty", 2, tyname)) return rc;
    int tvar = 0, lvar = 0, byv = 0;
    onevar("t", 1, &tvar, false);
    if (int rc = onevar("l", 1, &lvar, true)) return rc;
    if (int rc = onevar("by", 2, &byv, true)) return rc;
    const int b = findopta("b", 1, -1);
    if (int rc = chkrange("b", b, 0, matsize)) return rc;
    const int n = findopta("n", 1, -1);
    if (int rc = chkrange("n", n, 1, matsize)) return rc;
    const bool fixsing = findopt("fixsing", 7, 0);
    if (int rc = chkopt()) return rc;
    return geeucorr_u({.rvar = rvar, .evar = evar, .tvar = tvar, .byv = byv, .b = b, .n = n, .fixsing = fixsing,
                       .aname = aname, .tyname = tyname});
}

// ---- _GEERC ------------------------------------------------------------------------------------

int geercorr() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    name_t cname, aname, rname;
    if (int rc = getnameopt("c", 1, cname)) return rc;
    if (int rc = getnameopt("a", 1, aname)) return rc;
    if (int rc = getnameopt("r", 1, rname)) return rc;
    const int n = findopta("n", 1, -1), b = findopta("b", 1, -1);
    if (int rc = chkopt()) return rc;
    return geercorr_u(cname, aname, rname, n, b);
}

// ---- _GEEBT ------------------------------------------------------------------------------------

int geebeta() {
    cmdline line;
    if (int rc = parse({.oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    const int nvars = vrange ? line.nvars : 0;
    geebetadf s;
    s.xvars = line.vars;
    if (int rc = onevar("mui", 3, &s.mui, true)) return rc;
    if (int rc = onevar("N", 1, &s.Nvar, true)) return rc;
    if (int rc = onevar("by", 2, &s.byv, true)) return rc;
    if (int rc = onevar("wvar", 4, &s.wvar, true)) return rc;
    if (int rc = onevar("depv", 4, &s.depv, true)) return rc;
    onevar("score", 5, &s.scorevar, false);
    s.robust = findopt("robust", 6, 0);
    s.fwt = findopt("fwt", 3, 0);
    findargname("phi", 3, s.phiname);
    s.varpass = s.phiname[0] != 0;
    if (int rc = getnameopt("xx", 2, s.xxname)) return rc;
    if (int rc = getnameopt("xy", 2, s.xyname)) return rc;
    if (int rc = getnameopt("b1", 2, s.b1name)) return rc;
    if (int rc = getnameopt("R", 1, s.Rname)) return rc;
    s.n = findopta("n", 1, -1);
    if (int rc = chkrange("n", s.n, 1, matsize)) return rc;
    onevar("t", 1, &s.tvar, false);
    if (int rc = chkopt()) return rc;
    dynmattype = DM_MATRIX;
    char link[33], fam[33], corr[33], con[33], nba[33], pw[33];
    macuseshort("S_X_link", link, 33);
    macuseshort("S_X_mvar", fam, 33);
    macuseshort("S_X_corr", corr, 33);
    macuseshort("S_X_con", con, 33);
    macuseshort("S_X_nba", nba, 33);
    macuseshort("S_X_pow", pw, 33);
    if (std::sscanf(nba, "%lf", &s.nu) != 1) s.nu = 0;
    if (std::sscanf(pw, "%lf", &s.p) != 1) s.p = 0;
    s.cons = std::strcmp(con, "0") != 0;
    s.k = nvars + (s.cons ? 1 : 0);
    if (s.k == 0) return error(RC_SYNTAX);
    // The arrays hold matsize columns.
    if (s.k > matsize) return error(RC_MATSIZE);
    static const char* const links[] = {"log", "logit", "recip", "probit", "", "cloglog", "nbinom", "power", "opower"};
    s.link = L_IDENT;
    for (int i = 0; i < 9; i++)
        if (i != 4 && std::strcmp(link, links[i]) == 0) s.link = i + 1;
    static const char* const fams[] = {"poiss", "binom", "gamma", "gauss", "nbinom", "igauss"};
    s.family = 0;
    for (int i = 0; i < 6; i++)
        if (std::strcmp(fam, fams[i]) == 0) s.family = i + 1;
    if (!s.family) return error(RC_SYNTAX);
    s.structure = setcorr(corr);
    s.rinv.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    return geebeta_u(&s);
}

}  // namespace dorir
