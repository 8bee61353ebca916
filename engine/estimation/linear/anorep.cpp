// Repeated measures after an anova fit with repeated(): the between-subjects error term, the
// subjects (a group and a unit value), the pooled within-subject covariance S of the
// measurements over the patterns of the repeated variables, and for every combination of
// repeated variables that the model tests the Greenhouse-Geisser, Huynh-Feldt and Box
// epsilons from the orthonormal contrasts M (A = M S M'); then the tables that print the
// regular and the three adjusted p-values of the terms of each combination.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/linear/anova.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {
// Runs in two stages that share no memory and meet through saved estimation objects. dorep works
// on positions in the sample: it orders them through an index vector, numbers groups and subjects,
// accumulates S, then loops over bit masks of the repeated variables and stores each epsilon at
// slot mask - 1. reptab reads those objects back, rebuilds the same masks with splitmask and walks
// the model's terms to print one table per combination. Names, length fields and the order of the
// repeated variables must therefore agree between the two, and dorep has to run first.
enum : int { USB_REPVARS = 11, USB_EPS = 12, USB_REPNAME = 10, USB_BETO = 13 };

// The dataset variables of a term.
std::vector<int> termvars(const anova_struct& m, int pos) {
    std::vector<int> v;
    // vidx holds positions in m.vars, not dataset variable numbers. The translation is what lets a
    // term be compared with o.repvars and o.bseunit.
    for (i16 i : m.terms[static_cast<size_t>(pos)].vidx) v.push_back(m.vars[static_cast<size_t>(i)]);
    return v;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}  // namespace

// Every variable of the term is among vars.
static bool onlyrepinterm(const anova_struct& m, int pos, const std::vector<int>& vars) {
    // A variable outside the list fails the term, but a listed variable that the term lacks does
    // not. Together with allrepinterm this means the term holds exactly the given variables.
    for (int v : termvars(m, pos))
        if (!contains(vars, v)) return false;
    return true;
}

// The term holds every in-list variable and no out-list variable.
static bool allrepinterm(const anova_struct& m, int pos, const std::vector<int>& in, const std::vector<int>& out) {
    // Variables in neither list are ignored, so the test selects a family of terms. With in =
    // {time} and out = {dose}, both time and time*drug pass, while time*dose fails.
    std::vector<int> tv = termvars(m, pos);
    for (int v : in)
        if (!contains(tv, v)) return false;
    for (int v : out)
        if (contains(tv, v)) return false;
    return true;
}

// Bit i of mask stands for o.repvars[i]. With three repeated variables, mask 5 (binary 101) puts
// the first and third in the in list and the second in the out list. Every repeated variable lands
// in one of the two, which makes the combinations distinct.
static void splitmask(const anooptdf& o, int mask, std::vector<int>* in, std::vector<int>* out) {
    in->clear();
    out->clear();
    for (int i = 0; i < o.nrep; i++) (mask & (1 << i) ? in : out)->push_back(o.repvars[i]);
}

// Picks the default error term: the first term that anosamevar matches with the full set of model
// variables that have vtype 0 and are not repeated. The result is an index into m.terms, or -1,
// which dorep reports as RC_NOBSE.
static int findbeterr(const anova_struct& m, const anooptdf& o) {
    std::vector<int> cats;
    for (int i = 0; i < m.nvars(); i++) {
        int v = m.vars[static_cast<size_t>(i)];
        bool rep = false;
        for (int r = 0; r < o.nrep; r++) rep = rep || o.repvars[r] == v;
        if (m.vtype[static_cast<size_t>(i)] != 0 || rep) continue;
        // A ninth variable is given up on rather than matched; anoreadterms likewise accepts at
        // most 8 variables in a term.
        if (cats.size() == 8) return -1;
        cats.push_back(v);
    }
    for (int p = 0; p < m.nterms(); p++)
        if (anosamevar(m, p, cats.data(), static_cast<int>(cats.size()))) return p;
    return -1;
}

// Sorts the sample positions by the values of the variables (stable).
static void sortby(std::vector<int>* idx, const std::vector<int>& sample, const std::vector<std::vector<double>>& keys) {
    std::stable_sort(idx->begin(), idx->end(), [&](int a, int b) {
        // Earlier keys take precedence and a later key decides only between equal ones, so callers
        // must list the keys from outermost to innermost.
        for (const std::vector<double>& k : keys) {
            double x = k[static_cast<size_t>(a)], y = k[static_cast<size_t>(b)];
            if (x != y) return x < y;
        }
        return false;
    });
}

