// _exact_msa: the exact conditional distribution behind exact logistic and exact Poisson
// regression. Walking the observations one at a time (the network algorithm of Hirji, Mehta
// and Patel 1987, Journal of the American Statistical Association 82:1110-1117), it keeps
// every distinct vector of partial sufficient statistics sum y*x_j that can still reach the
// observed statistics of the conditioning variables (and of the constant, overall or per
// group), each with its frequency: the number of outcome vectors producing it (logistic) or its
// Poisson weight. The dataset in memory is replaced by that sample space, one observation per
// statistic vector with its frequency, and the observed statistics and totals go to r().
// Syntax:
//   _exact_msa depvar indepvars [in] [fweight], f(newvar) [condvars(varlist) condcons
//       group(varname) eps(scalar) nolog poisson exposure(varname) hashsize(#) blocksize(#)
//       memory(#)]
// The enumeration is engine/estimation/other/exact.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "engine/estimation/other/exact.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

int _exact_msa() {
    killus();
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .ifable = ABLE_NOTALLOWED, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .wgtallowt = FWEIGHT}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    wgtdflt(FWEIGHT);
    line = current_cmdline();  // the weight kind as wgtdflt settled it
    if (int rc = setfa(line, 0, 0, 0, 0, 0)) return rc;
    exrundf run;
    run.line = line;
    exstatedf& st = run.st;
    st.nv = line.nvars - 1;
    run.yv = line.var(0);
    for (int j = 1; j < line.nvars; j++) run.xv.push_back(line.var(j));
    run.wv = line.weighted ? fastaccess2 : 0;
    st.ng = findopt("condcons", 8, 0) ? 1 : 0;
    name_t fname;
    findargname("f", 1, fname);
    if (!fname[0]) return errret("f() required\n", RC_SYNTAX);
    // The name is checked before the data are replaced: a valid new name that is none of the
    // independent variables.
    if (int rc = chkname(fname, 1)) return rc;
    for (int v : run.xv)
        if (std::strcmp(var_name(v), fname) == 0) return errret((std::string(fname) + " already defined\n").c_str(), RC_DEFINED);
    st.eps = std::ldexp(1.0, -26);
    name_t ename;
    findargname("eps", 3, ename);
    if (ename[0]) {
        double v;
        if (int rc = sclrld(ename, &v, 1)) return rc;
        if (!(v >= 0 && v < 1)) return errret("invalid epsilon\n", RC_SYNTAX);
        st.eps = std::max(v, std::ldexp(1.0, -52));
    }
    st.expn = std::logb(st.eps);
    const int dolog = findopt("log", 3, 1);
    st.poisson = findopt("poisson", 1, 0);
    if (st.poisson) {
        int v[2] = {0, 0};
        if (findvlist("exposure", 6, v, 1) > 0) run.ev = v[0];
    }
    int hs = findopta("hashsize", 4, 0);
    if (hs != 0) {
        if (hs > 75 || hs < 0) hs = 76;
        keep<u8> lev(c_outlev, LEV_TEXT);
        spoutkdmf("{p 0 7 2}note: hash table is set to size %d{p_end}\n", exprimes[hs]);
    }
    const int bs = findopta("blocksize", 5, 0);
    if (bs >= 1024 && bs <= 32768) {
        st.blksz = bs;
        keep<u8> lev(c_outlev, LEV_TEXT);
        spoutkdmf("{p 0 7 2}note: memory block size %d{p_end}\n", bs);
    }
    double memv = 0;
    if (findoptv("memory", 3, &memv, 1, 0) && memv > st.mem) st.mem = static_cast<long>(std::min(memv, 9e18));
    // The conditioning variables, each one of the independent variables.
    std::vector<int> cv(static_cast<size_t>(maxvrl));
    const int nc = findvlist("condvars", 8, cv.data(), maxvrl - 1);
    for (int i = 0; i < nc; i++) {
        excvardf p;
        p.index = -1;
        for (int j = 0; j < st.nv; j++)
            if (run.xv[static_cast<size_t>(j)] == cv[static_cast<size_t>(i)]) p.index = j;
        if (p.index < 0) return RC_NOTFOUND;
        st.cvars.push_back(std::move(p));
    }
    st.ncond = nc;
    for (excvardf& p : st.cvars) {
        p.a1.assign(static_cast<size_t>(nc), 0.0);
        p.a2.assign(static_cast<size_t>(nc), 0.0);
        p.a3.assign(static_cast<size_t>(nc), 0.0);
        p.a4.assign(static_cast<size_t>(nc), 0.0);
    }
    int gv[2] = {0, 0};
    if (findvlist("group", 5, gv, 1) > 0) {
        run.gv = gv[0];
        st.ng = 0;
        double prev = misval;
        for (int i = line.first; i <= line.last; i++) {
            const double g = dorir_data(run.gv, i);
            if (g >= misval) return missing416("group() has missing values");
            if (st.ng == 0 || std::fabs(g - prev) > std::fabs(g) * st.eps) {
                st.ng++;
                prev = g;
            }
        }
        st.gtot.assign(static_cast<size_t>(st.ng), 0.0);
        st.gwt.assign(static_cast<size_t>(st.ng), 0.0);
    }
    // Options the command does not know are passed over.
    run.x.assign(static_cast<size_t>(st.nv) + 1, 0.0);
    run.s.assign(static_cast<size_t>(st.nv) + 1, 0.0);
    int rc = exInit(&st, hs != 0 ? hs : 1);
    if (!rc) rc = exact_u(&run, fname, dolog);
    if (rc == -909) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spoutkdm("{error}{p}exceeded exact logistic/Poisson ");
        spoutkdm("memory limits{p_end}\n");
        spoutkdm("{error}{p}the operating system refuses to ");
        spoutkdm("provide the requested memory{p_end}\n");
        return RC_NOMEM;
    }
    if (rc == RC_NOMEM) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spoutkdm("{error}{p}the operating system refuses to ");
        spoutkdm("provide the requested memory{p_end}\n");
        return RC_NOMEM;
    }
    if (rc == RC_CMDFAILED) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("computations aborted unexpectedly\n");
    }
    return rc;
}

}  // namespace dorir
