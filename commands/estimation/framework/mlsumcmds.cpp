// The sum commands of likelihood-evaluator programs: mlsum, mlvecsum, mlmatsum, _mlmatbysum and
// mlmatbysum read their names, options and the ML_ model's design rows; the compensated sums
// themselves are engine/estimation/framework/mlsum.cpp.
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
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/mlmodel.h"
#include "engine/estimation/framework/mlsum.h"
#include "engine/expr/expr.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"

namespace dorir {

// ---- parsing ------------------------------------------------------------------------------------

// The next word as a valid name; 198 when the line ends.
static int readname(std::string* out) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    if (int rc = chkname(token, 1)) return rc;
    *out = token;
    return 0;
}

// eq(# [#]): the equations rounded to integers, default 1; one number names both.
static void readeqs(int most, mlcalldf* c) {
    double v[2] = {1, 1};
    int n = findoptv("equation", 2, v, most, 0);
    c->e1 = static_cast<int>(std::lround(v[0]));
    c->e2 = n >= 2 ? static_cast<int>(std::lround(v[1])) : c->e1;
}

// The model: the equations, sample, weight and the design rows (first equation, then the
// second when it differs), which replace the command's list (the operator evaluation reads
// them there) and are kept in c->model; time-series operators are prepared when the rows use
// them.
static int readmodel(mlcalldf* c) {
    if (int rc = chkeqnum(c->e1)) return rc;
    if (c->e2 != c->e1)
        if (int rc = chkeqnum(c->e2)) return rc;
    if (int rc = findsample(&c->samp)) return rc;
    if (int rc = findweight(&c->wvar)) return rc;
    publish_cmdline(cmdline{});
    recipeheap_next = 0;
    if (int rc = setvarlist2(c->e1)) return rc;
    c->k1 = current_cmdline().nvars;
    if (c->k1 >= matsize) return error(RC_MATSIZE);
    if (c->e2 != c->e1) {
        if (int rc = setvarlist2(c->e2)) return rc;
        c->k2 = current_cmdline().nvars - c->k1;
        if (c->k2 >= matsize) return error(RC_MATSIZE);
    }
    c->model = current_cmdline();
    if (recipeheap_next)
        if (int rc = rcpxeqinit()) return rc;
    return 0;
}

// ---- mlsum ------------------------------------------------------------------------------------------

// mlsum scalarname = exp [if] [, noweight]
int mlsum() {
    mlcalldf c;
    if (int rc = readname(&c.sname)) return rc;
    wprogtype = EXP_NUMERIC;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, &c.line)) return rc;
    const bool weighted = findopt("weight", 3, 1) != 0;
    if (int rc = chkopt()) return rc;
    if (int rc = findsample(&c.samp)) return rc;
    bool useif = true;
    if (weighted) {
        if (int rc = findweight(&c.wvar)) return rc;
        kv_fpeerror = 0;
        if (c.line.ifgiven && macptr("ML_wtyp")) {
            for (int j = 1; j <= nobs; j++)
                if (bdata(c.samp, j) != 0 && !selobs(j))
                    return errret("mlsum must be over entire estimation sample when weights\nare specified\n", RC_CMDLIMIT);
        }
        useif = false;
    } else {
        kv_fpeerror = 0;
    }
    return mlsum_run(c, useif);
}

// ---- mlvecsum and mlmatsum --------------------------------------------------------------------------

// Reads "scalarname matname = exp [if] [, eq(...)]" and the model.
static int sumsetup(mlcalldf* c, int most) {
    if (int rc = readname(&c->sname)) return rc;
    if (int rc = readname(&c->mname)) return rc;
    wprogtype = EXP_NUMERIC;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, &c->line)) return rc;
    readeqs(most, c);
    if (int rc = chkopt()) return rc;
    return readmodel(c);
}

static int mlvecsum_u() {
    mlcalldf c;
    if (int rc = sumsetup(&c, 1)) return rc;
    return mlvecsum_run(c);
}

