// The vector form of usb objects (usbvec.h). Numbers going into integer fields are truncated
// toward zero to 32 bits (clamped, so that no vector can make a conversion overflow); uint8 and
// int16 fields keep the low bits. Texts going into char[w] fields are cut to w - 1 characters,
// and a field without a zero byte reads back empty.
#include "engine/matrix/usbvec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/base/rc.h"

namespace dorir {

namespace {

// Turns saved estimation objects into a pair of vectors, one of reals and one of strings, and
// back. usb_put and usb_get switch on the kind: fixed-layout records go through put_rec and
// get_rec, which share one map function per record, while the other kinds have a hand-written put
// and get. A put checks the version and vector sizes before it asks the store for memory, because
// the code after that indexes without checks. A get compares the stored length or size with what
// it is about to read, calls header() for the first four reals and then adds the rest. Two lookups
// between estimation codes and words close the file.
i32 toi32(double x) {
    // NaN is the one value unequal to itself. It becomes 0 here because it would pass both range
    // tests below and reach the cast, which is undefined for it.
    if (!(x == x)) return 0;
    const double t = std::trunc(x);
    // Both limits are exact as doubles, so the cast below sees only values that fit: 3e9 gives
    // 2147483647 and -3e9 gives -2147483648.
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return static_cast<i32>(t);
}
// Clamping comes first, then the low byte is kept: 300 gives 44 and -1 gives 255, but 1e10 is
// clamped to 0x7FFFFFFF and so gives 255.
u8 tou8(double x) { return static_cast<u8>(static_cast<u32>(toi32(x)) & 0xFF); }
// Keeps the low 16 bits as a signed number: 40000 gives -25536.
i16 toi16(double x) { return static_cast<i16>(static_cast<u16>(static_cast<u32>(toi32(x)) & 0xFFFF)); }

// The header's version: 0 when it is 1, 610 above 1, 459 otherwise.
int version(const usbreal& r) {
    // Reads r[0], so callers must rule out an empty vector first. Truncation applies before the
    // test: 1.9 passes as version 1, 2 gives 610, and 0.5 or NaN gives 459.
    const i32 v = toi32(r[0]);
    return v == 1 ? 0 : v > 1 ? 610 : 459;
}

// The cut argument can shorten the text below W - 1 but not lengthen it, so the last byte stays
// zero whatever is passed. The memset also fixes the bytes behind the text, which are saved with
// the record.
template <size_t W>
void puttext(char (&field)[W], const std::string& s, size_t cut = W - 1) {
    std::memset(field, 0, W);
    std::memcpy(field, s.data(), std::min(s.size(), std::min(cut, W - 1)));
}

template <size_t W>
std::string gettext(const char (&field)[W]) {
    // The search is bounded by W. Building the string first would run past the array when no zero
    // byte is in it.
    const void* z = std::memchr(field, 0, W);
    return z ? std::string(field) : std::string();
}

// Saves the record as a kind-5 object of length r[1] and level r[2]; 950 when refused.
template <class T>
int saverec(const char* name, const usbreal& r, const T& rec) {
    // The header's length is stored as the caller gave it; the payload size comes from sizeof(T)
    // alone.
    void* p = dmadd2(name, DM_ESTRESULT, toi32(r[1]), toi32(r[2]), sizeof(T));
    if (!p) return RC_STOREMEM;
    std::memcpy(p, &rec, sizeof(T));
    return 0;
}

// The header of a get: version 1, the object's length and level, then the fourth element.
void header(const void* payload, double fourth, usbreal* r) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    // assign() replaces the whole vector, so a get must call this before it appends or resizes.
    r->assign({1.0, static_cast<double>(e->length), static_cast<double>(e->level), fourth});
}

// Reads the record T of a payload that must be at least its size.
template <class T>
bool loadrec(const void* payload, T* rec) {
    // A longer payload is accepted and its tail ignored. On false, rec is left unset.
    if (dmheader(const_cast<void*>(payload))->size < sizeof(T)) return false;
    std::memcpy(rec, payload, sizeof(T));
    return true;
}

// ---- kind 1: matrices ---------------------------------------------------------------------------

int put_usb_matrix(const char* name, const usbreal& r, const usbstr& s) {
    // The eight leading reals are the header, then type, count, rows and columns. The size test
    // must come before version(), which reads r[0].
    if (r.size() <= 7 || !s.empty()) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    // The fourth header element carries no number for a matrix: it must be misval or above, and
    // get_usb_matrix writes misval there.
    if (toi32(r[1]) < 0 || toi32(r[2]) < 0 || r[3] < misval) return RC_DATANOTTRUE;
    const i32 t = toi32(r[4]), c = toi32(r[5]), m = toi32(r[6]), k = toi32(r[7]);
    // 32767 is the largest value of the i16 dimensions in the sparse header. It also keeps the
    // products below well inside 64 bits.
    if (m < 0 || k < 0 || m > 32767 || k > 32767) return RC_DATANOTTRUE;
    // n is the number of reals expected after the first eight. A full 2 by 3 matrix needs 6, a
    // symmetric 3 by 3 needs 3 * 4 / 2 = 6, and a sparse one with c = 2 needs 6, three per
    // triplet. The count c is used only for sparse matrices.
    i64 n;
    if (t == MAT_FULL)
        n = static_cast<i64>(m) * k;
    else if (t == MAT_SYMMETRIC && k == m)
        n = static_cast<i64>(m) * (m + 1) / 2;
    else if (t == MAT_SPARSE && c >= 0)
        n = 3 * static_cast<i64>(c);
    else
        return RC_DATANOTTRUE;
    // An exact match is required, since the copies below trust n: the full 2 by 3 matrix must come
    // as 14 reals.
    if (static_cast<i64>(r.size()) != n + 8) return RC_DATANOTTRUE;
    if (t == MAT_SPARSE) {
        // The sparse payload is an 8-byte header followed by 12 bytes per triplet, so c = 2 takes
        // 32 bytes. The product is formed in 64 bits because c may be near the top of i32.
        char* p = static_cast<char*>(dmadd2(name, dynmattype, 3, 1, 12 * static_cast<u64>(c) + 8));
        if (!p) return RC_STOREMEM;
        matheaddf h{c, static_cast<i16>(m), static_cast<i16>(k)};
        std::memcpy(p, &h, sizeof h);
        for (i32 j = 0; j < c; j++) {
            // The vector orders a triplet as row, column, value, but the stored struct begins with
            // the value. For j = 1 the row is r[11], the column r[12] and the value r[13].
            mattripdf tr{r[10 + 3 * static_cast<size_t>(j)], toi16(r[8 + 3 * static_cast<size_t>(j)]),
                         toi16(r[9 + 3 * static_cast<size_t>(j)])};
            std::memcpy(p + 8 + 12 * static_cast<size_t>(j), &tr, sizeof tr);
        }
        // Break is polled only once the object is complete, so a result of 1 leaves a whole object
        // in the store.
        return pollbreak();
    }
    matdf h;
    if (!matdcl(&h, name, static_cast<u32>(t), m, k)) return RC_STOREMEM;
    // Elements are copied in storage order without reshaping; a symmetric 3 by 3 matrix takes r[8]
    // to r[13]. An empty matrix skips the copy, so h.data is not used then.
    if (n) std::memcpy(h.data, r.data() + 8, sizeof(double) * static_cast<size_t>(n));
    return pollbreak();
}

// The matrix is described by looking up its name, while the header comes from the payload, so both
// must refer to the same object.
int get_usb_matrix(const char* name, const void* payload, usbreal* r) {
    matdf h;
    matset(name, &h);
    if (!h.obj || h.type < 1 || h.type > 3) return RC_DATANOTTRUE;
    header(payload, misval, r);
    // These land in r[4] to r[7], where put_usb_matrix reads them. For a sparse matrix the count
    // is the number of triplets that follow.
    r->insert(r->end(), {static_cast<double>(h.type), static_cast<double>(h.count), static_cast<double>(h.rows),
                         static_cast<double>(h.cols)});
    if (h.type == MAT_SPARSE) {
        const char* p = static_cast<const char*>(h.obj) + 8;
        for (i32 j = 0; j < h.count; j++) {
            mattripdf tr;
            // Triplets lie 12 bytes apart, so a double in them need not be aligned; memcpy avoids
            // reading it in place.
            std::memcpy(&tr, p + 12 * static_cast<size_t>(j), sizeof tr);
            r->insert(r->end(), {static_cast<double>(tr.row), static_cast<double>(tr.col), tr.value});
        }
    } else {
        // The same element count as in put_usb_matrix, so the result has exactly the size that a
        // put of it demands.
        const i64 n = h.type == MAT_FULL ? static_cast<i64>(h.rows) * h.cols : static_cast<i64>(h.rows) * (h.rows + 1) / 2;
        r->insert(r->end(), h.data, h.data + n);
    }
    return pollbreak();
}

// ---- kinds 2-8: fixed-layout records -----------------------------------------------------------

// Copies between a record and the vectors: one description serves put and get.
struct recmap {
    // Selects the direction. When true, rin and sin are read and r and s are null; when false, r
    // and s are written and rin and sin are null.
    bool put;
    usbreal* r;
    const usbreal* rin;
    usbstr* s;
    const usbstr* sin;
    // Indexes without a check, as the other accessors do. put_rec has compared the sizes by then,
    // and get_rec has grown the vectors.
    void dbl(double& f, size_t at) {
        if (put)
            f = (*rin)[at];
        else
            (*r)[at] = f;
    }
    void i32f(i32& f, size_t at) {
        if (put)
            f = toi32((*rin)[at]);
        else
            (*r)[at] = f;
    }
    void u8f(u8& f, size_t at) {
        if (put)
            f = tou8((*rin)[at]);
        else
            (*r)[at] = f;
    }
    // The cut acts only on the way in. Reading back returns the text up to its first zero byte.
    template <size_t W>
    void text(char (&f)[W], size_t at, size_t cut = W - 1) {
        if (put)
            puttext(f, (*sin)[at], cut);
        else
            (*s)[at] = gettext(f);
    }
};

// Layout of the reals: 14 doubles at 4 to 17, five integers at 18 to 22 and eight bytes at 23 to
// 30, which makes the 31 given in usb_put and usb_get.
void map_spa(s_pa& x, recmap& m) {
    // Walks from ysum through the neighbouring doubles up to N as if they were an array; the
    // assertion after the function guards that layout.
    double* d = &x.ysum;
    for (size_t i = 0; i < 14; i++) m.dbl(d[i], 4 + i);
    // These integers are reached by pointer, so their order in the vector does not depend on their
    // order in the struct.
    i32* n[] = {&x.df_r, &x.df_t, &x.rank, &x.df_m, &x.stepwise};
    for (size_t i = 0; i < 5; i++) m.i32f(*n[i], 18 + i);
    m.text(x.depvar, 0);
    m.text(x.depops, 1);
    u8* b = &x.cons;
    for (size_t i = 0; i < 8; i++) m.u8f(b[i], 23 + i);
}
// N must be the fourteenth double from ysum. A member added between them stops the build instead
// of shifting the saved values.
static_assert(offsetof(s_pa, N) == offsetof(s_pa, ysum) + 13 * sizeof(double), "s_pa doubles are contiguous");
static_assert(offsetof(s_pa, flags) == offsetof(s_pa, cons) + 4, "s_pa flags are contiguous");

// Layout of the reals: four doubles at 4 to 7, ten at 8 to 17, 15 integers at 18 to 32, ten bytes
// at 33 to 42 and a last byte at 43, in all 44.
void map_qdv(s_qdv& x, recmap& m) {
    m.dbl(x.ll, 4);
    m.dbl(x.ll_0, 5);
    m.dbl(x.tol, 6);
    m.dbl(x.ltol, 7);
    double* d = &x.ybar;
    for (size_t i = 0; i < 10; i++) m.dbl(d[i], 8 + i);
    // The run starts in ncell and reaches the integer model, 14 places on; an assertion below ties
    // the two offsets together.
    i32* n = x.ncell;
    for (size_t i = 0; i < 15; i++) m.i32f(n[i], 18 + i);
    u8* b = &x.cons;
    for (size_t i = 0; i < 10; i++) m.u8f(b[i], 33 + i);
    m.text(x.depvar, 0);
    m.text(x.depop, 1);
    m.text(x.name2, 2);
    m.text(x.crittype, 3);
    // This byte lies outside the run that starts at cons, so it is mapped by itself at the last
    // position.
    m.u8f(x.critgiven, 43);
}
static_assert(offsetof(s_qdv, wcds) == offsetof(s_qdv, ybar) + 9 * sizeof(double), "s_qdv doubles are contiguous");
static_assert(offsetof(s_qdv, model) == offsetof(s_qdv, ncell) + 14 * sizeof(i32), "s_qdv ints are contiguous");
static_assert(offsetof(s_qdv, conv) == offsetof(s_qdv, cons) + 9, "s_qdv flags are contiguous");

// The estimator's own fields up to ibase are not carried; nout is; the two pointers are zero in
// a record made from a vector; the constraints flag is not carried.
void map_mu(s_mu& x, recmap& m) { m.i32f(x.nout, 4); }

void map_uml(s_uml& x, recmap& m) {
    m.i32f(x.nobs, 4);
    m.i32f(x.ncoef, 5);
    m.u8f(x.haseq, 6);
    m.u8f(x.bposted, 7);
    m.u8f(x.vposted, 8);
    // At most 32 characters are stored, even if the field has room for more.
    m.text(x.depname, 0, 32);
}

void map_tob(s_tob& x, recmap& m) {
    m.dbl(x.ul, 4);
    m.dbl(x.ll, 5);
    m.dbl(x.nleft, 6);
    m.dbl(x.nunc, 7);
    m.dbl(x.nright, 8);
    m.i32f(x.censvar, 9);
    m.u8f(x.ulgiven, 10);
    m.u8f(x.llgiven, 11);
}

void map_ord(s_ord& x, recmap& m) {
    // val starts at 4, prop at 54 and ncat sits at 104, so each run has room for 50 values. A
    // larger ORD_MAXCAT would make them overlap.
    for (size_t i = 0; i < ORD_MAXCAT; i++) m.dbl(x.val[i], 4 + i);
    for (size_t i = 0; i < ORD_MAXCAT; i++) m.dbl(x.prop[i], 54 + i);
    m.i32f(x.ncat, 104);
}

// The order of the pointer tables is the vector layout: doubles at 4 to 7, nobs at 8, integers at
// 9 to 19 and bytes at 20 to 31. Swapping entries would change the meaning of vectors already
// saved.
void map_pcmp(s_pcmp& x, recmap& m) {
    double* d[4] = {&x.mineigen, &x.ltol, &x.power, &x.ll0};
    for (size_t i = 0; i < 4; i++) m.dbl(*d[i], 4 + i);
    m.i32f(x.nobs, 8);
    i32* n[11] = {&x.nvars, &x.nfactors, &x.nrotfactors, &x.method, &x.rotmethod, &x.bartlett,
                  &x.nscore, &x.rotscore, &x.nevals, &x.ipfiter, &x.protect};
    for (size_t i = 0; i < 11; i++) m.i32f(*n[i], 9 + i);
    u8* f[12] = {&x.covariance, &x.wscale, &x.format, &x.constant, &x.means, &x.coinv,
                 &x.rotated, &x.generate, &x.heywood, &x.trace, &x.autofactors, &x.horst};
    for (size_t i = 0; i < 12; i++) m.u8f(*f[i], 20 + i);
    m.text(x.tag, 0);
}

template <class T, class Map>
int put_rec(const char* name, const usbreal& r, const usbstr& s, size_t nr, size_t ns, Map map) {
    // nr and ns must be one more than the highest positions the map touches, as the map does no
    // checking of its own.
    if (r.size() != nr || s.size() != ns) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    T rec;
    // Members the map does not carry, and any padding, are saved as zero rather than as stack
    // contents.
    std::memset(&rec, 0, sizeof rec);
    recmap m{true, nullptr, &r, nullptr, &s};
    map(rec, m);
    return saverec(name, r, rec);
}

template <class T, class Map>
int get_rec(const void* payload, usbreal* r, usbstr* s, size_t nr, size_t ns, Map map) {
    T rec;
    if (!loadrec(payload, &rec)) return RC_DATANOTTRUE;
    header(payload, misval, r);
    // header() has cut the vector to four elements. Growing it afterwards keeps those four and
    // gives the map places to write to.
    r->resize(nr, 0.0);
    s->assign(ns, std::string());
    recmap m{false, r, nullptr, s, nullptr};
    map(rec, m);
    return 0;
}

// ---- kinds 9-13: lists, texts and numbers --------------------------------------------------------

// Makes an object of kind 5 with the header's level; null with *rc 950.
char* newobj(const char* name, const usbreal& r, i32 length, u64 size, int* rc) {
    // rc is written only on failure, so callers set it to 0 beforehand and return it when the
    // pointer is null.
    char* p = static_cast<char*>(dmadd2(name, DM_ESTRESULT, length, toi32(r[2]), size));
    if (!p) *rc = RC_STOREMEM;
    return p;
}

int put_nlist(const char* name, const usbreal& r, const usbstr& s) {
    if (r.size() != 4) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    const i32 n = toi32(r[1]);
    // The sign is tested first because a negative n would turn into a huge size_t.
    if (n < 0 || static_cast<size_t>(n) != s.size()) return RC_DATANOTTRUE;
    // All names are checked before anything is allocated. A name over 32 characters is refused
    // here, not cut.
    for (const std::string& t : s)
        if (t.size() > 32) return RC_DATANOTTRUE;
    int rc = 0;
    // Names sit in slots of 33 bytes, 32 characters and a zero, so three names take 99 bytes.
    char* p = newobj(name, r, n, 33 * static_cast<u64>(n), &rc);
    if (!p) return rc;
    std::memset(p, 0, 33 * static_cast<size_t>(n));
    // No terminator is written: the cleared slot supplies it, even behind a name of 32 characters.
    for (i32 i = 0; i < n; i++) std::memcpy(p + 33 * static_cast<size_t>(i), s[static_cast<size_t>(i)].data(), s[static_cast<size_t>(i)].size());
    return pollbreak();
}

int get_nlist(const void* payload, usbreal* r, usbstr* s) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    // A payload larger than the names need is accepted; a smaller one would be read past its end.
    if (e->length < 0 || e->size < 33 * static_cast<u64>(e->length)) return RC_DATANOTTRUE;
    header(payload, misval, r);
    const char* p = static_cast<const char*>(payload);
    for (i32 i = 0; i < e->length; i++) {
        const char* f = p + 33 * static_cast<size_t>(i);
        // The search stays within one slot. Without it, a name lacking its zero byte would run on
        // into the next slot.
        s->emplace_back(std::memchr(f, 0, 33) ? std::string(f) : std::string());
    }
    return pollbreak();
}

