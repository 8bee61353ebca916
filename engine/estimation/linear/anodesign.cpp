// The design of an anova fit: one pass over the data finds every observation's cell in each
// term (cells are made as they are first met; a hash beside each term's cells finds them) and
// accumulates X'X with error-free products and double-double sums, so that sums of squares of
// data far from zero keep their digits; the levels of the categorical variables are numbered
// and each term's cells sorted by level; the columns are put in term and level order; the
// generalised inverse comes from sweeping the columns in that order (the later cells that
// depend on earlier columns are set to 0), with the Hermite matrix L = (X'X)^- X'X that says
// which functions are estimable; and for any set of terms the hypothesis matrix "H" whose rows
// say that those terms have no effect, made orthogonal to the terms that contain them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/exprhooks.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/expr/ddreal.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Stores a rows by cols block of src, whose rows are ld doubles apart, while dynmattype is set to
// DM_ESTRESULT. An empty block counts as success and stores nothing, so a true result does not
// prove that a matrix of that name exists.
bool anostore(const char* name, u32 type, const double* src, int ld, int rows, int cols) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    if (rows == 0 || cols == 0) return true;
    return matstorx(name, type, src, ld, 0, rows - 1, 0, cols - 1) != nullptr;
}

// Copies a stored matrix out as a dense row-major vector. If the name is not found the sizes
// become 0 and the vector empty, which lets anohypo go on without testing the result.
bool anofetch(const char* name, std::vector<double>* dst, int* rows, int* cols) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    matdf h;
    if (!matset(name, &h)) {
        *rows = *cols = 0;
        dst->clear();
        return false;
    }
    *rows = h.rows;
    *cols = h.cols;
    *dst = matdense(&h);
    return true;
}

void anodrop(const char* name) {
    if (void* p = dmfind0(name, DM_ESTRESULT)) dmrm(p);
}

