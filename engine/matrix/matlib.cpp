// The matrix library operations (see matlib.h). Every computing operation follows one frame:
// find the operands in their own kinds, check shapes and the matsize limit, compute into a
// dense row-major buffer (every operand element read before anything is stored), store the
// result in the result's kind and give it its stripes. Products and sums use BLAS kernels
// when no operand holds a missing value; otherwise the element loops apply the missing-value
// rules (a computed element with a missing input becomes the system missing value).
#include "engine/base/rc.h"
#include "engine/matrix/matlib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/rng.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"

namespace dorir {

// ---- names and kinds ----------------------------------------------------------------------------

int letterkind(char letter) {
    // Any other letter is accepted rather than refused: it gets the kind typelmac + 192, so an
    // unexpected prefix shows up later as a matrix that isn't found, not as an error here.
    switch (letter) {
    case 'm': return DM_MATRIX;
    case 'r': return DM_RMATRIX;
    case 'e': return DM_EMATRIX;
    default: return typelmac + 192;
    }
}

// The first character of a prefixed name selects the data kind; the other three helpers derive the
// row stripe, column stripe and scalar kinds from it, so one prefixed name addresses the whole
// family.
int mxnmt(const char* pname) { return letterkind(pname[0]); }
int mxnrt(const char* pname) { return rowtype(mxnmt(pname)); }
int mxnct(const char* pname) { return coltype(mxnmt(pname)); }
int mxnst(const char* pname) { return scatype(mxnmt(pname)); }

// Builds the prefixed name the other functions take: letter first, then the name, cut to fit. With
// a 10-byte buffer and a larger NAME_CAP, snprintf gets 9 bytes, which is 8 characters of the name
// and the terminator. The buffer must hold at least the letter and a terminator.
char* mxnmake(std::span<char> out, const char* name, char letter) {
    out[0] = letter;
    std::snprintf(out.data() + 1, std::min(out.size() - 1, NAME_CAP), "%s", name);
    return out.data();
}

// Skips the kind letter. The result points into pname, so it lives only as long as that string
// does.
static const char* nm(const char* pname) { return pname + 1; }
static bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }


// Strips blanks only; tabs and other white space stay. A string of nothing but blanks gives an
// empty string.
std::string strtrim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Expands whatever storage kind the handle has into rows x cols row-major values, so element (i,j)
// is at i * cols + j. The vector's allocation can throw, which is why the operations here call it
// inside rcguard.
std::vector<double> matdense(const matdf* h) {
    std::vector<double> v(static_cast<size_t>(h->rows) * static_cast<size_t>(h->cols));
    if (!v.empty()) matexpand(h, v.data(), h->cols);
    return v;
}

// ---- making, finding, erasing -------------------------------------------------------------------

static void dropk(const char* name, int kind) {
    // Dropping an object that doesn't exist does nothing, so callers can erase without looking
    // first.
    if (void* p = dmfind0(name, kind)) dmrm(p);
}

void umaterase(const char* name, int kind) {
    dropk(name, kind);
    dropk(name, rowtype(kind));
    dropk(name, coltype(kind));
    dropk(name, scatype(kind));
}

static void erasep(const char* pname) { umaterase(nm(pname), mxnmt(pname)); }

// Creates the data object and its default stripes, and leaves h set to the new matrix. If the
// stripes can't be made the data object is erased again, so no matrix is left behind without
// names.
int umatmake(matdf* h, const char* pname, u32 type, int rows, int cols) {
    dynmattype = mxnmt(pname);
    if (!matdcl(h, nm(pname), type, rows, cols)) return RC_STOREMEM;
    if (int rc = make_std_mstripe(nm(pname), mxnmt(pname))) {
        erasep(pname);
        return rc;
    }
    // The handle is set afresh because making the stripes may have moved the data object or
    // changed dynmattype, which selects the kind that matset looks in.
    dynmattype = mxnmt(pname);
    matset(nm(pname), h);
    return 0;
}

// Fills h for an existing matrix or returns the code of the not-found message. A matrix with no
// rows or no columns counts as not found, so callers may rely on both dimensions being at least 1.
// dynmattype is left at kind. The handle points into stored data, so it should be read before the
// next store or erase.
int umatmustset(const char* name, int kind, matdf* h) {
    dynmattype = kind;
    matset(name, h);
    if (!h->obj || h->rows < 1 || h->cols < 1) return matnotfound(name);
    return 0;
}

static int mustp(const char* pname, matdf* h) { return umatmustset(nm(pname), mxnmt(pname), h); }

// Sets the output level, prints the optional label as "label: " in front of the message, and
// returns the error code so that callers can return it directly.
int notmissmsg(const char* label) {
    c_outlev = LEV_ERROR;
    if (label) {
        spout21(label);
        spout21(": ");
    }
    return error(RC_MATMISSING);
}