int put_string(const char* name, const usbreal& r, const usbstr& s) {
    if (r.size() != 4) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    if (s.size() != 1) return RC_DATANOTTRUE;
    const double n = static_cast<double>(s[0].size());
    // Both numbers must equal the byte count exactly. They are compared as doubles, so 5.5 does
    // not pass for a text of 5 bytes.
    if (r[1] != n || r[3] != n) return RC_DATANOTTRUE;
    int rc = 0;
    char* p = newobj(name, r, static_cast<i32>(s[0].size()), s[0].size(), &rc);
    if (!p) return rc;
    // No terminator is stored; the object's size marks the end, and zero bytes inside the text
    // survive.
    std::memcpy(p, s[0].data(), s[0].size());
    return pollbreak();
}

int get_string(const void* payload, usbreal* r, usbstr* s) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    header(payload, static_cast<double>(e->size), r);
    // Built from the size rather than up to a zero byte, the counterpart of put_string.
    s->assign(1, std::string(static_cast<const char*>(payload), static_cast<size_t>(e->size)));
    return pollbreak();
}

int put_anovns(const char* name, const usbreal& r, const usbstr& s) {
    if (r.size() <= 3 || !s.empty()) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    const i32 n = toi32(r[1]);
    // The length counts bytes, not numbers, so it must be even: n = 6 means three numbers and a
    // vector of 7 reals.
    if (r[1] != r[3] || n < 0 || n % 2 || r.size() != static_cast<size_t>(n / 2) + 4) return RC_DATANOTTRUE;
    int rc = 0;
    char* p = newobj(name, r, n, static_cast<u64>(n), &rc);
    if (!p) return rc;
    for (i32 i = 0; i < n / 2; i++) {
        // A number beyond the i16 range is stored as its low 16 bits, not refused.
        const i16 v = toi16(r[4 + static_cast<size_t>(i)]);
        std::memcpy(p + 2 * static_cast<size_t>(i), &v, 2);
    }
    return pollbreak();
}

