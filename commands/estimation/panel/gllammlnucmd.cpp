// _gllamm_lnu: one quadrature point of one level of the gllamm likelihood, for the outside
// gllamm ado-files. It turns the integrated likelihood of the level below into weighted log
// terms, sums them within the units of the current level, adds the log prior weight of the
// point, accumulates the running integral with scaling that keeps it below e^500, and with
// what(1) or what(2) accumulates posterior moments or probabilities. Syntax (options only):
//   _gllamm_lnu [in], levno(#) lintlv() lintprv() lprodlv() lfaclv() lfacprv() extra() lnf()
//       prvsort(varlist) sortlst(varlist) first(#) what(#)
// It reads the global macros HG_tprf, HG_adapt, HG_lzpr, HG_wt<l>, HG_E<i><l>, HG_V<k><i><l>,
// HG_SD<i>, HG_p<c> and HG_p<i><c>, and the matrices M_nrfc, M_ip, M_nip, M_zps<c>, M_znow and
// M_np. A unit is a maximal run of rows equal on all variables of a list; per-unit values live
// in the unit's last row. Missing values are not treated specially: they enter sums as the
// large numbers that encode them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/panel/relik.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {
// The options of one call and what the command reads beside them.
struct lnudf {
    int levno = 0, lintlv = 0, lintprv = 0, lprodlv = 0, lfaclv = 0, lfacprv = 0, extra = 0;
    char lnf[33] = "";
    std::vector<int> prvsort, sortlst;
    int first = 0, what = 0;
    int tprf = 0;
    bool adapt = false;
    std::string lzpr;
    std::vector<double> lzp;  // log prior weight of the point, by row of the in range
    cmdline line;             // the parsed command line: its range holds the rows worked on
};
}  // namespace

// ---- lookups --------------------------------------------------------------------------------------

