// Questions about the current serset: the extended macro function ": serset" (names, formats,
// extremes and counts, and the hit tests of the graph editor: on a marker, on a connected line,
// on a segment, inside an area) and the expression functions serset() and strserset().
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/data/numfmt.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/mathfn.h"
#include "engine/graphics/gdisvc.h"
#include "engine/graphics/serset.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Arguments of the geometric keywords, read one token at a time.
struct args {
    int nv;
    int rc = 0;
    // Reads a 0-based variable index. nv itself is let through and stands for no variable, which
    // val() turns into missing. The first failure sticks in rc, so callers can read a whole list
    // of arguments and test once.
    int var() {
        int v = 0;
        const char* t = gettok(prsenum);
        if (rc || !*t || cnvstoi(t, &v) || v < 0 || v > nv) rc = RC_SYNTAX;
        return v;
    }
    double num(bool allowmiss = false) {
        double x = misval;
        const char* t = gettok(prsenum);
        if (rc || !*t || cnvstoz(t, &x, allowmiss ? 1 : 0)) rc = RC_SYNTAX;
        return x;
    }
    // Any value but 0 is on. After an earlier failure num() gives missing, which reads as on here,
    // so the result counts only once rc has been tested.
    bool flag() { return num() != 0; }
    // The two log flags, then the point on the axes' scales; false after a bad argument.
    template <class Axis>
    bool axes(Axis& U, Axis& V, double& pu, double& pv) {
        U.log = flag();
        V.log = flag();
        if (rc) return false;
        pu = U.map(pu);
        pv = V.map(pv);
        return true;
    }
};

// The value of variable v of observation i with the log and scale of its axis; v = nv names
// no variable and is missing.
struct axis {
    bool log = false;
    double scale = 1;
    double map(double x) const {
        // The log comes first and the scale multiplies its result. A missing is not scaled: with a
        // scale of 0.5 it would fall below misval and pass as a value.
        if (log) x = stlog(x);
        return x < misval ? x * scale : misval;
    }
};

double val(int v, int i, const axis& a) { return a.map(v < serset_nv() ? serset_data(v, i) : misval); }

bool miss(double x) { return x >= misval; }

// Distance from (p, q) to the segment; t is the place along it of the foot of the perpendicular.
// For (0, 0) to (4, 0) and the point (1, 2), L is 16, t is 4/16 = 0.25 and the distance is 2. A
// foot beyond either end gives missing, which the callers take as no hit. A segment of no length
// is measured as a point.
double point_to_line(double a1, double b1, double a2, double b2, double p, double q) {
    if (miss(a1) || miss(b1) || miss(a2) || miss(b2)) return misval;
    double L = (a2 - a1) * (a2 - a1) + (b2 - b1) * (b2 - b1);
    double t = L == 0 ? 0 : ((q - b1) * (b2 - b1) + (p - a1) * (a2 - a1)) / L;
    if (t < 0 || t > 1) return misval;
    double du = a1 + t * (a2 - a1) - p, dv = b1 + t * (b2 - b1) - q;
    return std::sqrt(du * du + dv * dv);
}

// Counts, modulo 2, the edges that lie below the point at its own pu. In the square from (0, 0) to
// (2, 2) the point (1, 1) has just the bottom edge below it, so bit is 1; (1, 3) has bottom and
// top below it, and bit is back to 0.
struct parity {
    double pu, pv;
    int bit = 0;
    void edge(double a1, double b1, double a2, double b2) {
        if (a1 == a2) return;
        if (!((pu > a1 && pu < a2) || (pu < a1 && pu > a2))) return;
        if (pv > b1 + (pu - a1) * (b2 - b1) / (a2 - a1)) bit ^= 1;
    }
};

// The even-odd test over runs of observations: coords(i, c) fills the test's coordinates and
// says whether all are present; path(prev, i, par) and close(s, l, par) add the edges.
template <class Coords, class Path, class Close>
bool inside(double pu, double pv, bool skipmiss, Coords coords, Path path, Close close) {
    int N = serset_no();
    int i = 0;
    while (i < N) {
        int s = i;
        while (s < N && !coords(s)) s++;
        if (s >= N - 1) return false;
        parity par{pu, pv};
        int prev = s, l = s, j = s + 1;
        for (; j < N; j++) {
            if (!coords(j)) {
                // prev stays at the last complete observation, so the outline bridges the gap.
                // Without skipmiss the run ends here and the next complete observation starts an
                // outline of its own.
                if (skipmiss) continue;
                break;
            }
            path(prev, j, par);
            prev = l = j;
        }
        // A run of a single observation adds nothing: its closing edges either have no length or
        // come as a pair that flips bit twice.
        close(s, l, par);
        if (par.bit) return true;
        i = j + 1;
    }
    return false;
}