int get_anovns(const void* payload, usbreal* r) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    // Length and size must agree and be even, so that the loop reads whole two-byte numbers up to
    // the payload's end.
    if (e->length < 0 || static_cast<u64>(e->length) != e->size || e->length % 2) return RC_DATANOTTRUE;
    header(payload, static_cast<double>(e->length), r);
    for (i32 i = 0; i < e->length / 2; i++) {
        i16 v;
        std::memcpy(&v, static_cast<const char*>(payload) + 2 * static_cast<size_t>(i), 2);
        r->push_back(v);
    }
    return pollbreak();
}

int put_anodbls(const char* name, const usbreal& r, const usbstr& s) {
    if (r.size() <= 3 || !s.empty()) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    const i32 n = toi32(r[1]);
    // The payload is a fixed block of 15 doubles, 120 bytes, and n says how many are in use. With
    // n = 2 the vector has 6 reals.
    if (r[3] != 120 || n < 0 || n > 15 || r[1] != n || r.size() != static_cast<size_t>(n) + 4) return RC_DATANOTTRUE;
    int rc = 0;
    char* p = newobj(name, r, n, 120, &rc);
    if (!p) return rc;
    // The unused tail is stored as zeros: with n = 2, the last 104 bytes.
    std::memset(p, 0, 120);
    std::memcpy(p, r.data() + 4, sizeof(double) * static_cast<size_t>(n));
    return pollbreak();
}

