// The measure option and the pair formulas of the 24 similarity and dissimilarity measures in
// the forms the general linkage and the comparison share (cluster.h), with the data helpers of
// the cluster workers. Binary measures: Gower (1971), Sneath and Sokal (1973), Anderberg
// (1973); each zero rule is tested in the order of the measure's definition, and every
// division is guarded by one of them.
#include <cmath>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {
// One row of the keyword table: its synonyms (name and minimum abbreviation, case-insensitive),
// the code, whether it takes an argument, and the message of the two-variable test (null when
// one variable is enough).
struct msword {
    const char* name;
    int min;
};
struct msrow {
    // Entries left out of an initializer have a null name, which ends the search of a row in
    // prsedist; a row with four synonyms ends by the array bound.
    msword words[4];
    int code;
    bool arg;
    const char* needtwo;
};
// In the order in which the keywords are tested.
constexpr msrow msrows[] = {
    {{{"L1", 2}, {"absolute", 3}, {"Manhattan", 6}, {"cityblock", 5}}, MS_L1, false, nullptr},
    {{{"L2", 2}, {"Euclidean", 3}}, MS_L2, false, nullptr},
    {{{"L2squared", 9}}, MS_L2SQ, false, nullptr},
    {{{"Linfinity", 4}, {"maximum", 3}}, MS_LINF, false, nullptr},
    {{{"L", 1}}, MS_LROOT, true, nullptr},
    {{{"Lpower", 4}}, MS_LPOWER, true, nullptr},
    {{{"Canberra", 4}}, MS_CANBERRA, false, nullptr},
    {{{"correlation", 4}}, MS_CORR, false, "correlation distance"},
    {{{"angle", 3}, {"angular", 3}}, MS_ANGLE, false, "angle distance"},
    {{{"matching", 5}}, MS_MATCH, false, "matching coefficient"},
    {{{"Jaccard", 3}}, MS_JACCARD, false, "Jaccard matching coefficient"},
    {{{"Russell", 4}}, MS_RUSSELL, false, "Russell--Rao matching coefficient"},
    {{{"Hamman", 6}, {"Hamann", 6}}, MS_HAMANN, false, "Hamann matching coefficient"},
    {{{"Dice", 4}}, MS_DICE, false, "Dice matching coefficient"},
    {{{"antiDice", 8}}, MS_ANTIDICE, false, "anti Dice matching coefficient"},
    {{{"Rogers", 6}}, MS_ROGERS, false, "Rogers--Tanimoto matching coefficient"},
    {{{"Sneath", 6}}, MS_SNEATH, false, "Sneath--Sokal matching coefficient"},
    {{{"Ochiai", 6}}, MS_OCHIAI, false, "Ochiai matching coefficient"},
    {{{"Yule", 4}}, MS_YULE, false, "Yule matching coefficient"},
    {{{"Anderberg", 5}}, MS_ANDER, false, "Anderberg matching coefficient"},
    {{{"Kulczynski", 4}}, MS_KULCZ, false, "Kulczynski matching coefficient"},
    {{{"Gower2", 6}}, MS_GOWER2, false, "Gower2 matching coefficient"},
    {{{"Pearson", 7}}, MS_PEARSON, false, "Pearson matching coefficient"},
    {{{"Gower", 5}}, MS_GOWER, false, "Gower matching coefficient"},
};
}  // namespace