int mlvecsum() {
    return mlvecsum_u();
}

static int mlmatsum_u() {
    mlcalldf c;
    if (int rc = sumsetup(&c, 2)) return rc;
    return mlmatsum_run(c);
}

int mlmatsum() {
    return mlmatsum_u();
}

// ---- the by-group sums ------------------------------------------------------------------------------

// Reads "scalarname matname" and the rest of the line: [varlist] [if] [, options]; no =exp.
static int bysetup(mlcalldf* c, int withlist) {
    if (int rc = readname(&c->sname)) return rc;
    if (int rc = readname(&c->mname)) return rc;
    return parse({.vable = withlist ? ABLE_REQUIRED : ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .wable = ABLE_NOTALLOWED, .tsok = ABLE_NOTALLOWED}, &c->line);
}

// The variable of option name(varname), or 0 when the option is absent.
static int optvar(const char* name, int minabbrev) {
    int v = 0;
    return findvlist(name, minabbrev, &v, 1) == 1 ? v : 0;
}

// _mlmatbysum scalarname matname [if], by(varname) a(varname) b(varname) [c(varname)] [eq(# [#])]
static int mlmatbysum_u() {
    mlcalldf c;
    if (int rc = bysetup(&c, 0)) return rc;
    byvarsdf v;
    v.by = optvar("by", 2);
    v.a = optvar("a", 1);
    v.b = optvar("b", 1);
    v.c = optvar("c", 1);
    readeqs(2, &c);
    if (int rc = chkopt()) return rc;
    if (!v.by) return errret("_mlmatbysum: option -by()- required\n", RC_SYNTAX);
    if (v.c && c.e1 == c.e2) return errret("_mlmatbysum: option c() not allowed when equation numbers equal\n", RC_SYNTAX);
    // Every sum needs its variable: refuse a call without one before reading anything.
    if (!v.a) return errret("_mlmatbysum: option -a()- required\n", RC_SYNTAX);
    if (!v.b) return errret("_mlmatbysum: option -b()- required\n", RC_SYNTAX);
    if (!v.c && c.e1 != c.e2) return errret("_mlmatbysum: option -c()- required\n", RC_SYNTAX);
    if (int rc = readmodel(&c)) return rc;
    return bysum(&c, v);
}

int mlmatbysum() {
    return mlmatbysum_u();
}

// mlmatbysum scalarname matname a b [c] [if], by(varname) [eq(# [#])]: the data must be sorted
// by the by() variable.
static int mlmatbysum2_u() {
    mlcalldf c;
    if (int rc = bysetup(&c, 1)) return rc;
    const int nv = c.line.nvars;
    byvarsdf v;
    v.a = nv > 0 ? c.line.var(0) : 0;
    v.b = nv > 1 ? c.line.var(1) : 0;
    v.c = nv > 2 ? c.line.var(2) : 0;
    v.by = optvar("by", 2);
    readeqs(2, &c);
    if (int rc = chkopt()) return rc;
    if (!v.by) return errret("mlmatbysum: option -by()- required\n", RC_SYNTAX);
    if (is_strtype(typlist[v.by - 1])) return errret("mlmatbysum: string variable not allowed in -by()- option\n", RC_TYPEMISMATCH);
    if (srtlist[0] != v.by) return errret("mlmatbysum: data not sorted\n", 5);
    if (nv > 3) return error(RC_TOOMANYVARS);
    if (nv < 2) return error(RC_TOOFEWVARS);
    if (c.e1 == c.e2 && nv == 3)
        return errret("mlmatbysum: only two variables allowed when equation numbers are equal\n", RC_TOOMANYVARS);
    if (c.e1 != c.e2 && nv == 2)
        return errret("mlmatbysum: three variables required when equation numbers are not equal\n", RC_TOOFEWVARS);
    if (int rc = readmodel(&c)) return rc;
    return bysum(&c, v);
}

int mlmatbysum2() {
    return mlmatbysum2_u();
}

}  // namespace dorir
