// The reader of a using dataset that append and merge share (usingrd.h): matching the using
// variables to those in memory, promoting master types, holding the master aside so that a
// failed command puts it back, and handing out the using rows one at a time.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/expr/matchfcn.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/usingrd.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Callers return its result directly as their own code, and the newline is added here, so the
// texts passed in carry none.
int errtext(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

// Marks the using variables the keep list names.
int set_keeplist(mfiledf* m, const std::string& list, std::vector<bool>* taken) {
    // Words are split at single blanks. The last word runs to the end of the list, and p then
    // passes the end and stops the loop. Two blanks in a row give an empty word, which is skipped.
    size_t p = 0;
    while (p < list.size()) {
        size_t e = list.find(' ', p);
        if (e == std::string::npos) e = list.size();
        std::string word = list.substr(p, e - p);
        p = e + 1;
        if (word.empty()) continue;
        if (word.find_first_of("*?~") == std::string::npos) {
            bool found = false;
            for (size_t u = 0; u < m->unames.size(); u++)
                if (m->unames[u] == word) found = (*taken)[u] = true;
            if (!found) return errtext("variable " + word + " not found in using dataset", 111);
            continue;
        }
        // Each ~ becomes * in the copy used for matching, while word keeps the user's spelling for
        // the messages. So inc~ matches just as inc* does, but a second hit is error 111, whereas
        // inc* may take any number of variables above zero.
        std::string pat = word;
        for (char& c : pat)
            if (c == '~') c = '*';
        const bool one = word.find('~') != std::string::npos;
        int hits = 0;
        for (size_t u = 0; u < m->unames.size(); u++) {
            const std::string& nm = m->unames[u];
            if (!matchfcn(nm.c_str(), static_cast<int>(nm.size()), pat.c_str(), static_cast<int>(pat.size()))) continue;
            if (one && hits) return errtext(word + " matches more than one using variable", 111);
            hits++;
            (*taken)[u] = true;
        }
        if (!hits) return errtext("no using variables found matching " + word, 111);
    }
    return 0;
}

// The note for a type mismatch that is kept.
void cmpvtyp(const char* name, int utype, int mtype) {
    keep lev(c_outlev, u8{LEV_TEXT});
    std::string s = std::string("(note: ") + name + " is " + exvtype(modernvartype(utype)) + " in using data but will be " +
                    exvtype(mtype) + " now)\n";
    spout21(s.c_str());
}

// True when master type mt holds every value of using type ut (both modern).
bool willfit(int mt, int ut) {
    // A string type's code is its width in bytes, so comparing codes compares widths: a 10-byte
    // master holds an 8-byte using value, but not the reverse.
    if (is_strtype(mt) && is_strtype(ut)) return mt >= ut;
    if (mt == ut || mt == ST_DOUBLE) return true;
    // Long and float each hold byte and int but not one another, so that pair falls through to
    // false and pmtvtyp moves it to double.
    if ((mt == ST_LONG || mt == ST_FLOAT) && (ut == ST_BYTE || ut == ST_INT)) return true;
    return mt == ST_INT && ut == ST_BYTE;
}

// Promotes master variable v so that values of using type ut fit; 0 or a return code.
int pmtvtyp(int v, int ut) {
    const int mt = typlist[v - 1];
    ut = modernvartype(ut);
    // A string is never turned into a number or the reverse. The mismatch is only noted and counts
    // as success; cpyiju later stores an empty text or a missing value for such cells.
    if (is_strtype(mt) != is_strtype(ut)) {
        cmpvtyp(varlist[v - 1], ut, mt);
        return 0;
    }
    if (willfit(mt, ut)) return 0;
    // The using type is normally the new type: a byte master fed by an int becomes int, a 5-byte
    // string fed by 12 bytes becomes 12. A numeric long or float master that gets here always goes
    // to double, since long and float together need it.
    int nt = ut;
    if (!is_strtype(mt) && (mt == ST_LONG || mt == ST_FLOAT)) nt = ST_DOUBLE;
    // Code 1 is passed on without a message; other codes are reported through error.
    if (int rc = change_vartype(v, nt, nobs)) return rc == 1 ? 1 : error(rc);
    tmsg(varlist[v - 1], mt, nt);
    // A stop is looked at after the type has already changed, so a caller that gets 1 here still
    // has a changed column to put back.
    return stopflag ? 1 : 0;
}

// Codes above 244 are the numeric types. A string cell is zeroed over its full width, which makes
// it empty and leaves no bytes of an earlier text behind.
void setmissing(int v, int j) {
    if (typlist[v - 1] > 244)
        store(v, j, misval);
    else
        std::memset(dtaptr(v, j), 0, static_cast<size_t>(typlist[v - 1]));
}

}  // namespace

