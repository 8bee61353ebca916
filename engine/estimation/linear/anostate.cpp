// The saved state "anova": the fitted model kept for replays, tests and predictions, and its
// vector form of 20 reals and 4 byte strings. Payload: the variable count and the term-list
// length (two int32), the record block, the model variables' numbers (int16 each) and types
// (a byte each), and the term list as term records one after another (native byte order,
// fields unaligned):
//   int32 len, int32 errterm, int16 termno, uint8 nv, int16 nlev, uint8 hascont,
//   int16 vidx[nv], uint8 op[nv], then nlev cells of int16 col and per variable int16 lev and
//   float32 val;
// ended by a zero int32. Everything read back, from the store or from the vector form, is
// checked before it is used: a malformed object is refused (459), never trusted.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/matrix/mstripe.h"

namespace dorir {

namespace {
#pragma pack(push, 1)
// Turns a fitted model into one block of bytes and back, and converts the same content to and from
// a vector form. Saving goes through savestate, which puts two counts and this packed record ahead
// of the variable arrays and the output of anotermlist. Loading reverses that, and the vector
// import rebuilds a model and hands it to savestate again. Both ways in share validfields,
// validvtypes and anoreadterms, and the scalar fields must be checked before the terms, whose
// checks depend on them. Changing a field's size or order here changes the saved layout.
struct anoblockdf {
    double ymean;
    i16 depvar;
    // Room for 33 bytes and a terminating zero; the loader forces the last byte to zero.
    char depname[34];
    i16 nvars;
    i32 varcap;
    i16 nterms;
    i16 ncols;
    u8 hascons, dev, sstype, scalewgt, reserved;
    i32 termcap;
    i32 wsize;
};
#pragma pack(pop)

template <class T>
void put(std::vector<u8>* b, T x) {
    // Copies the value's bytes as they lie in memory, without padding or alignment between
    // successive values.
    const u8* p = reinterpret_cast<const u8*>(&x);
    b->insert(b->end(), p, p + sizeof x);
}

// A reader over bytes that may be in reversed order.
struct reader {
    const u8* p;
    size_t n, at = 0;
    bool swap = false;
    bool ok = true;
    template <class T>
    T get() {
        T x{};
        // A read past the end returns zero, leaves the position alone and clears ok for good.
        // Callers can therefore read several fields and test ok once afterwards.
        if (at + sizeof x > n) {
            ok = false;
            return x;
        }
        u8 b[sizeof x];
        // Copied through a byte buffer because the fields are unaligned and may need reversing
        // before they are interpreted, floats included.
        std::memcpy(b, p + at, sizeof x);
        if (swap)
            for (size_t i = 0; i < sizeof x / 2; i++) std::swap(b[i], b[sizeof x - 1 - i]);
        std::memcpy(&x, b, sizeof x);
        at += sizeof x;
        return x;
    }
};
}  // namespace

// The length written first must equal what anoreadterms computes from the counts, so a change to
// the record has to be made in both and in termbytes. A model without terms gives just the 4-byte
// end mark.
std::vector<u8> anotermlist(const anova_struct& m) {
    std::vector<u8> b;
    for (const anotermdf& t : m.terms) {
        put<i32>(&b, termbytes(t));
        put<i32>(&b, t.errterm);
        put<i16>(&b, t.termno);
        put<u8>(&b, static_cast<u8>(t.nv()));
        put<i16>(&b, static_cast<i16>(t.nlev()));
        put<u8>(&b, t.hascont);
        for (i16 v : t.vidx) put<i16>(&b, v);
        for (u8 o : t.op) put<u8>(&b, o);
        for (const anorowdf& r : t.rows) {
            put<i16>(&b, r.col);
            for (int i = 0; i < t.nv(); i++) {
                put<i16>(&b, r.lev[static_cast<size_t>(i)]);
                put<float>(&b, r.val[static_cast<size_t>(i)]);
            }
        }
    }
    put<i32>(&b, 0);
    return b;
}

// Reads nterms records from T bytes into m->terms, checking every field against the model.
bool anoreadterms(const u8* p, int T, int nterms, bool swap, anova_struct* m) {
    reader r{p, static_cast<size_t>(T)};
    r.swap = swap;
    m->terms.clear();
    // numbered catches a repeated term number and colseen a matrix column claimed by two cells.
    // ncols sizes the second, so callers run validfields first.
    std::vector<bool> numbered(static_cast<size_t>(nterms), false);
    std::vector<bool> colseen(static_cast<size_t>(m->ncols + m->ny) + 1, false);
    for (int i = 0; i < nterms; i++) {
        size_t start = r.at;
        i32 len = r.get<i32>();
        anotermdf t;
        t.errterm = r.get<i32>();
        t.termno = r.get<i16>();
        int nv = r.get<u8>();
        int nlev = r.get<i16>();
        t.hascont = r.get<u8>();
        if (!r.ok || len <= 0 || nv < 1 || nv > 8 || nlev < 0 || t.hascont > 1) return false;
        if (static_cast<size_t>(len) > static_cast<size_t>(T) - start) return false;
        // The fixed fields take 14 bytes, each variable 3 and each cell 2 + 6 nv. Two variables
        // and three levels need 14 + 6 + 42 = 62. Any other length is refused before the lists are
        // read.
        if (len != 14 + 3 * nv + nlev * (2 + 6 * nv)) return false;
        // Distinct numbers from 0 to nterms - 1 over nterms records make termno a permutation.
        if (t.termno < 0 || t.termno >= nterms || numbered[static_cast<size_t>(t.termno)]) return false;
        numbered[static_cast<size_t>(t.termno)] = true;
        // An error term given by index must come later in the list than the term it tests; -1 and
        // -2 are the codes that name no term.
        if (!(t.errterm == -1 || t.errterm == -2 || (t.errterm > i && t.errterm < nterms))) return false;
        for (int v = 0; v < nv; v++) {
            i16 x = r.get<i16>();
            if (x < 0 || x >= m->nvars()) return false;
            t.vidx.push_back(x);
        }
        for (int v = 0; v < nv; v++) {
            u8 o = r.get<u8>();
            if (o > 2) return false;
            t.op.push_back(o);
        }
        for (int l = 0; l < nlev; l++) {
            anorowdf row;
            row.col = r.get<i16>();
            // Valid columns start after the first ny. With ny = 1 and ncols = 3 they are 2 to 4,
            // each usable once.
            if (row.col < m->ny + 1 || row.col > m->ncols + m->ny || colseen[static_cast<size_t>(row.col)]) return false;
            colseen[static_cast<size_t>(row.col)] = true;
            for (int v = 0; v < nv; v++) {
                row.lev.push_back(r.get<i16>());
                row.val.push_back(r.get<float>());
            }
            t.rows.push_back(std::move(row));
        }
        // The fields must consume exactly the stated length, so that the next record starts where
        // it should.
        if (!r.ok || r.at != start + static_cast<size_t>(len)) return false;
        m->terms.push_back(std::move(t));
    }
    i32 end = r.get<i32>();
    // The zero mark has to be the last thing in the buffer; bytes after it make the list
    // malformed.
    return r.ok && end == 0 && r.at == static_cast<size_t>(T);
}

// The scalar fields shared by the block and the vector form, checked.
static bool validfields(const anova_struct& m) {
    // Works on the model after the fields are copied in, so a caller must not go on using the
    // model when this fails. wsize and termcap must be positive, while ncols may be 0.
    return m.hascons <= 1 && m.dev <= 1 && (m.sstype == 1 || m.sstype == 2) && m.scalewgt <= 1 && m.ncols >= 0 &&
           m.wsize > 0 && m.termcap > 0 && m.depvar >= 0 && !std::isnan(m.ymean);
}

static bool validvtypes(const anova_struct& m) {
    for (u8 v : m.vtype)
        if (v > 1) return false;
    return true;
}

// Saves the model under name (saved-state kind 14, length field k). 0 or 950.
static int savestate(const char* name, const anova_struct& m, int k) {
    std::vector<u8> terms = anotermlist(m);
    // Zeroed first, so the reserved byte is stored as 0.
    anoblockdf blk{};
    blk.ymean = m.ymean;
    blk.depvar = m.depvar;
    std::memcpy(blk.depname, m.depname, sizeof blk.depname);
    blk.nvars = static_cast<i16>(m.nvars());
    blk.varcap = m.varcap;
    blk.nterms = static_cast<i16>(m.nterms());
    blk.ncols = m.ncols;
    blk.hascons = m.hascons;
    blk.dev = m.dev;
    blk.sstype = m.sstype;
    blk.scalewgt = m.scalewgt;
    blk.termcap = m.termcap;
    blk.wsize = m.wsize;
    std::vector<u8> b;
    put<i32>(&b, m.nvars());
    put<i32>(&b, static_cast<i32>(terms.size()));
    put<anoblockdf>(&b, blk);
    for (i16 v : m.vars) put<i16>(&b, v);
    b.insert(b.end(), m.vtype.begin(), m.vtype.end());
    b.insert(b.end(), terms.begin(), terms.end());
    return dmsave2(name, DM_ESTRESULT, k, USB_ANOVA, b.data(), b.size()) ? 0 : 950;
}

// k has to be hascons + ncols, because the loader refuses an object whose length field differs
// from that sum.
int dynsave_anova_struct(const anova_struct& m, int k) { return savestate("anova", m, k); }

// With a null payload the saved object is looked up and length is taken from it. A payload passed
// in must come from the store, since its size is read from the entry header. On false, m may
// already have been overwritten.
bool malloc_and_load_anova_struct(anova_struct* m, const void* payload, int length) {
    if (!payload) payload = dmfind("anova", DM_ESTRESULT, &length);
    if (!payload) return false;
    dmentrydf* e = dmheader(const_cast<void*>(payload));
    const u8* p = static_cast<const u8*>(payload);
    size_t size = e->size;
    i32 nv, T;
    anoblockdf blk;
    // The counts and the block have to be present before they can be copied out.
    if (size < 8 + sizeof blk) return false;
    std::memcpy(&nv, p, 4);
    std::memcpy(&T, p + 4, 4);
    std::memcpy(&blk, p + 8, sizeof blk);
    // The size must match exactly. The block takes 67 bytes, so three variables and an empty term
    // list make 8 + 67 + 9 + 4 = 88.
    if (nv < 0 || T < 4 || size != 8 + sizeof blk + 3 * static_cast<size_t>(nv) + static_cast<size_t>(T)) return false;
    *m = anova_struct{};
    m->ymean = blk.ymean;
    m->depvar = blk.depvar;
    std::memcpy(m->depname, blk.depname, sizeof m->depname);
    m->depname[33] = 0;
    // The capacities are set to what was actually loaded, here and for termcap, rather than to the
    // stored figures.
    m->varcap = nv;
    m->ncols = blk.ncols;
    m->hascons = blk.hascons;
    m->dev = blk.dev;
    m->sstype = blk.sstype;
    m->scalewgt = blk.scalewgt;
    m->termcap = T;
    m->wsize = blk.wsize;
    const u8* q = p + 8 + sizeof blk;
    m->vars.resize(static_cast<size_t>(nv));
    if (nv) std::memcpy(m->vars.data(), q, 2 * static_cast<size_t>(nv));
    m->vtype.assign(q + 2 * nv, q + 3 * nv);
    // The count is stored twice and both copies must agree. This runs ahead of anoreadterms, which
    // relies on ncols and on the number of variables.
    if (blk.nvars != nv || !validfields(*m) || !validvtypes(*m) || m->hascons + m->ncols != length) return false;
    return anoreadterms(q + 3 * nv, T, blk.nterms, false, m);
}

// The names come back in stripe order, and reptab indexes them with a term's vidx. When the stripe
// is absent the function returns false and leaves vn as it was.
bool loadvn(std::vector<std::string>* vn) {
    int n = 0;
    mstripedf* s = find_mstripe("vn", DM_ECOLNAMES, &n);
    if (!s) return false;
    vn->clear();
    for (int i = 0; i < n; i++) {
        char nm[40];
        nameel_mstripe(s, i, nm);
        vn->push_back(nm);
    }
    return true;
}

// ---- the vector form -----------------------------------------------------------------------

int get_usb_anova(const void* payload, std::vector<double>* real, std::vector<std::string>* str) {
    if (!payload) return RC_DATANOTTRUE;
    dmentrydf* e = dmheader(const_cast<void*>(payload));
    anova_struct m;
    if (e->length < 0 || !malloc_and_load_anova_struct(&m, payload, e->length)) return RC_DATANOTTRUE;
    std::vector<u8> terms = anotermlist(m);
    real->assign(20, 0.0);
    std::vector<double>& r = *real;
    r[0] = 1;
    r[1] = e->length;
    r[2] = e->level;
    r[3] = misval;
    r[4] = 2;
    // 2 says that the strings are in this machine's byte order; the import reverses multi-byte
    // fields when it finds 1.
    r[5] = m.nvars();
    r[6] = static_cast<double>(terms.size());
    r[7] = m.ymean;
    r[8] = m.depvar;
    r[9] = m.nvars();
    r[10] = m.varcap;
    r[11] = m.nterms();
    r[12] = m.ncols;
    r[13] = m.hascons;
    r[14] = m.dev;
    r[15] = m.sstype;
    r[16] = m.scalewgt;
    r[17] = 0;
    r[18] = m.termcap;
    r[19] = m.wsize;
    str->assign(4, std::string());
    std::vector<std::string>& s = *str;
    s[0] = m.depname;
    // Raw 16-bit numbers contain zero bytes, so the length is given explicitly.
    s[1].assign(reinterpret_cast<const char*>(m.vars.data()), 2 * m.vars.size());
    s[2].assign(m.vtype.begin(), m.vtype.end());
    s[3].assign(terms.begin(), terms.end());
    return pollbreak();
}

// A NaN fails the comparisons, so it is refused along with fractions and values out of range.
static bool wholeint(double x, double lo, double hi) { return x >= lo && x <= hi && x == std::trunc(x); }

int put_usb_anova(const char* name, const std::vector<double>& r, const std::vector<std::string>& s) {
    if (r.size() != 20 || s.size() != 4) return RC_DATANOTTRUE;
    // The ranges are tested before the conversions below, because converting a double that does
    // not fit an integer is undefined in C++.
    if (!(r[5] >= 0 && r[5] < 32768) || !(r[6] >= 4 && r[6] < 2147483647.0)) return RC_DATANOTTRUE;
    const int nv = static_cast<int>(r[5]);
    const int T = static_cast<int>(r[6]);
    // A format number above 1 gets its own error code, separate from malformed input.
    if (r[0] > 1) return RC_BADFORMAT;
    if (r[0] != 1) return RC_DATANOTTRUE;
    if (!wholeint(r[1], 0, 32767) || !(r[4] == 1 || r[4] == 2) || r[2] != USB_ANOVA) return RC_DATANOTTRUE;
    // Slot 17 is left out: the export writes it as 0 and the import does not read it.
    for (int i : {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19})
        if (!wholeint(r[static_cast<size_t>(i)], -2147483647.0, 2147483647.0)) return RC_DATANOTTRUE;
    anova_struct m;
    m.ymean = r[7];
    if (!wholeint(r[8], 0, 32767) || r[9] != nv || !wholeint(r[11], 0, 32767) || !wholeint(r[12], 0, 32767)) return RC_DATANOTTRUE;
    m.depvar = static_cast<i16>(r[8]);
    m.varcap = static_cast<i32>(r[10]);
    m.ncols = static_cast<i16>(r[12]);
    // Flags outside their ranges become values that validfields refuses.
    auto flag = [&](int i, int lo, int hi) { return static_cast<u8>(r[static_cast<size_t>(i)] < lo || r[static_cast<size_t>(i)] > hi ? 9 : r[static_cast<size_t>(i)]); };
    m.hascons = flag(13, 0, 1);
    m.dev = flag(14, 0, 1);
    m.sstype = flag(15, 1, 2);
    m.scalewgt = flag(16, 0, 1);
    m.termcap = static_cast<i32>(r[18]);
    m.wsize = static_cast<i32>(r[19]);
    if (!validfields(m) || m.varcap < nv) return RC_DATANOTTRUE;
    if (m.hascons + m.ncols != static_cast<int>(r[1])) return RC_DATANOTTRUE;
    // 33 bytes and the terminator just fill depname. An embedded zero is refused because the name
    // would be cut short there.
    if (s[0].size() > 33 || s[0].find('\0') != std::string::npos) return RC_DATANOTTRUE;
    std::memcpy(m.depname, s[0].c_str(), s[0].size() + 1);
    // With these sizes confirmed, the reads of the variable numbers below cannot run out of bytes,
    // so vr.ok needs no test.
    if (s[1].size() != 2 * static_cast<size_t>(nv) || s[2].size() != static_cast<size_t>(nv) ||
        s[3].size() != static_cast<size_t>(T))
        return RC_DATANOTTRUE;
    bool swap = r[4] == 1;
    reader vr{reinterpret_cast<const u8*>(s[1].data()), s[1].size()};
    vr.swap = swap;
    for (int i = 0; i < nv; i++) m.vars.push_back(vr.get<i16>());
    // The types are single bytes and need no swapping.
    m.vtype.assign(s[2].begin(), s[2].end());
    if (!validvtypes(m)) return RC_DATANOTTRUE;
    if (!anoreadterms(reinterpret_cast<const u8*>(s[3].data()), T, static_cast<int>(r[11]), swap, &m)) return RC_DATANOTTRUE;
    // savestate writes the model out again, so data that arrived in reversed order is stored in
    // native order.
    if (savestate(name, m, static_cast<int>(r[1]))) return RC_STOREMEM;
    return pollbreak();
}

}  // namespace dorir
