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

enum abkind { AB_ZW, AB_ZV, AB_A2, AB_WHW };

constexpr int noid = 2147483647;  // the panel of an observation that belongs to none

// One named matrix of an invocation: its name, whether this invocation made it, whether it is
// dropped at the end, and its handle once every matrix exists.
struct abmat {
    std::string name;
    int rows = 0, cols = 0;
    bool made = false;
    bool scratch = false;
    double* p = nullptr;  // elements, row-major
    double& at(int i, int j) const { return p[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)]; }
};

// The work record of one invocation.
struct zwidf {
    abkind kind;
    int yvar = 0;                                // first variable of the varlist (y, v or e)
    int tousevar = 0, ivarvar = 0, tvarvar = 0;  // touse(), ivar(), tvar()
    int resvar = 0;                              // res1() of _xtwhw, 0 when absent
    int imax = 0, tmin = 0, tmax = 0, lags = 0;
    int zwords = 0, indwords = 0, instwords = 0, wwords = 0;
    std::string zimac, timac, lvmac, indmac, instmac, wvmac;  // "_" + the macro names
    std::vector<int> zivarnums, tivals, lvvals, indvars, instvars, wvarnums;
    int ninst = 0;   // q, the instrument columns
    int nw = 0;      // W variables
    int nrowz = 0;   // T'
    int first = 0;   // first observation of the current panel, 0 before the first
    int curid = 0;   // the panel in hand
    double whw = 0;  // running total of _xtwhw
    std::vector<abmat> mats;  // in creation order
    abmat* zi = nullptr;
};

// ---- reading the data ------------------------------------------------------------------------

// Observation o is in the sample: its touse() byte is 1 (an observation outside the dataset is
// not).
bool insample(const zwidf& z, long o) { return o >= 1 && o <= nobs && dorir_data(z.tousevar, static_cast<int>(o)) == 1; }
// A value entering a product: 0 when missing or outside the dataset.
double val(int v, long o) {
    if (o < 1 || o > nobs) return 0;
    const double x = dorir_data(v, static_cast<int>(o));
    return x < misval ? x : 0;
}
// The panel of observation o (noid for none).
int getid(const zwidf& z, long o) {
    if (o < 1 || o > nobs) return noid;
    const double x = dorir_data(z.ivarvar, static_cast<int>(o));
    if (!(x < misval) || x < 0 || x >= 2147483647.0) return noid;
    return static_cast<int>(x);
}

int xtaerr(const char* detail) {
    return errret((std::string("internal xtabond error") + (detail ? std::string(": ") + detail : "") + "\n").c_str(), 298);
}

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
        errret(("matsize must be at least " + std::to_string(q) + "\n").c_str(), 908);
        return errret(("(you have " + std::to_string(q) + " instruments)\n").c_str(), 908);
    }
    z.ninst = q;
    return 0;
}

int mkwvari(zwidf& z) {
    if (int rc = varwords(z.wvmac, z.wwords, "wvmac of wrong size", &z.wvarnums)) return rc;
    z.nw = static_cast<int>(z.wvarnums.size());
    return 0;
}

// ---- the panels ------------------------------------------------------------------------------

// Finds the first observation of panel curid, resuming where the previous panel started.
int getinfo(zwidf& z) {
    const int i = z.curid;
    int o = z.first;
    if (!z.first) {
        if (nobs < 1) return xtaerr("idmax() is wrong");
        const int id1 = getid(z, 1);
        if (id1 == i) {
            z.first = 1;
            return 0;
        }
        if (id1 != noid && id1 > i) return xtaerr("initial observation is greater than starting id values");
        o = 1;
    }
    const int id0 = getid(z, o);
    if (id0 != noid && id0 > i) return xtaerr("initial observation is greater than starting id values");
    for (;;) {
        const int id = getid(z, o);
        if (id != noid && id >= i) break;
        if (int rc = pollbreak()) return rc;
        if (++o > nobs) return xtaerr("idmax() is wrong");
    }
    z.first = o;
    return 0;
}