// The result is indexed by position in the sample, not by observation number, so it can be
// addressed directly with the values in an index vector.
static std::vector<double> column(int var, const std::vector<int>& sample) {
    std::vector<double> c;
    c.reserve(sample.size());
    for (int j : sample) c.push_back(dorir_data(var, j));
    return c;
}

// One contrast block of a variable over the template's positions.
static std::vector<std::vector<double>> onem(const std::vector<double>& vals) {
    std::vector<double> lev(vals);
    std::sort(lev.begin(), lev.end());
    lev.erase(std::unique(lev.begin(), lev.end()), lev.end());
    std::vector<double> cnt;
    for (double l : lev) cnt.push_back(static_cast<double>(std::count(vals.begin(), vals.end(), l)));
    std::vector<std::vector<double>> rows;
    // below is the number of positions at levels lower than the current one; it must be advanced
    // after the row is built, not before.
    double below = cnt.empty() ? 0 : cnt[0];
    for (size_t l = 1; l < lev.size(); l++) {
        std::vector<double> r;
        // Each row sets one level against the levels under it, weighted by counts so that it sums
        // to zero. Three levels seen once each give (1, -1, 0) and then (1, 1, -2), which are
        // orthogonal to each other. A variable with a single level gives no rows.
        for (double v : vals) r.push_back(v == lev[l] ? -below : v < lev[l] ? cnt[l] : 0);
        rows.push_back(r);
        below += cnt[l];
    }
    return rows;
}

// length is the object's length field, which reptab interprets, and need not equal size, the
// number of bytes stored. level carries one of the USB_ codes.
static int saveobj(const char* name, int level, int length, const void* src, size_t size) {
    if (!dmsave2(name, DM_ESTRESULT, length, level, src, size)) return estfailed();
    return 0;
}

