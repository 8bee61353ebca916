// The using-dataset reader shared by append and merge, and the append command.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#include "engine/base/guards.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

int errtext(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

// Marks the using variables the keep list names.
int set_keeplist(mfiledf* m, const std::string& list, std::vector<bool>* taken) {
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

bool isstr(int t) { return t <= 244; }

// True when master type mt holds every value of using type ut (both modern).
bool willfit(int mt, int ut) {
    if (isstr(mt) && isstr(ut)) return mt >= ut;
    if (mt == ut || mt == ST_DOUBLE) return true;
    if ((mt == ST_LONG || mt == ST_FLOAT) && (ut == ST_BYTE || ut == ST_INT)) return true;
    return mt == ST_INT && ut == ST_BYTE;
}

// Promotes master variable v so that values of using type ut fit; 0 or a return code.
int pmtvtyp(int v, int ut) {
    const int mt = typlist[v - 1];
    ut = modernvartype(ut);
    if (isstr(mt) != isstr(ut)) {
        cmpvtyp(varlist[v - 1], ut, mt);
        return 0;
    }
    if (willfit(mt, ut)) return 0;
    int nt = ut;
    if (!isstr(mt) && (mt == ST_LONG || mt == ST_FLOAT)) nt = ST_DOUBLE;
    if (int rc = change_vartype(v, nt, nobs)) return rc == 1 ? 1 : error(rc);
    tmsg(varlist[v - 1], mt, nt);
    return stopflag ? 1 : 0;
}

void setmissing(int v, int j) {
    if (typlist[v - 1] > 244)
        store(v, j, misval);
    else
        std::memset(dtaptr(v, j), 0, static_cast<size_t>(typlist[v - 1]));
}

}  // namespace

void savecol(std::vector<colsavedf>* saves, int v) {
    for (const colsavedf& c : *saves)
        if (c.v == v) return;
    const size_t w = static_cast<size_t>(bytlenc(typlist[v - 1]));
    colsavedf c{v, typlist[v - 1], std::vector<char>(w * static_cast<size_t>(nobs))};
    for (int j = 1; j <= nobs; j++) std::memcpy(c.cells.data() + w * static_cast<size_t>(j - 1), dtaptr(v, j), w);
    saves->push_back(std::move(c));
}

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

void rollback(mastersavedf* s) {
    const int was = setbreak(0);
    onexit checking([was] { setbreak(was); });
    givebackrows();  // the observations added count among the rows to give back
    for (int v = s->nvar + 1; v <= nvar; v++) putvarlab(varlist[v - 1], "");
    nvar = s->nvar;
    nobs = s->nobs;
    for (auto it = s->cols.rbegin(); it != s->cols.rend(); ++it) {
        if (typlist[it->v - 1] != it->type) change_vartype(it->v, it->type, nobs);
        const size_t w = static_cast<size_t>(bytlenc(typlist[it->v - 1]));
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
    if (!rc && label) rc = loadlab(&m->r, false);
    dta_close(&m->r);
    if (rc) {
        rollback(saved);
        charspostproc(1, notes);
        return rc;
    }
    i_nvar = nvar;
    bumpupdata();
    srtlist[0] = 0;
    charspostproc(0, notes);
    return 0;
}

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
        if (sorts[k] != u + 1) {
            errret("using data ", 5);
            return error(RC_NOTSORTED);
        }
        const int ut = m->utypes[static_cast<size_t>(u)];
        if (isstr(ut) != isstr(typlist[keys[k] - 1]))
            return errtext(std::string(kn) + " is " + exvtype(modernvartype(ut)) + " in using data", 106);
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
                nvar = m->morig_nvar;
                return rc;
            }
            v = nvar;
            isnew[static_cast<size_t>(u)] = true;
            for (int j = 1; j <= nobs; j++) setmissing(v, j);
        } else if (vernum < 500) {
            if (modernvartype(ut) != typlist[v - 1]) cmpvtyp(nm.c_str(), ut, typlist[v - 1]);
        } else {
            if (m->saves && !willfit(typlist[v - 1], modernvartype(ut))) savecol(m->saves, v);
            if (int rc = pmtvtyp(v, ut)) return rc;
        }
        m->feeds[static_cast<size_t>(u)] = v;
    }

    // Row layout.
    for (int u = 0, at = 0; u < n; u++) {
        m->offs[static_cast<size_t>(u)] = at;
        at += bytlenc(m->utypes[static_cast<size_t>(u)]);
    }
    m->width = width;
    if (width >= maxlrecl) return error(RC_NOROOMWIDTH);
    m->per = dta_rowsperblock(width);
    m->block.assign(static_cast<size_t>(m->per) * static_cast<size_t>(width) + 1, 0);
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
            if (!lbllist[v - 1][0]) std::memcpy(lbllist[v - 1], lbls[i], 33);
            if (!*getvarlab(varlist[v - 1])) putvarlab(varlist[v - 1], vlabs[i].c_str());
        }
    }
    const int keepnotes = m->notes;
    int rc = getgchar(&r, [keepnotes](const char* owner, const char* name, const char* text) {
        return charpreproc(owner, name, text, keepnotes);
    });
    return rc == RC_STOREMEM ? error(rc) : rc;
}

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
    if (m->r.swap) dta_swaprow(at, m->utypes.data(), m->nuvar);
    *row = at;
    return 0;
}

