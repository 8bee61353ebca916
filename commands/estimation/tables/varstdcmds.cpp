// The VAR standard-error commands that ado-file programs call with names of matrices they
// prepared and scratch names of their own: _varfstd (the parameter-uncertainty term of the
// forecast MSE), _fevdstd (one horizon of the forecast-error variance decomposition and its
// delta-method variance) and _sfevdstd (the variances of the structural decomposition). The
// algebra, and the scratch matrices it drops when a run ends, are
// engine/estimation/tables/varstd.cpp.
#include <climits>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/varstd.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// Option readers: a matrix name (one word of at most 32 characters) and an integer with a
// lower bound; both fail with 198 when the option is missing or invalid.
int optname(const char* opt, int minabbrev, std::string* out) {
    char buf[33];
    findargn(opt, minabbrev, buf, sizeof buf, 1);
    if (!buf[0]) return error(RC_SYNTAX);
    *out = buf;
    return 0;
}

int optint(const char* opt, int minabbrev, int lo, int* out) {
    const int v = findopta(opt, minabbrev, INT_MIN);
    if (v == INT_MIN || v < lo) return error(RC_SYNTAX);
    *out = v;
    return 0;
}

// Parse controls shared by the three commands: options only, or (with_varlist) a varlist too.
int parseopts(bool with_varlist) {
    cmdline line;
    return parse({.vable = with_varlist ? ABLE_REQUIRED : ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .wgtable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .byable = ABLE_NOTALLOWED}, &line);
}

}  // namespace

// _varfstd varlist, qt() zt() btp() theta() omh() v2() tempa() tempb() tempc() work()
//     touse(varname) constant(#) step(#) eqs(#) vcols(#)
int varfstd() {
    if (int rc = parseopts(true)) return rc;
    varfopts o;
    const struct {
        const char* opt;
        int minabbrev;
        std::string* dst;
    } names[] = {{"qt", 2, &o.qt},       {"zt", 2, &o.zt},       {"btp", 3, &o.btp},     {"theta", 5, &o.theta},
                 {"omh", 3, &o.omh},     {"v2", 2, &o.v2},       {"tempa", 5, &o.tempa}, {"tempb", 5, &o.tempb},
                 {"tempc", 5, &o.tempc}, {"work", 4, &o.work}};
    for (const auto& n : names)
        if (int rc = optname(n.opt, n.minabbrev, n.dst)) return rc;
    if (findvlist("touse", 5, &o.touse, 1) != 1) return error(RC_SYNTAX);
    if (int rc = optint("constant", 8, 0, &o.constant)) return rc;
    if (int rc = optint("step", 4, 1, &o.step)) return rc;
    if (int rc = optint("eqs", 3, 1, &o.eqs)) return rc;
    if (int rc = optint("vcols", 4, 1, &o.vcols)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    std::vector<int> xv(varlist_vr, varlist_vr + lnvar);
    for (int v : xv)
        if (is_strtype(typlist[v - 1])) return error(RC_TYPEMISMATCH);
    return varfstd_w(o, xv);
}

// _fevdstd, zp2a() et() phi() ftempa() eqs(#) im1(#) zp2() sigu() mse() z3() gname() k2p(#) ...
int fevdstd() {
    if (int rc = parseopts(false)) return rc;
    fevdopts o;
    struct item {
        const char* opt;
        int minabbrev;
        std::string* s;
        int* i;
        int lo;
    };
    const item items[] = {
        {"zp2a", 4, &o.zp2a, nullptr, 0},        {"et", 2, &o.et, nullptr, 0},
        {"phi", 3, &o.phi, nullptr, 0},          {"ftempa", 6, &o.ftempa, nullptr, 0},
        {"eqs", 3, nullptr, &o.eqs, 1},          {"im1", 3, nullptr, &o.im1, 0},
        {"zp2", 3, &o.zp2, nullptr, 0},          {"sigu", 4, &o.sigu, nullptr, 0},
        {"mse", 3, &o.mse, nullptr, 0},          {"z3", 2, &o.z3, nullptr, 0},
        {"gname", 5, &o.gname, nullptr, 0},      {"k2p", 3, nullptr, &o.k2p, 1},
        {"ftempb", 6, &o.ftempb, nullptr, 0},    {"ftempc", 6, &o.ftempc, nullptr, 0},
        {"ftempd", 6, &o.ftempd, nullptr, 0},    {"ksum", 4, nullptr, &o.ksum, 1},
        {"dname", 5, &o.dname, nullptr, 0},      {"z6", 2, &o.z6, nullptr, 0},
        {"worka", 5, &o.worka, nullptr, 0},      {"theta", 5, &o.theta, nullptr, 0},
        {"omegas", 6, &o.omegas, nullptr, 0},    {"omegab", 6, &o.omegab, nullptr, 0},
        {"z1name", 6, &o.z1name, nullptr, 0},    {"z4name", 6, &o.z4name, nullptr, 0},
        {"zp0name", 7, &o.zp0name, nullptr, 0},  {"pname", 5, &o.pname, nullptr, 0},
        {"ftempe", 6, &o.ftempe, nullptr, 0},    {"ftempf", 6, &o.ftempf, nullptr, 0},
        {"ftempg", 6, &o.ftempg, nullptr, 0},    {"hname", 5, &o.hname, nullptr, 0},
        {"littled", 7, &o.littled, nullptr, 0},  {"dbar", 4, &o.dbar, nullptr, 0},
        {"v2", 2, &o.v2, nullptr, 0},            {"sigsig", 6, &o.sigsig, nullptr, 0},
        {"omegaerr", 8, &o.omegaerr, nullptr, 0}, {"workb", 5, &o.workb, nullptr, 0},
        {"workc", 5, &o.workc, nullptr, 0}};
    for (const auto& it : items) {
        const int rc = it.s ? optname(it.opt, it.minabbrev, it.s) : optint(it.opt, it.minabbrev, it.lo, it.i);
        if (rc) return rc;
    }
    if (int rc = chkopt()) return rc;
    return fevdstd_w(o);
}

// _sfevdstd, stdsfevdm() biga() svari() svarmid() tempa() bigj() tempb() v2() svarg() ...
int sfevdstd() {
    if (int rc = parseopts(false)) return rc;
    sfevdopts o;
    const struct {
        const char* opt;
        int minabbrev;
        std::string* dst;
    } names[] = {{"stdsfevdm", 9, &o.stdsfevdm}, {"biga", 4, &o.biga},       {"svari", 5, &o.svari},
                 {"svarmid", 7, &o.svarmid},     {"tempa", 5, &o.tempa},     {"bigj", 4, &o.bigj},
                 {"tempb", 5, &o.tempb},         {"v2", 2, &o.v2},           {"svarg", 5, &o.svarg},
                 {"tempc", 5, &o.tempc},         {"svarq4j", 7, &o.svarq4j}, {"svarsighb", 9, &o.svarsighb},
                 {"svarq4i", 7, &o.svarq4i},     {"svarsig0", 8, &o.svarsig0}, {"svarz", 5, &o.svarz},
                 {"tempd", 5, &o.tempd},         {"tempe", 5, &o.tempe},     {"worka", 5, &o.worka},
                 {"workb", 5, &o.workb},         {"workc", 5, &o.workc}};
    for (const auto& n : names)
        if (int rc = optname(n.opt, n.minabbrev, n.dst)) return rc;
    if (int rc = optint("eqs", 3, 1, &o.eqs)) return rc;
    if (int rc = optint("im1", 3, 0, &o.im1)) return rc;
    if (int rc = chkopt()) return rc;
    return sfevdstd_w(o);
}

}  // namespace dorir