// dst is written only when the arguments were good and no token is left over.
int done(const args& a, std::span<char> dst, const std::string& v) {
    if (a.rc) return error(a.rc);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    copyz(dst, v);
    return 0;
}

int geometric(const std::string& key, std::span<char> dst) {
    int N = serset_no();
    args a{serset_nv()};
    axis U, V;
    if (key == "onpoints") {
        // Declarators are evaluated in the order written, which is the order of the tokens, so
        // these reads cannot be reordered or moved into the arguments of one call.
        int uv = a.var(), vv = a.var();
        double pu = a.num(), pv = a.num(), uw = a.num() / 2, vw = a.num() / 2;
        if (!a.axes(U, V, pu, pv)) return error(a.rc);
        int hit = 0;
        for (int i = 0; i < N && !hit; i++) {
            double v = val(vv, i, V);
            // The widths were halved above: pv 10 with a width of 4 takes 8 to 12, ends included.
            // The result is the 1-based number of the first observation hit, which leaves 0 for
            // none.
            if (!(pv - vw <= v && v <= pv + vw)) continue;
            double u = val(uv, i, U);
            if (pu - uw <= u && u <= pu + uw) hit = i + 1;
        }
        return done(a, dst, std::to_string(hit));
    }
    if (key == "onlines") {
        int uv = a.var(), vv = a.var();
        double pu = a.num(), pv = a.num(), w = a.num() / 2;
        U.scale = a.num();
        bool skipmiss = a.flag();
        U.log = a.flag();
        V.log = a.flag();
        int connect = static_cast<int>(a.num());
        if (a.rc) return error(a.rc);
        pu = U.map(pu), pv = V.map(pv);
        auto near = [&](double a1, double b1, double a2, double b2) { return point_to_line(a1, b1, a2, b2, pu, pv) < w; };
        int prev = 0, hit = 0;
        for (int i = 1; i < N && !hit; i++) {
            double u0 = val(uv, prev, U), v0 = val(vv, prev, V), u1 = val(uv, i, U), v1 = val(vv, i, V);
            // Type 1 tests the straight line, 2 and 3 the two legs that meet at a corner; another
            // type never hits.
            if (connect == 1) hit = near(u0, v0, u1, v1);
            else if (connect == 2) hit = near(u0, v0, u0, v1) || near(u0, v1, u1, v1);
            else if (connect == 3) hit = near(u0, v0, u1, v0) || near(u1, v0, u1, v1);
            // With skipmiss an incomplete observation does not become prev, so the next complete
            // one is joined to the last complete one. Otherwise it does, and a straight line is
            // broken there.
            if (!(skipmiss && (miss(u1) || miss(v1)))) prev = i;
        }
        return done(a, dst, hit ? "1" : "0");
    }
    if (key == "onpclines") {
        int u1v = a.var(), v1v = a.var(), u2v = a.var(), v2v = a.var();
        double pu = a.num(), pv = a.num(), w = a.num() / 2;
        // Must be read before axes(), which maps pu with it. It stretches u alone, so the distance
        // comes out in the units of v.
        U.scale = a.num();
        if (!a.axes(U, V, pu, pv)) return error(a.rc);
        int hit = 0;
        for (int i = 0; i < N && !hit; i++)
            if (point_to_line(val(u1v, i, U), val(v1v, i, V), val(u2v, i, U), val(v2v, i, V), pu, pv) < w) hit = i + 1;
        return done(a, dst, std::to_string(hit));
    }
    if (key == "inarea") {
        int uv = a.var(), vv = a.var();
        double pu = a.num(), pv = a.num(), base = a.num(true);
        bool skipmiss = a.flag();
        if (!a.axes(U, V, pu, pv)) return error(a.rc);
        auto u = [&](int i) { return val(uv, i, U); };
        auto v = [&](int i) { return val(vv, i, V); };
        bool in = inside(
            pu, pv, skipmiss, [&](int i) { return !miss(u(i)) && !miss(v(i)); },
            [&](int p, int i, parity& par) { par.edge(u(p), v(p), u(i), v(i)); },
            [&](int s, int l, parity& par) {
                // A missing base joins the last observation to the first directly. Otherwise the
                // outline runs to u = base, along it and back. For (3, 0) and (3, 4) with base 0
                // and the point (1, 2), only the edge at v = 0 lies below the point, so it is
                // inside. The edge along the base has equal u ends and never counts.
                if (miss(base)) {
                    par.edge(u(l), v(l), u(s), v(s));
                } else {
                    par.edge(u(l), v(l), base, v(l));
                    par.edge(base, v(l), base, v(s));
                    par.edge(base, v(s), u(s), v(s));
                }
            });
        return done(a, dst, in ? "1" : "0");
    }
    // inrarea is the area between two paths that share their v: inpolyarea with v for both.
    int u1v = a.var(), v1v, u2v, v2v;
    if (key == "inrarea") {
        u2v = a.var();
        v1v = v2v = a.var();
    } else {
        v1v = a.var(), u2v = a.var(), v2v = a.var();
    }
    double pu = a.num(), pv = a.num();
    bool skipmiss = a.flag();
    if (!a.axes(U, V, pu, pv)) return error(a.rc);
    auto u1 = [&](int i) { return val(u1v, i, U); };
    auto v1 = [&](int i) { return val(v1v, i, V); };
    auto u2 = [&](int i) { return val(u2v, i, U); };
    auto v2 = [&](int i) { return val(v2v, i, V); };
    bool in = inside(
        pu, pv, skipmiss, [&](int i) { return !miss(u1(i)) && !miss(v1(i)) && !miss(u2(i)) && !miss(v2(i)); },
        [&](int p, int i, parity& par) {
            par.edge(u1(p), v1(p), u1(i), v1(i));
            par.edge(u2(p), v2(p), u2(i), v2(i));
        },
        [&](int s, int l, parity& par) {
            // Joining the two paths at their last and first observations closes the outline, which
            // is why all four coordinates must be present.
            par.edge(u1(l), v1(l), u2(l), v2(l));
            par.edge(u1(s), v1(s), u2(s), v2(s));
        });
    return done(a, dst, in ? "1" : "0");
}

}  // namespace