double tomd(const char* row, const mfiledf* m, int u) {
    const char* p = row + m->offs[static_cast<size_t>(u)];
    const int t = m->utypes[static_cast<size_t>(u)];
    // Files of release 107 and older mark a missing double as 2^333 (and above).
    if (t == ST_OLDDOUBLE && m->r.hdr.release <= 107) {
        double d;
        std::memcpy(&d, p, 8);
        if (d >= misval_107) return misval;
    }
    return cell_double(p, t);
}

std::string stomd(const char* row, const mfiledf* m, int u) {
    const int t = m->utypes[static_cast<size_t>(u)];
    if (!isstr(t)) return "";
    const char* p = row + m->offs[static_cast<size_t>(u)];
    return std::string(p, strnlen(p, static_cast<size_t>(t)));
}

void cpyiju(int v, int j, const char* row, mfiledf* m, int u) {
    const int mt = typlist[v - 1];
    const int ut = m->utypes[static_cast<size_t>(u)];
    if (isstr(mt)) {
        safe_sstore(v, j, isstr(ut) ? stomd(row, m, u).c_str() : "");
        return;
    }
    if (isstr(ut)) {
        store(v, j, misval);
        return;
    }
    const double x = tomd(row, m, u);
    if (m->r.hdr.release <= 111 && x != misval && x < misval) {
        int to = 0;
        if (mt == ST_BYTE && x > max_stbyte) to = ST_INT;
        if (mt == ST_INT && x > max_stint) to = ST_LONG;
        if (mt == ST_LONG && x > max_stlong) to = ST_DOUBLE;
        if (to && m->saves) savecol(m->saves, v);
        if (to && !change_vartype(v, to, nobs)) tmsg(varlist[v - 1], mt, to);
    }
    store(v, j, x);
}

void addobs(int j, const char* row, mfiledf* m) {
    for (int v = 1; v <= m->morig_nvar; v++) setmissing(v, j);
    for (int u = 0; u < m->nuvar; u++)
        if (m->feeds[static_cast<size_t>(u)]) cpyiju(m->feeds[static_cast<size_t>(u)], j, row, m, u);
}

int bump() {
    if (nobs + 2 > maxobs)
        if (int rc = repartobs(1)) return error(rc);
    nobs++;
    return 0;
}