// Checks for missing values, looking at the lower triangle alone when lower is set. Success
// returns stopflag and not a plain 0, so a raised stop flag ends the calling operation just as an
// error would.
int umatnotmiss(const matdf* h, u8 lower, const char* label) {
    if (h->type == MAT_FULL && !lower) {
        // A full matrix is contiguous, so the whole check is one linear pass over rows * cols
        // values.
        const double* d = h->data;
        const size_t n = static_cast<size_t>(h->rows) * static_cast<size_t>(h->cols);
        for (size_t k = 0; k < n; k++)
            if (d[k] >= misval) return notmissmsg(label);
        return stopflag;
    }
    if (h->type == MAT_FULL) {
        for (int i = 0; i < h->rows; i++) {
            const double* row = h->data + static_cast<size_t>(i) * h->cols;
            // Stops at the diagonal, and also at the last column when the matrix has more rows
            // than columns.
            for (int j = 0; j <= i && j < h->cols; j++)
                if (row[j] >= misval) return notmissmsg(label);
        }
        return stopflag;
    }
    for (int i = 0; i < h->rows; i++) {
        // A symmetric matrix holds the same value at (i,j) and (j,i), so its lower triangle is
        // enough even when lower is 0. For other kinds the whole row is read unless lower is set.
        int last = (lower || h->type == MAT_SYMMETRIC) ? (i < h->cols ? i : h->cols - 1) : h->cols - 1;
        for (int j = 0; j <= last; j++)
            if (matel(h, i, j) >= misval) return notmissmsg(label);
    }
    return stopflag;
}

// Stores rows x cols values from src, whose rows start ld elements apart, as the data object of
// res. Stripes are not touched: the caller must set them afterwards. src must be a buffer of the
// caller's own, which is what lets res be one of the operands. On failure the whole family of res
// is erased, so no data remains with names that don't match it.
int umatstore(const char* res, u32 type, const double* src, int ld, int rows, int cols) {
    dynmattype = mxnmt(res);
    if (!matstorx(nm(res), type, src, ld, 0, rows - 1, 0, cols - 1)) {
        erasep(res);
        return RC_STOREMEM;
    }
    return 0;
}

// Changes the storage kind in place and keeps the stripes. A matrix that doesn't exist, or already
// has the wanted type, is left alone and gives 0.
int umatcnvto(u32 type, const char* name, int kind) {
    return rcguard([&]() -> int {
        dynmattype = kind;
        matdf h;
        matset(name, &h);
        if (!h.obj || h.type == type) return 0;
        if (h.rows > matsize || h.cols > matsize) return error(RC_MATSIZE);
        // The values are copied out first because the store below replaces the object that h
        // points into.
        std::vector<double> v = matdense(&h);
        dynmattype = kind;
        if (!matstorx(name, type, v.data(), h.cols, 0, h.rows - 1, 0, h.cols - 1)) {
            umaterase(name, kind);
            return RC_STOREMEM;
        }
        return 0;
    });
}

// ---- stripes --------------------------------------------------------------------------------------

int cpastripe(const char* dst, int dwhich, const char* src, int swhich, u8 dropifnone) {
    // For both sides 1 means the row stripe and any other value the column stripe, so a row stripe
    // can be copied to a column stripe and the other way round.
    int dk = dwhich == 1 ? mxnrt(dst) : mxnct(dst);
    int sk = swhich == 1 ? mxnrt(src) : mxnct(src);
    // Copying a stripe onto itself must stop here. The same matrix with different sides goes on,
    // which umatdiag needs when its result is the vector itself.
    if (dk == sk && same(nm(dst), nm(src))) return 0;
    if (!dmcp(nm(dst), dk, nm(src), sk, dropifnone)) {
        erasep(dst);
        return RC_STOREMEM;
    }
    return 0;
}

int cpstripes(const char* dst, const char* src, u8 dropifnone) {
    if (same(dst, src)) return 0;
    if (int rc = cpastripe(dst, 1, src, 1, dropifnone)) return rc;
    return cpastripe(dst, 2, src, 2, dropifnone);
}

// Gives dst the row names of src as column names and the column names as row names, as a transpose
// or an inverse needs.
int cpstripesexch(const char* dst, const char* src) {
    if (!same(dst, src)) {
        if (int rc = cpastripe(dst, 1, src, 2, 1)) return rc;
        return cpastripe(dst, 2, src, 1, 1);
    }
    // Within one matrix, copying one stripe over the other would lose the names it replaces, so
    // the two objects trade kinds instead.
    int rk = mxnrt(dst), ck = mxnct(dst);
    void* r = dmfind0(nm(dst), rk);
    void* c = dmfind0(nm(dst), ck);
    if (!r || !c) {
        erasep(dst);
        return RC_STOREMEM;
    }
    // Both pointers were fetched before this line for a reason: after the first dmretype two
    // objects share the name and the kind ck, and a lookup by name could then find either.
    dmretype(r, ck);
    dmretype(c, rk);
    return 0;
}

// Sets one stripe of dst to the na names of a followed by the nb names of b. With na = 2 and nb =
// 3, elements 0 and 1 come from a and 2 to 4 from b. The names are collected in a scratch stripe
// because dst may be a or b.
int addtostripe(const char* dst, int which, const char* a, const char* b, int na, int nb) {
    int dk = which == 1 ? mxnrt(dst) : mxnct(dst);
    int ak = which == 1 ? mxnrt(a) : mxnct(a);
    int bk = which == 1 ? mxnrt(b) : mxnct(b);
    int ca = 0, cb = 0;
    mstripedf* sa = find_mstripe(nm(a), ak, &ca);
    mstripedf* sb = find_mstripe(nm(b), bk, &cb);
    // Removes a leftover scratch stripe of the same kind before a new one is made under that name.
    dropk("1<>2", dk);
    mstripedf* t = make_mstripe("1<>2", dk, na + nb);
    if (!t) {
        erasep(dst);
        return RC_STOREMEM;
    }
    // The scratch stripe may have moved the operands' stripes: find them again.
    sa = find_mstripe(nm(a), ak, &ca);
    sb = find_mstripe(nm(b), bk, &cb);
    // Copies no more names than the operand's stripe holds; if it is shorter or absent, the
    // remaining elements stay as make_mstripe left them.
    for (int i = 0; i < na && sa && i < ca; i++) t[i] = sa[i];
    for (int i = 0; i < nb && sb && i < cb; i++) t[na + i] = sb[i];
    // The old stripe of dst goes only now, after the copying, since it may be the stripe of a or b
    // that was just read.
    dropk(nm(dst), dk);
    if (void* p = dmfind0("1<>2", dk)) dmrename(p, nm(dst));
    return 0;
}