// The scan goes through the whole table instead of stopping at its first hit, so that a second
// measure is caught as a syntax error. With no measure given the result is L2, or a syntax error
// when required is set. *code is written after the last of these checks, while *arg and *dissim
// get their defaults at once.
int prsedist(int* code, double* arg, int required, const cmdline* checkvars, u8* dissim) {
    *arg = 0;
    *dissim = 1;
    // Zero stands for "no measure yet", so the codes in the table have to be nonzero.
    int found = 0;
    for (const msrow& r : msrows) {
        bool hit = false;
        double v = 0;
        for (const msword& w : r.words) {
            if (!w.name) break;
            hit = r.arg ? findoptv_lc(w.name, w.min, &v, 1, 0) == 1 : findopt_lc(w.name, w.min, 0) == 1;
            if (hit) break;
        }
        if (!hit) continue;
        if (found) return error(RC_SYNTAX);
        found = r.code;
        if (r.arg) {
            if (v <= 0) return errret("invalid L() option\n", RC_SYNTAX);
            *arg = v;
            // The powers 1 and 2 are turned into the measures with a formula of their own, which
            // spares ms_pair the calls of stpow. L(1) and Lpower(1) both become L1; L(2), which
            // takes the root, becomes L2, and Lpower(2), which does not, becomes L2squared.
            if (v == 1) found = MS_L1;
            else if (v == 2) found = r.code == MS_LROOT ? MS_L2 : MS_L2SQ;
        }
        // A null checkvars skips this test, for a caller that has no variable list to check.
        if (r.needtwo && checkvars && checkvars->nvars <= 1)
            return errret((std::string(r.needtwo) + " requires two or more variables\n").c_str(), RC_SYNTAX);
    }
    if (!found) {
        if (required) return error(RC_SYNTAX);
        found = MS_L2;
    }
    *code = found;
    *dissim = ms_issim(found) ? 0 : 1;
    return pollbreak();
}

// Adds up the two-by-two table of a pair. With propx or propy set the values are taken as
// proportions and the cells become fractional: x = 0.25 against y = 1 adds 0.25 to a and 0.75 to
// c. The four shares of a variable sum to 1, so a + b + c + d equals p up to rounding.
bincountdf ms_counts(const double* x, const double* y, int p, bool propx, bool propy) {
    bincountdf k;
    for (int v = 0; v < p; v++) {
        // Without propx every nonzero value counts as presence, a missing value included.
        double wx = propx ? x[v] : (x[v] != 0 ? 1.0 : 0.0);
        double wy = propy ? y[v] : (y[v] != 0 ? 1.0 : 0.0);
        k.a += wx * wy;
        k.b += wx * (1 - wy);
        k.c += (1 - wx) * wy;
        k.d += (1 - wx) * (1 - wy);
        k.ni += wx;
        k.nj += wy;
        k.m += wx * wy + (1 - wx) * (1 - wy);
    }
    k.n = p;
    return k;
}

double ms_binsim(int code, const bincountdf& k) {
    const double a = k.a, b = k.b, c = k.c, d = k.d, n = k.n, ni = k.ni, nj = k.nj, m = k.m;
    const double cd = n - ni, bd = n - nj;  // c + d and b + d
    switch (code) {
    case MS_KULCZ:
        if (ni + nj == 0) return 1;
        // Past this test a is positive, and so are ni and nj, which contain it; both divisions
        // below depend on that.
        if (a == 0) return 0;
        return (a / ni + a / nj) / 2;
    case MS_ANDER:
        // Full agreement has to be tested before the empty margins: two profiles of ones alone
        // have cd = bd = 0 and would otherwise get 0 instead of 1.
        if (m == n) return 1;
        if (ni == 0 || nj == 0 || cd == 0 || bd == 0) return 0;
        return (a / ni + a / nj + d / cd + d / bd) / 4;
    // Rescales the matching share from 0..1 to -1..1: 3 matches in 4 variables give 2 * 3 / 4 - 1
    // = 0.5.
    case MS_HAMANN: return 2 * m / n - 1;
    case MS_MATCH: return m / n;
    case MS_JACCARD: return d == n ? 1 : a / (n - d);
    case MS_RUSSELL: return a / n;
    // n + a - d is 2a + b + c. With a = 2, b = c = 1 and d = 0 this is 4 / 6; the next measure,
    // with a + 2(b + c) below the line, gives 2 / 6 for the same table.
    case MS_DICE: return d == n ? 1 : 2 * a / (n + a - d);
    case MS_ANTIDICE: return d == n ? 1 : a / (2 * (n - d) - a);
    case MS_ROGERS: return m / (2 * n - m);
    case MS_SNEATH: return 2 * m / (n + m);
    case MS_OCHIAI:
        if (ni + nj == 0) return 1;
        if (a == 0) return 0;
        return a / stsqrt(ni * nj);
    case MS_YULE:
    case MS_PEARSON: {
        if (b + c == 0) return 1;
        if (m == 0) return -1;
        double q = a * d - b * c;
        // A nonzero q means that a * d or b * c is nonzero. Either one makes all four margins
        // positive, so neither denominator below can vanish for counts.
        if (q == 0) return 0;
        return code == MS_YULE ? q / (a * d + b * c) : q / stsqrt(ni * nj * bd * cd);
    }
    case MS_GOWER2:
        if (m == n) return 1;
        if (a * d == 0) return 0;
        return a * d / stsqrt(ni * nj * bd * cd);
    default: return misval;
    }
}