namespace {

// What addobs does to the cells of one observation, made once for every using row of a file of
// release 112 or later (whose values change no master type as they are stored). Each master
// variable of the command's start first takes its missing value (its bytes, template[dst..),
// copied for the runs of such cells), then each taken using variable, in file order, is stored
// into the cell it feeds: the same conversions as cpyiju, with the value of a double copied as
// canondbl leaves it (cell_double and store of a double both do no more).
struct cellopdf {
    enum kind : u8 {
        DOUBLES,  // count doubles into doubles, each as canondbl leaves it
        NUMBER,   // a number of using type ut stored into master type mt (cell_double, cell_store)
        TEXT,     // a string of width ut into a string of width mt (as safe_sstore of stomd)
        BLANK,    // a number into a string: the empty string
        MISSING,  // a string into a number: missing, the bytes of template[dst..dst + width)
        FILL,     // the missing values of the master's own variables: count bytes of template
    };
    kind k;
    int src = 0;    // offset in the using row
    int dst = 0;    // offset in the master row
    int count = 0;  // doubles of DOUBLES, bytes of FILL
    int ut = 0, mt = 0;
};

struct rowplandf {
    std::vector<cellopdf> ops;
    std::vector<char> tmpl;  // a master row holding the missing value of every master variable
    bool inplace = false;    // the using row is the master row: read straight into the rows
};

rowplandf rowplan(const mfiledf* m) {
    rowplandf p;
    const int w = bytlen(1, nvar);
    p.tmpl.assign(static_cast<size_t>(w) + 8, 0);
    std::vector<bool> filled(static_cast<size_t>(w), false);
    std::vector<bool> numfed(static_cast<size_t>(nvar) + 1, false);
    for (int u = 0; u < m->nuvar; u++) {
        const int v = m->feeds[static_cast<size_t>(u)];
        if (v && !isstr(typlist[v - 1]) && !isstr(m->utypes[static_cast<size_t>(u)])) numfed[static_cast<size_t>(v)] = true;
    }
    for (int v = 1; v <= nvar; v++) {
        const int t = typlist[v - 1];
        char* at = p.tmpl.data() + mapi[v - 1];
        if (isstr(t))
            std::memset(at, 0, static_cast<size_t>(t));
        else
            cell_store(at, t, misval);
        // a number the using data overwrite whole needs no missing value first
        if (v > m->morig_nvar || numfed[static_cast<size_t>(v)]) continue;
        for (int b = 0; b < bytlenc(t); b++) filled[static_cast<size_t>(mapi[v - 1] + b)] = true;
    }
    for (int b = 0; b < w;) {
        if (!filled[static_cast<size_t>(b)]) {
            b++;
            continue;
        }
        int e = b;
        while (e < w && filled[static_cast<size_t>(e)]) e++;
        p.ops.push_back({cellopdf::FILL, 0, b, e - b});
        b = e;
    }
    bool same = p.ops.empty() && !m->r.swap && m->width == w;
    for (int u = 0; u < m->nuvar; u++) {
        const int v = m->feeds[static_cast<size_t>(u)];
        if (!v) {
            same = false;
            continue;
        }
        const int ut = m->utypes[static_cast<size_t>(u)], mt = typlist[v - 1];
        const int src = m->offs[static_cast<size_t>(u)], dst = mapi[v - 1];
        same = same && ut == mt && !isstr(mt) && src == dst;
        if (isstr(mt)) {
            p.ops.push_back({isstr(ut) ? cellopdf::TEXT : cellopdf::BLANK, src, dst, 0, ut, mt});
        } else if (isstr(ut)) {
            p.ops.push_back({cellopdf::MISSING, src, dst, 0, ut, mt});
        } else if (ut == ST_DOUBLE && mt == ST_DOUBLE) {
            cellopdf* last = p.ops.empty() ? nullptr : &p.ops.back();
            if (last && last->k == cellopdf::DOUBLES && last->src + 8 * last->count == src && last->dst + 8 * last->count == dst)
                last->count++;
            else
                p.ops.push_back({cellopdf::DOUBLES, src, dst, 1, ut, mt});
        } else {
            p.ops.push_back({cellopdf::NUMBER, src, dst, 0, ut, mt});
        }
    }
    // each master variable fed, at its offset in the using row, by a number of its own type
    p.inplace = same;
    return p;
}

// One observation's cells at row from the using row src (which may be row itself when
// the plan is in place).
void applyplan(const rowplandf& p, const char* src, char* row) {
    for (const cellopdf& o : p.ops) {
        char* d = row + o.dst;
        const char* s = src + o.src;
        switch (o.k) {
        case cellopdf::DOUBLES:
            for (int i = 0; i < o.count; i++) {
                double x;
                std::memcpy(&x, s + 8 * i, 8);
                x = canondbl(x);
                std::memcpy(d + 8 * i, &x, 8);
            }
            break;
        case cellopdf::NUMBER: cell_store(d, o.mt, cell_double(s, o.ut)); break;
        case cellopdf::TEXT: {
            const size_t len = strnlen(s, static_cast<size_t>(o.ut));
            const size_t n = std::min(len + 1, static_cast<size_t>(o.mt));
            std::memmove(d, s, std::min(len, n));
            if (n > len) d[len] = 0;
            break;
        }
        case cellopdf::BLANK: *d = 0; break;
        case cellopdf::MISSING: std::memcpy(d, p.tmpl.data() + o.dst, static_cast<size_t>(bytlenc(o.mt))); break;
        case cellopdf::FILL: std::memcpy(d, p.tmpl.data() + o.dst, static_cast<size_t>(o.count)); break;
        }
    }
}

// The doubles of the cells at p[0..n) as canondbl leaves them, in place: those it leaves alone
// (every ordinary number, nearly all in practice) are looked at a run at a time and not
// written again.
void canondoubles(char* p, size_t n) {
    constexpr size_t RUN = 64;
    const double top = misval, bottom = min_realdouble;
#if defined(__SSE2__)
    // four doubles a step, two to a comparison: a lane stays all ones while its doubles are
    // ordinary numbers
    const __m128d tops = _mm_set1_pd(top), bottoms = _mm_set1_pd(bottom);
    const __m128d ones = _mm_castsi128_pd(_mm_set1_epi32(-1));
#endif
    for (size_t i = 0; i < n; i += RUN) {
        const size_t e = std::min(n, i + RUN);
        bool plain = true;
        size_t j = i;
#if defined(__SSE2__)
        __m128d a = ones, b = ones;
        for (; j + 4 <= e; j += 4) {
            const __m128d x = _mm_loadu_pd(reinterpret_cast<const double*>(p + 8 * j));
            const __m128d y = _mm_loadu_pd(reinterpret_cast<const double*>(p + 8 * j + 16));
            a = _mm_and_pd(a, _mm_and_pd(_mm_cmplt_pd(x, tops), _mm_cmpge_pd(x, bottoms)));
            b = _mm_and_pd(b, _mm_and_pd(_mm_cmplt_pd(y, tops), _mm_cmpge_pd(y, bottoms)));
        }
        plain = _mm_movemask_pd(_mm_and_pd(a, b)) == 3;
#endif
        for (; j < e; j++) {
            double x;
            std::memcpy(&x, p + 8 * j, 8);
            plain &= (x < top) & (x >= bottom);
        }
        if (plain) continue;
        for (size_t k = i; k < e; k++) {
            double x;
            std::memcpy(&x, p + 8 * k, 8);
            x = canondbl(x);
            std::memcpy(p + 8 * k, &x, 8);
        }
    }
}

// Appends the using rows as observations nobs + 1, ...; 0 or a return code (the caller sets the
// observations back). A file of the old convention goes value by value, as a value can change a
// master type as it goes; any other file a block of rows at a time through the plan of its
// cells, read straight into the rows when they are the using rows themselves.
int addrows(mfiledf* m) {
    if (m->r.hdr.release <= 111 || m->width == 0) {
        // value by value: a value of the old convention can change a master type as it goes
        for (int k = 0; k < m->nuobs; k++) {
            const char* row = nullptr;
            if (int rc = getrec(m, &row)) return rc;
            if (int rc = bump()) return rc;
            addobs(nobs, row, m);
        }
        return 0;
    }
    const rowplandf plan = rowplan(m);
    const int w = m->width;
    const int per = std::max(1, DTA_ROWBLOCK / w);  // rows a read
    if (static_cast<i64>(nobs) + m->nuobs + 1 > maxobs)
        if (int rc = repartobs(static_cast<int>(static_cast<i64>(nobs) + m->nuobs + 1 - maxobs))) return error(rc);
    std::vector<char> block;
    if (!plan.inplace || !dta_rowsinline(nobs + 1, m->nuobs, w)) block.resize(static_cast<size_t>(per) * static_cast<size_t>(w));
    // rows of doubles alone, read into their place: the cells of a read are one run of doubles
    const bool doubles = block.empty() && !m->r.swap && plan.ops.size() == 1 &&
                         plan.ops[0].k == cellopdf::DOUBLES && 8 * plan.ops[0].count == w;
    // Rows read into their place take their pages from the system a stretch ahead of the reads,
    // one call a stretch, rather than a fault at a time inside the reads.
    constexpr size_t AHEAD = size_t{64} << 20;
    char* ready = block.empty() ? obsrow(nobs + 1) : nullptr;
    char* const end = ready ? ready + static_cast<size_t>(m->nuobs) * static_cast<size_t>(w) : nullptr;
    for (int done = 0; done < m->nuobs;) {
        const int take = std::min(per, m->nuobs - done);
        char* to = block.empty() ? obsrow(nobs + 1) : block.data();
        if (ready && to + static_cast<size_t>(take) * static_cast<size_t>(w) > ready) {
            const size_t stretch = std::min(AHEAD, static_cast<size_t>(end - ready));
            populatepages(ready, stretch);
            ready += stretch;
        }
        if (int rc = dta_read(&m->r, to, static_cast<i64>(take) * w)) return rc;
        if (doubles) {
            canondoubles(to, static_cast<size_t>(take) * static_cast<size_t>(w) / 8);
            nobs += take;
            done += take;
            continue;
        }
        for (int b = 0; b < take; b++) {
            char* src = to + static_cast<size_t>(b) * static_cast<size_t>(w);
            if (m->r.swap) dta_swaprow(src, m->utypes.data(), m->nuvar);
            applyplan(plan, src, block.empty() ? src : obsrow(nobs + 1 + b));
        }
        nobs += take;
        done += take;
    }
    m->consumed = m->nuobs;
    return 0;
}

}  // namespace