// Element i of a stripe as a simple name, or the default "%c%d" name.
static std::string siname_or_default(const mstripedf* s, int i, char letter) {
    // The element's own name is used if it is of type 0, not empty and not the placeholder "|".
    // Otherwise the name comes from the position counted from 1: element 0 with letter 'r' gives
    // "r1".
    if (s && s[i].type == 0 && s[i].siname[0] && std::strcmp(s[i].siname, "|") != 0) return s[i].siname;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%d", letter, i + 1);
    return buf;
}

// Fills out (n(a) x n(b) elements): a's names become the equation names of copies of b's.
static void kronstripe(mstripedf* out, const mstripedf* sa, int na, char aletter, const mstripedf* sb, int nb) {
    // Element i * nb + k pairs name i of a with name k of b. With nb = 3, i = 1 and k = 2 fill
    // element 5. Both input stripes must hold at least na and nb elements, which the callers check
    // first.
    for (int i = 0; i < na; i++) {
        std::string eq = siname_or_default(sa, i, aletter);
        for (int k = 0; k < nb; k++) {
            mstripedf& e = out[static_cast<size_t>(i) * nb + k];
            e = sb[k];
            put_eqname(&e, eq.c_str());
        }
    }
}

// Replaces names starting with '|' by positional ones, such as "c3" for the third column, and
// clears the rest of the element's name. A stripe that doesn't exist is passed over and the result
// is still 0.
int umatfixastripe(const char* name, int kind, char letter) {
    int n = 0;
    mstripedf* s = find_mstripe(name, kind, &n);
    for (int i = 0; s && i < n; i++) {
        if (s[i].type == 0 && s[i].siname[0] == '|') {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%c%d", letter, i + 1);
            put_simple(&s[i], "", "", buf);
        }
    }
    return 0;
}

int umatfixstripe(const char* pname) {
    umatfixastripe(nm(pname), mxnrt(pname), 'r');
    return umatfixastripe(nm(pname), mxnct(pname), 'c');
}

// ---- copying and moving ---------------------------------------------------------------------------

int umatcopy(const char* dst, const char* src, u8 erasefirst) {
    if (same(dst, src)) return 0;
    // With erasefirst the old dst is removed before src is looked up, so it is gone even if the
    // copy then fails.
    if (erasefirst) erasep(dst);
    dynmattype = mxnmt(dst);
    if (!dmcp(nm(dst), mxnmt(dst), nm(src), mxnmt(src), 0)) {
        // dmcp reports only that it failed; whether src exists tells a lack of storage apart from
        // a name that isn't there.
        if (dmfind0(nm(src), mxnmt(src))) return RC_STOREMEM;
        return matnotfound(nm(src));
    }
    return cpstripes(dst, src, 1);
}

// Moves the data object and both stripes of name in the data kind kind to the family of dst;
// false (nothing moved) when any of the three is missing.
static bool movefamily(const char* name, int kind, const char* dst) {
    // All three objects are looked up before anything changes, so a false return leaves both
    // families as they were.
    void* o[3] = {dmfind0(name, kind), dmfind0(name, rowtype(kind)), dmfind0(name, coltype(kind))};
    if (!o[0] || !o[1] || !o[2]) return false;
    const int to[3] = {mxnmt(dst), mxnrt(dst), mxnct(dst)};
    // The target's own objects are dropped first so that the rename can't leave two objects with
    // the same name and kind. A scalar object of the target is not dropped here; callers that want
    // it gone call erasep.
    for (int k = 0; k < 3; k++) dropk(nm(dst), to[k]);
    for (int k = 0; k < 3; k++) {
        dmrename(o[k], nm(dst));
        dmretype(o[k], to[k]);
    }
    return true;
}

// Renames without copying the data. If src lacks its data object or either stripe, both families
// are erased, so no partial family stays behind, and the not-found code is returned.
int umatrename(const char* dst, const char* src, u8 replacedst) {
    if (same(dst, src)) return 0;
    if (replacedst) erasep(dst);
    if (!movefamily(nm(src), mxnmt(src), dst)) {
        erasep(dst);
        erasep(src);
        return matnotfound(nm(src));
    }
    dynmattype = mxnmt(dst);
    return 0;
}

int umatget(const char* dst, const char* src) {
    // mfget2 leaves its result under mattemp. dst is erased only after that has succeeded, so a
    // failed fetch leaves the old dst in place, and mattemp is cleared on each failing path.
    if (int rc = mfget2(nm(src))) {
        umaterase(mattemp, DM_MATRIX);
        return rc;
    }
    erasep(dst);
    if (!movefamily(mattemp, DM_MATRIX, dst)) {
        umaterase(mattemp, DM_MATRIX);
        return matnotfound(nm(src));
    }
    return 0;
}