// Returns 0 or an error code. wfac is indexed by sample position, like the columns built here.
// Some results are saved before later checks can fail, so an error return does not mean that
// nothing was stored.
int dorep(const anova_struct& m, const anooptdf& o, const std::vector<int>& sample, const std::vector<double>& wfac) {
    const int n = o.nrep;
    if (n < 1) return 9126;
    // Four variables give 2^4 - 1 = 15 combinations, the size of the epsilon arrays below and of
    // those in reptab.
    if (n > 4) return 9128;
    int bse = o.bseterm >= 0 ? o.bseterm : findbeterr(m, o);
    if (bse < 0) return error(RC_NOBSE);
    int dfbse;
    if (int rc = getdf(m, bse, &dfbse)) return rc;
    const int nbse = m.terms[static_cast<size_t>(bse)].nlev();
    const int N = static_cast<int>(sample.size());
    std::vector<std::vector<double>> repcols;
    for (int r = 0; r < n; r++) repcols.push_back(column(o.repvars[r], sample));
    std::vector<int> idx(static_cast<size_t>(N));
    std::iota(idx.begin(), idx.end(), 0);
    // Patterns.
    sortby(&idx, sample, repcols);
    // p becomes the number of distinct patterns in the whole sample, counted as changes between
    // neighbours in sorted order. Two times crossed with three doses give p = 6 if each pairing
    // occurs at least once. An empty sample gives 0.
    int p = N ? 1 : 0;
    auto samerep = [&](int a, int b) {
        for (const std::vector<double>& c : repcols)
            if (c[static_cast<size_t>(a)] != c[static_cast<size_t>(b)]) return false;
        return true;
    };
    for (int i = 1; i < N; i++)
        if (!samerep(idx[static_cast<size_t>(i)], idx[static_cast<size_t>(i - 1)])) p++;
    // Groups.
    std::vector<int> bvars = termvars(m, bse);
    // Without a bseunit option the first variable of the error term identifies the unit, so the
    // order of variables inside that term matters.
    int unit = o.bseunit >= 0 ? o.bseunit : bvars[0];
    std::vector<double> unitcol = column(unit, sample);
    std::vector<int> group(static_cast<size_t>(N), 1);
    std::vector<std::vector<double>> gkeys;
    // A given grouping variable replaces the other variables of the error term as the basis for
    // pooling. Its name is saved because reptab prints it, and the absence of "gpvnm" tells reptab
    // to list the error term's own variables instead.
    if (o.grouping >= 0) {
        gkeys.push_back(column(o.grouping, sample));
        const char* gn = var_name(o.grouping);
        if (int rc = saveobj("gpvnm", USB_REPNAME, static_cast<int>(std::strlen(gn)), gn, std::strlen(gn))) return rc;
    } else {
        for (int v : bvars)
            if (v != unit) gkeys.push_back(column(v, sample));
    }
    {
        std::vector<std::vector<double>> keys = gkeys;
        // The unit value is the last sort key but takes no part in the comparison below, so a new
        // unit does not start a new group.
        keys.push_back(unitcol);
        std::iota(idx.begin(), idx.end(), 0);
        sortby(&idx, sample, keys);
        int g = 1;
        // Groups are numbered from 1 in sorted order, and the number is written back by sample
        // position, so it survives the next sort of idx. With no group keys everyone stays in
        // group 1.
        for (int i = 0; i < N; i++) {
            if (i > 0)
                for (const std::vector<double>& c : gkeys)
                    if (c[static_cast<size_t>(idx[static_cast<size_t>(i)])] != c[static_cast<size_t>(idx[static_cast<size_t>(i - 1)])]) {
                        g++;
                        break;
                    }
            group[static_cast<size_t>(idx[static_cast<size_t>(i)])] = g;
        }
    }
    // Subjects: sorted by group, unit and the repeated variables.
    std::vector<double> gcol(group.begin(), group.end());
    // This order makes each subject a contiguous run in idx and puts its rows in pattern order.
    // The accumulation below and the contrast templates rely on it, so idx must not be sorted
    // again after this point.
    std::vector<std::vector<double>> skeys = {gcol, unitcol};
    for (const std::vector<double>& c : repcols) skeys.push_back(c);
    std::iota(idx.begin(), idx.end(), 0);
    sortby(&idx, sample, skeys);
    std::vector<int> subj(static_cast<size_t>(N));
    {
        int s = 1;
        for (int i = 0; i < N; i++) {
            int a = idx[static_cast<size_t>(i)];
            if (i > 0) {
                int b = idx[static_cast<size_t>(i - 1)];
                // The unit value alone does not identify a subject: unit 1 in group 1 and unit 1
                // in group 2 are counted as two subjects.
                if (group[static_cast<size_t>(a)] != group[static_cast<size_t>(b)] || unitcol[static_cast<size_t>(a)] != unitcol[static_cast<size_t>(b)])
                    s++;
                else if (samerep(a, b))
                    return error(RC_NOBSEUNIT);
            }
            subj[static_cast<size_t>(a)] = s;
        }
    }
    // The pooled covariance.
    if (p >= matsize) return 9131;
    std::vector<double> S(static_cast<size_t>(p) * p, 0.0), gs(static_cast<size_t>(p), 0.0), x(static_cast<size_t>(p));
    // gw is the weight gathered in the current group and f the degrees of freedom over the groups
    // closed so far.
    double gw = 0, f = 0;
    int tmpl = -1;  // first position of the template subject
    auto closegroup = [&]() {
        // Turns the group's raw cross products into deviations from its own means by subtracting
        // the product of sums over gw. With weights of 1, groups of 4 and 5 complete subjects add
        // 3 and 4, so f = 7. A group without complete subjects has gw = 0 and is skipped, which
        // avoids a division by zero and makes a second call harmless.
        if (gw > 0) {
            for (int a = 0; a < p; a++)
                for (int b = 0; b <= a; b++) S[static_cast<size_t>(a) * p + b] -= gs[static_cast<size_t>(a)] * gs[static_cast<size_t>(b)] / gw;
            f += gw - 1;
        }
        gw = 0;
        std::fill(gs.begin(), gs.end(), 0.0);
    };
    for (int i = 0; i < N;) {
        if (int rc = pollbreak()) return rc;
        // Fewer than p rows remain, so no complete subject can follow. The call of closegroup
        // after the loop finishes a group left open by this exit.
        if (N - i < p) break;
        int a0 = idx[static_cast<size_t>(i)];
        double u = wfac[static_cast<size_t>(a0)];
        int s = subj[static_cast<size_t>(a0)];
        int len = 0;
        while (i + len < N && subj[static_cast<size_t>(idx[static_cast<size_t>(i + len)])] == s) {
            int a = idx[static_cast<size_t>(i + len)];
            // The weight is taken from the subject's first row and used for the whole vector, so
            // each later row must carry exactly the same value.
            if (wfac[static_cast<size_t>(a)] != u) {
                keep<u8> lev(c_outlev, LEV_ERROR);
                spout21("weights not constant for same observation across repeated variables\n");
                return RC_GROUPWEIGHT;
            }
            if (len < p) x[static_cast<size_t>(len)] = dorir_data(m.depvar, sample[static_cast<size_t>(a)]) * u;
            len++;
        }
        // Counting is enough to prove completeness: duplicates were refused above and p counts
        // every pattern, so a run of p rows has each pattern once. That also means x[a] belongs to
        // the same pattern in every subject. Subjects with missing patterns add nothing to S.
        if (len == p) {
            // The first complete subject serves as the template from which the pattern values are
            // read when the contrasts are built.
            if (tmpl < 0) tmpl = i;
            for (int a = 0; a < p; a++) {
                gs[static_cast<size_t>(a)] += x[static_cast<size_t>(a)];
                for (int b = 0; b <= a; b++) S[static_cast<size_t>(a) * p + b] += x[static_cast<size_t>(a)] * x[static_cast<size_t>(b)];
            }
            gw += u;
        }
        int next = i + len;
        // Looks ahead to the next subject, because the sums have to be closed before a row of
        // another group is added.
        if (next >= N || group[static_cast<size_t>(idx[static_cast<size_t>(next)])] != group[static_cast<size_t>(a0)]) closegroup();
        i = next;
    }
    closegroup();
    bool valid = f > 0;
    if (valid)
        for (int a = 0; a < p; a++)
            for (int b = 0; b <= a; b++) {
                double v = S[static_cast<size_t>(a) * p + b] / f;
                // The sums were kept in the lower triangle; the upper one is filled here because
                // the product M S M' reads both.
                S[static_cast<size_t>(a) * p + b] = S[static_cast<size_t>(b) * p + a] = v;
            }
    {
        keep<int> kind(dynmattype, DM_EMATRIX);
        if (p > 0 && (!matstorx("Srep", MAT_SYMMETRIC, S.data(), p, 0, p - 1, 0, p - 1) || make_std_mstripe("Srep", DM_EMATRIX)))
            return estfailed();
    }
    // The epsilons of each combination.
    double gg[15], hf[15], box[15];
    // -1 marks a combination the model does not test, as distinct from misval for one that is
    // tested but whose epsilon cannot be computed. reptab skips the first and prints a dot for the
    // second.
    for (int i = 0; i < 15; i++) gg[i] = hf[i] = box[i] = -1;
    // kk numbers the tested combinations without gaps, unlike mask. With two variables where masks
    // 1 and 3 are tested, the second result is repvar2 although it sits in array slot 2, counting
    // from 0.
    int kk = 0;
    const int nmask = (1 << n) - 1;
    for (int mask = 1; mask <= nmask; mask++) {
        if (int rc = pollbreak()) return rc;
        std::vector<int> in, out;
        splitmask(o, mask, &in, &out);
        // pure is the term made of exactly the in variables, whose degrees of freedom set the Box
        // bound. tested asks whether some term of the family is more than an error term, which
        // errterm -2 marks. Both are needed for an epsilon.
        int pure = -1;
        bool tested = false;
        for (int t = 0; t < m.nterms(); t++) {
            if (!allrepinterm(m, t, in, out)) continue;
            if (onlyrepinterm(m, t, in)) pure = t;
            if (m.terms[static_cast<size_t>(t)].errterm != -2) tested = true;
        }
        if (pure < 0 || !tested) continue;
        int df;
        if (int rc = getdf(m, pure, &df)) return rc;
        // The lower bound 1/df needs no covariance, so it is available even when the other two
        // stay missing. A term with 2 degrees of freedom gives 0.5.
        double b = df >= 1 ? 1.0 / df : misval, g = misval, h = misval;
        if (valid && tmpl >= 0) {
            // The contrasts over the template subject's patterns, one block per variable.
            std::vector<std::vector<double>> M;
            for (size_t vi = 0; vi < in.size(); vi++) {
                // Finds the column of this variable in repcols, which follows the order of
                // o.repvars. The search ends because splitmask took the in list from there.
                int r = 0;
                while (o.repvars[r] != in[vi]) r++;
                std::vector<double> vals;
                for (int c = 0; c < p; c++) vals.push_back(repcols[static_cast<size_t>(r)][static_cast<size_t>(idx[static_cast<size_t>(tmpl + c)])]);
                std::vector<std::vector<double>> B = onem(vals);
                if (vi == 0) {
                    M = B;
                    continue;
                }
                // A combination's contrasts are the elementwise products of the contrasts of its
                // variables. Blocks of 1 and 2 rows give 2 products, and an empty block leaves
                // none, so k is then 0 and g stays missing.
                std::vector<std::vector<double>> R;
                for (const std::vector<double>& ri : M)
                    for (const std::vector<double>& bj : B) {
                        std::vector<double> prod(static_cast<size_t>(p));
                        for (int c = 0; c < p; c++) prod[static_cast<size_t>(c)] = ri[static_cast<size_t>(c)] * bj[static_cast<size_t>(c)];
                        R.push_back(prod);
                    }
                M.swap(R);
            }
            const int k = static_cast<int>(M.size());
            // More contrasts than the p - 1 the patterns allow: an incomplete design, whose
            // covariance cannot give the epsilons.
            if (k > 0 && k <= p - 1) {
                // Rows are scaled to unit length, since the epsilon formula compares squared
                // entries across contrasts. A row of zeros is left as it is to avoid dividing by
                // zero.
                for (std::vector<double>& r : M) {
                    double ss = 0;
                    for (double v : r) ss += v * v;
                    if (ss > 0)
                        for (double& v : r) v /= std::sqrt(ss);
                }
                std::vector<double> A(static_cast<size_t>(k) * k, 0.0);
                for (int a = 0; a < k; a++)
                    for (int c = 0; c < k; c++) {
                        double s = 0;
                        for (int i = 0; i < p; i++) {
                            double fi = 0;
                            // fi is element i of row a of M times S; multiplying by row c of M
                            // then gives the entry of A.
                            for (int j = 0; j < p; j++) fi += M[static_cast<size_t>(a)][static_cast<size_t>(j)] * S[static_cast<size_t>(j) * p + i];
                            s += fi * M[static_cast<size_t>(c)][static_cast<size_t>(i)];
                        }
                        A[static_cast<size_t>(a) * k + c] = s;
                    }
                double tr = 0, sq = 0;
                for (int a = 0; a < k; a++) {
                    tr += A[static_cast<size_t>(a) * k + a];
                    for (int c = 0; c < k; c++) sq += A[static_cast<size_t>(a) * k + c] * A[static_cast<size_t>(a) * k + c];
                }
                // The epsilon is 1 when A is a multiple of the identity and falls as its variances
                // spread. For A with diagonal (3, 1) and k = 2, tr = 4 and sq = 10, giving 16 / 20
                // = 0.8.
                g = sq > 0 ? tr * tr / (k * sq) : misval;
                // The epsilon must lie between the Box bound and 1; a value outside that range is
                // stored as missing.
                if (g < misval && (g > 1 || (b < misval && g < b))) g = misval;
                if (g < misval) {
                    // Continuing with g = 0.8, k = 2, nbse = 10 and dfbse = 9 gives 14 / 14.8,
                    // about 0.946. The result may exceed 1 and is stored that way; the cap is
                    // applied when the table is printed. A zero or negative denominator ends in
                    // the missing value through the next test.
                    h = (nbse * k * g - 2) / (k * (dfbse - k * g));
                    if (!(h > 0) || !std::isfinite(h)) h = misval;
                }
            }
        }
        gg[mask - 1] = g;
        hf[mask - 1] = h;
        box[mask - 1] = b;
        kk++;
        std::string names;
        for (int v : in) names += (names.empty() ? "" : " ") + std::string(var_name(v));
        std::string ks = std::to_string(kk);
        int rc = estval_set_local(("repvar" + ks).c_str(), names.c_str());
        if (!rc) rc = estval_set_scalar(("box" + ks).c_str(), b);
        if (!rc) rc = estval_set_scalar(("gg" + ks).c_str(), g);
        if (!rc) rc = estval_set_scalar(("hf" + ks).c_str(), h);
        if (rc) return rc;
    }
    i16 rv[4];
    for (int r = 0; r < n; r++) rv[r] = static_cast<i16>(o.repvars[r]);
    const char* un = var_name(unit);
    i32 beto = bse;
    // The variables are saved as 16-bit numbers, and the length field is in bytes, so reptab
    // halves it to recover n.
    int rc = saveobj("repeated", USB_REPVARS, 2 * n, rv, 2 * static_cast<size_t>(n));
    // The length field counts the combinations in use, but all 15 doubles are stored, so reptab
    // can copy 15 entries whatever n is.
    if (!rc) rc = saveobj("gg", USB_EPS, nmask, gg, sizeof gg);
    if (!rc) rc = saveobj("hf", USB_EPS, nmask, hf, sizeof hf);
    if (!rc) rc = saveobj("box", USB_EPS, nmask, box, sizeof box);
    if (!rc) rc = saveobj("subv", USB_REPNAME, static_cast<int>(std::strlen(un)), un, std::strlen(un));
    if (!rc) rc = saveobj("beto", USB_BETO, 1, &beto, sizeof beto);
    if (rc) return rc;
    std::string all;
    for (int r = 0; r < n; r++) all += (r ? " " : "") + std::string(var_name(o.repvars[r]));
    if ((rc = estval_set_local("repvars", all.c_str()))) return rc;
    if ((rc = estval_set_scalar("N_bse", nbse))) return rc;
    if ((rc = estval_set_scalar("df_bse", dfbse))) return rc;
    return pollbreak();
}

