// The Arellano-Bond cross-product commands _xtzw, _xtzv, _xta2 and _xtwhw, and the refusing
// words _xtarm, _xtmka and _xtmkz. Each working command walks the panels one at a time,
// builds the panel's instrument matrix Z_i (T' = tmax - lags - 1 rows, one per period from
// lags + 2 to tmax) in a scratch user matrix from the caller's local macros, and adds the
// panel's products into named user matrices:
//   _xtzw   sum Z_i'W_i, sum Z_i'y_i and sum Z_i'HZ_i
//   _xtzv   sum Z_i'v_i
//   _xta2   sum (Z_i'e_i)(Z_i'e_i)'
//   _xtwhw  sum e_i'W_i, sum Z_i'He_i (or its robust form with res1()) and r(wHw)
// H is the matrix with 1 on the diagonal and -0.5 on the two first off-diagonals. Columns of
// Z_i: one GMM-style cell per word of the zivars() macro (variable, period from timac(), lag
// from lvmac()), then one column per word of indmac() and of instmac() holding the variable
// in every period from tmin to tmax. A missing value, or an observation outside the sample
// marked by touse(), enters every product as 0. Syntax (the options every command takes):
//   _xt... varlist, zimat() zivars() timac() lvmac() [indmac() instmac()] touse() ivar()
//       tvar() imax() tmin() tmax() lags() zwords() [indwords() instwords()] ...
// The walk of the panels and the products are engine/estimation/panel/xtabond.cpp.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/panel/xtabond.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// ---- options ---------------------------------------------------------------------------------

// A one-word name option of at most 32 characters ("" when absent, longer or several words).
std::string nameopt(const char* name, int minabbrev) {
    char buf[33];
    findargn(name, minabbrev, buf, sizeof buf, 1);
    return buf;
}

// A macro-name option: "_" + the word, name-checked. Required unless optional; an empty word
// of an optional one gives "_" alone.
int macopt(const char* name, int minabbrev, bool optional, std::string* dst) {
    const std::string w = nameopt(name, minabbrev);
    if (w.empty() && !optional) return error(RC_SYNTAX);
    *dst = "_" + w;
    if (w.empty()) return 0;
    return chkname(dst->c_str(), 1);
}

// A variable option of one variable whose storage type is among types.
int varopt(const char* name, int minabbrev, std::initializer_list<int> types, int* dst) {
    std::vector<int> v(static_cast<size_t>(nvar) + 1);
    if (findvlist(name, minabbrev, v.data(), nvar + 1) < 1) return error(RC_SYNTAX);
    for (int t : types)
        if (typlist[v[0] - 1] == t) {
            *dst = v[0];
            return 0;
        }
    return error(RC_TYPEMISMATCH);
}

int zparse(zwidf& z, std::string* zimat) {
    *zimat = nameopt("zimat", 5);
    if (zimat->empty()) return error(RC_SYNTAX);
    if (int rc = macopt("zivars", 6, false, &z.zimac)) return rc;
    if (int rc = macopt("timac", 5, false, &z.timac)) return rc;
    if (int rc = macopt("lvmac", 5, false, &z.lvmac)) return rc;
    if (int rc = macopt("indmac", 6, true, &z.indmac)) return rc;
    if (int rc = macopt("instmac", 7, true, &z.instmac)) return rc;
    if (int rc = varopt("touse", 5, {ST_BYTE}, &z.tousevar)) return rc;
    if (int rc = varopt("ivar", 4, {ST_LONG}, &z.ivarvar)) return rc;
    if (int rc = varopt("tvar", 4, {ST_LONG, ST_DOUBLE}, &z.tvarvar)) return rc;
    z.imax = findopta("imax", 4, 0);
    z.tmin = findopta("tmin", 4, 0);
    z.tmax = findopta("tmax", 4, 0);
    z.lags = findopta("lags", 4, 0);
    z.zwords = findopta("zwords", 6, 0);
    z.indwords = findopta("indwords", 8, 0);
    z.instwords = findopta("instwords", 9, 0);
    if (!z.imax || !z.tmin || !z.tmax || !z.lags || !z.zwords) return error(RC_SYNTAX);
    // The periods must give Z_i rows: lags + 2 <= tmin <= tmax; counts are not negative.
    if (z.imax < 0 || z.zwords < 0 || z.indwords < 0 || z.instwords < 0 || z.lags < 0 ||
        z.tmin < z.lags + 2 || z.tmax < z.tmin)
        return error(RC_SYNTAX);
    z.nrowz = z.tmax - z.lags - 1;
    return 0;
}