// Only the first call for a variable copies anything, so after byte to int to long the saved copy
// is still the byte one. It must therefore run before change_vartype, while type, width and cells
// still belong together. Observation j lies at w * (j - 1).
void savecol(std::vector<colsavedf>* saves, int v) {
    for (const colsavedf& c : *saves)
        if (c.v == v) return;
    const size_t w = static_cast<size_t>(bytlenc(typlist[v - 1]));
    colsavedf c{v, typlist[v - 1], std::vector<char>(w * static_cast<size_t>(nobs))};
    for (int j = 1; j <= nobs; j++) std::memcpy(c.cells.data() + w * static_cast<size_t>(j - 1), dtaptr(v, j), w);
    saves->push_back(std::move(c));
}

// No cells are copied here, as that would double the memory for every command; cols gains a column
// only when its type is about to change. The variable labels are appended rather than replaced, so
// s must come in fresh. The sort list is copied with one entry beyond the variables, for its
// closing zero.
void savemaster(mastersavedf* s) {
    s->nvar = nvar;
    s->nobs = nobs;
    s->fmts.resize(static_cast<size_t>(nvar));
    s->lbls.resize(static_cast<size_t>(nvar));
    for (int v = 0; v < nvar; v++) {
        std::memcpy(s->fmts[static_cast<size_t>(v)].data(), fmtlist[v], 49);
        std::memcpy(s->lbls[static_cast<size_t>(v)].data(), lbllist[v], 33);
        s->varlabs.emplace_back(getvarlab(varlist[v]));
    }
    s->sorts.assign(srtlist, srtlist + nvar + 1);
}

// The order of steps matters: rows and labels of the additions are cleared while nvar and nobs
// still count them, then the counts go back, then types, cells and the descriptive fields.
void rollback(mastersavedf* s) {
    const int was = setbreak(0);
    onexit checking([was] { setbreak(was); });
    givebackrows();  // the observations added count among the rows to give back
    for (int v = s->nvar + 1; v <= nvar; v++) putvarlab(varlist[v - 1], "");
    nvar = s->nvar;
    nobs = s->nobs;
    for (auto it = s->cols.rbegin(); it != s->cols.rend(); ++it) {
        // The type goes back first, because the saved cells can only be copied in when the column
        // again has the width they were saved with.
        if (typlist[it->v - 1] != it->type) change_vartype(it->v, it->type, nobs);
        const size_t w = static_cast<size_t>(bytlenc(typlist[it->v - 1]));
        // Guards against reading past the saved bytes if the type did not come back. With 100
        // observations saved as 1-byte cells, a column still 2 bytes wide would need 200 bytes of
        // 100, and is left alone. Rows added before the save only make the copy longer, and the
        // extra is ignored.
        if (w * static_cast<size_t>(nobs) > it->cells.size()) continue;
        for (int j = 1; j <= nobs; j++) std::memcpy(dtaptr(it->v, j), it->cells.data() + w * static_cast<size_t>(j - 1), w);
    }
    for (int v = 0; v < nvar; v++) {
        std::memcpy(fmtlist[v], s->fmts[static_cast<size_t>(v)].data(), 49);
        std::memcpy(lbllist[v], s->lbls[static_cast<size_t>(v)].data(), 33);
        putvarlab(varlist[v], s->varlabs[static_cast<size_t>(v)].c_str());
    }
    std::memcpy(srtlist, s->sorts.data(), sizeof(i16) * s->sorts.size());
}