// ---- the tables --------------------------------------------------------------------------------

static std::string opchar(u8 op) { return op == 1 ? "*" : op == 2 ? "|" : " "; }

// Leaves the output level at LEV_TEXT, so code that prints a value next has to switch to
// LEV_RESULT first.
static void txt(const std::string& s) {
    c_outlev = LEV_TEXT;
    spoutkdm(s.c_str());
}

static void prtoprep(const anova_struct& m, int bse, int nbse, int dfbse, const std::string& unit, const std::string& gpv,
                     bool hasgp, int n, const std::vector<std::string>& vn) {
    const anotermdf& t = m.terms[static_cast<size_t>(bse)];
    newline();
    newline();
    std::string line = "Between-subjects error term:  ", pooled;
    for (int i = 0; i < t.nv(); i++) {
        std::string nm = abvar(vn[static_cast<size_t>(t.vidx[static_cast<size_t>(i)])].c_str(), 11);
        bool last = i == t.nv() - 1;
        line += nm;
        if (!last) line += opchar(t.op[static_cast<size_t>(i)]);
        // Without a grouping variable the pooling list is the error term less the unit. For
        // person|drug with unit person it is drug, the same grouping dorep used.
        if (!hasgp && vn[static_cast<size_t>(t.vidx[static_cast<size_t>(i)])] != unit) {
            pooled += nm;
            if (!last) pooled += opchar(t.op[static_cast<size_t>(i)]);
        }
    }
    if (hasgp) pooled = gpv;
    txt(line);
    newline();
    txt(std::string(21, ' ') + "Levels:  ");
    c_outlev = LEV_RESULT;
    std::string nb = std::to_string(nbse);
    spout21(nb.c_str());
    dupblnk(10 - static_cast<int>(nb.size()));
    txt("(");
    c_outlev = LEV_RESULT;
    spout21(std::to_string(dfbse).c_str());
    txt(" df)");
    newline();
    txt("     Lowest b.s.e. variable:  " + std::string(abvar(unit.c_str(), 11)));
    newline();
    if (!pooled.empty()) {
        // The note starts 10 columns after the start of the name when the name is short: drug, 4
        // wide, gets 6 blanks. Names wider than 8 get 2 blanks. Display width is used, not the
        // byte count.
        int pad = tw_width(pooled) > 8 ? 2 : 10 - tw_width(pooled);
        txt("     Covariance pooled over:  " + pooled + std::string(static_cast<size_t>(pad), ' ') + "(for repeated variable" +
            (n > 1 ? "s" : "") + ")");
        newline();
    }
}

