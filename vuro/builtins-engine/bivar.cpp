// Variable attributes and value labels from Vuro: value-label names, formats and labels of
// variables (read with one argument, set with two), storage types, renaming, tests of formats
// and names, variable names by number, kv_tsrevar's variables that hold operated values, and
// the value-label sets: existence, dropping, changes, loading, searching and mapping.
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/base/loopstate.h"
#include "engine/parse/tsops.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

namespace {

// The text of the string scalar m (checked by bi_textarg) up to its first NUL.
std::string argtext(const mmatdf* m) {
    bitext t;
    // The copy is needed because the text may live in t, which ends with this function.
    return std::string(t.text(m, 0));
}

// ---- attributes -----------------------------------------------------------------------------------

// An attribute built-in: get(v) gives the text of the getter; set(v, text) stores and answers
// false with m_xrc set when it refuses.
template <class Get, class Set>
void attribute(int nargs, const char* id, Get&& get, Set&& set) {
    // One argument reads, two set. bi_onevar gives 0 for a refused argument, so below that test v
    // counts from 1 and indexes the per-variable lists as v - 1.
    m_xeqerrid = id;
    const int v = bi_onevar(bi_arg(nargs, 0));
    if (!v) return;
    if (nargs == 1) return bi_closesv(nargs, get(v));
    const mmatdf* t = bi_arg(nargs, 1);
    if (!bi_textarg(t)) return;
    if (!set(v, argtext(t))) return;
    bi_closevoid(nargs);
}

void bivaluelabel(int nargs, int) {
    attribute(
        nargs, "kv_varvaluelabel()", [](int v) { return std::string(lbllist[v - 1]); },
        [](int v, const std::string& t) {
            // A string variable refuses any value-label name, the empty one included. For a
            // numeric variable the empty text clears the name. Whether a set of the given name
            // exists is not checked.
            if (is_strtype(typlist[v - 1])) return bi_fail(181);
            if (!t.empty() && chksinglename(t.c_str(), 0)) return bi_fail(3300);
            copyz(lbllist[v - 1], t);
            return true;
        });
}

void bivarformat(int nargs, int) {
    attribute(
        nargs, "kv_varformat()", [](int v) { return std::string(fmtlist[v - 1]); },
        [](int v, const std::string& t) {
            // The kind passed to chkfmt follows the storage type, 2 for strings and 1 for numbers,
            // so a format of the other kind is refused. A nonzero result means a bad format.
            if (chkfmt(t.c_str(), is_strtype(typlist[v - 1]) ? 2 : 1, nullptr)) return bi_fail(3300);
            copyz(fmtlist[v - 1], t);
            return true;
        });
}

void bivarlabel(int nargs, int) {
    attribute(
        nargs, "kv_varlabel()", [](int v) { return std::string(getvarlab(varlist[v - 1])); },
        [](int v, const std::string& t) {
            // A long label is cut to VARLAB_MAX bytes, not refused.
            const std::string label = t.substr(0, VARLAB_MAX);
            if (int rc = putvarlab(varlist[v - 1], label.c_str())) return bi_fail(rc);
            return true;
        });
}

void bivarrename(int nargs, int) {
    m_xeqerrid = "kv_varrename()";
    const int v = bi_onevar(bi_arg(nargs, 0));
    if (!v) return;
    const mmatdf* t = bi_arg(nargs, 1);
    if (!bi_textarg(t)) return;
    const std::string name = argtext(t);
    // A malformed name gives 3500 and one already in use 3300. The dataset is changed only by
    // sysrenam, after both tests.
    if (chksinglename(name.c_str(), 0)) return static_cast<void>(bi_fail(3500));
    if (sysfindvar(name.c_str())) return static_cast<void>(bi_fail(3300));
    if (int rc = sysrenam(v, name.c_str())) return static_cast<void>(bi_fail(rc));
    bi_closevoid(nargs);
}

template <class F>
void vartest(int nargs, const char* id, F&& f) {
    // The shared opening of the one-variable tests. f must close the call itself, since nothing
    // follows it here; when bi_onevar gives 0, f is not run.
    m_xeqerrid = id;
    const int v = bi_onevar(bi_arg(nargs, 0));
    if (v) f(nargs, v);
}

void biisstrvar(int nargs, int) {
    vartest(nargs, "kv_isstrvar()", [](int n, int v) { bi_closedbl(n, is_strtype(typlist[v - 1]) ? 1 : 0); });
}
void biisnumvar(int nargs, int) {
    vartest(nargs, "kv_isnumvar()", [](int n, int v) { bi_closedbl(n, typlist[v - 1] >= ST_OLDBYTE ? 1 : 0); });
}
void bivartype(int nargs, int) {
    vartest(nargs, "kv_vartype()", [](int n, int v) { bi_closesv(n, exvtype(typlist[v - 1])); });
}

// Kind goes to chkfmt unchanged, with 1 and 2 used as in bivarformat. The answer is turned round
// because chkfmt gives nonzero for a bad format.
template <int Kind>
void biisfmt(int nargs, int) {
    m_xeqerrid = Kind == 3 ? "kv_isfmt()" : Kind == 1 ? "kv_isnumfmt()" : "kv_isstrfmt()";
    const mmatdf* s = bi_arg(nargs, 0);
    if (!bi_textarg(s)) return;
    bi_closedbl(nargs, chkfmt(argtext(s).c_str(), Kind, nullptr) ? 0 : 1);
}

void biisname(int nargs, int) {
    m_xeqerrid = "kv_isname()";
    const mmatdf* s = bi_arg(nargs, 0);
    if (!bi_textarg(s)) return;
    bi_closedbl(nargs, chksinglename(argtext(s).c_str(), 0) ? 0 : 1);
}

void bivarname(int nargs, int) {
    m_xeqerrid = "kv_varname()";
    const mmatdf* k = bi_arg(nargs, 0);
    if (!bi_check(k, {B_MAT, B_REAL, B_ROWVEC})) return;
    bool expr = false;
    if (nargs == 2 && !bi_switch(bi_arg(nargs, 1), &expr)) return;
    mmatdf* r = bi_mk(MT_STRING, 1, k->cols);
    if (!r) return;
    char buf[CHARLEN];
    for (int j = 0; j < k->cols; j++) {
        const double x = m_realel(k, j);
        // The test is written as a negation so that a NaN fails too; a missing value fails as
        // larger than nvar. With nvar 5, 2.9 passes and is cut to 2, while 5.5 is refused.
        if (!(x >= 1 && x <= nvar)) {
            vo_freemat(r);
            return static_cast<void>(bi_fail(3300));
        }
        const int v = static_cast<int>(x);
        const char* name = varlist[v - 1];
        if (expr) {
            charloadshort(name, "tsrevar", buf, sizeof buf);
            // makenewvar writes this characteristic. A variable without it leaves buf empty and
            // keeps its own name.
            if (buf[0]) name = buf;
        }
        if (bi_setstr(r, j, name)) return vo_freemat(r);
    }
    bi_close(nargs, r);
}

// Removes what kv_tsrevar made in this call (the variables beyond i_nvar) and fails with 3598.
void tsrevarabort() {
    // The characteristics are removed while the variables still count, because charrm needs their
    // names. Setting nvar back then drops the variables at once, and 3598 replaces any earlier
    // error code.
    for (int v = i_nvar + 1; v <= nvar; v++) charrm(varlist[v - 1]);
    nvar = i_nvar;
    m_xrc = 3598;
}

// A new variable holding the operated values of var under recipe r, tied to its expression.
int makenewvar(const rcpdf* r, int var, const std::string& expression) {
    char name[16];
    mktmpvn(name);
    // The storage type comes from the source's type and the recipe. The new variable is the last
    // one, so its number is nvar. When a later step fails, the half-made variable is left for
    // tsrevarabort to remove.
    if (addvar(name, rcptype(typlist[var - 1], r))) return 1;
    const int v = nvar;
    std::memcpy(fmtlist[v - 1], fmtlist[var - 1], sizeof(fmt_t));
    if (rcpxeqinit()) return 1;
    // The recipe has to see the whole dataset, so the guards set the observation limits to 1 and
    // nobs while the values are computed, whatever limits were current.
    keep f1(nobss1, 1), f2(nobss2, nobs);
    for (int j = 1; j <= nobs; j++) store(v, j, rcpxeq(r, var, j));
    // kv_varname reads this text back to show the expression in place of the temporary name.
    if (charsave(name, "tsrevar", expression.c_str())) return 1;
    return 0;
}

void bitsrevar(int nargs, int) {
    m_xeqerrid = "kv_tsrevar()";
    const mmatdf* names = bi_arg(nargs, 0);
    if (!bi_check(names, {B_MAT, B_STRING, B_ROWVEC})) return;
    mmatdf* res = bi_mk(MT_REAL, 1, names->cols);
    if (!res) return;
    bitext t;
    for (int j = 0; j < names->cols; j++) {
        const std::string name(t.text(names, j));
        rcpdf r;
        int var;
        // A failure on one name also undoes the variables made for earlier names, so the call adds
        // either everything it needs or nothing.
        if (stu_tsvarindex(&r, &var, name.c_str(), 1)) {
            vo_freemat(res);
            return tsrevarabort();
        }
        // A name without operators answers with the variable's own number, and no variable is
        // made.
        if (rcpempty(&r)) {
            m_dbl(res)[j] = var;
            continue;
        }
        // The key is built from the parsed recipe and the variable's full name, not from the text
        // given, so an abbreviated name leads to the same expression.
        const std::string expression = std::string(rcpstr(&r, 1)) + varlist[var - 1];
        // A variable that already holds this expression is reused.
        int v = revarfind(expression.c_str());
        if (!v) {
            if (makenewvar(&r, var, expression)) {
                vo_freemat(res);
                return tsrevarabort();
            }
            v = nvar;
        }
        m_dbl(res)[j] = v;
    }
    // Until this line the new variables lie beyond i_nvar, where tsrevarabort can take them away.
    // Raising i_nvar keeps them, so it must wait until the last name is done.
    i_nvar = nvar;
    bi_close(nargs, res);
}

// ---- value labels -------------------------------------------------------------------------------

// The set-name argument; false with m_xrc set.
bool setname(const mmatdf* m, std::string* name) {
    if (!bi_check(m, {B_MAT, B_ARRAY, B_STRING, B_SCALAR})) return false;
    *name = argtext(m);
    if (chksinglename(name->c_str(), 0)) return bi_fail(3300);
    return true;
}

void bivlexists(int nargs, int) {
    m_xeqerrid = "kv_vlexists()";
    std::string name;
    if (!setname(bi_arg(nargs, 0), &name)) return;
    bi_closedbl(nargs, vlfind(name.c_str()) ? 1 : 0);
}

// bivlmodify uses this too, for a set it created but could not finish and for one left without
// mappings.
void dropset(const std::string& name) { dmrm(dmfind0(name.c_str(), DM_VLABEL)); }

void bivldrop(int nargs, int) {
    m_xeqerrid = "kv_vldrop()";
    std::string name;
    if (!setname(bi_arg(nargs, 0), &name)) return;
    dropset(name);
    bi_closevoid(nargs);
}

void bivlmodify(int nargs, int) {
    m_xeqerrid = "kv_vlmodify()";
    std::string name;
    if (!setname(bi_arg(nargs, 0), &name)) return;
    const mmatdf* values = bi_arg(nargs, 1);
    const mmatdf* texts = bi_arg(nargs, 2);
    if (!bi_check(values, {B_MAT, B_REAL, B_COLVEC}) || !bi_check(texts, {B_MAT, B_STRING, B_COLVEC})) return;
    if (values->rows != texts->rows) return static_cast<void>(bi_fail(3200));
    // Returns before a set is looked up or created, so empty input cannot leave an empty set
    // behind.
    if (values->rows == 0) return bi_closevoid(nargs);
    const bool existed = vlfind(name.c_str()) != nullptr;
    void* set = existed ? vlfind(name.c_str()) : vlallocate(name.c_str(), 0, 0);
    if (!set) return static_cast<void>(bi_fail(3900));
    bitext t;
    for (int i = 0; i < values->rows; i++) {
        const double x = m_realel(values, i);
        const std::string text(t.text(texts, i).substr(0, VL_MAXTEXT));
        int at;
        // vlfindval gives the position of x or, when x is absent, the complement of the place
        // where it belongs. The loop removes each mapping of x, and the last negative answer tells
        // where the new one goes: -3 means ~(-3) = 2.
        while ((at = vlfindval(set, nullptr, 0, x)) >= 0)
            if (!(set = vlrmlab(set, at))) break;
        // An empty text thus removes the mapping of x and adds none. Each edit returns the set's
        // address, which must replace the old one; null means failure.
        if (set && !text.empty()) set = vladdlab(set, ~at, text.c_str(), x);
        if (!set) {
            // The reason is read before dropset runs, so the drop cannot disturb it. Only a set
            // that this call created is dropped.
            const int rc = vlwhy();
            if (!existed) dropset(name);
            return static_cast<void>(bi_fail(rc));
        }
    }
    // A set whose last mapping went is removed, not kept empty.
    if (vlnmappings(set) == 0) dropset(name);
    bi_closevoid(nargs);
}

void bivlload(int nargs, int) {
    m_xeqerrid = "kv_vlload()";
    std::string name;
    if (!setname(bi_arg(nargs, 0), &name)) return;
    mmatdf* values = bi_arg(nargs, 1);
    mmatdf* texts = bi_arg(nargs, 2);
    if (!bi_check(values, {B_MAT}) || !bi_check(texts, {B_MAT})) return;
    const void* set = vlfind(name.c_str());
    // A missing set is not an error: both outputs become 0 x 1.
    const int n = set ? vlnmappings(set) : 0;
    if (m_remkmat(values, MT_REAL, VW_ARRAY, n, 1) || m_remkmat(texts, MT_STRING, VW_ARRAY, n, 1)) return;
    std::string text;
    for (int i = 0; i < n; i++) {
        vlgetmapping(set, i, m_dbl(values) + i, &text);
        if (bi_setstr(texts, i, text)) return;
    }
    bi_closevoid(nargs);
}

void bivlsearch(int nargs, int) {
    m_xeqerrid = "kv_vlsearch()";
    std::string name;
    if (!setname(bi_arg(nargs, 0), &name)) return;
    const mmatdf* texts = bi_arg(nargs, 1);
    if (!bi_check(texts, {B_MAT, B_STRING})) return;
    mmatdf* r = bi_mk(MT_REAL, texts->rows, texts->cols);
    if (!r) return;
    const void* set = vlfind(name.c_str());
    bitext t;
    // One index object serves all the texts of the call. A nonzero find means that the text was
    // not found, and the cell becomes missing.
    vltxtindex bytext;
    for (i64 k = 0; k < m_nel(texts); k++) {
        const std::string text(t.text(texts, k));
        if (bytext.find(set, text, m_dbl(r) + k)) m_dbl(r)[k] = misval;
    }
    bi_close(nargs, r);
}

void bivlmap(int nargs, int) {
    m_xeqerrid = "kv_vlmap()";
    std::string name;
    if (!setname(bi_arg(nargs, 0), &name)) return;
    const mmatdf* values = bi_arg(nargs, 1);
    if (!bi_check(values, {B_MAT, B_REAL})) return;
    mmatdf* r = bi_mk(MT_STRING, values->rows, values->cols);
    if (!r) return;
    const void* set = vlfind(name.c_str());
    for (i64 k = 0; k < m_nel(values); k++) {
        // A value without a label, or a missing set, leaves the cell as bi_mk made it and raises
        // no error.
        const char* text = set ? vlfindzval(set, m_realel(values, k)) : nullptr;
        if (text && bi_setstr(r, k, text)) return vo_freemat(r);
    }
    bi_close(nargs, r);
}

}  // namespace

static const resetter reset_here({});

// The handlers are local to this file, so other code reaches them through the names bound here.
// One template serves the three format tests.
void install_bivar() {
    bi_install("kv_varvaluelabel", bivaluelabel);
    bi_install("kv_varformat", bivarformat);
    bi_install("kv_varlabel", bivarlabel);
    bi_install("kv_varrename", bivarrename);
    bi_install("kv_isstrvar", biisstrvar);
    bi_install("kv_isnumvar", biisnumvar);
    bi_install("kv_vartype", bivartype);
    bi_install("kv_isfmt", biisfmt<3>);
    bi_install("kv_isnumfmt", biisfmt<1>);
    bi_install("kv_isstrfmt", biisfmt<2>);
    bi_install("kv_isname", biisname);
    bi_install("kv_varname", bivarname);
    bi_install("kv_tsrevar", bitsrevar);
    bi_install("kv_vlexists", bivlexists);
    bi_install("kv_vldrop", bivldrop);
    bi_install("kv_vlmodify", bivlmodify);
    bi_install("kv_vlload", bivlload);
    bi_install("kv_vlsearch", bivlsearch);
    bi_install("kv_vlmap", bivlmap);
}

}  // namespace dorir