// Makes a 1 x 1 matrix from a number. With placeholder both names are "|", which the naming
// helpers above treat as no name and later turn into "r1" or "c1"; without it the standard names
// are made at once.
int umatmk1x1(const char* pname, u8 placeholder, u8 erasefirst, double value) {
    if (erasefirst) erasep(pname);
    if (int rc = umatstore(pname, MAT_FULL, &value, 1, 1, 1)) return rc;
    if (placeholder) {
        for (int kind : {mxnrt(pname), mxnct(pname)}) {
            dropk(nm(pname), kind);
            mstripedf* s = make_mstripe(nm(pname), kind, 1);
            if (!s) {
                erasep(pname);
                return RC_STOREMEM;
            }
            put_simple_siname(s, "|");
        }
        return 0;
    }
    if (int rc = make_std_mstripe(nm(pname), mxnmt(pname))) {
        erasep(pname);
        return rc;
    }
    return 0;
}

// ---- product ------------------------------------------------------------------------------------------

static bool anymissing(const matdf* h) { return mathasmissing(h); }

int umatmult(const char* res, const char* a, const char* b, u8 keep) {
    matdf A, B;
    if (int rc = mustp(a, &A)) return rc;
    if (int rc = mustp(b, &B)) return rc;
    // Scalar multiplication is tried only when the shapes don't conform. A 1 x 1 times a 3 x 3
    // goes to umatmults, while a 1 x 1 times a 1 x 4 conforms and is an ordinary product.
    if (A.cols != B.rows) {
        if (A.rows == 1 && A.cols == 1) return umatmults(res, b, keep, matel(&A, 0, 0));
        if (B.rows == 1 && B.cols == 1) return umatmults(res, a, keep, matel(&B, 0, 0));
        return error(RC_CONFORM);
    }
    if (A.rows > matsize || B.cols > matsize) return error(RC_MATSIZE);
    int rc = rcguard([&] {
        int m = A.rows, n = B.cols, k = A.cols;
        // Full operands are read in place; others are expanded first.
        std::vector<double> ea, eb;
        // Reading a full operand in place is sound because c is a separate buffer and nothing is
        // stored until the product is complete.
        const double* pa = A.type == MAT_FULL ? A.data : (ea = matdense(&A)).data();
        const double* pb = B.type == MAT_FULL ? B.data : (eb = matdense(&B)).data();
        std::vector<double> c(static_cast<size_t>(m) * static_cast<size_t>(n));
        // The kernel does plain arithmetic and would treat a missing code as a large number, so a
        // single missing value in either operand sends the whole product to the loop below.
        if (!anymissing(&A) && !anymissing(&B)) {
            rm_gemm(m, n, k, pa, k, pb, n, c.data(), n);
        } else {
            for (int i = 0; i < m; i++)
                for (int j = 0; j < n; j++) {
                    double s = 0;
                    for (int p = 0; p < k; p++) {
                        double x = pa[static_cast<size_t>(i) * k + p], y = pb[static_cast<size_t>(p) * n + j];
                        // One missing input settles the element, even if its partner is 0: a row
                        // (0, .) times a column (5, 7) gives missing, not 0.
                        if (x >= misval || y >= misval) {
                            s = misval;
                            break;
                        }
                        s += x * y;
                    }
                    c[static_cast<size_t>(i) * n + j] = s;
                }
        }
        // An operand is never erased here, since its stripes are still needed below; the store
        // replaces its data anyway.
        if (!keep && !same(res, a) && !same(res, b)) erasep(res);
        return umatstore(res, MAT_FULL, c.data(), n, m, n);
    });
    if (rc) return rc;
    // The product takes its row names from a and its column names from b. If res is a, its row
    // stripe is already right and only the column stripe is replaced; if res is b, the reverse
    // holds.
    bool ra = same(res, a), rb = same(res, b);
    if (!ra) {
        if (int r2 = cpastripe(res, 1, a, 1, 1)) return r2;
    }
    if (!rb) {
        if (int r2 = cpastripe(res, 2, b, 2, 1)) return r2;
    }
    return 0;
}

// ---- scalar multiple ----------------------------------------------------------------------------------

int umatmults(const char* res, const char* a, u8 keep, double s) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows > matsize || A.cols > matsize) return error(RC_MATSIZE);
    // The result keeps the storage kind of a, so scaling a symmetric matrix leaves it symmetric.
    u32 type = A.type;
    int rc = rcguard([&] {
        std::vector<double> v = matdense(&A);
        int rows = A.rows, cols = A.cols;
        bool sym = type == MAT_SYMMETRIC;
        // For a symmetric matrix only the lower triangle is scaled. The upper half of the buffer
        // keeps its old values, so the symmetric store must take its elements from the lower one.
        for (int i = 0; i < rows; i++)
            for (int j = 0; j <= (sym ? i : cols - 1); j++) {
                double& x = v[static_cast<size_t>(i) * cols + j];
                // A missing multiplier makes every stored element system missing. With an ordinary
                // multiplier, an element that is already missing keeps its own value instead of
                // being multiplied.
                if (s >= misval)
                    x = misval;
                else if (x < misval)
                    x *= s;
            }
        if (!keep && !same(res, a)) erasep(res);
        return umatstore(res, type, v.data(), cols, rows, cols);
    });
    if (rc) return rc;
    if (!same(res, a)) return cpstripes(res, a, 1);
    return 0;
}