static void epsline(const char* label, double x) {
    txt(std::string(42, ' ') + label);
    c_outlev = LEV_RESULT;
    // misval and anything above it count as missing and print as a dot.
    if (x < misval) {
        char b[32];
        std::snprintf(b, sizeof b, "%7.4f", x);
        spout21(b);
    } else {
        spout21("   .");
    }
    newline();
}

// Prints the heading, the epsilons and the column titles for one combination. A nonzero stopflag
// is passed back so that reptab stops before the rows.
static int prtotrep(const anova_struct& m, int pure, int stubw, double hf, double gg, double box,
                    const std::vector<std::string>& vn) {
    const anotermdf& t = m.terms[static_cast<size_t>(pure)];
    newline();
    std::string h = t.nv() == 1 ? "Repeated variable: " : "Repeated variables: ";
    for (int i = 0; i < t.nv(); i++) {
        h += abvar(vn[static_cast<size_t>(t.vidx[static_cast<size_t>(i)])].c_str(), 11);
        if (i < t.nv() - 1) h += opchar(t.op[static_cast<size_t>(i)]);
    }
    txt(h);
    newline();
    epsline("Huynh-Feldt epsilon        = ", hf);
    // The uncapped value has just been printed, so this note explains why the p-values below use
    // 1. hf is passed by value, and reptab does its own reset.
    if (hf > 1 && hf < misval) {
        txt(std::string(42, ' ') + "*Huynh-Feldt epsilon reset to 1.0000");
        newline();
    }
    epsline("Greenhouse-Geisser epsilon = ", gg);
    epsline("Box's conservative epsilon = ", box);
    newline();
    txt(std::string(44, ' ') + "{hline 12} Prob > F {hline 12}");
    newline();
    txt("                  Source {c |}     df      F    Regular    H-F      G-G      Box");
    newline();
    seperat(stubw);
    return stopflag;
}