int mer_finish(mfiledf* m, mastersavedf* saved, int rc, bool label, int notes) {
    // A failure to load the value labels becomes rc, so it undoes the whole command just as a
    // failure in the rows does.
    if (!rc && label) rc = loadlab(&m->r, false);
    dta_close(&m->r);
    if (rc) {
        rollback(saved);
        charspostproc(1, notes);
        return rc;
    }
    i_nvar = nvar;
    bumpupdata();
    // A zero in the first place ends the sort list at once, which is how the data are marked
    // unsorted.
    srtlist[0] = 0;
    charspostproc(0, notes);
    return 0;
}

// The file is read strictly forward: types, names, sort list, formats, value-label names, variable
// labels, characteristics. Sections that turn out not to be needed must still be read, so that the
// file stands at the first row when getrec starts. The master is changed along the way, so after
// an error the caller has to put it back.
int mersetup(mfiledf* m, const std::string& keeplist, const std::vector<int>& keys) {
    dtareaderdf& r = m->r;
    m->morig_nvar = nvar;
    const int n = r.hdr.nvar;
    m->nuvar = n;
    m->nuobs = r.hdr.nobs;
    m->utypes.assign(static_cast<size_t>(n) + 1, 0);
    m->feeds.assign(static_cast<size_t>(n), 0);
    m->offs.assign(static_cast<size_t>(n), 0);
    int width = 0;
    if (int rc = readdta_typlist(&r, true, m->utypes.data(), &width)) return rc;
    if (int rc = dta_checksize(&r, width)) return rc;
    // Room for the using observations in advance, once their count is known to be true.
    if (m->keep && static_cast<i64>(nobs) + r.hdr.nobs + 1 > maxobs)
        if (int rc = repartobs(static_cast<int>(static_cast<i64>(nobs) + r.hdr.nobs + 1 - maxobs))) return error(rc);
    std::vector<varname_t> names(static_cast<size_t>(n) + 1);
    if (int rc = readdta_names(&r, names.data())) return rc;
    dta_fixnames(names.data(), m->utypes.data(), n, r.hdr.release <= 106);
    m->unames.clear();
    for (int u = 0; u < n; u++) m->unames.emplace_back(names[static_cast<size_t>(u)]);
    std::vector<i16> sorts(static_cast<size_t>(n) + 1);
    if (int rc = readdta_srtlist(&r, sorts.data())) return rc;

    // With an empty keep list every variable starts as taken and set_keeplist has nothing to do;
    // otherwise none is, and the list switches them on.
    std::vector<bool> taken(static_cast<size_t>(n), keeplist.empty());
    if (int rc = set_keeplist(m, keeplist, &taken)) return rc;

    // Key variables: present in the using data, sorted first there in the same order, and of
    // the same kind (string or numeric).
    m->keyu.clear();
    for (size_t k = 0; k < keys.size(); k++) {
        const char* kn = varlist[keys[k] - 1];
        int u = -1;
        for (int i = 0; i < n; i++)
            if (m->unames[static_cast<size_t>(i)] == kn) u = i;
        if (u < 0) return errtext(std::string("variable ") + kn + " not found in using data", 111);
        // The sort list holds 1-based numbers and u is 0-based. For keys found at positions 2 and
        // 0 it must begin 3, 1. A list that ends too early holds 0 there, which never equals u +
        // 1, and so fails too.
        if (sorts[k] != u + 1) {
            errret("using data ", 5);
            return error(RC_NOTSORTED);
        }
        const int ut = m->utypes[static_cast<size_t>(u)];
        if (is_strtype(ut) != is_strtype(typlist[keys[k] - 1]))
            return errtext(std::string(kn) + " is " + exvtype(modernvartype(ut)) + " in using data", 106);
        // Keys are taken even when the keep list leaves them out.
        taken[static_cast<size_t>(u)] = true;
        m->keyu.push_back(u);
    }

    // Variables: the master's of the same name, promoted when needed, or new ones.
    std::vector<bool> isnew(static_cast<size_t>(n));
    for (int u = 0; u < n; u++) {
        if (!taken[static_cast<size_t>(u)]) continue;
        const std::string& nm = m->unames[static_cast<size_t>(u)];
        const int ut = m->utypes[static_cast<size_t>(u)];
        int v = sysfindvar(nm.c_str());
        if (!v) {
            int rc;
            if (nm == esamplename && modernvartype(ut) == ST_BYTE) {
                keep quiet(sysflag, u8{1});
                rc = addvar(nm.c_str(), ut);
            } else {
                rc = addvar(nm.c_str(), ut);
            }
            if (rc) {
                // Drops every variable added so far, not just the one that failed. None of them
                // has been given a variable label yet, so there is nothing else to clear.
                nvar = m->morig_nvar;
                return rc;
            }
            v = nvar;
            isnew[static_cast<size_t>(u)] = true;
            // The new variable is missing in the master's own rows until a using row supplies a
            // value.
            for (int j = 1; j <= nobs; j++) setmissing(v, j);
        } else if (vernum < 500) {
            // Under version settings below 500 the master's type stays as it is, even where the
            // using type is wider, and a note is all that happens.
            if (modernvartype(ut) != typlist[v - 1]) cmpvtyp(nm.c_str(), ut, typlist[v - 1]);
        } else {
            if (m->saves && !willfit(typlist[v - 1], modernvartype(ut))) savecol(m->saves, v);
            if (int rc = pmtvtyp(v, ut)) return rc;
        }
        m->feeds[static_cast<size_t>(u)] = v;
    }

    // Row layout.
    for (int u = 0, at = 0; u < n; u++) {
        // Offsets are running sums of the cell widths: a byte, an int and a 10-byte string start
        // at 0, 1 and 3.
        m->offs[static_cast<size_t>(u)] = at;
        at += bytlenc(m->utypes[static_cast<size_t>(u)]);
    }
    m->width = width;
    if (width >= maxlrecl) return error(RC_NOROOMWIDTH);
    m->per = dta_rowsperblock(width);
    m->block.assign(static_cast<size_t>(m->per) * static_cast<size_t>(width) + 1, 0);
    // With next equal to inblock, the first getrec call finds the block used up and reads one.
    m->inblock = m->next = m->consumed = 0;

    // Formats and labels: all of them for a new variable; with update a value-label name or a
    // variable label that the master variable lacks.
    std::vector<fmt_t> fmts(static_cast<size_t>(n) + 1);
    std::vector<varname_t> lbls(static_cast<size_t>(n) + 1);
    std::vector<std::string> vlabs;
    if (int rc = getfmts(&r, fmts.data())) return rc;
    if (int rc = readdta_names(&r, lbls.data())) return rc;
    if (int rc = readdta_varlabs(&r, &vlabs)) return rc;
    for (int u = 0; u < n; u++) {
        const int v = m->feeds[static_cast<size_t>(u)];
        if (!v) continue;
        const size_t i = static_cast<size_t>(u);
        if (isnew[i]) {
            std::memcpy(fmtlist[v - 1], fmts[i], 49);
            fmtfromfile(fmtlist[v - 1], typlist[v - 1], varlist[v - 1]);
            std::memcpy(lbllist[v - 1], lbls[i], 33);
            putvarlab(varlist[v - 1], vlabs[i].c_str());
        } else if (m->update) {
            // An existing variable only has gaps filled: a label the master already has stays, and
            // its format is never touched.
            if (!lbllist[v - 1][0]) std::memcpy(lbllist[v - 1], lbls[i], 33);
            if (!*getvarlab(varlist[v - 1])) putvarlab(varlist[v - 1], vlabs[i].c_str());
        }
    }
    const int keepnotes = m->notes;
    // The characteristics are only handed to charpreproc here; charspostproc settles them in
    // mer_finish, once it is known whether the command succeeded.
    int rc = getgchar(&r, [keepnotes](const char* owner, const char* name, const char* text) {
        return charpreproc(owner, name, text, keepnotes);
    });
    return rc == RC_STOREMEM ? error(rc) : rc;
}