// ---- sum and element-wise product --------------------------------------------------------------------

static double opsum(double x, double y) { return (x >= misval || y >= misval) ? misval : x + y; }
static double ophad(double x, double y) { return (x >= misval || y >= misval) ? misval : x * y; }

// Applies op to each pair of elements and stores into res. When inplace is set, res must be x, and
// mode 2 then replaces the names of x by those of y while any other mode keeps them.
static int elementwise(const char* res, const char* x, const char* y, double (*op)(double, double), u8 keep, bool inplace,
                       int mode) {
    matdf X, Y;
    if (int rc = mustp(x, &X)) return rc;
    if (int rc = mustp(y, &Y)) return rc;
    if (X.rows != Y.rows || X.cols != Y.cols) return error(RC_CONFORM);
    if (X.rows > matsize || X.cols > matsize) return error(RC_MATSIZE);
    // The result is symmetric only if both operands are stored that way; then just the lower
    // triangle is computed.
    bool sym = X.type == MAT_SYMMETRIC && Y.type == MAT_SYMMETRIC;
    int rc = rcguard([&] {
        std::vector<double> dx = matdense(&X), dy = matdense(&Y);
        int rows = X.rows, cols = X.cols;
        for (int i = 0; i < rows; i++)
            for (int j = 0; j <= (sym ? i : cols - 1); j++) {
                size_t k = static_cast<size_t>(i) * cols + j;
                dx[k] = op(dx[k], dy[k]);
            }
        // Erasing is possible here because sumlike sends every call in which res is an operand
        // through the in-place form.
        if (!inplace && !keep) erasep(res);
        return umatstore(res, sym ? MAT_SYMMETRIC : MAT_FULL, dx.data(), cols, rows, cols);
    });
    if (rc) return rc;
    // The result carries the names of the second operand.
    if (inplace) {
        if (mode == 2 && !same(x, y)) return cpstripes(x, y, 1);
        return 0;
    }
    return cpstripes(res, y, 1);
}

int umatsumip(const char* x, const char* y, int mode) { return elementwise(x, x, y, opsum, 1, true, mode); }
int umathadamip(const char* x, const char* y, int mode) { return elementwise(x, x, y, ophad, 1, true, mode); }

// The names of b end up on the result in all three cases. If res is a, mode 2 copies them over. If
// res is b, the operands change places and mode 1 keeps the names b already has; the swap doesn't
// alter the values because both operations are commutative.
static int sumlike(const char* res, const char* a, const char* b, u8 keep, double (*op)(double, double)) {
    if (same(res, a)) return elementwise(a, a, b, op, 1, true, 2);
    if (same(res, b)) return elementwise(b, b, a, op, 1, true, 1);
    return elementwise(res, a, b, op, keep, false, 0);
}

int umatsum(const char* res, const char* a, const char* b, u8 keep) { return sumlike(res, a, b, keep, opsum); }
int umathadam(const char* res, const char* a, const char* b, u8 keep) { return sumlike(res, a, b, keep, ophad); }

// ---- joins ----------------------------------------------------------------------------------------------

