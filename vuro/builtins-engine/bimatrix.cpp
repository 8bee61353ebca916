// Engine matrices, scalars, macros and c() from Vuro: kv_matrix, kv_replacematrix and the
// stripe built-ins; kv_numscalar, kv_strscalar, kv_global, kv_local and c. Names are parsed
// into a reference (plain, r(), e(), s(), c() or a characteristic owner[name]) by setidinfo,
// and stores that may not be made are refused by notputable. e(b) and e(V) of an estimation
// that keeps them only in its saved state are read from "_b" and "VCE".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/macro.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/ops/opcmp.h"

namespace dorir {

namespace {

constexpr int MAXDIM16 = 32767;  // the engine's matrices keep 16-bit counts

// ---- name references --------------------------------------------------------------------------

struct idinfodf {
    int family = 0;     // 1 plain, 2 r(), 3 e(), 4 s(), 5 c(), 6 characteristic
    char name[33]{};    // the name; for a characteristic its owner
    char charname[33]{};  // the characteristic's name (family 6)
};

// Hands the refused text to chkname and returns false whatever it answers, so a parse step that
// fails can end in one statement.
bool reported(const std::string& text) {
    chkname(text.c_str(), 1);
    return false;
}

// owner[charname]
bool setidinfochar(idinfodf* ref, const std::string& text) {
    size_t p = 0;
    const size_t n = text.size();
    auto blanks = [&] {
        while (p < n && text[p] == ' ') p++;
    };
    // Reads up to a stop byte and leaves p on it. The word must have 1 to 32 bytes, to fit the
    // 33-byte fields with their NUL, and a stop must follow: in mpg[note1] the owner ends at p = 3
    // and the characteristic at p = 9.
    auto word = [&](const char* stops, std::string* out) {
        const size_t b = p;
        while (p < n && !std::strchr(stops, text[p])) p++;
        out->assign(text, b, p - b);
        return !out->empty() && out->size() <= 32 && p < n;
    };
    std::string owner, cname;
    blanks();
    if (!word(" [", &owner)) return reported(text);
    blanks();
    if (p >= n || text[p] != '[') return reported(text);
    p++;
    blanks();
    if (!word(" ]", &cname)) return reported(text);
    blanks();
    if (p >= n || text[p] != ']') return reported(text);
    p++;
    blanks();
    if (p != n) return reported(text);
    if (chkname(owner.c_str(), 1) || chkname(cname.c_str(), 1)) return false;
    // Apart from _dta the owner has to be a variable that sysfindvar finds. ref is filled only
    // after this last test, so a refused text leaves family at 0.
    if (owner != "_dta" && !sysfindvar(owner.c_str())) return false;
    ref->family = 6;
    copyz(ref->name, owner);
    copyz(ref->charname, cname);
    return true;
}

bool setidinfo(idinfodf* ref, const std::string& text) {
    *ref = idinfodf{};
    if (text.find('[') != std::string::npos) return setidinfochar(ref, text);
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') b++;
    if (b == e) return reported(text);
    int family = 1;
    // A letter followed by a parenthesis names a result class. With r(mean ) b moves to 2, the
    // closing parenthesis and the blank before it are cut from the end, and mean remains; r() is
    // refused because nothing stands between.
    if (e - b >= 2 && text[b + 1] == '(') {
        switch (text[b]) {
        case 'r': family = 2; break;
        case 'e': family = 3; break;
        case 's': family = 4; break;
        case 'c': family = 5; break;
        default: return reported(text);
        }
        b += 2;
    }
    while (e > b && text[e - 1] == ' ') e--;
    if (family != 1) {
        if (e <= b || text[e - 1] != ')' || e - 1 == b) return reported(text);
        e--;
        while (e > b && text[e - 1] == ' ') e--;
    }
    const std::string name = text.substr(b, e - b);
    if (name.size() > 32) return reported(text);
    if (chkname(name.c_str(), 1)) return false;
    // e(sample) is turned away while parsing, so reading it fails as well as storing it.
    if (family == 3 && name == "sample") return false;
    ref->family = family;
    copyz(ref->name, name);
    return true;
}

// The reference of the name argument (checked, parsed); false with m_xrc set.
bool namearg(const mmatdf* m, idinfodf* ref) {
    if (!bi_textarg(m)) return false;
    bitext t;
    return setidinfo(ref, std::string(t.text(m, 0))) || bi_fail(3300);
}

// use: 0 macro, 1 scalar, 2 matrix.
bool notputable(int use, const idinfodf& ref) {
    const std::string n = ref.name;
    // c() takes no store at all and s() takes macros only: s(x) passes with use 0 and is refused
    // with 1 or 2. True means refused, with 3300 already set, so callers just return.
    if ((ref.family == 3 && (n == "b" || n == "V" || n == "sample")) || ref.family == 5 ||
        (ref.family == 4 && use > 0))
        return !bi_fail(3300);
    return false;
}

// Families 4, 5 and 6 hold no matrices and give 0, which the readers treat as an empty matrix and
// the writers refuse with 3300.
int matkind(const idinfodf& ref) {
    return ref.family == 1 ? DM_MATRIX : ref.family == 2 ? DM_RMATRIX : ref.family == 3 ? DM_EMATRIX : 0;
}

// ---- reading matrices -------------------------------------------------------------------------------

struct bvcecasedf {
    int kase = 0;  // 1 stored; 2 e(V) from VCE; 3 scaled; 4 e(b) from _b; 5 _b as one row
    double scale = 1;
    matdf h{};
    // Shape of the value as the caller sees it. It differs from that of h in case 5, where a 2 x 3
    // _b is read as 1 x 6.
    int rows = 0, cols = 0;
};

// Finds the matrix under its own name first and turns to the saved estimation only for an e(b) or
// e(V) that is not stored while an estimation exists. When neither is found, the result of the
// first lookup stands, and callers test rows and cols for it.
void setbvcecase(bvcecasedf* c, const char* name, int kind) {
    *c = bvcecasedf{};
    c->kase = 1;
    // dynmattype tells matset which kind to look up. The guard puts the old value back on each
    // return, also after the direct assignment further down.
    keep dk(dynmattype, kind);
    matset(name, &c->h);
    c->rows = c->h.rows;
    c->cols = c->h.cols;
    if (kind != DM_EMATRIX || c->h.obj || !lastest) return;
    const std::string n = name;
    if (n != "V" && n != "b") return;
    dynmattype = DM_ESTRESULT;
    matdf h;
    matset(n == "V" ? "VCE" : "_b", &h);
    if (!h.obj) return;
    const int cls = leclass();
    if (n == "V") {
        if (cls == 1 || cls == 2) {
            double s;
            // A failed scale leaves c as the first lookup filled it, so VCE is not passed on
            // without its factor.
            if (vce_scale(&s)) return;
            c->kase = 3;
            c->scale = s;
        } else {
            c->kase = 2;
        }
        c->rows = h.rows;
        c->cols = h.cols;
    } else if (cls == 4) {
        c->kase = 5;
        c->rows = 1;
        c->cols = h.rows * h.cols;
    } else {
        c->kase = 4;
        c->rows = h.rows;
        c->cols = h.cols;
    }
    c->h = h;
}

void getmatrix_u1(const bvcecasedf& c, double* d) {
    // Full storage is copied as one block, which for case 5 also lays the rows of _b one after
    // another. Other storage types are read through matel, element by element, so a symmetric
    // matrix is expanded to all its cells.
    if (c.h.type == MAT_FULL) {
        std::memcpy(d, c.h.data, sizeof(double) * static_cast<size_t>(c.rows) * static_cast<size_t>(c.cols));
    } else {
        for (int i = 0; i < c.h.rows; i++)
            for (int j = 0; j < c.h.cols; j++) *d++ = matel(&c.h, i, j);
        d -= static_cast<i64>(c.h.rows) * c.h.cols;
    }
    if (c.scale != 1)
        for (i64 k = 0; k < static_cast<i64>(c.rows) * c.cols; k++) d[k] *= c.scale;
}

// The default name of row or column i (0-based): the letter and i + 1.
std::string stdname(char letter, int i) { return letter + std::to_string(i + 1); }

// A stripe object of n default names (letter and 1 to n); false when it cannot be made.
bool putstdstripe(const char* name, int kind, char letter, int n) {
    mstripedf* s = make_mstripe(name, kind, n);
    if (!s) return false;
    for (int i = 0; i < n; i++) put_simple_mstripe(s, i, "", "", stdname(letter, i).c_str());
    return true;
}

// Removes what name holds as the reference's family: r() or e() in any form, or the plain
// matrix with its stripes and the scalar of that name.
void erasename(const idinfodf& ref) {
    if (ref.family == 2)
        retval_erase(ref.name);
    else if (ref.family == 3)
        estval_erase(ref.name);
    else
        umaterase(ref.name, DM_MATRIX);
}

// Stores the real array X as the engine matrix name of kind, replacing what the name held (erase
// when given; otherwise only the values of the matrix are replaced and its stripes kept). The
// new value is made before the old one goes, so a refused store keeps the old. 0, or m_xrc.
bool makematrix(const idinfodf& ref, int kind, const mmatdf* X, bool withnames, bool erase) {
    if (X->rows > MAXDIM16 || X->cols > MAXDIM16) return bi_fail(3300);
    const u32 type = issymonly(X) ? MAT_SYMMETRIC : MAT_FULL;
    void* p;
    {
        keep dk(dynmattype, kind);
        // Made under a scratch name, with the rows and columns of X given as inclusive 0-based
        // bounds, and renamed once the old object is gone.
        p = matstorx(mattemp2, type, m_dbl(X), X->cols, 0, X->rows - 1, 0, X->cols - 1);
    }
    if (!p) return bi_fail(3900);
    if (erase) {
        erasename(ref);
    } else {
        // Stripes are objects of their own kinds (rowtype and coltype) under the same name, so
        // removing only the object of this kind keeps them.
        dmrm(dmfind0(ref.name, static_cast<dmkind>(kind)));
    }
    dmrename(p, ref.name);
    if (kind == DM_RMATRIX) retval_flag |= 2;
    if (withnames && (!putstdstripe(ref.name, rowtype(kind), 'r', X->rows) ||
                      !putstdstripe(ref.name, coltype(kind), 'c', X->cols))) {
        // A matrix whose default names cannot be made is removed again, so none stays behind with
        // half its stripes.
        umaterase(ref.name, kind);
        return bi_fail(3900);
    }
    return true;
}

void bimatrix(int nargs, int) {
    m_xeqerrid = "kv_matrix()";
    idinfodf ref;
    if (nargs == 1) {
        if (!namearg(bi_arg(nargs, 0), &ref)) return;
        bvcecasedf c;
        // Without a matrix kind c stays 0 x 0, so reading s(), c() or a characteristic gives an
        // empty matrix and no error.
        if (const int kind = matkind(ref)) setbvcecase(&c, ref.name, kind);
        mmatdf* r = bi_mk(MT_REAL, c.rows && c.cols ? c.rows : 0, c.rows && c.cols ? c.cols : 0);
        if (!r) return;
        if (c.rows && c.cols) getmatrix_u1(c, m_dbl(r));
        return static_cast<void>(bi_close(nargs, r));
    }
    const mmatdf* X = bi_arg(nargs, 1);
    // The value is checked before the name is parsed, so a wrong type in X is reported ahead of a
    // malformed name.
    if (!bi_textarg(bi_arg(nargs, 0)) || !bi_check(X, {B_MAT, B_ARRAY, B_REAL})) return;
    if (!namearg(bi_arg(nargs, 0), &ref) || notputable(2, ref)) return;
    const int kind = matkind(ref);
    if (!kind) return static_cast<void>(bi_fail(3300));
    // Storing a matrix without rows deletes the name; for r() and e() that also takes a scalar or
    // macro held there.
    if (X->rows == 0) {
        erasename(ref);
    } else if (!makematrix(ref, kind, X, true, true)) {
        return;
    }
    bi_closevoid(nargs);
}

void bireplacematrix(int nargs, int) {
    m_xeqerrid = "kv_replacematrix()";
    idinfodf ref;
    const mmatdf* X = bi_arg(nargs, 1);
    if (!bi_textarg(bi_arg(nargs, 0)) || !bi_check(X, {B_MAT, B_ARRAY, B_REAL})) return;
    if (!namearg(bi_arg(nargs, 0), &ref) || notputable(2, ref)) return;
    const int kind = matkind(ref);
    if (!kind) return static_cast<void>(bi_fail(3300));
    bvcecasedf c;
    // notputable has already refused e(b) and e(V), so the saved estimation is never used here
    // (the case stays 1) and the shape compared is that of the object to be replaced.
    setbvcecase(&c, ref.name, kind);
    if (X->rows != c.rows || X->cols != c.cols) return static_cast<void>(bi_fail(3200));
    // The stripes are kept, which works because the shape has just been found equal. An empty
    // matrix matched by an empty X needs no store.
    if (c.rows && c.cols && !makematrix(ref, kind, X, false, false)) return;
    bi_closevoid(nargs);
}

// Fills row i of the string n x 2 result from element i of stripe s.
bool stripe_row(mmatdf* r, const mstripedf* s, int i) {
    int type;
    char eq[64], op[64], nm[64];
    get_names_mstripe(s, i, &type, eq, op, nm);
    // An operator is joined to the name by a dot: op L and name gnp give L.gnp. Row i takes cells
    // 2i (equation) and 2i + 1 (name), so row 3 fills 6 and 7.
    std::string name = op[0] ? std::string(op) + "." + nm : std::string(nm);
    return !bi_setstr(r, 2L * i, eq) && !bi_setstr(r, 2L * i + 1, name);
}

bool default_rows(mmatdf* r, char letter, int n) {
    for (int i = 0; i < n; i++)
        if (bi_setstr(r, 2L * i + 1, stdname(letter, i))) return false;
    return true;
}

void stripewrk(int nargs, bool columns) {
    m_xeqerrid = columns ? "kv_matrixcolstripe()" : "kv_matrixrowstripe()";
    idinfodf ref;
    if (nargs == 1) {
        if (!namearg(bi_arg(nargs, 0), &ref)) return;
        bvcecasedf c;
        const int kind = matkind(ref);
        if (kind) setbvcecase(&c, ref.name, kind);
        // An empty matrix gives n = 0, so the result is then 0 x 2.
        const int n = c.rows && c.cols ? (columns ? c.cols : c.rows) : 0;
        mmatdf* r = bi_mk(MT_STRING, n, 2);
        if (!r) return;
        if (n) {
            bool ok;
            if (c.kase == 1) {
                int count;
                const mstripedf* s = find_mstripe(ref.name, columns ? coltype(kind) : rowtype(kind), &count);
                ok = true;
                // The stored names count only when there is one for each row or column; otherwise
                // the defaults r1, r2 or c1, c2 are given.
                if (s && count == n) {
                    for (int i = 0; i < n && ok; i++) ok = stripe_row(r, s, i);
                } else {
                    ok = default_rows(r, columns ? 'c' : 'r', n);
                }
            } else if ((c.kase == 4 || c.kase == 5) && !columns) {
                ok = default_rows(r, 'y', n);
            } else {
                int count;
                // Columns of e(b) and both sides of e(V) share the estimation's column names, with
                // x1, x2 and so on when their count does not match.
                const mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &count);
                ok = true;
                if (s && count == n) {
                    for (int i = 0; i < n && ok; i++) ok = stripe_row(r, s, i);
                } else {
                    ok = default_rows(r, 'x', n);
                }
            }
            if (!ok) return vo_freemat(r);
        }
        return static_cast<void>(bi_close(nargs, r));
    }
    const mmatdf* s = bi_arg(nargs, 1);
    if (!bi_textarg(bi_arg(nargs, 0)) || !bi_check(s, {B_MAT, B_ARRAY, B_STRING})) return;
    if (s->cols != 2) return static_cast<void>(bi_fail(3200));
    if (!namearg(bi_arg(nargs, 0), &ref) || notputable(2, ref)) return;
    const int kind = matkind(ref);
    if (!kind) return static_cast<void>(bi_fail(3300));
    bvcecasedf c;
    setbvcecase(&c, ref.name, kind);
    if (c.kase != 1 || !c.rows || !c.cols) return static_cast<void>(bi_fail(3300));
    const int n = columns ? c.cols : c.rows;
    // A stripe of 0 rows is accepted and asks for the default names; any other needs one row for
    // each matrix row or column to be named.
    if (s->rows != 0 && s->rows != n) return static_cast<void>(bi_fail(3200));
    const int skind = columns ? coltype(kind) : rowtype(kind);
    dmrm(dmfind0(mattemp, static_cast<dmkind>(skind)));
    dmrm(dmfind0(mattemp3, DM_MATCOLS));
    // one is a single-element parse buffer and ns the full new stripe, both under scratch names.
    // The old stripe goes only after every row has parsed, so a bad name in the last row leaves it
    // in place.
    mstripedf* one = make_mstripe(mattemp3, DM_MATCOLS, 1);
    mstripedf* ns = one ? make_mstripe(mattemp, skind, n) : nullptr;
    auto dropscratch = [&] {
        dmrm(dmfind0(mattemp3, DM_MATCOLS));
        dmrm(dmfind0(mattemp, static_cast<dmkind>(skind)));
    };
    if (!ns) {
        dropscratch();
        return static_cast<void>(bi_fail(3900));
    }
    bitext te, tn;
    for (int i = 0; i < n; i++) {
        if (s->rows) {
            const std::string eq(te.text(s, 2L * i)), nm(tn.text(s, 2L * i + 1));
            // The 1 counts the colon that joins the parts, as in price:L.mpg, and is added even
            // without an equation. An empty name is refused.
            bool ok = !nm.empty() && eq.size() + nm.size() + 1 <= 503;
            const std::string text = eq.empty() ? nm : eq + ":" + nm;
            if (ok) ok = parse_mstripe(text.c_str(), one, 1, 0) == 0;
            if (!ok) {
                dropscratch();
                return static_cast<void>(bi_fail(3300));
            }
            ns[i] = one[0];
        } else {
            put_simple_mstripe(ns, i, "", "", stdname(columns ? 'c' : 'r', i).c_str());
        }
    }
    dmrm(dmfind0(ref.name, static_cast<dmkind>(skind)));
    dmrename(ns, ref.name);
    dmrm(dmfind0(mattemp3, DM_MATCOLS));
    bi_closevoid(nargs);
}

void birowstripe(int nargs, int) { stripewrk(nargs, false); }
void bicolstripe(int nargs, int) { stripewrk(nargs, true); }

// ---- scalars, macros and c() ------------------------------------------------------------------------

void binumscalar(int nargs, int) {
    m_xeqerrid = "kv_numscalar()";
    idinfodf ref;
    if (nargs == 1) {
        if (!namearg(bi_arg(nargs, 0), &ref)) return;
        double x = 0;
        bool have = false;
        switch (ref.family) {
        case 1: {
            int len;
            const void* p = dmfind(ref.name, DM_SCALAR, &len);
            // Numeric and string scalars share DM_SCALAR and differ by length: 0 marks a number,
            // anything else a string.
            if (p && len == 0) {
                std::memcpy(&x, p, sizeof x);
                have = true;
            }
            break;
        }
        case 2:
        case 3:
            // The find call leaves the item current and retval_get_as_double reads it, for e() as
            // for r(), so no other lookup may come in between.
            if ((ref.family == 2 ? retval_find(ref.name) : estval_find(ref.name)) == RFOUND_SCALAR) {
                x = retval_get_as_double();
                have = true;
            }
            break;
        case 5: {
            const char* text;
            have = bikernelhooks.cfcn(ref.name, &text, &x) == 1;
            break;
        }
        case 6: return static_cast<void>(bi_fail(3300));
        default: break;
        }
        if (have) return bi_closedbl(nargs, x);
        return bi_closevoid(nargs);
    }
    const mmatdf* v = bi_arg(nargs, 1);
    if (!bi_textarg(bi_arg(nargs, 0)) || !bi_check(v, {B_MAT, B_ARRAY})) return;
    // 1 x 1 stores and 0 x 0 deletes; other shapes fail with 3204 before the element type is
    // looked at.
    if (!(v->rows == 1 && v->cols == 1) && !(v->rows == 0 && v->cols == 0)) return static_cast<void>(bi_fail(3204));
    if (!bi_check(v, {B_REAL})) return;
    if (!namearg(bi_arg(nargs, 0), &ref) || notputable(1, ref)) return;
    const bool given = v->rows == 1;
    const double x = given ? m_dbl(v)[0] : 0;
    int rc = 0;
    switch (ref.family) {
    case 2:
        // r() and e() names can hold a macro or matrix too, so the name is cleared first, and
        // without a value nothing more is done.
        retval_erase(ref.name);
        if (given) rc = retval_set_scalar(ref.name, x);
        break;
    case 3:
        estval_erase(ref.name);
        if (given) rc = estval_set_scalar(ref.name, x);
        break;
    case 1:
        // Deleting takes a string scalar of that name too, since both are DM_SCALAR.
        if (given)
            rc = sclrsv(ref.name, &x);
        else
            dmrm(dmfind0(ref.name, DM_SCALAR));
        break;
    default: return static_cast<void>(bi_fail(3300));
    }
    if (rc) return static_cast<void>(bi_fail(3900));
    bi_closevoid(nargs);
}

void bistrscalar(int nargs, int) {
    m_xeqerrid = "kv_strscalar()";
    idinfodf ref;
    if (nargs == 1) {
        if (!namearg(bi_arg(nargs, 0), &ref)) return;
        if (ref.family == 1) {
            int len;
            const char* p = static_cast<const char*>(dmfind(ref.name, DM_SCALAR, &len));
            // strnlen stops at the stored length, so the text need not end in a NUL.
            if (p && len != 0) return bi_closestr(nargs, p, static_cast<long>(strnlen(p, static_cast<size_t>(len))));
        } else if (ref.family == 5) {
            const char* text;
            double x;
            if (bikernelhooks.cfcn(ref.name, &text, &x) == 2) return bi_closesv(nargs, text);
        }
        mmatdf* r = bi_mk(MT_STRING, 0, 0);
        if (r) bi_close(nargs, r);
        return;
    }
    const mmatdf* v = bi_arg(nargs, 1);
    if (!bi_textarg(bi_arg(nargs, 0)) || !bi_check(v, {B_MAT, B_ARRAY})) return;
    if (!(v->rows == 1 && v->cols == 1) && !(v->rows == 0 && v->cols == 0)) return static_cast<void>(bi_fail(3204));
    if (!bi_check(v, {B_STRING})) return;
    if (!namearg(bi_arg(nargs, 0), &ref) || notputable(1, ref)) return;
    bitext t;
    const bool given = v->rows == 1;
    // Longer text is cut to 244 bytes without an error.
    const std::string text = given ? std::string(t.text(v, 0).substr(0, 244)) : std::string();
    // String scalars are stored only under plain names, so r() and e() fail with 3300.
    if (ref.family != 1) return static_cast<void>(bi_fail(3300));
    if (given) {
        if (ssclrsv(ref.name, text.c_str())) return static_cast<void>(bi_fail(3900));
    } else {
        dmrm(dmfind0(ref.name, DM_SCALAR));
    }
    bi_closevoid(nargs);
}

void biglobal(int nargs, int) {
    m_xeqerrid = "kv_global()";
    idinfodf ref;
    if (nargs == 1) {
        if (!namearg(bi_arg(nargs, 0), &ref)) return;
        std::string out;
        switch (ref.family) {
        case 1:
            if (const char* p = macptr(ref.name)) out = p;
            break;
        case 2:
        case 3:
        case 4: {
            // All three lookups leave the item for retval_get_strptr. A name that is missing or
            // holds no macro reads as an empty string, the same as an empty macro.
            const int f = ref.family == 2 ? retval_find(ref.name) : ref.family == 3 ? estval_find(ref.name) : sretval_find(ref.name);
            if (f == RFOUND_MACRO)
                if (const char* p = retval_get_strptr()) out = p;
            break;
        }
        case 5: {
            const char* text;
            double x;
            if (bikernelhooks.cfcn(ref.name, &text, &x) == 2) out = text;
            break;
        }
        case 6: {
            std::vector<char> buf(CHARLEN);
            out = charload(ref.name, ref.charname, buf);
            break;
        }
        default: break;
        }
        return bi_closesv(nargs, out);
    }
    const mmatdf* v = bi_arg(nargs, 1);
    if (!bi_textarg(bi_arg(nargs, 0)) || !bi_textarg(v)) return;
    if (!namearg(bi_arg(nargs, 0), &ref) || notputable(0, ref)) return;
    bitext t;
    std::string text(t.text(v, 0));
    // min keeps resize from padding: text over the limit loses its end without an error, shorter
    // text is unchanged.
    text.resize(std::min(text.size(), static_cast<size_t>(ref.family == 6 ? CHARLEN : macrolen)));
    int rc = 0;
    switch (ref.family) {
    case 1: rc = macresave(ref.name, text.c_str()); break;
    case 2:
        retval_erase(ref.name);
        rc = retval_set_local(ref.name, text.c_str());
        break;
    case 3:
        estval_erase(ref.name);
        rc = estval_set_local(ref.name, text.c_str());
        break;
    case 4: rc = sretval_reset_local(ref.name, text.c_str()); break;
    case 6: rc = charsave(ref.name, ref.charname, text.c_str()); break;
    default: return static_cast<void>(bi_fail(3300));
    }
    if (rc) return static_cast<void>(bi_fail(3900));
    bi_closevoid(nargs);
}

void bilocal(int nargs, int) {
    m_xeqerrid = "kv_local()";
    const mmatdf* nm = bi_arg(nargs, 0);
    if (!bi_textarg(nm)) return;
    bitext t;
    const std::string name(t.text(nm, 0));
    if (nargs == 1) {
        const char* p = nullptr;
        // Locals are macros with a leading underscore, so i is read as _i, and 31 bytes leave room
        // for it in 32. An unfit name reads as an empty string here, while a store fails with
        // 3300.
        if (!name.empty() && name.size() <= 31) p = macptr(("_" + name).c_str());
        return bi_closesv(nargs, p ? p : "");
    }
    const mmatdf* v = bi_arg(nargs, 1);
    if (!bi_textarg(v)) return;
    char lname[40];
    if (chklmname(lname, name.c_str())) return static_cast<void>(bi_fail(3300));
    bitext tv;
    std::string text(tv.text(v, 0));
    text.resize(std::min(text.size(), static_cast<size_t>(macrolen)));
    if (macresave(lname, text.c_str())) return static_cast<void>(bi_fail(3900));
    bi_closevoid(nargs);
}

void bic(int nargs, int) {
    m_xeqerrid = "c()";
    const mmatdf* nm = bi_arg(nargs, 0);
    if (!bi_textarg(nm)) return;
    bitext t;
    const std::string name(t.text(nm, 0));
    const char* text = nullptr;
    double x = 0;
    // The answer tells the type: 1 for a number in x, 2 for a text, and anything else gives an
    // empty string instead of an error.
    switch (bikernelhooks.cfcn(name.c_str(), &text, &x)) {
    case 1: return bi_closedbl(nargs, x);
    case 2: return bi_closesv(nargs, text ? text : "");
    default: return bi_closesv(nargs, "");
    }
}

}  // namespace

static const resetter reset_here({});

// Each name equals the one its built-in puts in m_xeqerrid, without the parentheses, so a renamed
// built-in needs both changed; the two stripe names are chosen in stripewrk.
void install_bimatrix() {
    bi_install("kv_matrix", bimatrix);
    bi_install("kv_replacematrix", bireplacematrix);
    bi_install("kv_matrixrowstripe", birowstripe);
    bi_install("kv_matrixcolstripe", bicolstripe);
    bi_install("kv_numscalar", binumscalar);
    bi_install("kv_strscalar", bistrscalar);
    bi_install("kv_global", biglobal);
    bi_install("kv_local", bilocal);
    bi_install("c", bic);
}

}  // namespace dorir