int wparse(zwidf& z) {
    if (int rc = macopt("wvmac", 5, false, &z.wvmac)) return rc;
    z.wwords = findopta("wwords", 6, 0);
    if (z.wwords <= 0) return error(RC_SYNTAX);
    return 0;
}

// ---- the instructions in the caller's macros -------------------------------------------------

std::vector<std::string> words(const std::string& macname) {
    std::vector<std::string> out;
    const char* t = macname.size() > 1 ? macptr(macname.c_str()) : nullptr;
    if (!t) return out;
    const char* p = t;
    for (;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ' && *e != '\t') e++;
        out.emplace_back(p, e);
        p = e;
    }
    return out;
}

// The variable a word names (name check, lookup with abbreviations unless varabbrev is off).
int findword(const std::string& w, int* v) {
    if (int rc = chkname(w.c_str(), 1)) return rc;
    const int r = dorir_findvar(w.c_str(), 1, !dorir_varabbrev);
    if (r < 0) return -r;
    *v = r;
    return 0;
}

int varwords(const std::string& mac, int count, const char* wrongsize, std::vector<int>* dst) {
    const std::vector<std::string> ws = words(mac);
    if (static_cast<int>(ws.size()) != count) return xtaerr(wrongsize);
    for (const std::string& w : ws) {
        int v = 0;
        if (int rc = findword(w, &v)) return rc;
        dst->push_back(v);
    }
    return 0;
}

int mkzvari(zwidf& z) {
    const std::vector<std::string> zv = words(z.zimac), tv = words(z.timac), lv = words(z.lvmac);
    if (static_cast<int>(zv.size()) != z.zwords) return xtaerr("zivars of wrong size");
    for (size_t k = 0; k < zv.size(); k++) {
        int v = 0, t = 0, l = 0;
        if (int rc = findword(zv[k], &v)) return rc;
        if (k >= tv.size()) return xtaerr("timac of wrong size");
        if (cnvstoi(tv[k].c_str(), &t)) return xtaerr("lags is not a number");
        if (k >= lv.size()) return xtaerr("lvmac of wrong size");
        if (cnvstoi(lv[k].c_str(), &l)) return xtaerr("lags is not a number");
        // A cell's period must be a row of Z_i and its lag must stay within the data, before
        // either enters the arithmetic of observation numbers.
        if (t < z.lags + 2 || t > z.tmax) return xtaerr("Zi out of bounds");
        if (l < -nobs || l > nobs) return xtaerr("lag out of range");
        z.zivarnums.push_back(v);
        z.tivals.push_back(t);
        z.lvvals.push_back(l);
    }
    if (int rc = varwords(z.indmac, z.indwords, "indmac of wrong size", &z.indvars)) return rc;
    if (int rc = varwords(z.instmac, z.instwords, "instmac of wrong size", &z.instvars)) return rc;
    const int q = z.zwords + z.indwords + z.instwords;
    if (q > matsize) {
        errsay(RC_MATSIZE);
        errret(("matsize must be at least " + std::to_string(q) + "\n").c_str(), RC_MATSIZE);
        return errret(("(you have " + std::to_string(q) + " instruments)\n").c_str(), RC_MATSIZE);
    }
    z.ninst = q;
    return 0;
}

int mkwvari(zwidf& z) {
    if (int rc = varwords(z.wvmac, z.wwords, "wvmac of wrong size", &z.wvarnums)) return rc;
    z.nw = static_cast<int>(z.wvarnums.size());
    return 0;
}

// ---- the worker and the handler --------------------------------------------------------------