// The row handed out points into the block, so it is good only until a later call refills it. With
// 100 rows a block and 250 observations, the reads take 100, 100 and 50 rows; asking for a 251st
// is answered as a corrupt file.
int getrec(mfiledf* m, const char** row) {
    if (m->next >= m->inblock) {
        const int take = std::min(m->per, m->nuobs - m->consumed);
        if (take <= 0) return dta_corrupt(&m->r);
        if (int rc = dta_read(&m->r, m->block.data(), static_cast<i64>(take) * m->width)) return rc;
        m->inblock = take;
        m->next = 0;
    }
    char* at = m->block.data() + static_cast<size_t>(m->next) * static_cast<size_t>(m->width);
    m->next++;
    m->consumed++;
    // The swap is done in place, and exactly once per row because next has already moved on. tomd
    // and stomd rely on it having been done.
    if (m->r.swap) dta_swaprow(at, m->utypes.data(), m->nuvar);
    *row = at;
    return 0;
}

double tomd(const char* row, const mfiledf* m, int u) {
    const char* p = row + m->offs[static_cast<size_t>(u)];
    const int t = m->utypes[static_cast<size_t>(u)];
    // Files of release 107 and older mark a missing double as 2^333 (and above).
    if (t == ST_OLDDOUBLE && m->r.hdr.release <= 107) {
        // Cells are packed without alignment, so the double is copied out rather than read through
        // a cast pointer.
        double d;
        std::memcpy(&d, p, 8);
        if (d >= misval_107) return misval;
    }
    return cell_double(p, t);
}