// Builds Z_i of the panel in hand.
int mkz(zwidf& z) {
    const abmat& Z = *z.zi;
    const int f = z.first, T = z.nrowz;
    std::fill_n(Z.p, static_cast<size_t>(T) * static_cast<size_t>(Z.cols), 0.0);
    for (int k = 0; k < z.zwords; k++) {
        const long ot = long{f} + z.tivals[static_cast<size_t>(k)] - 1, ol = ot - z.lvvals[static_cast<size_t>(k)];
        const bool in = insample(z, ot);
        if (in && getid(z, ol) != z.curid) return xtaerr("id not in range");
        const int r = z.tivals[static_cast<size_t>(k)] - z.lags - 2;
        if (r < 0 || r >= T) return xtaerr("Zi out of bounds");
        Z.at(r, k) = in ? val(z.zivarnums[static_cast<size_t>(k)], ol) : 0;
    }
    int col = z.zwords;
    for (int g = 0; g < 2; g++) {
        const std::vector<int>& vars = g == 0 ? z.indvars : z.instvars;
        for (int v : vars) {
            for (int t = z.tmin; t <= z.tmax; t++) {
                const int r = t - z.lags - 2;
                const long o = long{f} + t - 1;
                if (r < 0 || r >= T) return xtaerr(g == 0 ? "Zi_indep out of bounds" : "Zi_inst out of bounds");
                Z.at(r, col) = insample(z, o) ? val(v, o) : 0;
            }
            col++;
        }
    }
    return 0;
}

// The named matrix of a role.
abmat& mat(zwidf& z, int k) { return z.mats[static_cast<size_t>(k)]; }

// Sum over t = tmin..tmax of value(o) x Z_i[r][c]; a row outside Z_i is an internal error.
template <class F>
int colsum(const zwidf& z, int c, const char* detail, F&& value, double* s) {
    const abmat& Z = *z.zi;
    *s = 0;
    for (int t = z.tmin; t <= z.tmax; t++) {
        const int r = t - z.lags - 2;
        const long o = long{z.first} + t - 1;
        if (r < 0 || r >= z.nrowz) return xtaerr(detail);
        *s += value(o) * Z.at(r, c);
    }
    return 0;
}

// _xtzw: mats zw, a, zi, zy, hz, zit, hzt.
int zwpanel(zwidf& z) {
    const abmat &ZW = mat(z, 0), &A = mat(z, 1), &ZY = mat(z, 3), &HZT = mat(z, 6), &Z = *z.zi;
    const int q = z.ninst, T = z.nrowz;
    for (int c = 0; c < q; c++) {
        double s;
        if (int rc = colsum(z, c, "yval out of bounds", [&](long o) { return insample(z, o) ? val(z.yvar, o) : 0; }, &s))
            return rc;
        ZY.at(c, 0) += s;
        for (int j = 0; j < z.nw; j++) {
            const int wv = z.wvarnums[static_cast<size_t>(j)];
            if (int rc = colsum(z, c, "yval out of bounds", [&](long o) { return insample(z, o) ? val(wv, o) : 0; }, &s))
                return rc;
            ZW.at(c, j) += s;
        }
    }
    for (int c = 0; c < q; c++) {
        // u = H Z_i[., c] in column 0 of the hztname() matrix.
        for (int r = 0; r < T; r++) {
            double u = Z.at(r, c);
            if (T > 1) {
                if (r > 0) u -= 0.5 * Z.at(r - 1, c);
                if (r < T - 1) u -= 0.5 * Z.at(r + 1, c);
            }
            HZT.at(r, 0) = u;
        }
        for (int k = 0; k <= c; k++) {
            double s = 0;
            for (int r = 0; r < T; r++) s += Z.at(r, k) * HZT.at(r, 0);
            A.at(k, c) += s;
            if (k < c) A.at(c, k) = A.at(k, c);
        }
    }
    return 0;
}

// _xtzv: mats zi, zv.
int zvpanel(zwidf& z) {
    const abmat& ZV = mat(z, 1);
    for (int c = 0; c < z.ninst; c++) {
        double s;
        if (int rc = colsum(z, c, "resval out of bounds", [&](long o) { return insample(z, o) ? val(z.yvar, o) : 0; }, &s))
            return rc;
        ZV.at(c, 0) += s;
    }
    return 0;
}

// _xta2: mats zi, a2, hz.
int a2panel(zwidf& z) {
    const abmat &A2 = mat(z, 1), &HZ = mat(z, 2);
    const int q = z.ninst;
    for (int c = 0; c < q; c++) {
        double s;
        if (int rc = colsum(z, c, "resval out of bounds", [&](long o) { return val(z.yvar, o); }, &s)) return rc;
        HZ.at(0, c) = s;
    }
    for (int n = 0; n < q; n++)
        for (int k = 0; k <= n; k++) {
            A2.at(n, k) += HZ.at(0, n) * HZ.at(0, k);
            if (k < n) A2.at(k, n) = A2.at(n, k);
        }
    return 0;
}