static int join(const char* res, const char* a, const char* b, u8 keep, bool below) {
    matdf A, B;
    // The operands are looked up with matset and not mustp because an absent or empty one is
    // allowed: the result is then a copy of the other, and only two empty operands are an error.
    dynmattype = mxnmt(a);
    matset(nm(a), &A);
    dynmattype = mxnmt(b);
    matset(nm(b), &B);
    bool ea = !A.obj || A.rows < 1 || A.cols < 1, eb = !B.obj || B.rows < 1 || B.cols < 1;
    if (ea && eb) return matnotfound(nm(b));
    if (ea) return umatcopy(res, b, !keep);
    if (eb) return umatcopy(res, a, !keep);
    int rows, cols;
    if (below) {
        if (A.cols != B.cols) return error(RC_CONFORM);
        rows = A.rows + B.rows;
        cols = A.cols;
    } else {
        if (A.rows != B.rows) return error(RC_CONFORM);
        rows = A.rows;
        cols = A.cols + B.cols;
    }
    if (rows > matsize || cols > matsize) return error(RC_MATSIZE);
    int na = below ? A.rows : A.cols, nb = below ? B.rows : B.cols;
    int rc = rcguard([&] {
        std::vector<double> v(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        // The row distance is that of the result, so a lands in place with room for b. For a 2 x 2
        // and a 2 x 3 side by side cols is 5: a fills elements 0, 1, 5 and 6, and b starts at
        // offset 2.
        matexpand(&A, v.data(), cols);
        if (below)
            matexpand(&B, v.data() + static_cast<size_t>(A.rows) * cols, cols);
        else
            matexpand(&B, v.data() + A.cols, cols);
        if (!keep && !same(res, a) && !same(res, b)) erasep(res);
        return umatstore(res, MAT_FULL, v.data(), cols, rows, cols);
    });
    if (rc) return rc;
    if (below) {
        if (int r = addtostripe(res, 1, a, b, na, nb)) return r;
        return cpastripe(res, 2, a, 2, 1);
    }
    if (int r = addtostripe(res, 2, a, b, na, nb)) return r;
    return cpastripe(res, 1, a, 1, 1);
}

int umatcomma(const char* res, const char* a, const char* b, u8 keep) { return join(res, a, b, keep, false); }
int umatslash(const char* res, const char* a, const char* b, u8 keep) { return join(res, a, b, keep, true); }

// ---- Kronecker product and vec ------------------------------------------------------------------------

// Makes the scratch stripe of count elements in kind, fills it, and moves it to name.
template <class F>
static int scratchstripe(const char* res, int kind, int count, F fill) {
    // Building under a scratch name keeps the old stripe of res until the new one is filled. The
    // pointer t is used at once, with no other allocation in between that might move it.
    dropk("1<>2", kind);
    mstripedf* t = make_mstripe("1<>2", kind, count);
    if (!t) {
        dropk("1<>2", kind);
        erasep(res);
        return RC_STOREMEM;
    }
    fill(t);
    dropk(nm(res), kind);
    if (void* p = dmfind0("1<>2", kind)) dmrename(p, nm(res));
    return 0;
}

int umatkron(const char* res, const char* a, const char* b, u8 keep) {
    matdf A, B;
    if (int rc = mustp(a, &A)) return rc;
    if (int rc = mustp(b, &B)) return rc;
    // The products are formed in long so that, where long is wider than int, large shapes reach
    // the matsize test without overflowing.
    long rows = static_cast<long>(A.rows) * B.rows, cols = static_cast<long>(A.cols) * B.cols;
    if (rows > matsize || cols > matsize) return error(RC_MATSIZE);
    // Stripes are read before the result is stored (the result may be an operand).
    int ar = 0, ac = 0, br = 0, bc = 0;
    std::vector<mstripedf> sar, sac, sbr, sbc;
    // A stripe that isn't found leaves its vector empty; the size test after the store catches
    // that.
    auto grab = [](std::vector<mstripedf>& out, const char* pn, int kind, int* n) {
        mstripedf* s = find_mstripe(pn + 1, kind, n);
        if (s) out.assign(s, s + *n);
    };
    int rc = rcguard([&] {
        grab(sar, a, mxnrt(a), &ar);
        grab(sac, a, mxnct(a), &ac);
        grab(sbr, b, mxnrt(b), &br);
        grab(sbc, b, mxnct(b), &bc);
        std::vector<double> da = matdense(&A), db = matdense(&B);
        std::vector<double> v(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        for (int i = 0; i < A.rows; i++)
            for (int j = 0; j < A.cols; j++) {
                double x = da[static_cast<size_t>(i) * A.cols + j];
                for (int k = 0; k < B.rows; k++)
                    for (int l = 0; l < B.cols; l++) {
                        double y = db[static_cast<size_t>(k) * B.cols + l];
                        // Block (i,j) of the result is b times element (i,j) of a. With two 2 x 2
                        // operands, i = 1, k = 0, j = 1 and l = 1 give row 2 and column 3, which
                        // is element 2 * 4 + 3 = 11.
                        v[static_cast<size_t>(i * B.rows + k) * cols + j * B.cols + l] =
                            (x >= misval || y >= misval) ? misval : y * x;
                    }
            }
        if (!keep && !same(res, a) && !same(res, b)) erasep(res);
        return umatstore(res, MAT_FULL, v.data(), static_cast<int>(cols), static_cast<int>(rows), static_cast<int>(cols));
    });
    if (rc) return rc;
    // kronstripe reads as many names as the operands have rows and columns, so a shorter copy
    // would be read past its end. The data is already stored by now, hence the erase.
    if (sar.size() < static_cast<size_t>(A.rows) || sbr.size() < static_cast<size_t>(B.rows) ||
        sac.size() < static_cast<size_t>(A.cols) || sbc.size() < static_cast<size_t>(B.cols)) {
        erasep(res);
        return RC_STOREMEM;
    }
    if (int r = scratchstripe(res, mxnrt(res), static_cast<int>(rows),
                              [&](mstripedf* t) { kronstripe(t, sar.data(), A.rows, 'r', sbr.data(), B.rows); }))
        return r;
    return scratchstripe(res, mxnct(res), static_cast<int>(cols),
                         [&](mstripedf* t) { kronstripe(t, sac.data(), A.cols, 'c', sbc.data(), B.cols); });
}

int umatvec(const char* res, const char* a, u8 keep) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    long n = static_cast<long>(A.rows) * A.cols;
    if (n > matsize) return error(RC_MATSIZE);
    std::vector<mstripedf> sr, sc;
    int nr = 0, nc = 0;
    int rc = rcguard([&] {
        if (mstripedf* s = find_mstripe(nm(a), mxnrt(a), &nr)) sr.assign(s, s + nr);
        if (mstripedf* s = find_mstripe(nm(a), mxnct(a), &nc)) sc.assign(s, s + nc);
        std::vector<double> d = matdense(&A), v(static_cast<size_t>(n));
        // Stacks the columns of a on top of one another. For a 2 x 3 matrix, row 1 of column 2
        // goes to 2 * 2 + 1 = 5, the last element.
        for (int j = 0; j < A.cols; j++)
            for (int i = 0; i < A.rows; i++) v[static_cast<size_t>(j) * A.rows + i] = d[static_cast<size_t>(i) * A.cols + j];
        if (!keep && !same(res, a)) erasep(res);
        return umatstore(res, MAT_FULL, v.data(), 1, static_cast<int>(n), 1);
    });
    if (rc) return rc;
    if (sr.size() < static_cast<size_t>(A.rows) || sc.size() < static_cast<size_t>(A.cols)) {
        erasep(res);
        return RC_STOREMEM;
    }
    // Each row of the result is named by its old column as the equation and its old row as the
    // name, in the same order as the values. The names come from the copies sr and sc because res
    // may be a.
    if (int r = scratchstripe(res, mxnrt(res), static_cast<int>(n),
                              [&](mstripedf* t) { kronstripe(t, sc.data(), A.cols, 'c', sr.data(), A.rows); }))
        return r;
    return scratchstripe(res, mxnct(res), 1, [](mstripedf* t) { put_simple_siname(t, "c1"); });
}

// ---- transpose and diagonals ---------------------------------------------------------------------------

int umattranspose(const char* res, const char* a, u8 keep) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    // A symmetric matrix equals its transpose, so in place only the names have to change sides.
    // Any other case goes through the copy below and is stored full.
    if (A.type == MAT_SYMMETRIC && same(res, a)) return cpstripesexch(res, a);
    if (A.rows > matsize || A.cols > matsize) return error(RC_MATSIZE);
    int rc = rcguard([&] {
        std::vector<double> d = matdense(&A), v(d.size());
        for (int i = 0; i < A.rows; i++)
            for (int j = 0; j < A.cols; j++) v[static_cast<size_t>(j) * A.rows + i] = d[static_cast<size_t>(i) * A.cols + j];
        if (!keep && !same(res, a)) erasep(res);
        // The buffer now has A.cols rows of A.rows elements each, so the row distance is A.rows.
        return umatstore(res, MAT_FULL, v.data(), A.rows, A.cols, A.rows);
    });
    if (rc) return rc;
    return cpstripesexch(res, a);
}