int get_anodbls(const void* payload, usbreal* r) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    if (e->size != 120 || e->length < 0 || e->length > 15) return RC_DATANOTTRUE;
    header(payload, 120, r);
    const double* d = static_cast<const double*>(payload);
    // Only the numbers in use are returned, so a vector passed to put_anodbls comes back with the
    // same size.
    r->insert(r->end(), d, d + e->length);
    return pollbreak();
}

int put_nint(const char* name, const usbreal& r, const usbstr& s) {
    if (r.size() != 5 || !s.empty()) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    // The header must say one element of four bytes, the same values get_nint checks in the
    // object.
    if (r[1] != 1 || r[3] != 4) return RC_DATANOTTRUE;
    int rc = 0;
    char* p = newobj(name, r, 1, 4, &rc);
    if (!p) return rc;
    const i32 v = toi32(r[4]);
    std::memcpy(p, &v, 4);
    return pollbreak();
}

int get_nint(const void* payload, usbreal* r) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    if (e->length != 1 || e->size != 4) return RC_DATANOTTRUE;
    header(payload, 4, r);
    i32 v;
    std::memcpy(&v, payload, 4);
    r->push_back(v);
    return pollbreak();
}

// ---- kind 15: stripes; kind 17: rules ------------------------------------------------------------

int put_mstripe(const char* name, const usbreal& r, const usbstr& s) {
    // Only emptiness is ruled out before the version test, so a short vector of a higher version
    // reports 610 and not 459.
    if (r.empty()) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    // The level r[2] is only tested for its sign; the stripe is created without it.
    if (r.size() != 4 || toi32(r[1]) < 0 || toi32(r[2]) < 0 || r[3] < misval) return RC_DATANOTTRUE;
    const i32 n = toi32(r[1]);
    if (static_cast<size_t>(n) != s.size()) return RC_DATANOTTRUE;
    mstripedf* st = make_mstripe(name, DM_ECOLNAMES, n);
    if (!st) return RC_STOREMEM;
    for (i32 i = 0; i < n; i++) {
        const std::string& t = s[static_cast<size_t>(i)];
        // A zero byte is refused because parse_mstripe gets a C string and would see only the part
        // before it. A nonzero result from the parser counts as failure.
        if (t.size() > 96 || t.find('\0') != std::string::npos || parse_mstripe(t.c_str(), st + i, 1, 0)) {
            // The object exists before the texts are parsed, so a bad one must remove it again;
            // otherwise a half-filled stripe would stay in the store.
            dmrm(st);
            return RC_DATANOTTRUE;
        }
    }
    return pollbreak();
}