std::string stomd(const char* row, const mfiledf* m, int u) {
    const int t = m->utypes[static_cast<size_t>(u)];
    if (!is_strtype(t)) return "";
    const char* p = row + m->offs[static_cast<size_t>(u)];
    // A text that fills its cell has no closing NUL, so the length is capped at the width.
    return std::string(p, strnlen(p, static_cast<size_t>(t)));
}

void cpyiju(int v, int j, const char* row, mfiledf* m, int u) {
    const int mt = typlist[v - 1];
    const int ut = m->utypes[static_cast<size_t>(u)];
    if (is_strtype(mt)) {
        safe_sstore(v, j, is_strtype(ut) ? stomd(row, m, u).c_str() : "");
        return;
    }
    if (is_strtype(ut)) {
        store(v, j, misval);
        return;
    }
    const double x = tomd(row, m, u);
    // Integer types in these older files can hold values above the limit used here for the same
    // type, which the type comparison in mersetup cannot see. So each value is checked, and the
    // column is widened when the first one too large turns up. Missing values lie above every
    // limit and are kept out of the test.
    if (m->r.hdr.release <= 111 && x != misval && x < misval) {
        int to = 0;
        if (mt == ST_BYTE && x > max_stbyte) to = ST_INT;
        if (mt == ST_INT && x > max_stint) to = ST_LONG;
        if (mt == ST_LONG && x > max_stlong) to = ST_DOUBLE;
        // The column is saved before the change so that rollback can undo it; if mersetup already
        // saved it, that earlier copy stands.
        if (to && m->saves) savecol(m->saves, v);
        if (to && !change_vartype(v, to, nobs)) tmsg(varlist[v - 1], mt, to);
    }
    store(v, j, x);
}

// Observation j must already exist, as after bump. Clearing stops at morig_nvar because each
// variable added by mersetup is fed by a using variable and gets its value in the second loop.
void addobs(int j, const char* row, mfiledf* m) {
    for (int v = 1; v <= m->morig_nvar; v++) setmissing(v, j);
    for (int u = 0; u < m->nuvar; u++)
        if (m->feeds[static_cast<size_t>(u)]) cpyiju(m->feeds[static_cast<size_t>(u)], j, row, m, u);
}

int bump() {
    // One observation is kept spare beyond the new one: with room for 1000, going from 998 to 999
    // needs nothing, but going from 999 to 1000 asks for more. The extra 1 in mersetup's
    // reservation matches this. The new row's cells are not set here.
    if (nobs + 2 > maxobs)
        if (int rc = repartobs(1)) return error(rc);
    nobs++;
    return 0;
}

void fixesvar(int first) {
    const int v = sysfindvar(esamplename);
    if (!v) return;
    // The test depends on i_nvar, which mer_finish raises to nvar, so the result can differ
    // according to which of the two runs first.
    for (int j = v > i_nvar ? 1 : first; j <= nobs; j++) store(v, j, 0);
}

}  // namespace dorir