// Adds a matrix to the list (made later, in list order).
void addmat(zwidf& z, const std::string& name, int rows, int cols, bool scratch) {
    abmat m;
    m.name = name;
    m.rows = rows;
    m.cols = cols;
    m.scratch = scratch;
    z.mats.push_back(m);
}

int xtab_u(zwidf& z) {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    std::string zimat, aname, zwname, zyname, hzname, zitname, hztname, a2name, zvname, wwname, zhname, hwname, wtname;
    if (z.kind == AB_ZW) {
        aname = nameopt("aname", 5);
        zwname = nameopt("zwname", 6);
        zyname = nameopt("zyname", 6);
        hzname = nameopt("hzname", 6);
        hztname = nameopt("hztname", 7);
        zitname = nameopt("zitname", 5);
    } else if (z.kind == AB_WHW) {
        zhname = nameopt("zhname", 6);
        wwname = nameopt("wwname", 6);
        hwname = nameopt("hwname", 6);
        wtname = nameopt("wtname", 6);
        std::vector<int> v(static_cast<size_t>(nvar) + 1);
        if (findvlist("res1", 4, v.data(), nvar + 1) >= 1) z.resvar = v[0];
    }
    if (int rc = zparse(z, &zimat)) return rc;
    if (z.kind == AB_ZW || z.kind == AB_WHW)
        if (int rc = wparse(z)) return rc;
    if (z.kind == AB_A2) {
        a2name = nameopt("a2name", 6);
        hzname = nameopt("hzname", 6);
    } else if (z.kind == AB_ZV) {
        zvname = nameopt("zvname", 6);
    }
    if (z.kind == AB_ZW)
        for (const std::string* n : {&aname, &zwname, &zyname})
            if (int rc = chkname(n->c_str(), 1)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    z.yvar = varlist_vr[0];
    if (int rc = mkzvari(z)) return rc;
    if (z.kind == AB_ZW || z.kind == AB_WHW)
        if (int rc = mkwvari(z)) return rc;
    const int q = z.ninst, T = z.nrowz, nw = z.nw;
    switch (z.kind) {
    case AB_ZW:
        addmat(z, zwname, q, nw, false);
        addmat(z, aname, q, q, false);
        addmat(z, zimat, T, q, true);
        addmat(z, zyname, q, 1, false);
        addmat(z, hzname, T, q, true);
        addmat(z, zitname, T, q, true);
        addmat(z, hztname, T, q, true);
        break;
    case AB_A2:
        addmat(z, zimat, T, q, true);
        addmat(z, a2name, q, q, false);
        addmat(z, hzname, 1, q, false);
        break;
    case AB_ZV:
        addmat(z, zimat, T, q, true);
        addmat(z, zvname, q, 1, false);
        break;
    case AB_WHW:
        addmat(z, zimat, T, q, true);
        addmat(z, wwname, 1, nw, false);
        addmat(z, hwname, T, 1, true);
        addmat(z, zhname, q, 1, false);
        addmat(z, wtname, T, 1, true);
        break;
    }
    // Each matrix needs a name of its own: one replacing another would leave a handle on a
    // matrix of the wrong shape.
    for (size_t a = 0; a < z.mats.size(); a++) {
        if (z.mats[a].name.empty()) return error(RC_SYNTAX);
        for (size_t b = 0; b < a; b++)
            if (z.mats[a].name == z.mats[b].name) return error(RC_SYNTAX);
    }
    return xtab_panels(z, zimat);
}

int xtab(abkind kind) {
    zwidf z;
    z.kind = kind;
    if (kind == AB_WHW) retval_clear();
    const int rc = xtab_u(z);
    for (const abmat& m : z.mats)
        if (m.made && (rc || m.scratch)) killusermat(m.name.c_str());
    return rc;
}

}  // namespace

int xtzw() { return xtab(AB_ZW); }
int xtzv() { return xtab(AB_ZV); }
int xta2() { return xtab(AB_A2); }
int xtwhw() { return xtab(AB_WHW); }

int old_xtarm() {
    errret("you are using an outdated version of xtabond\n", RC_CMDLIMIT);
    return errret("    to update your ado-files, type -update ado- at the Dorir prompt.\n", RC_CMDLIMIT);
}

}  // namespace dorir