namespace {
// The key of a cell: the float bit patterns of the term's values.
struct keydf {
    // Only the first n words are compared and hashed, and v has room for 8, so a term may have at
    // most 8 variables.
    u32 v[8];
    int n;
    bool operator==(const keydf& o) const { return n == o.n && std::memcmp(v, o.v, sizeof(u32) * static_cast<size_t>(n)) == 0; }
};
struct keyhash {
    // Mixes just the words that operator== compares, so equal keys hash alike. n is left out of
    // the hash, which costs nothing because the keys in one map all belong to one term and share
    // the same n.
    size_t operator()(const keydf& k) const {
        u64 h = 1469598103934665603ull;
        for (int i = 0; i < k.n; i++) h = (h ^ k.v[i]) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

u32 fbits(float f) {
    // Minus zero compares equal to 0 and is replaced by plus zero. Keys are compared by bits, so
    // without this -0 and 0 would become two cells of the same level.
    if (f == 0) f = 0;  // one zero
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

// X'X in double-double, grown as cells are made; (i, j) kept at i <= j.
struct xxacc {
    int ld = 0;
    std::vector<double> hi, lo;
    // Makes room for indices below need. The side at least doubles, with a floor of 16, so needing
    // 17 when ld is 16 gives 32 and most new cells cost no copy. The row stride changes with ld,
    // hence the copy element by element; the old sums are kept and new places start at 0.
    void grow(int need) {
        if (need <= ld) return;
        int nld = std::max(need, std::max(16, 2 * ld));
        std::vector<double> h(static_cast<size_t>(nld) * nld, 0.0), l(h.size(), 0.0);
        for (int i = 0; i < ld; i++)
            for (int j = 0; j < ld; j++) {
                h[static_cast<size_t>(i) * nld + j] = hi[static_cast<size_t>(i) * ld + j];
                l[static_cast<size_t>(i) * nld + j] = lo[static_cast<size_t>(i) * ld + j];
            }
        hi.swap(h);
        lo.swap(l);
        ld = nld;
    }
    // Adds the exact product a b to (i, j).
    void add(int i, int j, double a, double b) {
        // Callers may give the indices in either order, but must add each unordered pair once for
        // an observation, since both orders land in the same place.
        if (i > j) std::swap(i, j);
        size_t at = static_cast<size_t>(i) * ld + j;
        ddreal p = dd_twoprod(a, b);
        ddreal s = dd_add(ddreal{hi[at], lo[at]}, p);
        hi[at] = s.hi;
        lo[at] = s.lo;
    }
    // The sum is rounded to one double only here, when accumulation is over.
    double at(int i, int j) const {
        if (i > j) std::swap(i, j);
        size_t a = static_cast<size_t>(i) * ld + j;
        return hi[a] + lo[a];
    }
};
}  // namespace

// The observation test: the dependent variables, the if condition, the model variables and a
// positive weight; raw weight, the y values and the model values.
static bool touse(const cmdline& line, const anova_struct& m, const std::vector<i16>& yv, int j, double* w, double* y,
                  double* values) {
    for (size_t i = 0; i < yv.size(); i++) {
        // The tests run from the dependent variables to the weight, and the weight expression is
        // evaluated only for observations that pass the rest. After a false return y and values
        // may be partly filled and w unset, so callers must not read them.
        y[i] = dorir_data(yv[i], j);
        if (y[i] >= misval) return false;
    }
    if (!selobs(j)) return false;
    for (int i = 0; i < m.nvars(); i++) {
        double x = dorir_data(m.vars[static_cast<size_t>(i)], j);
        if (x >= misval) return false;
        values[i] = x;
    }
    *w = 1;
    if (line.weighted) {
        *w = exprhooks.eval(exprhooks.wepgm, j);
        // Written as a negated range so that a NaN weight is refused along with zero, negative and
        // missing ones.
        if (!(*w > 0 && *w < misval)) return false;
    }
    return true;
}

// The case of one dependent variable: y takes column 0 and the constant column 1, the layout that
// anohermi expects. The sample and weight factors are collected only when o.nrep is positive.
int anobuild(const cmdline& line, anova_struct* m, const anooptdf& o, std::vector<double>* xxout, int* ldout,
             std::vector<int>* sample, std::vector<double>* wfac) {
    std::vector<double> ymeans;
    m->ny = 1;
    int rc = anodesign(line, m, {m->depvar}, &ymeans, xxout, ldout, o.nrep > 0, sample, wfac);
    m->ymean = ymeans.empty() ? 0 : ymeans[0];
    return rc;
}

// Makes up to three passes that must select the same observations: one for the mean weight, one
// for the means of the y variables, and one for the cells and X'X. Columns 0 to ny-1 of the result
// are the y variables, column ny is the constant, and cells follow in the order met. The cells
// still lack levels on return; anonumb and then anormat finish them.
int anodesign(const cmdline& line, anova_struct* m, const std::vector<i16>& yv, std::vector<double>* ymeans,
              std::vector<double>* xxout, int* ldout, bool keepsample, std::vector<int>* sample, std::vector<double>* wfac) {
    const int ny = static_cast<int>(yv.size());
    m->ny = static_cast<i16>(ny);
    ymeans->assign(static_cast<size_t>(ny), 0.0);
    if (ny + m->nvars() >= matsize || ny + m->nterms() >= matsize) return error(RC_TOOMANYVARVALS);
    const int nv = m->nvars();
    std::vector<double> values(static_cast<size_t>(std::max(nv, 1))), y(static_cast<size_t>(ny));
    const bool aw = line.weighted && m->scalewgt;
    double w;
    double wmean = 1;
    if (aw) {
        ddreal sum{};
        long count = 0;
        for (int j = line.first; j <= line.last; j++) {
            if (int rc = pollbreak()) return rc;
            if (!touse(line, *m, yv, j, &w, y.data(), values.data())) continue;
            // Accepted weights are positive, so a zero sum below can only mean that no observation
            // was selected.
            sum = dd_add(sum, w);
            count++;
        }
        keep<u8> lev(c_outlev, LEV_TEXT);
        spout21(("(sum of wgt is " + std::string(sreforms("%12.4e", dd_val(sum))) + ")\n").c_str());
        if (dd_val(sum) == 0) return RC_NOOBS_NOTE;
        wmean = dd_val(sum) / static_cast<double>(count);
    }
    // Scaled weights are divided by their mean so that they average 1: raw weights 1 and 3 have
    // mean 2 and become 0.5 and 1.5. Other weights are used as they are.
    auto factor = [&](double raw) { return !line.weighted ? 1.0 : aw ? raw / wmean : raw; };
    // Centring y is harmless only if a constant can absorb the shift, so it is turned off, in the
    // caller's struct too, when the model has none. The means then stay 0 and the subtraction in
    // the main pass changes nothing.
    if (!m->hascons) m->dev = 0;
    if (m->dev) {
        ddreal sw{};
        std::vector<ddreal> swy(static_cast<size_t>(ny));
        for (int j = line.first; j <= line.last; j++) {
            if (int rc = pollbreak()) return rc;
            if (!touse(line, *m, yv, j, &w, y.data(), values.data())) continue;
            double f = factor(w);
            sw = dd_add(sw, f);
            for (int i = 0; i < ny; i++) swy[static_cast<size_t>(i)] = dd_add(swy[static_cast<size_t>(i)], dd_twoprod(f, y[static_cast<size_t>(i)]));
        }
        if (dd_val(sw) == 0) return RC_NOOBS_NOTE;
        for (int i = 0; i < ny; i++) (*ymeans)[static_cast<size_t>(i)] = dd_val(dd_div(swy[static_cast<size_t>(i)], sw));
    }
    // Marks observations outside the range as unused; the main pass writes the mark of each one
    // inside it.
    for (int j = 1; j <= nobs; j++)
        if (j < line.first || j > line.last) bstore(fastaccess0, j, 0);
    // Per term: its cells by key, and the term's current cell and value.
    const int nt = m->nterms();
    std::vector<std::unordered_map<keydf, int, keyhash>> cells(static_cast<size_t>(nt));
    std::vector<int> cc(static_cast<size_t>(nt));
    std::vector<double> cx(static_cast<size_t>(nt));
    for (anotermdf& t : m->terms) {
        // Cells from an earlier build must go, because column numbers start again below.
        t.rows.clear();
        t.hascont = 0;
        for (i16 v : t.vidx)
            if (m->vtype[static_cast<size_t>(v)] == 1) t.hascont = 1;
    }
    m->ncols = 0;
    int bytes = termstotallength(*m);
    const int cons = ny;  // the constant's column
    xxacc acc;
    // The y variables and the constant have their columns before any cell exists.
    acc.grow(ny + 1);
    sample->clear();
    wfac->clear();
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!touse(line, *m, yv, j, &w, y.data(), values.data())) {
            bstore(fastaccess0, j, 0);
            continue;
        }
        bstore(fastaccess0, j, 1);
        for (int i = 0; i < ny; i++) y[static_cast<size_t>(i)] -= (*ymeans)[static_cast<size_t>(i)];
        for (int ti = 0; ti < nt; ti++) {
            anotermdf& t = m->terms[static_cast<size_t>(ti)];
            keydf key{};
            key.n = t.nv();
            // The term's value in its column: 1 for a purely categorical term, otherwise the
            // product of its continuous variables.
            double x = 1;
            for (int i = 0; i < t.nv(); i++) {
                int vi = t.vidx[static_cast<size_t>(i)];
                double v = values[static_cast<size_t>(vi)];
                if (m->vtype[static_cast<size_t>(vi)] == 1) {
                    x *= v;
                    // A continuous variable puts the same missing value in every key, so it never
                    // splits cells. With a categorical 2 and a continuous 3.5 the key is (2,
                    // missing) and x is 3.5; a term with only continuous variables has a single
                    // cell.
                    key.v[i] = fbits(fltmis);
                } else {
                    // Levels are told apart in float precision, so doubles that round to the same
                    // float share a cell.
                    key.v[i] = fbits(static_cast<float>(v));
                }
            }
            auto it = cells[static_cast<size_t>(ti)].find(key);
            int col;
            if (it != cells[static_cast<size_t>(ti)].end()) {
                col = it->second;
            } else {
                int grow = 2 + 6 * t.nv();
                // Both limits are tested before anything is changed: the running size against
                // termcap, at 2 + 6 per variable for each cell (14 for a two-way term), and the
                // new column against matsize.
                if (bytes + grow > m->termcap || m->ncols + ny + 1 >= matsize) return error(RC_TOOMANYVARVALS);
                bytes += grow;
                anorowdf r;
                r.col = static_cast<i16>(m->ncols + ny + 1);
                for (int i = 0; i < t.nv(); i++) {
                    float f;
                    // The value is read back from the key, so the row holds exactly what
                    // identified the cell, with the single zero and the missing value for a
                    // continuous variable.
                    std::memcpy(&f, &key.v[i], 4);
                    r.val.push_back(f);
                    // A placeholder to give lev its length; anonumb writes the level.
                    r.lev.push_back(0);
                }
                t.rows.push_back(r);
                m->ncols++;
                col = r.col;
                cells[static_cast<size_t>(ti)].emplace(key, col);
                // ncols already counts the new cell, so this covers its column before the products
                // below use it.
                acc.grow(m->ncols + ny + 1);
            }
            cc[static_cast<size_t>(ti)] = col;
            cx[static_cast<size_t>(ti)] = x;
        }
        double f = factor(w);
        // N counts observations when there are no weights or they are scaled, and sums the raw
        // weights otherwise. Adding 1 in the scaled case keeps N a whole number, which a sum of
        // rounded factors might not be.
        acc.add(cons, cons, line.weighted && !aw ? w : 1.0, 1.0);
        if (keepsample) {
            sample->push_back(j);
            wfac->push_back(line.weighted ? f : 1.0);
        }
        for (int a = 0; a < ny; a++) {
            double ya = y[static_cast<size_t>(a)];
            double wy = f * ya;  // exact enough: f is 1 unless weighted
            acc.add(a, cons, f, ya);
            // b starts at a because add keeps one triangle; starting at 0 would count the cross
            // products twice.
            for (int b = a; b < ny; b++) acc.add(a, b, wy, y[static_cast<size_t>(b)]);
        }
        for (int a = 0; a < nt; a++) {
            int ca = cc[static_cast<size_t>(a)];
            double xa = cx[static_cast<size_t>(a)];
            double wxa = f * xa;
            acc.add(cons, ca, f, xa);
            for (int i = 0; i < ny; i++) acc.add(i, ca, wxa, y[static_cast<size_t>(i)]);
            // An observation falls in exactly one cell of each term, so only nt columns are
            // touched however many cells exist. A later term can have the lower column number,
            // since columns go by first meeting, and add puts the pair in order.
            for (int b = a; b < nt; b++) acc.add(ca, cc[static_cast<size_t>(b)], wxa, cx[static_cast<size_t>(b)]);
        }
    }
    double n11 = acc.at(cons, cons);
    if (n11 == 0) return RC_NOOBS_NOTE;
    if (n11 == 1) return RC_INSUFFOBS;
    const int n = m->ncols + ny + 1;
    xxout->assign(static_cast<size_t>(n) * n, 0.0);
    // Both triangles are filled, with stride n and not the larger stride of acc; anormat and
    // anohermi index the full square.
    for (int i = 0; i < n; i++)
        for (int k = 0; k < n; k++) (*xxout)[static_cast<size_t>(i) * n + k] = acc.at(i, k);
    *ldout = n;
    return pollbreak();
}

// Gives each level of a categorical variable one number across all the terms that use it, then
// sorts the cells by those numbers. Needs the cells from anodesign and must run before anormat,
// which takes the column order from this sort.
int anonumb(anova_struct* m) {
    for (int vi = 0; vi < m->nvars(); vi++) {
        if (int rc = pollbreak()) return rc;
        bool cat = m->vtype[static_cast<size_t>(vi)] == 0;
        std::vector<float> vals;
        if (cat)
            for (const anotermdf& t : m->terms)
                for (int i = 0; i < t.nv(); i++)
                    if (t.vidx[static_cast<size_t>(i)] == vi)
                        for (const anorowdf& r : t.rows) vals.push_back(r.val[static_cast<size_t>(i)]);
        std::sort(vals.begin(), vals.end());
        vals.erase(std::unique(vals.begin(), vals.end()), vals.end());
        bool own = true;
        // If all values are whole numbers from 1 to 99 they serve as their own level numbers,
        // otherwise levels are ranks from 1. Values 2 and 5 stay 2 and 5, while 0 and 5 become 1
        // and 2.
        for (float v : vals)
            if (!(v > 0 && v <= 99 && v == std::trunc(v))) own = false;
        for (anotermdf& t : m->terms)
            for (int i = 0; i < t.nv(); i++) {
                if (t.vidx[static_cast<size_t>(i)] != vi) continue;
                for (anorowdf& r : t.rows) {
                    // Continuous variables keep level 0.
                    i16 code = 0;
                    if (cat) {
                        float v = r.val[static_cast<size_t>(i)];
                        code = own ? static_cast<i16>(v)
                                   : static_cast<i16>(std::lower_bound(vals.begin(), vals.end(), v) - vals.begin() + 1);
                    }
                    r.lev[static_cast<size_t>(i)] = code;
                }
            }
    }
    // Levels compare left to right, so the last variable of a term varies fastest: (1,1), (1,2),
    // (2,1), (2,2). Each row carries its col along, so it still points at its unmoved column of
    // X'X.
    for (anotermdf& t : m->terms)
        std::sort(t.rows.begin(), t.rows.end(), [](const anorowdf& a, const anorowdf& b) { return a.lev < b.lev; });
    return 0;
}

// Lists the level numbers beside the values they stand for, so anonumb must have run. Returns
// nonzero if the output was interrupted.
int anorptlv(const anova_struct& m, const std::vector<std::string>& vn, bool closing) {
    bool first = true;
    for (int vi = 0; vi < m.nvars(); vi++) {
        if (m.vtype[static_cast<size_t>(vi)] != 0) continue;
        keep<u8> lev(c_outlev, LEV_TEXT);
        // The heading waits for the first categorical variable, so a model without one prints
        // none.
        if (first) {
            newline();
            spout21("  Factor        Value          Value          Value          Value");
            newline();
            spoutkdm("  {hline 72}");
            first = false;
        }
        std::vector<std::pair<int, float>> pairs;
        for (const anotermdf& t : m.terms)
            for (int i = 0; i < t.nv(); i++) {
                if (t.vidx[static_cast<size_t>(i)] != vi) continue;
                for (const anorowdf& r : t.rows) {
                    std::pair<int, float> p{r.lev[static_cast<size_t>(i)], r.val[static_cast<size_t>(i)]};
                    // The same level turns up in many cells and terms, and is listed once.
                    if (std::find(pairs.begin(), pairs.end(), p) == pairs.end()) pairs.push_back(p);
                }
                break;
            }
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (newline()) return 1;
        c_outlev = LEV_TEXT;
        std::string nm = abvar(vi < static_cast<int>(vn.size()) ? vn[static_cast<size_t>(vi)].c_str() : "?", 11);
        nm = tw_pad(nm, 13, -1);
        spout21(("  " + nm).c_str());
        c_outlev = LEV_RESULT;
        for (size_t p = 0; p < pairs.size(); p++) {
            if (p && p % 4 == 0) {
                if (newline()) return 1;
                // Four levels fit on a line; the 15 blanks match the 2 spaces and 13-wide name
                // that begin the first line.
                dupblnk(15);
            }
            std::string v = strtrim(sreforms("%9.0g", pairs[p].second));
            // Padding to 12 after the 3 characters of the level number gives the 15-wide columns
            // of the heading.
            v.resize(std::max<size_t>(v.size(), 12), ' ');
            spoutf("%2d ", pairs[p].first);
            spout21(v.c_str());
        }
        if (newline()) return 1;
    }
    if (closing) {
        keep<u8> lev(c_outlev, LEV_TEXT);
        spoutkdm("  {hline 72}");
        if (newline()) return 1;
    }
    return stopflag;
}

// Reorders X'X to follow the term order given by termfind and the cell order left by anonumb, and
// renumbers the cells to match. ld must be ncols + ny + 1, as anodesign returns it.
int anormat(anova_struct* m, std::vector<double>* xx, int ld) {
    std::vector<int> perm(static_cast<size_t>(ld));
    int i = 0;
    // The y variables and the constant stay in front; i carries on from there as the next new
    // column.
    for (; i <= m->ny && i < ld; i++) perm[static_cast<size_t>(i)] = i;
    for (int n = 0; n < m->nterms(); n++) {
        int pos = termfind(*m, n);
        if (pos < 0) continue;
        for (anorowdf& r : m->terms[static_cast<size_t>(pos)].rows) {
            // perm maps new to old, so the old col must be read before it is overwritten. With one
            // y, if level 2 was met first it has column 2 and level 1 has column 3; after sorting,
            // perm[2] is 3 and perm[3] is 2.
            perm[static_cast<size_t>(i)] = r.col;
            r.col = static_cast<i16>(i++);
        }
    }
    std::vector<double> out(xx->size());
    for (int a = 0; a < ld; a++)
        for (int b = 0; b < ld; b++)
            out[static_cast<size_t>(a) * ld + b] = (*xx)[static_cast<size_t>(perm[static_cast<size_t>(a)]) * ld + perm[static_cast<size_t>(b)]];
    xx->swap(out);
    return pollbreak();
}

// Snaps a value to the nearest whole number when the relative gap is under 1e-7, or the absolute
// gap if that number is 0. So 0.99999999 becomes 1, 3e-9 becomes 0 and 0.5 is unchanged;
// magnitudes from 32000 up are returned as they are.
double anoclean(double x) {
    double a = std::fabs(x);
    if (x == 0 || a >= 32000) return x;
    double g = std::trunc(a + 0.5);
    double d = std::fabs(a - g);
    if (g != 0) d /= g;
    if (d < 1e-7) return x < 0 ? -g : g;
    return x;
}

// Stores the estimation results for one dependent variable and hands back the model's part of X'X
// in Aout. xx must already be in anormat's order, because that order decides which of several
// dependent columns is kept.
int anohermi(const cmdline& line, anova_struct* m, const std::vector<double>& xx, int ld, std::vector<double>* Aout) {
    ab_est(0);
    // Column 0 is y and column 1 the constant, so the model begins at 1 with a constant and at 2
    // without. Index a of the k by k matrices is column a + f of xx.
    const int f = m->hascons ? 1 : 2;
    const int last = m->ncols + 1;
    const int k = last - f + 1;
    mstripedf* vn = make_mstripe("vn", DM_ECOLNAMES, m->nvars());
    s_pa st{};
    if (!vn || dynsave_anova_struct(*m, k) || !dmsave2("regress", DM_ESTRESULT, k, USB_SPA, &st, sizeof st)) {
        return estfailed();
    }
    // Looked up again after the two saves, so the names are not written through the pointer taken
    // before them.
    vn = find_mstripe("vn", DM_ECOLNAMES, nullptr);
    for (int i = 0; i < m->nvars(); i++) {
        if (stopflag) return estfailed();
        put_simple_siname(&vn[i], var_name(m->vars[static_cast<size_t>(i)]));
    }
    auto X = [&](int i, int j) { return xx[static_cast<size_t>(i) * ld + j]; };
    st.ysum = X(1, 0);
    st.yss = X(0, 0);
    st.N = X(1, 1);
    st.rank = k;
    st.stepwise = -1;
    std::memcpy(st.depvar, m->depname, sizeof st.depvar);
    st.depvar[32] = 0;
    st.cons = m->hascons;
    st.nonfreq = line.weighted && line.wgttype != FWEIGHT;
    std::vector<double> mns(static_cast<size_t>(k)), xty(static_cast<size_t>(k)), A(static_cast<size_t>(k) * k);
    for (int a = 0; a < k; a++) {
        // This is the constant's row undivided, so mns holds weighted column sums, not means.
        mns[static_cast<size_t>(a)] = X(1, a + f);
        xty[static_cast<size_t>(a)] = X(0, a + f);
        for (int b = 0; b < k; b++) A[static_cast<size_t>(a) * k + b] = X(a + f, b + f);
    }
    if (!anostore("mns", MAT_FULL, mns.data(), k, 1, k) || !anostore("xTy", MAT_FULL, xty.data(), k, 1, k)) return estfailed();
    std::vector<double> V(A);
    {
        // Pivoting is off and the tolerance is matrintol2 for this inversion alone. Pivoting would
        // let columns enter out of term order and change which cells are set to 0.
        keep<int> piv(matrinpivot, 0);
        keep<double> tol(matrintol, matrintol2);
        if (int rc = matrin_ld(V.data(), k, 0, k - 1, nullptr, -1)) {
            return rc;
        }
    }
    if (!anostore("VCE", MAT_SYMMETRIC, V.data(), k, k, k)) return estfailed();
    // L = V (X'X), skipping the zeros of V.
    std::vector<double> L(static_cast<size_t>(k) * k, 0.0);
    for (int a = 0; a < k; a++) {
        if (stopflag) return estfailed();
        double* la = &L[static_cast<size_t>(a) * k];
        for (int c = 0; c < k; c++) {
            double v = V[static_cast<size_t>(a) * k + c];
            if (v == 0) continue;
            const double* ac = &A[static_cast<size_t>(c) * k];
            for (int b = 0; b < k; b++) la[b] += v * ac[b];
        }
        // Rounding noise must become exact zeros here, since anohypo drops a row only if all its
        // entries equal 0.
        for (int b = 0; b < k; b++) la[b] = anoclean(la[b]);
    }
    if (!anostore("L", MAT_SPARSE, L.data(), k, k, k)) return estfailed();
    // The block saved at the start was still blank; the filled one replaces it once the matrices
    // are stored.
    if (s_pa* p = find_spa(nullptr)) *p = st;
    if (stopflag) return estfailed();
    Aout->swap(A);
    return 0;
}

// Builds H from rows of the stored L, so anohermi must have run. ntest is the number of rows of H,
// and labels, if given, receives the row of L behind each one. With nothing to test it succeeds
// with ntest 0.
int anohypo(const anova_struct& m, const anotdf& set, int* ntest, std::vector<int>* labels, const char* lname,
            const char* hname) {
    *ntest = 0;
    if (labels) labels->clear();
    // Removed first, so that an early return cannot leave the H of another hypothesis behind.
    anodrop(hname);
    std::vector<double> L;
    int k, kc;
    anofetch(lname, &L, &k, &kc);
    if (k > matsize) return error(RC_MATSIZE);
    std::vector<int> r1, r2;
    if (int rc = anosettv(m, set, &r1, &r2)) return rc;
    auto zero = [&](int r) {
        for (int c = 0; c < k; c++)
            if (L[static_cast<size_t>(r) * k + c] != 0) return false;
        return true;
    };
    // Rows of dropped cells are zero and test nothing. If L was not found k is 0, every row counts
    // as zero, and the function ends just below with no hypothesis.
    std::erase_if(r1, zero);
    std::erase_if(r2, zero);
    const int n1 = static_cast<int>(r1.size()), n2 = static_cast<int>(r2.size());
    if (n1 == 0) return pollbreak();
    if (labels) *labels = r1;
    std::vector<double> H(static_cast<size_t>(n1) * k);
    for (int a = 0; a < n1; a++)
        std::memcpy(&H[static_cast<size_t>(a) * k], &L[static_cast<size_t>(r1[static_cast<size_t>(a)]) * k], sizeof(double) * k);
    // Removes from each row of L1 its projection on the rows of L2. For L1 = (1,1) and L2 = (0,2),
    // C is 4 and its inverse 0.25, Cc is (0,0.5), ac is 2, and H is (1,1) - 2(0,0.5) = (1,0),
    // which is orthogonal to L2.
    if (n2 > 0) {
        if (n1 > matsize || n2 > matsize) return error(RC_MATSIZE);
        auto l2 = [&](int a, int c) { return L[static_cast<size_t>(r2[static_cast<size_t>(a)]) * k + c]; };
        std::vector<double> C(static_cast<size_t>(n2) * n2);
        for (int a = 0; a < n2; a++)
            for (int b = 0; b <= a; b++) {
                double s = 0;
                for (int c = 0; c < k; c++) s += l2(a, c) * l2(b, c);
                C[static_cast<size_t>(a) * n2 + b] = C[static_cast<size_t>(b) * n2 + a] = s;
            }
        if (int rc = matrin_ld(C.data(), n2, 0, n2 - 1, nullptr, -1)) return rc;
        // Cc = C^- L2; Ac = L1 L2'; H = L1 - Ac Cc.
        std::vector<double> Cc(static_cast<size_t>(n2) * k, 0.0);
        for (int a = 0; a < n2; a++)
            for (int b = 0; b < n2; b++) {
                double cab = C[static_cast<size_t>(a) * n2 + b];
                if (cab == 0) continue;
                for (int c = 0; c < k; c++) Cc[static_cast<size_t>(a) * k + c] += cab * l2(b, c);
            }
        for (int a = 0; a < n1; a++) {
            if (int rc = pollbreak()) return rc;
            // Products are taken with the untouched row of L, not with H, which changes as b
            // advances.
            const double* l1 = &L[static_cast<size_t>(r1[static_cast<size_t>(a)]) * k];
            for (int b = 0; b < n2; b++) {
                double ac = 0;
                for (int c = 0; c < k; c++) ac += l1[c] * l2(b, c);
                if (ac == 0) continue;
                for (int c = 0; c < k; c++) H[static_cast<size_t>(a) * k + c] -= ac * Cc[static_cast<size_t>(b) * k + c];
            }
        }
    }
    // ntest is set only after the store succeeds, so a nonzero count means that H is there to be
    // read.
    if (!anostore(hname, MAT_SPARSE, H.data(), k, n1, k)) return RC_STOREMEM;
    *ntest = n1;
    return pollbreak();
}

}  // namespace dorir