// Also prints the error rows: with F passed as misval the line holds just the stub and the degrees
// of freedom.
static void rpline(const std::string stub[4], int df, int dfden, double F, double hf, double gg, double box) {
    anostubs(stub);
    c_outlev = LEV_RESULT;
    spoutf("%6d", df);
    if (df != 0 && F < misval && F < 99999999) {
        spout21(" ");
        char b[32];
        std::snprintf(b, sizeof b, "%8.2f", F);
        spout21(b);
        // The order must match the column titles printed by prtotrep: Regular, H-F, G-G, Box.
        const double eps[4] = {1, hf, gg, box};
        for (int i = 0; i < 4; i++) {
            // Both degrees of freedom are multiplied by the epsilon and F is left alone. With 2
            // and 18 degrees of freedom and an epsilon of 0.5, the tail is taken at 1 and 9.
            double pv = eps[i] < misval ? ftail2(F, df * eps[i], dfden * eps[i]) : misval;
            if (pv < misval) {
                std::snprintf(b, sizeof b, "  %7.4f", pv);
                spout21(b);
            } else {
                // The dot is padded to the 9 columns of a printed p-value to keep later columns
                // aligned; the last column needs no padding.
                spout21(i == 3 ? "     ." : "     .   ");
            }
        }
    }
    newline();
}