int get_mstripe(const void* payload, usbreal* r, usbstr* s) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    if (e->length < 0 || e->size < sizeof(mstripedf) * static_cast<u64>(e->length)) return RC_DATANOTTRUE;
    header(payload, misval, r);
    const mstripedf* st = static_cast<const mstripedf*>(payload);
    char buf[200];
    for (i32 i = 0; i < e->length; i++) {
        // A failure here leaves r and s filled up to the previous element, so their contents must
        // not be used after 459.
        if (string_from_mstripe(st + i, 1, 2, 0, 0, 97, buf)) return RC_DATANOTTRUE;
        s->emplace_back(buf);
    }
    return pollbreak();
}

int put_rules(const char* name, const usbreal& r, const usbstr& s) {
    if (r.empty()) return RC_DATANOTTRUE;
    if (int rc = version(r)) return rc;
    if (r.size() < 4) return RC_DATANOTTRUE;
    const i32 n = toi32(r[1]);
    // Comparing r[1] with its truncated form refuses fractions, and matsize bounds the number of
    // rules.
    if (n < 0 || n > matsize || r[1] != n || r[3] < misval) return RC_DATANOTTRUE;
    // A rule takes four reals and two texts: two rules need 12 reals and 4 strings.
    if (r.size() != 4 * static_cast<size_t>(n) + 4 || s.size() != 2 * static_cast<size_t>(n)) return RC_DATANOTTRUE;
    // Text lengths are tested before the allocation, so a refusal leaves nothing to remove. The
    // unchecked copies into name and ops below rely on these limits.
    for (i32 i = 0; i < n; i++)
        if (s[2 * static_cast<size_t>(i)].size() > 32 || s[2 * static_cast<size_t>(i) + 1].size() > 19) return RC_DATANOTTRUE;
    int rc = 0;
    char* p = newobj(name, r, n, 72 * static_cast<u64>(n), &rc);
    if (!p) return rc;
    for (i32 i = 0; i < n; i++) {
        s_rule x;
        // Clearing the record ends both texts with a zero byte and gives any padding a fixed
        // value.
        std::memset(&x, 0, sizeof x);
        // For i = 1 the reals start at r[8], and the texts are s[2] and s[3].
        const size_t b = 4 + 4 * static_cast<size_t>(i);
        x.value = r[b];
        x.nobs = toi32(r[b + 1]);
        x.kind = tou8(r[b + 2]);
        x.outcome = tou8(r[b + 3]);
        std::memcpy(x.name, s[2 * static_cast<size_t>(i)].data(), s[2 * static_cast<size_t>(i)].size());
        std::memcpy(x.ops, s[2 * static_cast<size_t>(i) + 1].data(), s[2 * static_cast<size_t>(i) + 1].size());
        // Records are placed 72 bytes apart but copied with sizeof x, so s_rule must not grow
        // beyond 72 bytes.
        std::memcpy(p + 72 * static_cast<size_t>(i), &x, sizeof x);
    }
    return pollbreak();
}

