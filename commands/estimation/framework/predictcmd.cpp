// _predict (and predict before version 6): one statistic per observation from the last
// built-in estimation into a new variable. Syntax:
//   _predict [type] newvar [if] [in] [, statistic options]
// The statistics after least squares are the linear prediction, its standard error, the
// residual and the regression diagnostics; after the maximum-likelihood classes the index,
// its standard error, probabilities and, after multi-equation fits, the standard error of the
// difference of two equations. The estimation is found through its class (leclass); the
// coefficient vector "_b", the variance "VCE", the names "colnames" and, for least squares,
// the regression state "regress" are read back. The word predict is a program of the system
// directory that hands its line to _predict. The statistics themselves are
// engine/estimation/framework/predict.cpp.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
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
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/framework/predict.h"
#include "engine/estimation/linear/manova.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// ---- options ------------------------------------------------------------------------------------

static void choose(preddf* w, int stat) {
    if (!w->given) {
        w->stat = stat;
        w->given = true;
    }
}

static void idxoption(preddf* w) {
    if (findopt("xb", 2, 0) || findopt("index", 1, 0)) choose(w, P_XB);
}

static void stdoptions(preddf* w) {
    idxoption(w);
    if (findopt("stdp", 4, 0)) choose(w, P_STDP);
}

static void regoptions(preddf* w) {
    struct opt {
        const char* name;
        int min, stat;
    };
    static const opt opts[] = {{"residuals", 1, P_RES}, {"stdf", 4, P_STDF},  {"stdr", 4, P_STDR}, {"rstandard", 3, P_RSTD},
                               {"rstudent", 3, P_RSTU}, {"cooksd", 1, P_COOK}, {"hat", 1, P_HAT}};
    for (const opt& o : opts)
        if (!w->given && findopt(o.name, o.min, 0)) choose(w, o.stat);
}

static void regroptions(preddf* w) {
    if (findopt("residuals", 1, 0)) choose(w, P_RES);
}

// stddp, and outcome(...) or equation(...): one equation, two for stddp, the text split at its
// first comma; find gives the equation of a part (0, or the code after its message). Without
// the option the first equation; 0 or a return code.
static int eqoptions(preddf* w, const std::function<int(const std::string& part, int* eq)>& find) {
    if (findopt("stddp", 4, 0)) choose(w, P_STDDP);
    char text[100] = "";
    findargasis("outcome", 1, text, 81);
    if (!text[0]) findargasis("equation", 1, text, 81);
    if (!text[0]) {
        w->eq1 = 0;
        if (w->stat == P_STDDP) return error(RC_SYNTAX);
        return 0;
    }
    std::string t = text, first = t, second;
    size_t comma = t.find(',');
    if (comma != std::string::npos) {
        first = t.substr(0, comma);
        second = t.substr(comma + 1);
    }
    first = strtrim(first);
    second = strtrim(second);
    if (int rc = find(first, &w->eq1)) return rc;
    if (w->stat != P_STDDP) return second.empty() ? 0 : error(RC_SYNTAX);
    if (second.empty()) return error(RC_SYNTAX);
    return find(second, &w->eq2);
}

// The equations of the multi-equation fits: a name, a number or an outcome (getereqno).
static int ml2options(preddf* w) {
    return eqoptions(w, [](const std::string& part, int* eq) {
        *eq = getereqno(part.c_str());
        return *eq == -1 ? veqnonf(part.c_str()) : 0;
    });
}

// After manova an equation is a dependent variable: "#n" or a name of "_bn" (its last
// occurrence).
static int manovaoptions(preddf* w) {
    std::vector<std::string> bn;
    if (!loadnames("_bn", &bn)) return error(RC_NOESTIMATES);
    return eqoptions(w, [&bn](const std::string& part, int* eq) -> int {
        if (part.size() > 1 && part.size() < 11 && part[0] == '#' &&
            part.find_first_not_of("0123456789", 1) == std::string::npos) {
            const long n = std::strtol(part.c_str() + 1, nullptr, 10);
            if (n >= 1 && n <= static_cast<long>(bn.size())) {
                *eq = static_cast<int>(n - 1);
                return 0;
            }
        } else {
            for (size_t i = bn.size(); i-- > 0;)
                if (bn[i] == part) {
                    *eq = static_cast<int>(i);
                    return 0;
                }
        }
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(("equation " + part + " not found\n").c_str());
        return RC_NOEQUATION;
    });
}