int umatdiag(const char* res, const char* v, u8 keep) {
    matdf V;
    if (int rc = mustp(v, &V)) return rc;
    // A 1 x 1 matrix counts as a row vector; anything with more than one row and more than one
    // column is refused.
    bool row = V.rows == 1;
    if (!row && V.cols != 1) return error(RC_CONFORM);
    int n = row ? V.cols : V.rows;
    if (n > matsize) return error(RC_MATSIZE);
    int rc = rcguard([&] {
        std::vector<double> d(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; i++) d[static_cast<size_t>(i) * n + i] = row ? matel(&V, 0, i) : matel(&V, i, 0);
        if (!keep && !same(res, v)) erasep(res);
        return umatstore(res, MAT_SYMMETRIC, d.data(), n, n, n);
    });
    if (rc) return rc;
    // The names that label the vector's elements are on its column stripe if it is a row, and on
    // its row stripe if it is a column.
    int which = row ? 2 : 1;
    // Both stripes are copies of the vector's long stripe; the short one last, in case the
    // result is the vector itself.
    if (!same(res, v)) {
        if (int r = cpastripe(res, 1, v, which, 1)) return r;
        return cpastripe(res, 2, v, which, 1);
    }
    // In place, the long stripe is already where it belongs, so it is only copied over the
    // one-element stripe of the other side.
    return cpastripe(res, which == 1 ? 2 : 1, v, which, 1);
}

int umatvecdiag(const char* res, const char* a, u8 keep) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    if (A.rows != A.cols) return error(RC_CONFORM);
    int n = A.rows;
    if (n > matsize) return error(RC_MATSIZE);
    int rc = rcguard([&] {
        std::vector<double> d(static_cast<size_t>(n));
        // Reads through matel, which works for each storage kind, so a symmetric matrix needs no
        // expansion.
        for (int i = 0; i < n; i++) d[static_cast<size_t>(i)] = matel(&A, i, i);
        if (!keep && !same(res, a)) erasep(res);
        return umatstore(res, MAT_FULL, d.data(), n, 1, n);
    });
    if (rc) return rc;
    // The result is a single row, so the column names of a carry over and the row stripe is
    // replaced by one element named "r1". If res is a, this copy does nothing.
    if (int r = cpastripe(res, 2, a, 2, 1)) return r;
    return scratchstripe(res, mxnrt(res), 1, [](mstripedf* t) { put_simple_siname(t, "r1"); });
}

// ---- made matrices ---------------------------------------------------------------------------------------

static int sizearg(double x, int* out) {
    // The missing test must come before the conversion to an integer. A size below 1 is a syntax
    // error and one above matsize a size error; *out is written only on success.
    if (x >= misval) return error(RC_SYNTAX);
    int n = int4ofdouble(x);
    if (n < 1) return error(RC_SYNTAX);
    if (n > matsize) return error(RC_MATSIZE);
    *out = n;
    return 0;
}

static int stdnames(const char* res) {
    if (int rc = make_std_mstripe(nm(res), mxnmt(res))) {
        erasep(res);
        return rc;
    }
    return 0;
}

// The identity is stored as symmetric. The size is checked before anything is stored, so a bad
// argument leaves an existing res unchanged.
int umatmkid(const char* res, double x) {
    int n = 0;
    if (int rc = sizearg(x, &n)) return rc;
    int rc = rcguard([&] {
        std::vector<double> d(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; i++) d[static_cast<size_t>(i) * n + i] = 1;
        return umatstore(res, MAT_SYMMETRIC, d.data(), n, n, n);
    });
    return rc ? rc : stdnames(res);
}