int get_rules(const void* payload, usbreal* r, usbstr* s) {
    const dmentrydf* e = dmheader(const_cast<void*>(payload));
    // The size must be whole records. Spare records past the length are allowed and ignored;
    // dividing the size avoids a product that could overflow.
    if (e->length < 0 || e->size % 72 || e->size / 72 < static_cast<u64>(e->length)) return RC_DATANOTTRUE;
    header(payload, misval, r);
    for (i32 i = 0; i < e->length; i++) {
        s_rule x;
        std::memcpy(&x, static_cast<const char*>(payload) + 72 * static_cast<size_t>(i), sizeof x);
        r->insert(r->end(), {x.value, static_cast<double>(x.nobs), static_cast<double>(x.kind), static_cast<double>(x.outcome)});
        s->push_back(gettext(x.name));
        s->push_back(gettext(x.ops));
    }
    return pollbreak();
}

}  // namespace

// The two numbers in a put_rec call are the sizes of the real and string vectors. They must match
// the map function and the same case in usb_get, so a field added to a map means changing both
// switches.
int usb_put(int kind, const char* name, const usbreal& r, const usbstr& s) {
    switch (kind) {
    case USB_MATRIX: return put_usb_matrix(name, r, s);
    case USB_SPA: return put_rec<s_pa>(name, r, s, 31, 2, map_spa);
    case USB_QDV: return put_rec<s_qdv>(name, r, s, 44, 4, map_qdv);
    case USB_MU: return put_rec<s_mu>(name, r, s, 5, 0, map_mu);
    case USB_UML: return put_rec<s_uml>(name, r, s, 9, 1, map_uml);
    case USB_TOB: return put_rec<s_tob>(name, r, s, 12, 0, map_tob);
    case USB_ORD: return put_rec<s_ord>(name, r, s, 105, 0, map_ord);
    case USB_PCMP: return put_rec<s_pcmp>(name, r, s, 32, 1, map_pcmp);
    case USB_NLIST: return put_nlist(name, r, s);
    case USB_STRING: return put_string(name, r, s);
    case USB_ANOVNS: return put_anovns(name, r, s);
    case USB_ANODBLS: return put_anodbls(name, r, s);
    case USB_NINT: return put_nint(name, r, s);
    case USB_MSTRIPE: return put_mstripe(name, r, s);
    case USB_RULES: return put_rules(name, r, s);
    default: return RC_DATANOTTRUE;
    }
}