void fixesvar(int first) {
    const int v = sysfindvar(esamplename);
    if (!v) return;
    for (int j = v > i_nvar ? 1 : first; j <= nobs; j++) store(v, j, 0);
}


// append using filename [, nolabel nonotes keep(varlist)]
int append() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int label = findopt("label", 1, 1);
    const int notes = findopt("notes", 4, 1);
    std::string keepbuf(static_cast<size_t>(macrolen) + 1, '\0');
    findargn("keep", 4, keepbuf.data(), macrolen, macrolen);
    const std::string keeplist = keepbuf.c_str();
    if (int rc = chkopt()) return rc;
    if (nvar == 0) return error(RC_NODATA);
    dflttype("dta");
    mfiledf m;
    if (int rc = dta_open(&m.r, filesp)) return rc;
    m.keep = true;
    m.notes = notes != 0;
    mastersavedf saved;
    savemaster(&saved);
    m.saves = &saved.cols;
    const int orig = nobs;
    int rc = mersetup(&m, keeplist, {});
    if (!rc) rc = addrows(&m);
    if (!rc) {
        fixesvar(orig + 1);
        if (m.r.hdr.release <= 111) rc = fix_old_vartypes();
    }
    return mer_finish(&m, &saved, rc, label, notes);
}

}  // namespace dorir