// _xtwhw: mats zi, ww, hw, zh, wt.
int whwpanel(zwidf& z) {
    const abmat &WW = mat(z, 1), &HW = mat(z, 2), &ZH = mat(z, 3), &WT = mat(z, 4), &Z = *z.zi;
    const int T = z.nrowz;
    auto e = [&](long o) { return val(z.yvar, o); };
    for (int j = 0; j < z.nw; j++) {
        const int wv = z.wvarnums[static_cast<size_t>(j)];
        double s = 0;
        for (int t = z.tmin; t <= z.tmax; t++) {
            const long o = long{z.first} + t - 1;
            if (insample(z, o)) s += val(wv, o) * e(o);
        }
        WW.at(0, j) += s;
    }
    // The in-sample periods t_1 .. t_m.
    std::vector<int> per;
    for (int t = z.tmin; t <= z.tmax; t++)
        if (insample(z, long{z.first} + t - 1)) per.push_back(t);
    const int m = static_cast<int>(per.size());
    if (m > T) return xtaerr("wt out of bounds");
    auto obs = [&](int k) { return z.first + per[static_cast<size_t>(k)] - 1; };
    if (!z.resvar) {
        for (int k = 0; k < m; k++) WT.at(k, 0) = e(obs(k));
        for (int k = 0; k < m; k++) {
            double h = WT.at(k, 0);
            if (m > 1) {
                if (k > 0) h -= 0.5 * WT.at(k - 1, 0);
                if (k < m - 1) h -= 0.5 * WT.at(k + 1, 0);
            }
            HW.at(k, 0) = h;
            z.whw += WT.at(k, 0) * h;
        }
    } else {
        double s = 0;
        for (int k = 0; k < m; k++) s += val(z.resvar, obs(k)) * e(obs(k));
        for (int k = 0; k < m; k++) {
            const int pos = per[static_cast<size_t>(k)] - z.tmin;
            if (pos >= T) return xtaerr("wt out of bounds");
            WT.at(pos, 0) = e(obs(k));
            HW.at(k, 0) = val(z.resvar, obs(k)) * s;
            z.whw += e(obs(k)) * HW.at(k, 0);
        }
    }
    for (int c = 0; c < z.ninst; c++) {
        double s = 0;
        for (int k = 0; k < m; k++) {
            const int r = per[static_cast<size_t>(k)] - z.lags - 2;
            if (r < 0 || r >= T) return xtaerr("wt out of bounds");
            s += Z.at(r, c) * HW.at(k, 0);
        }
        ZH.at(c, 0) += s;
    }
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
    if (int rc = parse({.vable = 1, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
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
    for (abmat& m : z.mats) {
        matdf h;
        if (int rc = makeusermat(&h, m.name.c_str(), MAT_FULL, m.rows, m.cols)) return rc;
        m.made = true;
    }
    // Making a matrix may move the others: the handles are taken once all exist.
    for (abmat& m : z.mats) {
        matdf h;
        dynmattype = DM_MATRIX;
        if (!matset(m.name.c_str(), &h) || h.rows != m.rows || h.cols != m.cols) return error(RC_STOREMEM);
        m.p = h.data;
        if (m.p) std::fill_n(m.p, static_cast<size_t>(m.rows) * static_cast<size_t>(m.cols), 0.0);
        if (m.name == zimat) z.zi = &m;
    }
    for (int i = 1; i <= z.imax; i++) {
        if (int rc = pollbreak()) return rc;
        z.curid = i;
        if (int rc = getinfo(z)) return rc;
        if (int rc = mkz(z)) return rc;
        int rc = 0;
        switch (z.kind) {
        case AB_ZW: rc = zwpanel(z); break;
        case AB_ZV: rc = zvpanel(z); break;
        case AB_A2: rc = a2panel(z); break;
        case AB_WHW: rc = whwpanel(z); break;
        }
        if (rc) return rc;
    }
    if (z.kind == AB_WHW) return retval_set_scalar("wHw", z.whw);
    return 0;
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
    errret("you are using an outdated version of xtabond\n", 499);
    return errret("    to update your ado-files, type -update ado- at the Dorir prompt.\n", 499);
}

}  // namespace dorir