int usb_get(int kind, const char* name, const void* payload, usbreal* r, usbstr* s) {
    // The list getters append to s, so results left from an earlier call must go first. An unknown
    // kind therefore returns with both vectors empty.
    r->clear();
    s->clear();
    switch (kind) {
    case USB_MATRIX: return get_usb_matrix(name, payload, r);
    case USB_SPA: return get_rec<s_pa>(payload, r, s, 31, 2, map_spa);
    case USB_QDV: return get_rec<s_qdv>(payload, r, s, 44, 4, map_qdv);
    case USB_MU: return get_rec<s_mu>(payload, r, s, 5, 0, map_mu);
    case USB_UML: return get_rec<s_uml>(payload, r, s, 9, 1, map_uml);
    case USB_TOB: return get_rec<s_tob>(payload, r, s, 12, 0, map_tob);
    case USB_ORD: return get_rec<s_ord>(payload, r, s, 105, 0, map_ord);
    case USB_PCMP: return get_rec<s_pcmp>(payload, r, s, 32, 1, map_pcmp);
    case USB_NLIST: return get_nlist(payload, r, s);
    case USB_STRING: return get_string(payload, r, s);
    case USB_ANOVNS: return get_anovns(payload, r);
    case USB_ANODBLS: return get_anodbls(payload, r);
    case USB_NINT: return get_nint(payload, r);
    case USB_MSTRIPE: return get_mstripe(payload, r, s);
    case USB_RULES: return get_rules(payload, r, s);
    default: return RC_DATANOTTRUE;
    }
}