// The variable named by the global macro stem<i><j><k> (negative numbers are left out). 0 with
// *var, or 198 ("Global macro %s missing") or the variable lookup's code.
static int gmacvar(const char* stem, int* var, int i = -1, int j = -1, int k = -1) {
    std::string name = stem;
    for (int n : {i, j, k})
        if (n >= 0) name += std::to_string(n);
    const char* text = macptr(name.c_str());
    std::string word = text ? text : "";
    while (!word.empty() && word.back() == ' ') word.pop_back();
    while (!word.empty() && word.front() == ' ') word.erase(0, 1);
    if (word.empty()) return remsg(198, "Global macro " + name + " missing");
    const int v = findvarnoab(word.c_str(), 1);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

// Element (i, j) of a user matrix, missing outside it.
static double mymatel(const char* name, int i, int j) {
    matdf h{};
    if (!matset(name, &h) || i < 0 || j < 0 || i >= h.rows || j >= h.cols) return misval;
    return matel(&h, i, j);
}

// A matrix element as an integer: rounded, clamped to the 4-byte range.
static int matint(const char* name, int i, int j) {
    const double x = mymatel(name, i, j);
    if (!(x < 2147483647.0)) return 2147483647;
    if (x < -2147483647.0) return -2147483647;
    return static_cast<int>(std::lround(x));
}

// The leading integer of a text; false when it has none.
static bool leadint(const char* text, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    *value = static_cast<int>(v);
    return true;
}

// Rows i and i + 1 lie in one unit of the list.
static bool sameunit(const std::vector<int>& list, int i, int j) {
    for (int v : list)
        if (dorir_data(v, i) != dorir_data(v, j)) return false;
    return true;
}

// The last row of the unit of row i, at most last.
static int unitlast(const std::vector<int>& list, int i, int last) {
    while (i < last && sameunit(list, i, i + 1)) i++;
    return i;
}

// Stores x, a value that is not finite becoming missing.
static void put(int var, int obs, double x) { store(var, obs, std::isfinite(x) ? x : misval); }

// ---- the prior weights ------------------------------------------------------------------------------

// The log prior weight M_zps<c>[0, p - 1]; 0 or the matrix lookup's code.
static int zps(int c, int p, double* out) {
    const std::string name = "M_zps" + std::to_string(c);
    matdf h{};
    if (!matset(name.c_str(), &h)) return matnotfound(name.c_str());
    *out = mymatel(name.c_str(), 0, p - 1);
    return 0;
}

// The adaptive correction (z^2 - e^2)/2 + ln s of latent variable i at level L, added to lzp.
static int adaptcorr(lnudf& o, int i, int L) {
    matdf h{};
    if (!matset("M_znow", &h)) return matnotfound("M_znow");
    const double z = mymatel("M_znow", 0, i - 2);
    int ev = 0, sv = 0;
    if (int rc = gmacvar("HG_E", &ev, i - 1, L - 1)) return rc;
    if (int rc = gmacvar("HG_SD", &sv, i - 1)) return rc;
    for (int r = o.line.first; r <= o.line.last; r++) {
        double& l = o.lzp[static_cast<size_t>(r - o.line.first)];
        const double e = dorir_data(ev, r), s = dorir_data(sv, r);
        l = s > 0 && s < misval ? l + (z * z - e * e) / 2 + std::log(s) : misval;
    }
    return 0;
}

static int getlpkpl(lnudf& o) {
    const int L = o.levno;
    o.lzp.assign(static_cast<size_t>(std::max(0, o.line.last - o.line.first + 1)), 0.0);
    if (o.lzpr == "lzprobf") {
        const int a = matint("M_nrfc", 0, L - 2);
        const int c = matint("M_nip", 1, a), p = matint("M_ip", 0, a);
        matdf h{};
        bool byrow = false;
        if (matset("M_np", &h))
            byrow = mymatel("M_np", 0, L - 1) > 0;
        else
            matnotfound("M_np");
        if (byrow) {
            int v = 0;
            if (int rc = gmacvar("HG_p", &v, c, p)) return rc;
            for (int r = o.line.first; r <= o.line.last; r++) o.lzp[static_cast<size_t>(r - o.line.first)] = dorir_data(v, r);
        } else {
            double z = 0;
            if (int rc = zps(c, p, &z)) return rc;
            std::fill(o.lzp.begin(), o.lzp.end(), z);
        }
        return 0;
    }
    if (o.lzpr == "lzprobg") {
        for (int i = matint("M_nrfc", 0, L - 2) + 1; i <= matint("M_nrfc", 0, L - 1); i++) {
            if (int rc = pollbreak()) return rc;
            double z = 0;
            if (int rc = zps(matint("M_nip", 1, i - 1), matint("M_ip", 0, i - 1), &z)) return rc;
            for (double& l : o.lzp) l += z;
            if (o.adapt)
                if (int rc = adaptcorr(o, i, L)) return rc;
        }
        return 0;
    }
    if (o.lzpr == "lzprobm") {
        const int b = matint("M_nrfc", 0, L - 2);
        double z = 0;
        if (int rc = zps(matint("M_nip", 1, b), matint("M_ip", 0, b), &z)) return rc;
        std::fill(o.lzp.begin(), o.lzp.end(), z);
        if (o.adapt)
            for (int i = matint("M_nrfc", 1, L - 2) + 1; i <= matint("M_nrfc", 1, L - 1); i++)
                if (int rc = adaptcorr(o, i, L)) return rc;
        return 0;
    }
    return remsg(198, "program " + o.lzpr.substr(0, 32) + " not found");
}

// ---- the moment lists --------------------------------------------------------------------------------

// The moment variables of latent variables 1..count-1 at level l: HG_E<i><l>, then HG_V<k><i><l>
// for k = i..tprf-1 (at least k = i).
static int momentvars(int count, int tprf, int l, std::vector<int>* vars) {
    vars->clear();
    for (int i = 1; i < count; i++) {
        int v = 0;
        if (gmacvar("HG_E", &v, i, l)) return remsg(111, "Error retreiving variables");
        vars->push_back(v);
        for (int k = i; k < std::max(tprf, i + 1); k++) {
            if (gmacvar("HG_V", &v, k, i, l)) return remsg(111, "Error retreiving variables");
            vars->push_back(v);
        }
    }
    return 0;
}

// ---- the step ------------------------------------------------------------------------------------------

static int gllamm_lnu_u(lnudf& o) {
    const int l = o.levno - 1;
    std::vector<int> evlist;
    if (o.levno > 2) {
        for (int r = o.line.first; r <= o.line.last; r++)
            if (dorir_data(o.lintprv, r) < 1e-307) {
                keep<u8> lev(c_outlev, 0);
                spout21(("overflow at level " + std::to_string(l) + " ").c_str());
                double m = misval;
                return sclrsv(o.lnf, &m);
            }
        if (o.what == 1) {
            if (int rc = momentvars(matint("M_nrfc", 1, o.levno - 2), o.tprf, l, &evlist)) return rc;
            // Each unit of the level below divided by the integral in its last row.
            for (int r = o.line.last; r >= o.line.first;) {
                if (int rc = pollbreak()) return rc;
                const double div = dorir_data(o.lintprv, r);
                int f = r;
                while (f > o.line.first && sameunit(o.prvsort, f - 1, f)) f--;
                for (int t = f; t <= r; t++)
                    for (int v : evlist) put(v, t, div == 0 ? misval : dorir_data(v, t) / div);
                r = f - 1;
            }
        }
        int wv = 0;
        if (int rc = gmacvar("HG_wt", &wv, l)) return rc;
        for (int r = o.line.first; r <= o.line.last; r++) {
            const double p = dorir_data(o.lintprv, r), f = dorir_data(o.lfacprv, r);
            put(o.lintprv, r, p > 0 && p < misval && f < misval ? dorir_data(wv, r) * (std::log(p) - f) : misval);
        }
    }
    // The sum of the log terms over each unit of this level, in its last row.
    for (int r = o.line.first; r <= o.line.last;) {
        if (int rc = pollbreak()) return rc;
        const int last = unitlast(o.sortlst, r, o.line.last);
        double s = 0;
        for (int t = r; t <= last; t++) {
            const double x = dorir_data(o.lintprv, t);
            if (x < misval) s += x;
            if (t < last) put(o.lprodlv, t, misval);
        }
        put(o.lprodlv, last, s);
        r = last + 1;
    }
    if (int rc = getlpkpl(o)) return rc;
    for (int r = o.line.first; r <= o.line.last; r++) {
        const double lz = o.lzp[static_cast<size_t>(r - o.line.first)], lp = dorir_data(o.lprodlv, r);
        if (o.first) {
            put(o.extra, r, 0);
            put(o.lfaclv, r, -lp - lz);
            put(o.lintlv, r, 1);
            continue;
        }
        const double s = lp + lz + dorir_data(o.lfaclv, r);
        const double a = s > 500 ? 500 - s : 0;
        const double lf = dorir_data(o.lfaclv, r) + a;
        put(o.extra, r, a);
        put(o.lfaclv, r, lf);
        put(o.lintlv, r, std::exp(lf + lp + lz) + std::exp(a) * dorir_data(o.lintlv, r));
    }
    if (o.what == 1 || o.what == 2) {
        std::vector<int> upper, lower;
        if (o.what == 1) {
            const int count = matint("M_nrfc", 1, o.levno - 1);
            if (int rc = momentvars(count, o.tprf, o.levno, &upper)) return rc;
            if (int rc = momentvars(count, o.tprf, o.levno - 1, &lower)) return rc;
        } else {
            const int C = matint("M_ip", 0, 1);
            for (int c = 1; c <= C; c++) {
                int v = 0;
                if (int rc = gmacvar("HG_p", &v, c)) return rc;
                upper.push_back(v);
            }
        }
        for (int r = o.line.first; r <= o.line.last;) {
            if (int rc = pollbreak()) return rc;
            const int last = unitlast(o.sortlst, r, o.line.last);
            const double ex = std::exp(dorir_data(o.extra, last));
            const double base = dorir_data(o.lprodlv, last) + dorir_data(o.lfaclv, last);
            for (int t = r; t <= last; t++) {
                const double term = std::exp(o.lzp[static_cast<size_t>(t - o.line.first)] + base);
                if (o.what == 1) {
                    for (size_t m = 0; m < upper.size(); m++) put(upper[m], t, ex * dorir_data(upper[m], t) + term * dorir_data(lower[m], t));
                } else {
                    for (size_t c = 0; c + 1 < upper.size(); c++) put(upper[c], t, dorir_data(upper[c], t) * ex);
                    if (!upper.empty()) put(upper.back(), t, term);
                }
            }
            r = last + 1;
        }
    }
    if (o.levno > 2) {
        for (int r = o.line.first; r <= o.line.last; r++) {
            for (int v : evlist) put(v, r, 0);
            put(o.lintprv, r, 0);
            put(o.lfacprv, r, 0);
        }
    }
    return stopflag;
}

int gllamm_lnu() {
    cmdline line;
    if (int rc = parse({.vable = 3, .opable = 0}, &line)) return rc;
    keep<int> kind(dynmattype, DM_MATRIX);
    lnudf o;
    o.line = line;
    auto invalid = [](const char* name) { return remsg(198, std::string("invalid ") + name + "()"); };
    auto onevar = [](const char* name, int minabbrev, int* var) {
        *var = reonevar(name, minabbrev);
        return *var != 0;
    };
    if ((o.levno = findopta("levno", 5, -1)) < 0) return invalid("levno");
    if (!onevar("lintlv", 6, &o.lintlv)) return invalid("lintlv");
    if (!onevar("lintprv", 7, &o.lintprv)) return invalid("lintprv");
    if (!onevar("lprodlv", 7, &o.lprodlv)) return invalid("lprodlv");
    if (!onevar("lfaclv", 6, &o.lfaclv)) return invalid("lfaclv");
    if (!onevar("lfacprv", 7, &o.lfacprv)) return invalid("lfacprv");
    if (!onevar("extra", 5, &o.extra)) return invalid("extra");
    findargn("lnf", 3, o.lnf, sizeof o.lnf, 1);
    if (!o.lnf[0]) return invalid("lnf");
    for (auto [name, list] : {std::pair<const char*, std::vector<int>*>{"prvsort", &o.prvsort}, {"sortlst", &o.sortlst}}) {
        int v[11] = {};
        const int n = findvlist(name, 7, v, 10);
        if (n < 1) return invalid(name);
        list->assign(v, v + n);
    }
    if ((o.first = findopta("first", 5, -1)) < 0) return invalid("first");
    if ((o.what = findopta("what", 4, -1)) < 0) return invalid("what");
    if (o.what == 1) {
        const char* t = macptr("HG_tprf");
        if (!t) return remsg(198, "HG_tprf macro missing");
        if (!leadint(t, &o.tprf)) o.tprf = 0;
    }
    const char* ad = macptr("HG_adapt");
    if (!ad) return remsg(198, "HG_adapt macro missing");
    int adapt = 0;
    if (!leadint(ad, &adapt)) return remsg(198, "error in HG_adapt macro");
    o.adapt = adapt != 0;
    for (const char* m : {"M_nrfc", "M_ip", "M_nip"}) {
        matdf h{};
        if (!matset(m, &h)) return matnotfound(m);
    }
    const char* lz = macptr("HG_lzpr");
    if (!lz) return remsg(198, "HG_lzpr macro missing");
    o.lzpr = lz;
    while (!o.lzpr.empty() && o.lzpr.back() == ' ') o.lzpr.pop_back();
    while (!o.lzpr.empty() && o.lzpr.front() == ' ') o.lzpr.erase(0, 1);
    return gllamm_lnu_u(o);
}

}  // namespace dorir