// e(offset) or e(offset#): the offset variable, "ln(name)" an exposure.
static int offsetoption(preddf* w) {
    int dflt = vernum >= 600 ? 1 : 0;
    if (!findopt("offset", 3, dflt)) return 0;
    char buf[250] = "";
    if (estval_find("offset") == RFOUND_MACRO) {
        retval_get_as_string(buf, sizeof buf);
    } else {
        std::string nm = "offset" + std::to_string(w->eq1 < 0 ? 1 : w->eq1 + 1);
        if (estval_find(nm.c_str()) == RFOUND_MACRO) retval_get_as_string(buf, sizeof buf);
    }
    std::string t = strtrim(buf);
    if (t.empty()) return 0;
    if (t.compare(0, 3, "ln(") == 0) {
        size_t close = t.find(')');
        t = strtrim(t.substr(3, close == std::string::npos ? std::string::npos : close - 3));
        w->logoff = true;
    }
    int v = dorir_findvar(t.c_str(), 1, 0);
    if (v <= 0) return v < 0 ? -v : varnotfound(t.c_str());
    w->offvar = v;
    return 0;
}

// ---- the command ------------------------------------------------------------------------------

static const char* labelof(int stat) {
    switch (stat) {
    case P_XB: return "Linear prediction";
    case P_RES: return "Residuals";
    case P_STDP: return "S.E. of the prediction";
    case P_STDR: return "S.E. of the residual";
    case P_HAT: return "Leverage";
    case P_RSTD: return "Standardized residuals";
    case P_COOK: return "Cook's D";
    case P_PROB: return lastest == 5 ? "Relative hazard" : "Probability of positive outcome";
    case P_RSTU: return "Studentized residuals";
    case P_STDF: return "S.E. of the forecast";
    default: return "S.E. of equation difference";
    }
}

static int predwrk(const cmdline& line) {
    preddf w;
    w.line = line;
    int ncolnames = 0;
    mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &ncolnames);
    name_t cname = "";
    findargname("constant", 3, cname);
    if (cname[0]) {
        int v = dorir_findvar(cname, 1, 0);
        if (v <= 0) return v < 0 ? -v : varnotfound(cname);
        w.consvar = v;
    }
    int label = findopt("label", 3, 1);
    w.cls = leclass();
    if (w.cls == 0 || w.cls > 9) return error(RC_NOESTIMATES);
    const s_pa* st = nullptr;
    w.nidx = ncolnames;
    switch (w.cls) {
    case 3: {
        stdoptions(&w);
        const s_qdv* q = static_cast<const s_qdv*>(dmfind("probit", DM_ESTRESULT, nullptr));
        if (!q) return error(RC_NOESTIMATES);
        w.nidx = ncolnames - q->nanc;
        if ((lastest == 3 || lastest == 4) && !w.given) w.stat = P_PROB;
        if (lastest == 3 || lastest == 4) {
            w.asif = findopt("asif", 1, 0);
            if (!w.asif && w.stat != P_STDP) w.userules = findopt("rules", 2, 0);
            if (!w.asif)
                if (int rc = ldrules(&w)) return rc;
        }
        if (lastest == 5 && !w.given) w.stat = P_PROB;
        break;
    }
    case 4:
    case 7:
        stdoptions(&w);
        if (int rc = ml2options(&w)) return rc;
        if (lastest == 10 && !w.given) w.stat = P_PROB;
        break;
    case 5:
        idxoption(&w);
        regroptions(&w);
        if (!(st = find_spa(nullptr))) return error(RC_NOESTIMATES);
        break;
    case 6:
    case 8:
        stdoptions(&w);
        if (w.cls == 8) regroptions(&w);
        break;
    case 9:
        stdoptions(&w);
        regroptions(&w);
        if (int rc = manovaoptions(&w)) return rc;
        break;
    default:
        stdoptions(&w);
        regoptions(&w);
        if (!(st = find_spa(nullptr))) return error(RC_NOESTIMATES);
        break;
    }
    if (int rc = offsetoption(&w)) return rc;
    if (int rc = chkopt()) return rc;
    if (!dmfind0("_b", DM_ESTRESULT)) return error(RC_NOTAFTEREST);
    if (line.nvars != 1) return error(RC_TOOMANYVARS);
    int var = line.var(0);
    if (is_strtype(typlist[var - 1])) return vartypeerr("", var, 1);
    if (int rc = predrun(w, var, st, names, ncolnames)) return rc;
    if (label)
        if (int e = putvarlab(var_name(var), labelof(w.requested))) return e;
    missmsg(static_cast<int>(w.nmiss), 1);
    return stopflag;
}

int predict() {
    vexists = 0;
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int rc = predwrk(line);
    if (rc == 0) i_nvar = nvar;
    return rc;
}

}  // namespace dorir