namespace {
// "regress" stands for both 1 and 11. Lookups by word take the first match, so 11 gives "regress"
// but "regress" gives 1; the order of the entries matters.
const struct {
    int code;
    const char* word;
} lewords[] = {{1, "regress"}, {2, "anova"},   {3, "probit"},  {4, "logit"},   {5, "cox"},    {6, "clogit"},
               {7, "pcmp"},    {8, "tobit"},   {9, "cnr"},     {10, "mlogit"}, {11, "regress"}, {12, "huber"},
               {13, "oprobit"}, {14, "ologit"}, {15, "qreg"},   {18, "user1"},  {19, "user2"}, {20, "regr"},
               {23, "xtnorm1"}, {24, "cox2"},   {25, "manova"}};
}  // namespace

// The result points to a string literal, so the caller must not free it. Codes in the gaps, such
// as 16 or 21, give the empty string.
const char* maple2word(int code) {
    for (const auto& e : lewords)
        if (e.code == code) return e.word;
    return "";
}

// The match is exact and case-sensitive, and word must not be null, since strcmp reads it.
int mapword2le(const char* word) {
    for (const auto& e : lewords)
        if (std::strcmp(e.word, word) == 0) return e.code;
    return -1;
}

static const resetter reset_here({});

}  // namespace dorir