int umatmkj(const char* res, double r, double c, double z) {
    int nr = 0, nc = 0;
    if (int rc = sizearg(r, &nr)) return rc;
    if (int rc = sizearg(c, &nc)) return rc;
    int rc = rcguard([&] {
        // z is used as it is, so a missing z fills the matrix with missing values. A square
        // constant matrix is symmetric and is stored that way.
        std::vector<double> d(static_cast<size_t>(nr) * static_cast<size_t>(nc), z);
        return umatstore(res, nr == nc ? MAT_SYMMETRIC : MAT_FULL, d.data(), nc, nr, nc);
    });
    return rc ? rc : stdnames(res);
}

int umatunif(const char* res, double r, double c) {
    int nr = 0, nc = 0;
    if (int rc = sizearg(r, &nr)) return rc;
    if (int rc = sizearg(c, &nc)) return rc;
    int rc = rcguard([&] {
        std::vector<double> d(static_cast<size_t>(nr) * static_cast<size_t>(nc));
        // Numbers are drawn in row-major order, one per element, and only after both sizes have
        // passed. Changing the order would change the matrix that a given generator state
        // produces.
        for (double& x : d) x = urnuni();
        return umatstore(res, MAT_FULL, d.data(), nc, nr, nc);
    });
    return rc ? rc : stdnames(res);
}

// ---- submatrices and name subscripts -------------------------------------------------------------------

int umatextract(const char* res, const char* a, double r1, double r2, double c1, double c2) {
    int b[4];
    double in[4] = {r1, r2, c1, c2};
    // A missing upper bound becomes 32767, which mfextr reads as the last row or column.
    for (int k : {1, 3}) b[k] = in[k] >= misval ? 32767 : int4ofdouble(in[k]);
    for (int k : {0, 2}) {
        if (in[k] >= misval) {
            // A missing lower bound is accepted only with a missing upper bound, and the pair
            // means the whole range.
            if (in[k + 1] < misval) return error(RC_CONFORM);
            b[k] = 1;
        } else {
            b[k] = int4ofdouble(in[k]);
        }
    }
    // The order changes from r1, r2, c1, c2 to r1, c1, r2, c2. All rows with columns from 2 on
    // becomes 1, 2, 32767, 32767.
    return mfextr(res, a, b[0], b[2], b[1], b[3]);
}

int mfextr(const char* res, const char* a, int r1, int c1, int r2, int c2) {
    matdf A;
    if (int rc = mustp(a, &A)) return rc;
    // Lower bounds accept 32767 too, so r1 = r2 = 32767 picks the last row alone. The range test
    // has to follow these replacements.
    if (r1 == 32767) r1 = A.rows;
    if (r2 == 32767) r2 = A.rows;
    if (c1 == 32767) c1 = A.cols;
    if (c2 == 32767) c2 = A.cols;
    if (r1 < 1 || c1 < 1 || r1 > r2 || r2 > A.rows || c1 > c2 || c2 > A.cols) return error(RC_CONFORM);
    int rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    if (rows > matsize || cols > matsize) return error(RC_MATSIZE);
    std::vector<mstripedf> sr, sc;
    int rc = rcguard([&] {
        int nr = 0, nc = 0;
        // The wanted names are copied before the store because res may be a, whose stripes are
        // replaced further down.
        mstripedf* s = find_mstripe(nm(a), mxnrt(a), &nr);
        for (int i = r1 - 1; s && i < r2 && i < nr; i++) sr.push_back(s[i]);
        s = find_mstripe(nm(a), mxnct(a), &nc);
        for (int i = c1 - 1; s && i < c2 && i < nc; i++) sc.push_back(s[i]);
        std::vector<double> v(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        // Bounds count from 1 and matel from 0, hence the - 1. The result is always stored full,
        // even when cut from a symmetric matrix.
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) v[static_cast<size_t>(i) * cols + j] = matel(&A, r1 - 1 + i, c1 - 1 + j);
        if (!same(res, a)) erasep(res);
        return umatstore(res, MAT_FULL, v.data(), cols, rows, cols);
    });
    if (rc) return rc;
    if (int r = scratchstripe(res, mxnrt(res), rows, [&](mstripedf* t) {
            for (size_t i = 0; i < sr.size(); i++) t[i] = sr[i];
        }))
        return r;
    if (int r = scratchstripe(res, mxnct(res), cols, [&](mstripedf* t) {
            for (size_t i = 0; i < sc.size(); i++) t[i] = sc[i];
        }))
        return r;
    return stopflag;
}

// Turns a name subscript into positions counted from 1, returned as doubles. A null last means
// that the caller accepts a single element only.
int umatlookup(double* first, double* last, const char* pname, int which, const char* text) {
    int n = 0;
    mstripedf* s = find_mstripe(nm(pname), which == 1 ? mxnrt(pname) : mxnct(pname), &n);
    if (!s) return error(RC_CONFORM);
    int f = 0, l = -1;
    if (int rc = idx_range_mstripe(s, n, text, 0, &f, &l)) return rc;
    *first = f + 1;
    // A negative l stands for a single element, so the range ends where it starts. With f = 2 and
    // l = 4 the result is 3 to 5; with l = -1 it is 3 to 3.
    double lv = l >= 0 ? l + 1 : f + 1;
    if (!last) {
        // A name that covers several elements can't serve as a single subscript. *first has
        // already been written at this point, so callers must go by the return code.
        if (lv != *first) return error(RC_SYNTAX);
        return 0;
    }
    *last = lv;
    return 0;
}

}  // namespace dorir