// Reads back what dorep saved and prints from it. With recompute set the test statistics are
// calculated by anostats, otherwise the stored ones are taken. The codes from 9120 up report saved
// objects that are absent or do not fit together.
int reptab(const anova_struct& m, int stubw, int recompute) {
    int len = 0;
    const i16* rv = static_cast<const i16*>(dmfind("repeated", DM_ESTRESULT, &len));
    if (!rv || len / 2 <= 0) return 9120;
    const int n = len / 2;
    if (n > 4) return 9121;
    double eps[3][15];
    int lens[3];
    const char* names[3] = {"gg", "hf", "box"};
    for (int e = 0; e < 3; e++) {
        const double* p = static_cast<const double*>(dmfind(names[e], DM_ESTRESULT, &lens[e]));
        for (int i = 0; i < 15; i++) eps[e][i] = p ? p[i] : misval;
        // An absent epsilon object is treated as missing values of the expected length, so the
        // tables can still appear with dots.
        if (!p) lens[e] = (1 << n) - 1;
    }
    if (lens[1] != lens[0]) return 9122;
    if (lens[2] != lens[0]) return 9123;
    const int c = lens[0];
    if (c > 15) return 9124;
    if (c <= 0) return 9125;
    int ulen = 0, glen = 0;
    const char* sv = static_cast<const char*>(dmfind("subv", DM_ESTRESULT, &ulen));
    if (!sv) return 9127;
    const char* gp = static_cast<const char*>(dmfind("gpvnm", DM_ESTRESULT, &glen));
    const i32* beto = static_cast<const i32*>(dmfind("beto", DM_ESTRESULT, nullptr));
    // The stored index is checked against the current model because prtoprep uses it directly on
    // m.terms.
    if (!beto || *beto < 0 || *beto >= m.nterms()) return 9132;
    std::string unit(sv, static_cast<size_t>(ulen)), gpv = gp ? std::string(gp, static_cast<size_t>(glen)) : "";
    std::vector<std::string> vn;
    loadvn(&vn);
    s_pa st;
    {
        int k;
        s_pa* p = find_spa(&k);
        if (!p) return error(RC_NOESTIMATES);
        st = *p;
    }
    double nb = estval_get_double("N_bse"), db = estval_get_double("df_bse");
    keep<u8> lev(c_outlev, LEV_TEXT);
    prtoprep(m, *beto, nb < misval ? static_cast<int>(nb) : 0, db < misval ? static_cast<int>(db) : 0, unit, gpv, gp != nullptr, n,
             vn);
    std::vector<anotstat> s;
    if (recompute) {
        if (int rc = anostats(m, st, m.sstype, &s)) return rc;
    } else {
        anostored(m, st, &s);
    }
    // Filled just far enough for splitmask, which reads nrep and repvars.
    anooptdf o;
    o.nrep = n;
    for (int r = 0; r < n; r++) o.repvars[r] = rv[r];
    for (int i = 0; i < c; i++) {
        if (int rc = pollbreak()) return rc;
        double gg = eps[0][i], hf = eps[1][i], box = eps[2][i];
        // Drops the combinations that dorep left at -1.
        if (!(hf > 0 && gg > 0 && box > 0)) continue;
        std::vector<int> in, out;
        splitmask(o, i + 1, &in, &out);
        int pure = -1;
        for (int t = 0; t < m.nterms(); t++)
            if (allrepinterm(m, t, in, out) && onlyrepinterm(m, t, in)) pure = t;
        if (pure < 0) continue;
        if (prtotrep(m, pure, stubw, hf, gg, box, vn)) return 1;
        // Done after prtotrep so that the heading shows the estimated value while the p-values use
        // 1.
        if (hf > 1 && hf < misval) hf = 1;
        // printed says that rows of this family are waiting for their error row; errnext says that
        // the preceding term is tested against the term that follows it.
        bool printed = false, errnext = false;
        for (int t = 0; t < m.nterms(); t++) {
            const anotstat& a = s[static_cast<size_t>(t)];
            const int code = m.terms[static_cast<size_t>(t)].errterm;
            bool fam = allrepinterm(m, t, in, out);
            std::string stub[4];
            anostub(m, t, vn, 24, stub);
            // An error term closes the rows printed above it with its degrees of freedom and a
            // separator. If none of those rows belonged to this family, it is passed over.
            if (code == -2) {
                if (printed) {
                    rpline(stub, a.df, a.dfden, misval, hf, gg, box);
                    seperat(stubw);
                    printed = false;
                }
                errnext = false;
                continue;
            }
            // A term can be the denominator of the one before it and still be tested itself. It is
            // printed first as the error row for the rows above, then again with its own F if it
            // belongs to the family.
            if (printed && errnext) {
                rpline(stub, a.df, a.dfden, misval, hf, gg, box);
                seperat(stubw);
                printed = false;
            }
            if (fam) {
                rpline(stub, a.df, a.dfden, a.F, hf, gg, box);
                printed = true;
            }
            errnext = code >= 0 && code == t + 1;
        }
        // Rows still open at the end were tested against the residual when the last term has
        // errterm -1, so the residual degrees of freedom close the table.
        if (printed && m.nterms() > 0 && m.terms.back().errterm == -1) {
            std::string stub[4] = {"Residual", "", "", ""};
            rpline(stub, st.df_r, st.df_r, misval, hf, gg, box);
            seperat(stubw);
        }
    }
    return pollbreak();
}

}  // namespace dorir