// Returns a similarity or a dissimilarity depending on the code; ms_issim tells which. mx and my
// are the profile means and matter for MS_CORR alone. MS_GOWER needs ms_gowerprep to have filled
// the context first.
double ms_pair(const msctx& c, const double* x, const double* y, double mx, double my) {
    const int p = c.p;
    if (ms_isbinary(c.code)) return ms_binsim(c.code, ms_counts(x, y, p, false, false));
    double s = 0;
    switch (c.code) {
    case MS_CORR: {
        double sxy = 0, sxx = 0, syy = 0;
        for (int v = 0; v < p; v++) {
            double dx = x[v] - mx, dy = y[v] - my;
            sxy += dx * dy;
            sxx += dx * dx;
            syy += dy * dy;
        }
        // Two profiles without variation count as alike, one against a varying profile as
        // unrelated. The exact comparison with zero works because ms_mean returns the common value
        // of a constant profile without rounding.
        if (sxx == 0 && syy == 0) return 1;
        if (sxx * syy == 0) return 0;
        return sxy / stsqrt(sxx * syy);
    }
    case MS_ANGLE: {
        double sxy = 0, sxx = 0, syy = 0;
        for (int v = 0; v < p; v++) {
            sxy += x[v] * y[v];
            sxx += x[v] * x[v];
            syy += y[v] * y[v];
        }
        if (sxx == 0 && syy == 0) return 1;
        // Testing the product also covers two tiny sums whose product underflows to zero, which
        // would otherwise be divided by.
        if (sxx * syy == 0) return 0;
        return sxy / stsqrt(sxx * syy);
    }
    case MS_LROOT:
    case MS_LPOWER:
        for (int v = 0; v < p; v++) s += stpow(std::fabs(x[v] - y[v]), c.power);
        return c.code == MS_LROOT ? stpow(s, 1.0 / c.power) : s;
    case MS_L1:
        for (int v = 0; v < p; v++) s += std::fabs(x[v] - y[v]);
        return s;
    case MS_L2:
    case MS_L2SQ:
        for (int v = 0; v < p; v++) s += (x[v] - y[v]) * (x[v] - y[v]);
        return c.code == MS_L2 ? cls_sqrt(s) : s;
    case MS_LINF:
        for (int v = 0; v < p; v++) s = std::max(s, std::fabs(x[v] - y[v]));
        return s;
    case MS_CANBERRA:
        // Equal values are skipped, which takes care of 0 / 0; if the values differ, the sum of
        // their absolute values is positive. x = 1 and y = 3 add 2 / 4 = 0.5.
        for (int v = 0; v < p; v++)
            if (x[v] != y[v]) s += std::fabs(x[v] - y[v]) / (std::fabs(x[v]) + std::fabs(y[v]));
        return s;
    case MS_GOWER:
        for (int v = 0; v < p; v++) {
            if (c.binvar[v]) {
                if ((x[v] != 0 && y[v] == 0) || (x[v] == 0 && y[v] == 1)) s += 1;
            } else if (c.bigval[v] != c.smlval[v]) {
                // The difference as a share of the variable's range: 15 and 25 in a range of 10 to
                // 30 add 0.5. A variable with no range adds nothing.
                s += std::fabs(x[v] - y[v]) / (c.bigval[v] - c.smlval[v]);
            }
        }
        // Variables that added nothing still count in p.
        return s / p;
    default: return misval;
    }
}

