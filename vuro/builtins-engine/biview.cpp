// Views onto the dataset and copies of its data: kv_view, kv_sview, kv_subview and the view
// inspectors; kv_data, kv_sdata and their one-cell forms (with the time-series road for
// operated names); kv_store, kv_sstore and their one-cell forms; kv_varindex; select and
// kv_select. The selection arguments they share (variable list j, observation list i and
// selection variable) are resolved here once. Every check and every lookup comes before the
// output argument is remade, so a failure leaves it as it was.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/parse/tsops.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

namespace {

// ---- selection arguments ------------------------------------------------------------------------

// The text of a name element of a variable list: leading blanks skipped, more than 65 bytes
// refused (3500), trailing blanks removed.
bool nametext(std::string_view s, std::string* out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // The limit is tested after the leading blanks go but before the trailing ones do, so 60
    // letters and six trailing blanks make 66 bytes and fail.
    if (s.size() > 65) return bi_fail(3500);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    out->assign(s);
    return true;
}

// A variable named by text (abbreviations as the varabbrev setting allows); 0 and 3500.
int namedvar(std::string_view s) {
    std::string name;
    if (!nametext(s, &name)) return 0;
    // The two ones fill the places where varindexwrk passes abbrev and required, so abbreviations
    // are accepted and an unknown name is an error. Negative answers are folded into 0.
    const int v = stu_varindex(name.c_str(), 1, 1);
    return v > 0 ? v : 0;
}

// The variables of the variable list j (checked as a row of reals or strings).
bool varlistof(const mmatdf* j, std::vector<int>* vars) {
    vars->clear();
    // A lone missing value means all the variables, from 1 to the count that mvesvartoend returns.
    // Inside a longer list a missing value is larger than nvar and fails with 3300.
    if (j->eltype == MT_REAL && j->rows == 1 && j->cols == 1 && m_dbl(j)[0] >= misval) {
        const int k = mvesvartoend();
        for (int v = 1; v <= k; v++) vars->push_back(v);
        return true;
    }
    bitext t;
    for (int k = 0; k < j->cols; k++) {
        if (j->eltype == MT_REAL) {
            const double x = m_dbl(j)[k];
            if (!(x >= 1 && x <= nvar)) return bi_fail(3300);
            // The number is cut, not rounded: 3.7 names variable 3. Order and duplicates are kept,
            // so a variable listed twice gives two columns.
            vars->push_back(static_cast<int>(x));
        } else {
            const int v = namedvar(t.get(j, k));
            if (!v) return false;
            vars->push_back(v);
        }
    }
    return true;
}

// A selection: none, a selection variable, or 0 (no missing value among the listed variables).
struct selectdf {
    enum { NONE, VAR, COMPLETE } how = NONE;
    int var = 0;
};

// The selection variable s (checked 1 x 1 real or string); narrow refuses 0, as storing does.
bool selectionof(const mmatdf* s, bool narrow, selectdf* sel) {
    *sel = selectdf{};
    // A null s is an omitted argument and means no selection.
    if (!s) return true;
    if (s->eltype == MT_STRING) {
        bitext t;
        // Trailing blanks go first here, so they do not count towards the limit in nametext. A
        // blank text ends as an empty name and means no selection.
        std::string_view text = t.get(s, 0);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        std::string name;
        if (!nametext(text, &name)) return false;
        if (name.empty()) return true;
        if (!(sel->var = namedvar(name))) return false;
        sel->how = selectdf::VAR;
        return true;
    }
    // A missing value means no selection, 1 to nvar a variable, and 0 complete observations.
    // Storing passes narrow, so there 0 falls through to 3300; 0.5 and numbers above nvar do so in
    // either case.
    const double x = m_dbl(s)[0];
    if (x >= misval) return true;
    if (x >= 1 && x <= nvar) {
        sel->how = selectdf::VAR;
        sel->var = static_cast<int>(x);
        return true;
    }
    if (x == 0 && !narrow) {
        sel->how = selectdf::COMPLETE;
        return true;
    }
    return bi_fail(3300);
}

// Whether observation obs is kept; strings tells the missing test of string results.
bool kept(const selectdf& sel, const std::vector<int>& vars, bool strings, int obs) {
    if (sel.how == selectdf::NONE) return true;
    // A missing value is not zero, so it keeps the observation.
    if (sel.how == selectdf::VAR) return dorir_data(sel.var, obs) != 0;
    for (int v : vars) {
        const int t = typlist[v - 1];
        // A variable of the wrong type counts as missing. One numeric variable in a string list,
        // or one string variable in a numeric list, therefore drops every observation.
        if (strings) {
            if (is_numtype(t) || *dtaptr(v, obs) == 0) return false;
        } else if (is_strtype(t) || dorir_data(v, obs) >= misval) {
            return false;
        }
    }
    return true;
}

// One range of observations, first to last (empty when last < first).
struct rangedf {
    // An empty range is held as last = first - 1, so last - first + 1 gives its length, 0, without
    // a special case. rangesof and bisubview let no smaller last through.
    int first, last;
};

// The ranges of the observation list i (checked real of 1 or 2 columns); 3300 on a bad one.
bool rangesof(const mmatdf* i, std::vector<rangedf>* out) {
    out->clear();
    const double N = nobs;
    for (int r = 0; r < i->rows; r++) {
        const double a = m_dbl(i)[static_cast<i64>(r) * i->cols];
        if (i->cols == 1) {
            // A missing single element stands for the whole dataset: with nobs 10 it gives {1,
            // 10}.
            if (a >= misval) {
                out->push_back({1, nobs});
                continue;
            }
            if (!(a >= 1 && a <= N)) return bi_fail(3300);
            out->push_back({static_cast<int>(a), static_cast<int>(a)});
            continue;
        }
        const double b = m_dbl(i)[static_cast<i64>(r) * 2 + 1];
        // The two columns are first and last, with missing standing for 1 and nobs. a may reach N
        // + 1 and b may be 0 so that an empty range can be written: with nobs 10, 11 and missing
        // give {11, 10}.
        int s = 1, e = nobs;
        if (a < misval) {
            if (!(a >= 1 && a <= N + 1)) return bi_fail(3300);
            s = static_cast<int>(a);
        }
        if (b < misval) {
            if (!(b >= 0 && b <= N)) return bi_fail(3300);
            e = static_cast<int>(b);
        }
        // The pair (5, 4) is a legal empty range, while (5, 3) is an error.
        if (e < s - 1) return bi_fail(3300);
        out->push_back({s, e});
    }
    return true;
}

// Calls f(obs) for each kept observation of the ranges, in order.
template <class F>
void eachobs(const std::vector<rangedf>& ranges, const selectdf& sel, const std::vector<int>& vars, bool strings, F&& f) {
    // Ranges may overlap; an observation is then visited once for each range that holds it, so
    // repeated rows are kept. Counting and filling both go through here and so agree.
    for (const rangedf& r : ranges)
        for (int o = r.first; o <= r.last; o++)
            if (kept(sel, vars, strings, o)) f(o);
}

i64 countobs(const std::vector<rangedf>& ranges, const selectdf& sel, const std::vector<int>& vars, bool strings) {
    // Without a selection the lengths are added up and no data is read. The sum is an i64 because
    // repeated ranges can add up to more than an int holds.
    if (sel.how == selectdf::NONE) {
        i64 n = 0;
        for (const rangedf& r : ranges) n += r.last - r.first + 1;
        return n;
    }
    i64 n = 0;
    eachobs(ranges, sel, vars, strings, [&](int) { n++; });
    return n;
}

// The checks of j, i and the selection variable shared by the view and data built-ins.
bool checksel(const mmatdf* i, const mmatdf* j, const mmatdf* s) {
    if (!bi_check(j, {B_MAT, B_ARRAY, B_REALSTR, B_ROWVEC})) return false;
    if (!bi_check(i, {B_MAT, B_ARRAY, B_REAL})) return false;
    if (i->cols != 1 && i->cols != 2) return bi_fail(3203);
    return !s || bi_check(s, {B_MAT, B_ARRAY, B_REALSTR, B_SCALAR});
}

// ---- views --------------------------------------------------------------------------------------

// Copies the numbers of v to dst (nothing for an empty list).
void putints(i32* dst, const std::vector<i32>& v) {
    if (!v.empty()) std::memcpy(dst, v.data(), v.size() * sizeof(i32));
}

void viewwrk(int nargs, bool strings) {
    m_xeqerrid = strings ? "kv_sview()" : "kv_view()";
    mmatdf* V = bi_arg(nargs, 0);
    const mmatdf* i = bi_arg(nargs, 1);
    const mmatdf* j = bi_arg(nargs, 2);
    const mmatdf* s = nargs == 4 ? bi_arg(nargs, 3) : nullptr;
    if (!checksel(i, j, s) || !bi_check(V, {B_MAT})) return;
    std::vector<int> vars;
    selectdf sel;
    std::vector<rangedf> ranges;
    if (!varlistof(j, &vars) || !selectionof(s, false, &sel) || !rangesof(i, &ranges)) return;
    const i64 n = countobs(ranges, sel, vars, strings);
    if (n > M_MAXDIM) return static_cast<void>(bi_fail(3300));
    // One row of i without a selection is a run of consecutive observations, for which the first
    // number is enough. Several rows or a selection need each number listed.
    const bool list = i->rows > 1 || sel.how != selectdf::NONE;
    std::vector<i32> obs;
    if (list) {
        obs.reserve(static_cast<size_t>(n));
        eachobs(ranges, sel, vars, strings, [&](int o) { obs.push_back(o); });
    }
    // When i has no rows there is no range to start from; the view then has 0 rows and 1 as its
    // start.
    const int first = ranges.empty() ? 1 : ranges[0].first;
    if (m_remkmat(V, strings ? MT_STRING : MT_REAL, list ? VW_LIST : VW_RANGE, static_cast<int>(n),
                  static_cast<int>(vars.size())))
        return;
    // The view's words are the variable numbers, followed by the first observation for VW_RANGE or
    // one number per row for VW_LIST. Variables 3 and 5 over observations 11 to 20 are stored as
    // 3, 5, 11 with 10 rows.
    i32* w = m_vw(V);
    putints(w, vars);
    if (list)
        putints(w + vars.size(), obs);
    else
        w[vars.size()] = first;
    bi_closevoid(nargs);
}

void biview(int nargs, int) { viewwrk(nargs, false); }
void bisview(int nargs, int) { viewwrk(nargs, true); }

void bisubview(int nargs, int) {
    m_xeqerrid = "kv_subview()";
    mmatdf* X = bi_arg(nargs, 0);
    const mmatdf* V = bi_arg(nargs, 1);
    const mmatdf* i = bi_arg(nargs, 2);
    const mmatdf* j = bi_arg(nargs, 3);
    if (!bi_check(X, {B_MAT}) || !bi_check(V, {B_MAT, B_REALSTR}) || !bi_check(i, {B_MAT, B_REAL})) return;
    if (i->cols != 1 && i->cols != 2) return static_cast<void>(bi_fail(3200));
    if (!bi_check(j, {B_MAT, B_REAL})) return;
    if (j->rows != 1 && j->rows != 2) return static_cast<void>(bi_fail(3200));
    // X is remade while V is still being read, so the two must be different matrices.
    if (X == V) return static_cast<void>(bi_fail(3002));
    // One (start, end) pair over n rows or columns: a single element (missing meaning all),
    // or a range whose missing ends mean the first and the last; both rounded.
    auto pairof = [](double a, const double* b, int n, std::vector<rangedf>* out) {
        // Over 10 rows, the pair (3, missing) gives {3, 10}, and a single 2.6 gives {3, 3}.
        // rangesof would cut 2.6 to 2, so the two cannot stand in for each other.
        if (!b && a >= misval) {
            out->push_back({1, n});
            return true;
        }
        const int s = a >= misval ? 1 : int4ofdouble(a);
        const int e = !b ? s : *b >= misval ? n : int4ofdouble(*b);
        // A start one past the end is allowed as an empty range: (11, missing) over 10 rows gives
        // {11, 10}. The sum is done in i64 so that e + 1 cannot overflow.
        if (!(s >= 1 && s <= i64{e} + 1 && e <= n) || (!b && s > n)) return bi_fail(3300);
        out->push_back({s, e});
        return true;
    };
    std::vector<rangedf> rp, cp;
    for (int r = 0; r < i->rows; r++) {
        const double b = i->cols == 2 ? m_realel(i, static_cast<i64>(r) * 2 + 1) : 0;
        if (!pairof(m_realel(i, static_cast<i64>(r) * i->cols), i->cols == 2 ? &b : nullptr, V->rows, &rp)) return;
    }
    for (int c = 0; c < j->cols; c++) {
        // Column c of j holds one pair, with its end in the second row at j->cols + c, whereas the
        // pairs of i run along its rows.
        const double b = j->rows == 2 ? m_realel(j, j->cols + c) : 0;
        if (!pairof(m_realel(j, c), j->rows == 2 ? &b : nullptr, V->cols, &cp)) return;
    }
    i64 rows = 0, cols = 0;
    for (const rangedf& p : rp) rows += p.last - p.first + 1;
    for (const rangedf& p : cp) cols += p.last - p.first + 1;
    if (rows > M_MAXDIM || cols > M_MAXDIM) return static_cast<void>(bi_fail(3300));
    // A subview of a view is built against the dataset, not against V: V's words are translated
    // into variable and observation numbers, which X then holds itself.
    if (V->view != VW_ARRAY) {
        const i32* w = m_vw(V);
        std::vector<i32> vars, obs;
        for (const rangedf& p : cp)
            for (int c = p.first; c <= p.last; c++) vars.push_back(w[c - 1]);
        // The range form survives only when V is a range and i has one row, which also ensures
        // that rp[0] exists below.
        const bool range = V->view == VW_RANGE && i->rows == 1;
        // In a range view that starts at observation 11, row 3 is observation 11 + 3 - 1 = 13. In
        // a list view the number is read from the words after the variables.
        if (!range)
            for (const rangedf& p : rp)
                for (int r = p.first; r <= p.last; r++)
                    obs.push_back(V->view == VW_RANGE ? w[V->cols] + r - 1 : w[V->cols + r - 1]);
        const i32 first = range ? w[V->cols] + rp[0].first - 1 : 0;
        if (m_remkmat(X, V->eltype, range ? VW_RANGE : VW_LIST, static_cast<int>(rows), static_cast<int>(cols))) return;
        i32* x = m_vw(X);
        putints(x, vars);
        if (range)
            x[vars.size()] = first;
        else
            putints(x + vars.size(), obs);
        return bi_closevoid(nargs);
    }
    if (m_remkmat(X, V->eltype, VW_ARRAY, static_cast<int>(rows), static_cast<int>(cols))) return;
    // xr runs on over the row ranges and xc over the column ranges, so the pieces are packed
    // without gaps. The copy takes positions from 0, hence the - 1 on r and q.first.
    int xr = 0;
    for (const rangedf& p : rp)
        for (int r = p.first; r <= p.last; r++, xr++) {
            int xc = 0;
            for (const rangedf& q : cp) {
                const int len = q.last - q.first + 1;
                if (len > 0 && matcpy_x_x(X, xr, xc, V, r - 1, q.first - 1, 1, len)) return;
                xc += len;
            }
        }
    bi_closevoid(nargs);
}

void biviewobs(int nargs, int) {
    m_xeqerrid = "kv_viewobs()";
    const mmatdf* V = bi_arg(nargs, 0);
    if (!bi_check(V, {B_MAT})) return;
    if (V->view == VW_ARRAY) return static_cast<void>(bi_fail(3104));
    const i32* w = m_vw(V);
    mmatdf* r;
    if (V->view == VW_RANGE) {
        // A range view answers with its first and last observation: a start of 11 with 10 rows
        // gives 11 and 20. With no rows there is no last one, so the answer is 0 x 1, the shape an
        // empty list view gives.
        if (V->rows == 0) {
            r = bi_mk(MT_REAL, 0, 1);
        } else {
            if (!(r = bi_mk(MT_REAL, 1, 2))) return;
            m_dbl(r)[0] = w[V->cols];
            m_dbl(r)[1] = static_cast<double>(w[V->cols]) + V->rows - 1;
        }
    } else {
        if (!(r = bi_mk(MT_REAL, V->rows, 1))) return;
        for (int k = 0; k < V->rows; k++) m_dbl(r)[k] = w[V->cols + k];
    }
    if (r) bi_close(nargs, r);
}

void biviewvars(int nargs, int) {
    m_xeqerrid = "kv_viewvars()";
    const mmatdf* V = bi_arg(nargs, 0);
    if (!bi_check(V, {B_MAT})) return;
    if (V->view == VW_ARRAY) return static_cast<void>(bi_fail(3104));
    mmatdf* r = bi_mk(MT_REAL, 1, V->cols);
    if (!r) return;
    for (int k = 0; k < V->cols; k++) m_dbl(r)[k] = m_vw(V)[k];
    bi_close(nargs, r);
}

void biisview(int nargs, int) {
    m_xeqerrid = "isview()";
    const mmatdf* X = bi_arg(nargs, 0);
    if (!bi_check(X, {B_MAT})) return;
    bi_closedbl(nargs, X->view != VW_ARRAY ? 1 : 0);
}

void birepresentation(int nargs, int) {
    m_xeqerrid = "vuro_representation()";
    const mmatdf* X = bi_arg(nargs, 0);
    if (!bi_check(X, {B_MAT})) return;
    static const char* const words[] = {"Array", "View1", "View2"};
    bi_closesv(nargs, X->view >= 0 && X->view <= 2 ? words[static_cast<int>(X->view)] : "unknown");
}

// ---- copies of data ---------------------------------------------------------------------------

// Observations copied between two Break-free passes go in blocks, column by column within a
// block, so that each variable's cells are read with one conversion routine at a time.
constexpr int OBSBLOCK = 256;

// Fills the real r x K result from the kept observations, a block of observations at a time.
void filldata(mmatdf* res, const std::vector<rangedf>& ranges, const selectdf& sel, const std::vector<int>& vars) {
    // The caller must have sized res with countobs over the same arguments and strings false,
    // because the writes below are not checked against its rows.
    const int K = static_cast<int>(vars.size());
    double* d = m_dbl(res);
    std::vector<int> block;
    block.reserve(OBSBLOCK);
    i64 row = 0;
    auto flush = [&]() {
        for (int c = 0; c < K; c++) {
            const int v = vars[static_cast<size_t>(c)];
            const int t = typlist[v - 1];
            // out points at column c of the block's first row, and a step of K goes down one row.
            // With K = 3, row = 256 and c = 1 it starts at cell 769.
            double* out = d + row * K + c;
            // A string variable in a numeric copy becomes a column of missing values.
            if (is_strtype(t)) {
                for (size_t b = 0; b < block.size(); b++) out[static_cast<i64>(b) * K] = misval;
                continue;
            }
            const i32 off = mapi[v - 1];
            for (size_t b = 0; b < block.size(); b++)
                out[static_cast<i64>(b) * K] =
                    cell_double(obsrow(block[b]) + off, t);
        }
        row += static_cast<i64>(block.size());
        block.clear();
    };
    eachobs(ranges, sel, vars, false, [&](int o) {
        block.push_back(o);
        if (block.size() == OBSBLOCK) flush();
    });
    // Writes the last, partly filled block; with an empty block the loops do nothing.
    flush();
}

// The time-series road of kv_data and kv_sdata: a string variable list with operated names.
void tsdata(int nargs, const mmatdf* i, const mmatdf* j, const mmatdf* s) {
    struct coldf {
        rcpdf r;
        int var;
        bool operated;
    };
    std::vector<coldf> cols(static_cast<size_t>(j->cols));
    bitext t;
    std::vector<int> vars;
    for (int k = 0; k < j->cols; k++) {
        const std::string name(t.get(j, k));
        coldf& c = cols[static_cast<size_t>(k)];
        // A name with a '.' is parsed as operated, which fills r. Other names go through namedvar,
        // and r is then not used.
        c.operated = name.find('.') != std::string::npos;
        if (c.operated) {
            if (stu_tsvarindex(&c.r, &c.var, name.c_str(), 1)) return;
        } else if (!(c.var = namedvar(name))) {
            return;
        }
        vars.push_back(c.var);
    }
    if (rcpxeqinit()) return static_cast<void>(bi_fail(3598));
    selectdf sel;
    std::vector<rangedf> ranges;
    if (!selectionof(s, false, &sel) || !rangesof(i, &ranges)) return;
    // The limits are opened to the whole dataset so that an operator can reach observations
    // outside the chosen ranges.
    keep f1(nobss1, 1), f2(nobss2, nobs);
    auto value = [&](const coldf& c, int o) { return c.operated ? rcpxeq(&c.r, c.var, o) : dorir_data(c.var, o); };
    // The complete test looks at the operated values, so an observation is dropped when the
    // operator gives missing there, even if the variable itself has a value.
    auto keepobs = [&](int o) {
        if (sel.how == selectdf::VAR) return dorir_data(sel.var, o) != 0;
        if (sel.how == selectdf::COMPLETE)
            for (const coldf& c : cols)
                if (value(c, o) >= misval) return false;
        return true;
    };
    // The first pass gives the exact row count and the second fills the cells in the same order,
    // so d can simply step forward, row by row.
    i64 n = 0;
    for (const rangedf& r : ranges)
        for (int o = r.first; o <= r.last; o++) n += keepobs(o);
    if (n > M_MAXDIM) return static_cast<void>(bi_fail(3300));
    mmatdf* res = bi_mk(MT_REAL, static_cast<int>(n), j->cols);
    if (!res) return;
    double* d = m_dbl(res);
    for (const rangedf& r : ranges)
        for (int o = r.first; o <= r.last; o++)
            if (keepobs(o))
                for (const coldf& c : cols) *d++ = value(c, o);
    bi_close(nargs, res);
}

void datawrk(int nargs, bool strings) {
    m_xeqerrid = strings ? "kv_sdata()" : "kv_data()";
    const mmatdf* i = bi_arg(nargs, 0);
    const mmatdf* j = bi_arg(nargs, 1);
    const mmatdf* s = nargs == 3 ? bi_arg(nargs, 2) : nullptr;
    if (!checksel(i, j, s)) return;
    if (j->eltype == MT_STRING) {
        bitext t;
        // One dotted name sends the whole list to tsdata, plain names included. This must be seen
        // before varlistof, which looks names up without parsing operators.
        for (int k = 0; k < j->cols; k++)
            if (t.get(j, k).find('.') != std::string_view::npos) return tsdata(nargs, i, j, s);
    }
    std::vector<int> vars;
    selectdf sel;
    std::vector<rangedf> ranges;
    if (!varlistof(j, &vars) || !selectionof(s, false, &sel) || !rangesof(i, &ranges)) return;
    const i64 n = countobs(ranges, sel, vars, strings);
    if (n > M_MAXDIM) return static_cast<void>(bi_fail(3300));
    const int K = static_cast<int>(vars.size());
    mmatdf* res = bi_mk(strings ? MT_STRING : MT_REAL, static_cast<int>(n), K);
    if (!res) return;
    if (!strings) {
        filldata(res, ranges, sel, vars);
        return static_cast<void>(bi_close(nargs, res));
    }
    i64 k = 0;
    // eachobs cannot be stopped early, so after a failed write this flag turns the remaining
    // visits into bare counting, and the result is freed at the end.
    bool failed = false;
    eachobs(ranges, sel, vars, true, [&](int o) {
        for (int v : vars) {
            const int t = typlist[v - 1];
            if (!failed && is_strtype(t)) {
                const char* p = dtaptr(v, o);
                // A string that fills its variable has no closing NUL, so the type code, which is
                // the width, bounds the scan.
                failed = bi_setstr(res, k, std::string_view(p, strnlen(p, static_cast<size_t>(t)))) != 0;
            }
            // k also advances for numeric variables, whose cells stay as bi_mk made them.
            // Otherwise later strings would land in the wrong columns.
            k++;
        }
    });
    if (failed) return vo_freemat(res);
    bi_close(nargs, res);
}

void bidata(int nargs, int) { datawrk(nargs, false); }
void bisdata(int nargs, int) { datawrk(nargs, true); }

// The cell (i, j) of the one-cell built-ins: false when out of range.
bool onecell(const mmatdf* i, const mmatdf* j, int* obs, int* var) {
    const double a = m_dbl(i)[0], b = m_dbl(j)[0];
    // A missing value is larger than both limits and fails. The callers do not treat false as an
    // error: reads give missing or an empty string, and stores do nothing.
    if (!(b >= 1 && b <= nvar && a >= 1 && a <= nobs)) return false;
    *obs = static_cast<int>(a);
    *var = static_cast<int>(b);
    return true;
}

void bi_data(int nargs, int) {
    m_xeqerrid = "_kv_data()";
    const mmatdf* i = bi_arg(nargs, 0);
    const mmatdf* j = bi_arg(nargs, 1);
    if (!bi_check(j, {B_MAT, B_ARRAY}) || !bi_check(i, {B_MAT, B_ARRAY}) || !bi_check(j, {B_SCALAR}) ||
        !bi_check(i, {B_SCALAR}) || !bi_check(j, {B_REAL}) || !bi_check(i, {B_REAL}))
        return;
    int o, v;
    bi_closedbl(nargs, onecell(i, j, &o, &v) && is_numtype(typlist[v - 1]) ? dorir_data(v, o) : misval);
}

void bi_sdata(int nargs, int) {
    m_xeqerrid = "_kv_sdata()";
    const mmatdf* i = bi_arg(nargs, 0);
    const mmatdf* j = bi_arg(nargs, 1);
    if (!bi_check(i, {B_MAT}) || !bi_check(j, {B_MAT}) || !bi_check(i, {B_ARRAY}) || !bi_check(j, {B_ARRAY}) ||
        !bi_check(i, {B_SCALAR}) || !bi_check(j, {B_SCALAR}) || !bi_check(i, {B_REAL}) || !bi_check(j, {B_REAL}))
        return;
    int o, v;
    char buf[VW_SBUF];
    // The empty text is set first, because it is the answer when the cell is out of range and
    // skorvi_data is not called.
    buf[0] = 0;
    if (onecell(i, j, &o, &v)) skorvi_data(v, o, buf);
    bi_closestr(nargs, buf, static_cast<long>(std::strlen(buf)));
}

void storewrk(int nargs, bool strings) {
    m_xeqerrid = strings ? "kv_sstore()" : "kv_store()";
    const mmatdf* i = bi_arg(nargs, 0);
    const mmatdf* j = bi_arg(nargs, 1);
    const mmatdf* s = nargs == 4 ? bi_arg(nargs, 2) : nullptr;
    // X is the last argument: the third without a selection variable, the fourth with one.
    const mmatdf* X = bi_arg(nargs, nargs - 1);
    if (!checksel(i, j, s)) return;
    if (!bi_check(X, {B_MAT, B_ARRAY, strings ? B_STRING : B_REAL})) return;
    std::vector<int> vars;
    selectdf sel;
    std::vector<rangedf> ranges;
    if (!varlistof(j, &vars) || !selectionof(s, true, &sel) || !rangesof(i, &ranges)) return;
    const i64 n = countobs(ranges, sel, vars, strings);
    const int K = static_cast<int>(vars.size());
    // X must match the selection exactly, and the test comes before the first store, so a mismatch
    // changes no data.
    if (X->rows != n || X->cols != K) return static_cast<void>(bi_fail(3200));
    i64 k = 0;
    bitext t;
    eachobs(ranges, sel, vars, strings, [&](int o) {
        for (int v : vars) {
            // Cells whose variable is of the other type are passed over, yet k still counts them,
            // so X needs a column for each listed variable.
            if (strings) {
                if (is_strtype(typlist[v - 1])) safe_sstore(v, o, std::string(t.text(X, k)).c_str());
            } else if (is_numtype(typlist[v - 1])) {
                store(v, o, m_dbl(X)[k]);
            }
            k++;
        }
    });
    // The sort order keeps the variables before the first one stored into.
    if (n > 0)
        for (int v : vars)
            if (strings == is_strtype(typlist[v - 1])) chksort(&v, 1);
    bi_closevoid(nargs);
}

void bistore(int nargs, int) { storewrk(nargs, false); }
void bisstore(int nargs, int) { storewrk(nargs, true); }

void bi_store(int nargs, int) {
    m_xeqerrid = "_kv_store()";
    const mmatdf* i = bi_arg(nargs, 0);
    const mmatdf* j = bi_arg(nargs, 1);
    const mmatdf* x = bi_arg(nargs, 2);
    // Each test is put to all three arguments before the next test starts, which decides the error
    // reported when several are wrong.
    for (bitest test : {B_MAT, B_ARRAY, B_SCALAR, B_REAL})
        if (!bi_check(j, {test}) || !bi_check(i, {test}) || !bi_check(x, {test})) return;
    int o, v;
    if (onecell(i, j, &o, &v) && is_numtype(typlist[v - 1])) {
        store(v, o, m_dbl(x)[0]);
        chksort(&v, 1);
    }
    bi_closevoid(nargs);
}

void bi_sstore(int nargs, int) {
    m_xeqerrid = "_kv_sstore()";
    const mmatdf* i = bi_arg(nargs, 0);
    const mmatdf* j = bi_arg(nargs, 1);
    const mmatdf* s = bi_arg(nargs, 2);
    for (bitest test : {B_MAT, B_ARRAY, B_SCALAR})
        if (!bi_check(i, {test}) || !bi_check(j, {test}) || !bi_check(s, {test})) return;
    if (!bi_check(i, {B_REAL}) || !bi_check(j, {B_REAL}) || !bi_check(s, {B_STRING})) return;
    int o, v;
    bitext t;
    if (onecell(i, j, &o, &v) && is_strtype(typlist[v - 1])) {
        safe_sstore(v, o, std::string(t.text(s, 0)).c_str());
        chksort(&v, 1);
    }
    bi_closevoid(nargs);
}

void varindexwrk(int nargs, bool required) {
    m_xeqerrid = required ? "kv_varindex()" : "_kv_varindex()";
    const mmatdf* names = bi_arg(nargs, 0);
    bool abbrev = false;
    if (nargs == 2) {
        const mmatdf* a = bi_arg(nargs, 1);
        if (!bi_check(a, {B_REAL, B_SCALAR})) return;
        abbrev = m_realel(a, 0) != 0;
    }
    if (!bi_check(names, {B_MAT, B_ARRAY, B_STRING, B_ROWVEC})) return;
    mmatdf* r = bi_mk(MT_REAL, 1, names->cols);
    if (!r) return;
    mvesvartoend();
    bitext t;
    for (int k = 0; k < names->cols; k++) {
        const std::string name(t.get(names, k));
        const int v = stu_varindex(name.c_str(), abbrev, required);
        // An unknown name ends the call when required is set, with r freed because it was not
        // handed over yet. Otherwise its cell becomes missing and the lookup goes on.
        if (v <= 0 && required) return vo_freemat(r);
        m_dbl(r)[k] = v > 0 ? v : misval;
    }
    bi_close(nargs, r);
}

void bivarindex(int nargs, int) { varindexwrk(nargs, true); }
void bi_varindex(int nargs, int) { varindexwrk(nargs, false); }

// ---- select ---------------------------------------------------------------------------------------

// The selection of select and kv_select: by rows or columns, the kept indices (0-based).
struct pickdf {
    bool rows;
    bool flag;  // X is 1 x 1
    std::vector<int> keep;
};

bool select_checkargs(const mmatdf* X, const mmatdf* v, pickdf* p) {
    if (!bi_check(X, {B_MAT})) return false;
    if (v->rows != 1 && v->cols != 1) return bi_fail(3201);
    if (!bi_check(v, {B_MAT, B_REAL})) return false;
    const int r = X->rows, c = X->cols;
    p->flag = false;
    // A 1 x 1 v has no direction of its own, so the shape of X decides: a row or a single cell is
    // kept or dropped as one row, a column as one column. Another shape cannot match one value.
    if (v->rows == 1 && v->cols == 1) {
        if (r == 1) {
            p->rows = true;
            p->flag = c == 1;
        } else if (c == 1) {
            p->rows = false;
        } else {
            return bi_fail(3200);
        }
    } else if (v->rows == 1) {
        p->rows = false;
        if (v->cols != c) return bi_fail(3200);
    } else {
        p->rows = true;
        if (v->rows != r) return bi_fail(3200);
    }
    p->keep.clear();
    // A missing value counts as nonzero and keeps its row or column. v = (1, 0, 1) gives keep =
    // {0, 2}, in rising order.
    for (i64 k = 0; k < m_nel(v); k++)
        if (m_realel(v, k) != 0) p->keep.push_back(static_cast<int>(k));
    return true;
}

// Fills the array Y (already shaped) with the kept rows or columns of X.
bool selectstd(mmatdf* Y, const mmatdf* X, const pickdf& p) {
    if (X->eltype != MT_REAL && X->eltype != MT_COMPLEX && X->eltype != MT_STRING && X->eltype != MT_POINTER &&
        X->eltype != MT_STRUCT)
        return bi_fail(3999);
    int at = 0;
    for (int k : p.keep) {
        if (p.rows) {
            if (Y->cols > 0 && matcpy_x_x(Y, at, 0, X, k, 0, 1, X->cols)) return false;
        } else if (Y->rows > 0 && matcpy_x_x(Y, 0, at, X, 0, k, X->rows, 1)) {
            return false;
        }
        at++;
    }
    return true;
}

void selectshape(const mmatdf* X, const pickdf& p, int* rows, int* cols) {
    // With X 5 x 3 and two rows kept, the shape is 2 x 3. A dropped 1 x 1 X becomes 0 x 0 and not
    // 0 x 1, which is what flag is for.
    const int n = static_cast<int>(p.keep.size());
    *rows = p.rows ? n : X->rows;
    *cols = p.rows ? (p.flag && n == 0 ? 0 : X->cols) : n;
}

void biselect(int nargs, int) {
    m_xeqerrid = "select()";
    mmatdf* X = bi_arg(nargs, 0);
    const mmatdf* v = bi_arg(nargs, 1);
    pickdf p;
    if (!select_checkargs(X, v, &p)) return;
    // When nothing is dropped, X itself is the result: v is popped, X stays on the stack and no
    // copy is made. This path does not go through bi_close, so it clears m_xeqerrid itself.
    if (static_cast<int>(p.keep.size()) == (p.rows ? X->rows : X->cols)) {
        m_pop();
        m_xeqerrid = nullptr;
        return;
    }
    int rows, cols;
    selectshape(X, p, &rows, &cols);
    mmatdf* r = bi_mk(X->eltype, rows, cols);
    if (!r) return;
    if (!selectstd(r, X, p)) return vo_freemat(r);
    bi_close(nargs, r);
}

void bikvselect(int nargs, int) {
    m_xeqerrid = "kv_select()";
    mmatdf* Y = bi_arg(nargs, 0);
    const mmatdf* V = bi_arg(nargs, 1);
    const mmatdf* v = bi_arg(nargs, 2);
    if (!bi_check(Y, {B_MAT}) || !bi_check(V, {B_MAT})) return;
    if (Y == V) return static_cast<void>(bi_fail(3002));
    pickdf p;
    if (!select_checkargs(V, v, &p)) return;
    int rows, cols;
    selectshape(V, p, &rows, &cols);
    if (V->view == VW_ARRAY) {
        if (m_remkmat(Y, V->eltype, VW_ARRAY, rows, cols) || !selectstd(Y, V, p)) return;
        return bi_closevoid(nargs);
    }
    const i32* w = m_vw(V);
    std::vector<i32> vars(w, w + V->cols), obs;
    int kind = V->view;
    if (p.rows) {
        // selectshape gave 0 columns for a dropped 1 x 1 V, but its variable number is still in
        // vars. The two must agree, since the observations are looked for after cols words.
        if (rows == 0 && p.flag) cols = V->cols;
        // Dropping rows can break a run, so the result is a list. The kept indices count from 0: a
        // range that starts at 11 with keep = {0, 2} gives 11 and 13.
        if (static_cast<int>(p.keep.size()) != V->rows) {
            kind = VW_LIST;
            for (int k : p.keep) obs.push_back(V->view == VW_RANGE ? w[V->cols] + k : w[V->cols + k]);
        }
    } else {
        vars.clear();
        // Choosing columns only picks among the variable words; the rows stay those of V.
        for (int k : p.keep) vars.push_back(w[k]);
    }
    if (kind == V->view && obs.empty()) {
        if (V->view == VW_RANGE)
            obs.push_back(w[V->cols]);
        else
            obs.assign(w + V->cols, w + V->cols + V->rows);
    }
    if (m_remkmat(Y, V->eltype, kind, rows, cols)) return;
    i32* y = m_vw(Y);
    putints(y, vars);
    putints(y + vars.size(), obs);
    bi_closevoid(nargs);
}

}  // namespace

static const resetter reset_here({});

void install_biview() {
    bi_install("kv_view", biview);
    bi_install("kv_sview", bisview);
    bi_install("kv_subview", bisubview);
    bi_install("kv_viewobs", biviewobs);
    bi_install("kv_viewvars", biviewvars);
    bi_install("isview", biisview);
    bi_install("vuro_representation", birepresentation);
    bi_install("kv_data", bidata);
    bi_install("kv_sdata", bisdata);
    bi_install("_kv_data", bi_data);
    bi_install("_kv_sdata", bi_sdata);
    bi_install("kv_store", bistore);
    bi_install("kv_sstore", bisstore);
    bi_install("_kv_store", bi_store);
    bi_install("_kv_sstore", bi_sstore);
    bi_install("kv_varindex", bivarindex);
    bi_install("_kv_varindex", bi_varindex);
    bi_install("select", biselect);
    bi_install("kv_select", bikvselect);
}

}  // namespace dorir