int macserfcn(std::span<char> dst) {
    copyz(dst, "");
    std::string key = gettok(prsestd);
    static const char* const keys[] = {"varnames", "min",     "max",      "N",      "k",
                                       "id",       "varnum",  "type",     "format", "onpoints",
                                       "onlines",  "onpclines", "inarea", "inrarea", "inpolyarea"};
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) return error(RC_SYNTAX);
    bool counts = key == "varnames" || key == "N" || key == "k";
    // The next token is taken only for these three; for a keyword with arguments it is the first
    // of them and must stay unread here.
    if (counts && *gettok(prsestd)) return error(RC_SYNTAX);
    if (serset_current() < 0) return errret("no serset in use\n", RC_SYNTAX);
    if (key == "varnames") {
        std::string s;
        for (int v = 0; v < serset_nv(); v++) s += (v ? " " : "") + std::string(serhdr.name[v]);
        copyz(dst, s);
        return 0;
    }
    if (key == "N") return copyz(dst, std::to_string(serset_no())), 0;
    if (key == "k") return copyz(dst, std::to_string(serset_nv())), 0;
    if (key == "id") return copyz(dst, std::to_string(serset_current())), 0;
    if (key == "min" || key == "max" || key == "varnum" || key == "type" || key == "format") {
        std::string t = gettok(prsestd);
        if (t.empty()) return error(RC_SYNTAX);
        int v = serset_varnum(t.c_str(), 1);
        // A failed lookup returns its code negated, so -111 becomes 111.
        if (v < 0) return v == -1 ? 1 : -v;
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        std::string r;
        // The extremes are kept in the header, so no record is read. String variables, and
        // variables with no value present, give missing.
        if (key == "min") r = sendbackasstr(serset_min(v));
        else if (key == "max") r = sendbackasstr(serset_max(v));
        else if (key == "varnum") r = std::to_string(v + 1);
        else if (key == "type") r = exvtype(serset_vartype(v));
        else r = serhdr.format[v];
        copyz(dst, r);
        return 0;
    }
    return geometric(key, dst);
}

// serset(#v, #i) and strserset(#v, #i): both 1-based, rounded to the nearest integer.
static double fcn_serset(const double* a, const char* const*, std::span<char>) {
    if (serset_current() < 0 || a[0] >= misval || a[1] >= misval) return misval;
    // serset(2, 5) reads variable 1 and observation 4 of the 0-based store. An index outside the
    // serset gives missing.
    return serset_data(int4ofdouble(a[0]) - 1, int4ofdouble(a[1]) - 1);
}

static double fcn_strserset(const double* a, const char* const*, std::span<char> sout) {
    // The text goes out through sout, emptied first so that the early return leaves an empty
    // string.
    sout[0] = 0;
    if (serset_current() < 0 || a[0] >= misval || a[1] >= misval) return 0;
    serset_sdata(int4ofdouble(a[0]) - 1, int4ofdouble(a[1]) - 1, sout);
    return 0;
}

void serset_register_functions() {
    expr_register(OP_SERSET, fcn_serset);
    expr_register(OP_STRSERSET, fcn_strserset);
}

}  // namespace dorir