bool ms_constant(const double* x, int p) {
    for (int v = 1; v < p; v++)
        if (x[v] != x[0]) return false;
    return true;
}

// Summing equal values and dividing can miss the common value by a rounding error, which would
// leave tiny deviations in ms_pair where its zero rules expect none. Hence the shortcut for
// constant profiles; with p = 0 the mean is 0.
double ms_mean(const double* x, int p) {
    if (ms_constant(x, p)) return p > 0 ? x[0] : 0;
    double s = 0;
    for (int v = 0; v < p; v++) s += x[v];
    return s / p;
}

// Classifies the variables of the N by p matrix X, stored observation by observation, and finds
// the ranges that ms_pair divides by.
void ms_gowerprep(msctx* c, const std::vector<double>& X, int N) {
    const int p = c->p;
    c->binvar.assign(static_cast<size_t>(p), 1);
    // The limits start at the wrong ends, so that the first value read replaces them.
    c->bigval.assign(static_cast<size_t>(p), -misval);
    c->smlval.assign(static_cast<size_t>(p), misval);
    for (int v = 0; v < p; v++) {
        for (int i = 0; i < N; i++) {
            double x = X[static_cast<size_t>(i) * p + v];
            // Missing values do not stop a variable from being binary; one other value, such as 2,
            // does.
            if (x < misval && x != 0 && x != 1) c->binvar[v] = 0;
        }
        if (c->binvar[v]) {
            c->bigval[v] = 1;
            c->smlval[v] = 0;
            continue;
        }
        for (int i = 0; i < N; i++) {
            double x = X[static_cast<size_t>(i) * p + v];
            c->bigval[v] = std::max(c->bigval[v], x);
            c->smlval[v] = std::min(c->smlval[v], x);
        }
    }
}

int cls_noobs() {
    errsay(RC_NOOBS_NOTE);
    return RC_NOOBS_NOTE;
}

// The result holds observation numbers in ascending order, not positions; cls_profiles and
// cls_writevar rely on the same list to match values to observations.
std::vector<int> cls_selected(const cmdline& line) {
    std::vector<int> rows;
    for (int j = line.first; j <= line.last; j++)
        if (selobs(j)) rows.push_back(j);
    return rows;
}

std::vector<double> cls_profiles(const cmdline& line, const std::vector<int>& rows) {
    const size_t p = static_cast<size_t>(line.nvars);
    std::vector<double> X(rows.size() * p);
    for (size_t v = 0; v < p; v++) {
        int var = line.vars[v];
        // One profile lies in p consecutive cells: with p = 3, variable 1 of row 2 is at X[7].
        for (size_t i = 0; i < rows.size(); i++) X[i * p + v] = dorir_data(var, rows[i]);
    }
    return X;
}

void cls_nameopt(const char* opt, int minabbrev, std::string* name) {
    char buf[33];
    findargn(opt, minabbrev, buf, sizeof buf, 1);
    *name = buf;
}

// value[k] belongs to observation rows[k], so value needs at least as many entries as rows.
// Clearing the variable first leaves observations outside the sample missing.
void cls_writevar(int v, const std::vector<int>& rows, const std::vector<double>& value) {
    for (int j = 1; j <= nobs; j++) store(v, j, misval);
    for (size_t k = 0; k < rows.size(); k++) store(v, rows[k], value[k]);
}

}  // namespace dorir
