// Clearing results and changing the dataset from Vuro: kv_rclear, kv_eclear, kv_sclear and
// kv_estversion; dropping and keeping variables and observations; the directory of engine
// objects (kv_dir); temporary names; the dataset's counters; adding variables and
// observations. Every check comes before the first change, so a failing call leaves the
// dataset as it was.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/matchfcn.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/tokenizer.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

namespace {

void birclear(int nargs, int) {
    m_xeqerrid = "kv_rclear()";
    retval_clear();
    bi_closevoid(nargs);
}

void bieclear(int nargs, int) {
    m_xeqerrid = "kv_eclear()";
    ab_est(1);
    bi_closevoid(nargs);
}

void bisclear(int nargs, int) {
    m_xeqerrid = "kv_sclear()";
    sretval_clear();
    bi_closevoid(nargs);
}

void biestversion(int nargs, int) { bi_closedbl(nargs, 1); }

// ---- variables --------------------------------------------------------------------------------

void varswrk(int nargs, bool keepthem) {
    // Shared by dropping and keeping. The argument, names or numbers, is first turned into marks,
    // then into a list for drop2, whose second argument tells keep from drop.
    m_xeqerrid = keepthem ? "kv_keepvar()" : "kv_dropvar()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REALSTR, B_ROWVEC})) return;
    const bool none = a->cols == 0;
    // A single real missing value stands for all the variables, a row with no columns for none.
    const bool all = a->eltype == MT_REAL && a->cols == 1 && m_dbl(a)[0] >= misval;
    if (none || all) {
        // True in two of four cases, keeping none and dropping all, and both empty the dataset.
        // Keeping all and dropping none change nothing and still succeed.
        if (keepthem == none) drop_all(0);
        return bi_closevoid(nargs);
    }
    // The number of the (e) variable is looked up so that a caller cannot select it by number.
    const int esample = sysfindvar("(e)");
    // Variables count from 1, so slot 0 stays unused.
    std::vector<u8> mark(static_cast<size_t>(nvar) + 1);
    bitext t;
    for (int k = 0; k < a->cols; k++) {
        int v;
        if (a->eltype == MT_STRING) {
            v = sysfindvar(std::string(t.text(a, k)).c_str());
        } else {
            const double x = m_dbl(a)[k];
            // A missing value means all only when it stands alone; among several elements it
            // becomes 0 and is refused.
            v = x >= misval ? 0 : int4ofdouble(x);
            if (v > nvar || v == esample) v = 0;
        }
        // Catches unknown names as well as zero, negative and too large numbers, before anything
        // has been dropped.
        if (v < 1) return static_cast<void>(bi_fail(3300));
        mark[static_cast<size_t>(v)] = 1;
    }
    // Going through the marks removes duplicates and sorts: 3, 1, 3 becomes 1, 3.
    std::vector<int> vars;
    for (int v = 1; v <= nvar; v++)
        if (mark[static_cast<size_t>(v)]) vars.push_back(v);
    // The command line borrows the vector's storage, so vars must outlive the call to drop2.
    cmdline line;
    line.vars = vars.data();
    line.nvars = static_cast<int>(vars.size());
    if (int rc = drop2(line, keepthem ? 1 : 0)) return static_cast<void>(bi_fail(rc));
    bi_closevoid(nargs);
}

void bidropvar(int nargs, int) { varswrk(nargs, false); }
void bikeepvar(int nargs, int) { varswrk(nargs, true); }

// ---- observations -------------------------------------------------------------------------------

void dropallobs() {
    // With no observations to remove, the change counter is left alone.
    if (nobs == 0) return;
    nobs = 0;
    bumpupdata();
}

// Removes the observations marked by set(mark) in the work variable; false with m_xrc set when
// the work variable cannot be added or set refuses (the dataset then unchanged).
template <class F>
bool dropmarked(F&& set) {
    // The work variable is the last one, which is why lowering nvar is enough to take it away
    // again on both paths. For the same reason set must not add variables itself.
    const int w = addwrkvar(ST_LONG, 1);
    // A negative return is the error code with its sign turned.
    if (w < 0) return bi_fail(-w);
    if (!set(w)) {
        nvar--;
        return false;
    }
    // Must run while the work variable still counts, since the marks are read from it; 1 means the
    // observation goes.
    dropobsifmarked(w);
    nvar--;
    return true;
}

void obsinwrk(int nargs, bool keepthem) {
    m_xeqerrid = keepthem ? "kv_keepobsin()" : "kv_dropobsin()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL})) return;
    // One column lists single observations, two columns give first and last of a range.
    if (a->cols != 1 && a->cols != 2) return static_cast<void>(bi_fail(3200));
    const bool none = a->rows == 0;
    const bool all = a->rows == 1 && a->cols == 1 && m_dbl(a)[0] >= misval;
    if (none || all) {
        // The same rule as for variables: only keeping none and dropping all empty the data.
        if (keepthem == none) dropallobs();
        return bi_closevoid(nargs);
    }
    // A missing bound becomes 0 and fails the range test below, so a row such as (5, .) is refused
    // and not read as "to the end".
    auto obsof = [](double x) { return x >= misval ? 0 : int4ofdouble(x); };
    const bool ok = dropmarked([&](int w) {
        // Keeping starts with everything marked to go and clears the listed rows; dropping starts
        // clear and marks them. Overlapping ranges do no harm, since they write the same value
        // twice: dropping (2,4) and (4,6) removes 2 to 6.
        for (int j = 1; j <= nobs; j++) istore(w, j, keepthem ? 1 : 0);
        for (int r = 0; r < a->rows; r++) {
            // The matrix is stored by rows, so row r begins at r times the number of columns.
            const int first = obsof(m_dbl(a)[static_cast<i64>(r) * a->cols]);
            const int last = a->cols == 2 ? obsof(m_dbl(a)[static_cast<i64>(r) * 2 + 1]) : first;
            // Leaving here gives up the whole call: dropmarked takes the work variable away and
            // removes no observation, even if earlier rows were good.
            if (first < 1 || first > nobs || last < 1 || last > nobs || last < first) return bi_fail(3300);
            for (int j = first; j <= last; j++) istore(w, j, keepthem ? 0 : 1);
        }
        return true;
    });
    if (ok) bi_closevoid(nargs);
}

void bidropobsin(int nargs, int) { obsinwrk(nargs, false); }
void bikeepobsin(int nargs, int) { obsinwrk(nargs, true); }

void obsifwrk(int nargs, bool keepthem) {
    m_xeqerrid = keepthem ? "kv_keepobsif()" : "kv_dropobsif()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL, B_COLVEC})) return;
    // There must be one row per observation, as element j - 1 decides on observation j.
    if (a->rows != nobs) return static_cast<void>(bi_fail(3200));
    const bool ok = dropmarked([&](int w) {
        // Marks the observations to go. When dropping, a nonzero value marks; when keeping, a zero
        // does. Missing values are nonzero and so count as true.
        for (int j = 1; j <= nobs; j++) istore(w, j, (m_dbl(a)[j - 1] != 0) != keepthem ? 1 : 0);
        return true;
    });
    if (ok) bi_closevoid(nargs);
}

void bidropobsif(int nargs, int) { obsifwrk(nargs, false); }
void bikeepobsif(int nargs, int) { obsifwrk(nargs, true); }

// ---- the directory ------------------------------------------------------------------------------

// The names of objects of kind whose length passes test, in the store's order.
template <class T>
void kindnames(int kind, T&& test, std::vector<std::string>* out) {
    // dmnext overwrites name and len at each step and returns the position to go on from, so each
    // name is copied before the next call.
    char name[40];
    int len = 0;
    for (void* p = dmnext(nullptr, name, static_cast<dmkind>(kind), &len); p; p = dmnext(p, name, static_cast<dmkind>(kind), &len))
        if (test(len)) out->emplace_back(name);
}

// Collects the names for a category and subcategory, filters them by the pattern and returns a
// column of strings, with no rows when nothing matches.
void bidir(int nargs, int) {
    m_xeqerrid = "kv_dir()";
    for (int k = 0; k < 3; k++)
        if (!bi_textarg(bi_arg(nargs, k))) return;
    bool adorn = false;
    if (nargs == 4 && !bi_switch(bi_arg(nargs, 3), &adorn)) return;
    bitext t;
    const std::string cat(t.text(bi_arg(nargs, 0), 0)), sub(t.text(bi_arg(nargs, 1), 0)),
        pat(t.text(bi_arg(nargs, 2), 0));
    static const char* const cats[] = {"local", "global", "r()", "e()", "s()", "char"};
    static const char* const subs[] = {"macro", "numscalar", "strscalar", "matrix", "typeusb", "typeusbstripe"};
    // Both indexes count from 1, so that 0 can mean an unknown word.
    int c = 0, s = 0;
    for (int k = 0; k < 6; k++)
        if (cat == cats[k]) c = k + 1;
    if (!c) return static_cast<void>(bi_fail(3300));
    if (c == 6) {
        // For "char" the second argument is not a subcategory but the owner whose characteristics
        // are listed, so it is checked as a single name.
        if (sub.find(' ') != std::string::npos || chkname(sub.c_str(), 0)) return static_cast<void>(bi_fail(3300));
        s = 7;
    } else {
        for (int k = 0; k < 6; k++)
            if (sub == subs[k]) s = k + 1;
        // Only unknown words fail. A known pair with nothing to list, such as "local" with
        // "matrix", passes and gives an empty result.
        if (!s) return static_cast<void>(bi_fail(3300));
    }
    std::vector<std::string> names;
    auto anylen = [](int) { return true; };
    if (c == 1 && s == 1) {
        std::vector<std::string> locals;
        kindnames(typelmac, anylen, &locals);
        // One leading underscore is taken off the stored name, so "_x" is listed as "x" and "__a"
        // as "_a"; a lone "_" stays.
        for (const std::string& n : locals) names.push_back(n.size() > 1 && n[0] == '_' ? n.substr(1) : n);
    } else if (c == 2) {
        // Indexed by subcategory. The two zeros are never used: both sorts of scalar are stored
        // under DM_SCALAR and told apart by their length, 0 for the numeric ones.
        static const int kinds[] = {DM_GLOBAL, 0, 0, DM_MATRIX, DM_ESTRESULT, DM_ECOLNAMES};
        if (s == 2)
            kindnames(DM_SCALAR, [](int len) { return len == 0; }, &names);
        else if (s == 3)
            kindnames(DM_SCALAR, [](int len) { return len != 0; }, &names);
        else
            kindnames(kinds[s - 1], anylen, &names);
    } else if (c >= 3 && c <= 5 && (s == 1 || (c != 5 && (s == 2 || s == 4)))) {
        const int family = c == 3 ? RF_R : c == 4 ? RF_E : RF_S;
        // The selector for retvals_dir: 1 for numeric scalars, 2 for macros, 3 for matrices.
        const int what = s == 2 ? 1 : s == 1 ? 2 : 3;
        std::vector<char> buf(static_cast<size_t>(macrolen));
        if (int rc = retvals_dir(family, what, buf)) return static_cast<void>(bi_fail(rc));
        // The names arrive as one text and are split with the shared tokenizer. Its state is saved
        // first and put back before buf goes, so that it is not left reading a dead buffer.
        tokguard saved;
        settok(buf.data());
        for (const char* tk = gettok(prsestd); *tk; tk = gettok(prsestd)) names.emplace_back(tk);
        saved.restore();
    } else if (c == 6) {
        char owner[40], name[40];
        for (void* p = charnext(nullptr, sub.c_str(), owner, name, {}); p; p = charnext(p, sub.c_str(), owner, name, {}))
            names.emplace_back(name);
    }
    // Holds pointers into names, which must not grow or shrink from here on.
    std::vector<const std::string*> hit;
    for (const std::string& n : names)
        if (matchfcn(n.c_str(), static_cast<int>(n.size()), pat.c_str(), static_cast<int>(pat.size()))) hit.push_back(&n);
    // The pattern is matched against the names; results are adorned as the list is filled.
    const bool results = c >= 3 && c <= 5;
    mmatdf* r = bi_mk(MT_STRING, static_cast<int>(hit.size()), 1);
    if (!r) return;
    for (size_t k = 0; k < hit.size(); k++) {
        const std::string& n = *hit[k];
        // The prefix is the first letter of the category: "mean" from "r()" becomes "r(mean)".
        // Outside the three result categories the switch has no effect.
        if (bi_setstr(r, static_cast<i64>(k), adorn && results ? std::string(1, cat[0]) + "(" + n + ")" : n)) return vo_freemat(r);
    }
    bi_close(nargs, r);
}

// ---- temporary names and counters -------------------------------------------------------------------

void tempwrk(int nargs, bool names) {
    // Returns a row of n new names, one when no count is given. The same buffer, of TMPFN_LEN
    // characters, serves variable and file names.
    m_xeqerrid = names ? "kv_tempname()" : "kv_tempfilename()";
    int n = 1;
    if (nargs == 1) {
        const mmatdf* a = bi_arg(nargs, 0);
        if (!bi_check(a, {B_MAT, B_REAL, B_SCALAR})) return;
        const double x = m_realel(a, 0);
        n = x >= misval ? 2147483647 : int4ofdouble(x);
        if (n < 0) return static_cast<void>(bi_fail(3300));
    }
    mmatdf* r = bi_mk(MT_STRING, 1, n);
    if (!r) return;
    std::vector<char> buf(TMPFN_LEN);
    for (int k = 0; k < n; k++) {
        if (names)
            mktmpvn(buf);
        else
            mktmpfn(buf);
        if (bi_setstr(r, k, buf.data())) return vo_freemat(r);
    }
    bi_close(nargs, r);
}

void bitempname(int nargs, int) { tempwrk(nargs, true); }
void bitempfilename(int nargs, int) { tempwrk(nargs, false); }

void binobs(int nargs, int) { bi_closedbl(nargs, nobs); }
void binvar(int nargs, int) { bi_closedbl(nargs, mvesvartoend()); }

void biupdata(int nargs, int) {
    m_xeqerrid = "kv_updata()";
    // Without an argument the counter is only read.
    if (nargs == 0) return bi_closedbl(nargs, updata);
    const mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return;
    // Zero declares the data unchanged; any other value, missing included, counts as one more
    // change.
    if (m_dbl(a)[0] == 0) {
        updata = 0;
        newdata = 1;
    } else {
        // The counter wraps to 1, not 0, since 0 means unchanged: 32766 is followed by 1.
        updata = updata + 1 > 32766 ? 1 : updata + 1;
        if (updata == 0) newdata = 1;
    }
    bi_closevoid(nargs);
}

// ---- adding variables and observations ------------------------------------------------------------

void addvarwrk(int nargs, bool code) {
    // The two forms differ only when addvar fails: with code set its return code becomes the
    // result, otherwise it raises an error. Bad types or names raise an error in both.
    m_xeqerrid = code ? "_kv_addvar()" : "kv_addvar()";
    const mmatdf* type = bi_arg(nargs, 0);
    const mmatdf* names = bi_arg(nargs, 1);
    if (!bi_check(type, {B_MAT, B_REALSTR, B_ROWVEC}) || !bi_check(names, {B_MAT, B_STRING, B_ROWVEC})) return;
    bool nofill = false;
    if (nargs == 3 && !bi_switch(bi_arg(nargs, 2), &nofill)) return;
    // A row of types shorter than the names would leave the later names' types to be read from
    // beyond its end: refused.
    if (type->cols != 1 && type->cols < names->cols) return static_cast<void>(bi_fail(3200));
    // Variables added before a failure go again, the counts put back, however it ends.
    keep knvar(nvar), kinvar(i_nvar), kupdata(updata);
    // Used where the counts must be back before an error or a result code is handed over.
    auto undo = [&] {
        knvar.restore();
        kinvar.restore();
        kupdata.restore();
    };
    // The new variables are numbered from oldnvar + 1 to nvar, which the result and the fill loop
    // rely on.
    const int oldnvar = nvar;
    bitext tt, tn;
    for (int k = 0; k < names->cols; k++) {
        // A single type serves all the names.
        const i64 at = type->cols == 1 ? 0 : k;
        int st = 0;
        if (type->eltype == MT_STRING) {
            st = cvtype(std::string(tt.text(type, at)).c_str());
        } else {
            const double x = m_realel(type, at);
            // Missing and too large type codes become 0, so that the one test of st below refuses
            // them together with unknown type words.
            st = x >= misval ? 0 : int4ofdouble(x);
            if (st > ST_STRMAX) st = 0;
        }
        const std::string name(tn.text(names, k));
        if (st < 1 || chksinglename(name.c_str(), 1)) {
            undo();
            return static_cast<void>(bi_fail(3300));
        }
        if (int rc = addvar(name.c_str(), st)) {
            undo();
            if (code) return bi_closedbl(nargs, rc);
            return static_cast<void>(bi_fail(rc));
        }
        s_updata(nvar);
    }
    // The last step that can fail; the guards are still armed here, so a return takes the new
    // variables away again.
    mmatdf* r = bi_mk(MT_REAL, 1, nvar - oldnvar);
    if (!r) return;
    for (int v = oldnvar + 1; v <= nvar; v++) {
        m_dbl(r)[v - oldnvar - 1] = v;
        // With nofill the values stay as the storage holds them, but the variable numbers are
        // still returned.
        if (nofill) continue;
        for (int j = 1; j <= nobs; j++) {
            // Variables and observations count from 1, typlist from 0.
            if (is_numtype(typlist[v - 1]))
                store(v, j, misval);
            else
                safe_sstore(v, j, "");
        }
    }
    // From here the additions stay. The release must come before i_nvar is set, or the guard would
    // put the old count back.
    knvar.release();
    kinvar.release();
    kupdata.release();
    i_nvar = nvar;
    bi_close(nargs, r);
}

void biaddvar(int nargs, int) { addvarwrk(nargs, false); }
void bi_addvar(int nargs, int) { addvarwrk(nargs, true); }

void addobswrk(int nargs, bool code) {
    // The code form returns the result of repartobs, or 0 on success; the plain form returns
    // nothing and raises an error on failure.
    m_xeqerrid = code ? "_kv_addobs()" : "kv_addobs()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_REAL, B_SCALAR})) return;
    bool nofill = false;
    if (nargs == 2 && !bi_switch(bi_arg(nargs, 1), &nofill)) return;
    const double x = m_realel(a, 0);
    const i64 n = x >= misval ? 2147483647 : int4ofdouble(x);
    // A count that would take the observations past 2147483647 (a missing count stands for
    // 2147483647) is refused rather than let the sum wrap.
    if (n < 0 || nobs + n > 2147483647) return static_cast<void>(bi_fail(3300));
    // Adding no observations succeeds and touches neither the data nor the sort order.
    if (n > 0) {
        const int N = static_cast<int>(nobs + n);
        // Capacity must stay above the new count, not just reach it: with maxobs 1000 and N 1004,
        // room for 5 more is asked.
        if (N >= maxobs)
            if (int rc = repartobs(N - maxobs + 1)) {
                if (code) return bi_closedbl(nargs, rc);
                return static_cast<void>(bi_fail(rc));
            }
        if (nofill) {
            // The new observations hold what their rows held, of no order: the sort order goes.
            if (const int esample = sysfindvar("(e)"))
                for (int j = nobs + 1; j <= N; j++) store(esample, j, 0);
            // nobs is raised only after the new rows of the (e) variable have been set to 0, so
            // they never count as part of the estimation sample.
            nobs = N;
            srtlist[0] = 0;
        } else {
            // addobs is given the new total, not the number to add.
            addobs(N);
        }
    }
    if (code) return bi_closedbl(nargs, 0);
    bi_closevoid(nargs);
}

void biaddobs(int nargs, int) { addobswrk(nargs, false); }
void bi_addobs(int nargs, int) { addobswrk(nargs, true); }

}  // namespace

static const resetter reset_here({});

void install_bidata() {
    bi_install("kv_rclear", birclear);
    bi_install("kv_eclear", bieclear);
    bi_install("kv_sclear", bisclear);
    bi_install("kv_estversion", biestversion);
    bi_install("kv_dropvar", bidropvar);
    bi_install("kv_keepvar", bikeepvar);
    bi_install("kv_dropobsin", bidropobsin);
    bi_install("kv_keepobsin", bikeepobsin);
    bi_install("kv_dropobsif", bidropobsif);
    bi_install("kv_keepobsif", bikeepobsif);
    bi_install("kv_dir", bidir);
    bi_install("kv_tempname", bitempname);
    bi_install("kv_tempfilename", bitempfilename);
    bi_install("kv_nobs", binobs);
    bi_install("kv_nvar", binvar);
    bi_install("kv_updata", biupdata);
    bi_install("kv_addvar", biaddvar);
    bi_install("_kv_addvar", bi_addvar);
    bi_install("kv_addobs", biaddobs);
    bi_install("_kv_addobs", bi_addobs);
}

}  // namespace dorir
