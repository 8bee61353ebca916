// The saved state "manova" (named-object kind 5, level 16, length field ncols + cons): the
// fitted model kept for replays, manovatest and anovadef, and its vector form of 23 + ny reals
// and 4 byte strings. Payload: nx, ny and the term-list length (int32 each), the record block,
// xvars (int16 each), xtype (a byte each), the term list as anova keeps it (anostate.cpp),
// yvars (int16 each) and ymeans (double each), native byte order. Everything read back, from
// the store or from the vector form, is checked before it is used: a malformed object is
// refused (459), never trusted.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/manova.h"
#include "engine/matrix/mstripe.h"

namespace dorir {

namespace {
#pragma pack(push, 1)
struct manoblockdf {
    i16 ny;
    i32 ycap;
    i16 nx;
    i32 xcap;
    i16 nterms;
    i16 ncols;
    i16 rank;
    double nobs;
    u8 cons, dev, sstype, wscale, spare;
    i32 termcap;
    i32 matsz;
};
#pragma pack(pop)

template <class T>
void put(std::vector<u8>* b, T x) {
    const size_t at = b->size();
    b->resize(at + sizeof x);
    std::memcpy(b->data() + at, &x, sizeof x);
}

i16 swap16(i16 v) {
    u16 u = static_cast<u16>(v);
    return static_cast<i16>(static_cast<u16>((u >> 8) | (u << 8)));
}
}  // namespace

void manonew(manova_struct* m) {
    *m = manova_struct{};
    anonew(&m->mdl);
    m->ycap = matsize;
}

// The scalar fields, checked against one another and the limits of a model.
static bool validmodel(const manova_struct& m) {
    const anova_struct& a = m.mdl;
    if (m.ny() < 1 || m.ycap < m.ny() || a.varcap < a.nvars() || a.hascons > 1 || a.dev > 1 || a.sstype != 1 ||
        a.scalewgt > 1 || a.ncols < 0 || a.termcap < 4 || a.termcap > 4194304)
        return false;
    // matsz sizes the work of later commands: within the settable range and large enough
    // for the model's columns.
    if (a.wsize < 10 || a.wsize > 11000 || a.wsize < a.ncols + m.ny() + 1) return false;
    if (m.rank < 0 || m.rank > a.ncols + a.hascons || std::isnan(m.nobs)) return false;
    for (u8 v : a.vtype)
        if (v > 1) return false;
    for (double y : m.ymeans)
        if (std::isnan(y)) return false;
    return true;
}

static int savestate(const char* name, const manova_struct& m, int k) {
    const anova_struct& a = m.mdl;
    std::vector<u8> terms = anotermlist(a);
    manoblockdf blk{};
    blk.ny = static_cast<i16>(m.ny());
    blk.ycap = m.ycap;
    blk.nx = static_cast<i16>(a.nvars());
    blk.xcap = a.varcap;
    blk.nterms = static_cast<i16>(a.nterms());
    blk.ncols = a.ncols;
    blk.rank = m.rank;
    blk.nobs = m.nobs;
    blk.cons = a.hascons;
    blk.dev = a.dev;
    blk.sstype = a.sstype;
    blk.wscale = a.scalewgt;
    blk.termcap = a.termcap;
    blk.matsz = a.wsize;
    std::vector<u8> b;
    put<i32>(&b, a.nvars());
    put<i32>(&b, m.ny());
    put<i32>(&b, static_cast<i32>(terms.size()));
    put<manoblockdf>(&b, blk);
    for (i16 v : a.vars) put<i16>(&b, v);
    b.insert(b.end(), a.vtype.begin(), a.vtype.end());
    b.insert(b.end(), terms.begin(), terms.end());
    for (i16 v : m.yvars) put<i16>(&b, v);
    for (double y : m.ymeans) put<double>(&b, y);
    return dmsave2(name, DM_ESTRESULT, k, USB_MANOVA, b.data(), b.size()) ? 0 : 950;
}

int dynsave_manova_struct(const manova_struct& m, int k) { return savestate("manova", m, k); }

static void fromblock(const manoblockdf& blk, manova_struct* m) {
    anova_struct& a = m->mdl;
    m->ycap = blk.ycap;
    a.varcap = blk.xcap;
    a.ncols = blk.ncols;
    m->rank = blk.rank;
    m->nobs = blk.nobs;
    a.hascons = blk.cons;
    a.dev = blk.dev;
    a.sstype = blk.sstype;
    a.scalewgt = blk.wscale;
    a.wsize = blk.matsz;
}

bool malloc_and_load_manova_struct(manova_struct* m, const void* payload, int length) {
    if (!payload) {
        void* p = dmfind("manova", DM_ESTRESULT, &length);
        if (!p || dmheader(p)->level != USB_MANOVA) return false;
        payload = p;
    }
    dmentrydf* e = dmheader(const_cast<void*>(payload));
    const u8* p = static_cast<const u8*>(payload);
    const size_t size = e->size;
    i32 nx, ny, T;
    manoblockdf blk;
    if (size < 12 + sizeof blk) return false;
    std::memcpy(&nx, p, 4);
    std::memcpy(&ny, p + 4, 4);
    std::memcpy(&T, p + 8, 4);
    std::memcpy(&blk, p + 12, sizeof blk);
    if (nx < 0 || ny < 1 || T < 4 || blk.nx != nx || blk.ny != ny) return false;
    if (size != 12 + sizeof blk + 3 * static_cast<size_t>(nx) + static_cast<size_t>(T) + 10 * static_cast<size_t>(ny))
        return false;
    *m = manova_struct{};
    fromblock(blk, m);
    // A loaded model has room for what it holds: its capacities are the payload's counts,
    // not the ones of the model that was saved.
    m->ycap = ny;
    m->mdl.varcap = nx;
    m->mdl.ny = static_cast<i16>(ny);
    m->mdl.termcap = T;
    const u8* q = p + 12 + sizeof blk;
    m->mdl.vars.resize(static_cast<size_t>(nx));
    if (nx) std::memcpy(m->mdl.vars.data(), q, 2 * static_cast<size_t>(nx));
    m->mdl.vtype.assign(q + 2 * nx, q + 3 * nx);
    const u8* yq = q + 3 * nx + T;
    m->yvars.resize(static_cast<size_t>(ny));
    std::memcpy(m->yvars.data(), yq, 2 * static_cast<size_t>(ny));
    m->ymeans.resize(static_cast<size_t>(ny));
    std::memcpy(m->ymeans.data(), yq + 2 * ny, 8 * static_cast<size_t>(ny));
    if (!validmodel(*m) || m->mdl.hascons + m->mdl.ncols != length) return false;
    return anoreadterms(q + 3 * nx, T, blk.nterms, false, &m->mdl);
}

bool loadnames(const char* stripe, std::vector<std::string>* names) {
    int n = 0;
    mstripedf* s = find_mstripe(stripe, DM_ECOLNAMES, &n);
    names->clear();
    if (!s) return false;
    for (int i = 0; i < n; i++) {
        char nm[40];
        nameel_mstripe(s, i, nm);
        names->push_back(nm);
    }
    return true;
}

// ---- the vector form -----------------------------------------------------------------------

int get_usb_manova(const void* payload, std::vector<double>* R, std::vector<std::string>* S) {
    if (!payload) return RC_DATANOTTRUE;
    dmentrydf* e = dmheader(const_cast<void*>(payload));
    manova_struct m;
    if (e->length < 0 || !malloc_and_load_manova_struct(&m, payload, e->length)) return RC_DATANOTTRUE;
    const anova_struct& a = m.mdl;
    std::vector<u8> terms = anotermlist(a);
    const int ny = m.ny();
    R->assign(static_cast<size_t>(23 + ny), 0.0);
    std::vector<double>& r = *R;
    r[0] = 1;
    r[1] = e->length;
    r[2] = e->level;
    r[3] = misval;
    r[4] = 2;
    r[5] = a.nvars();
    r[6] = ny;
    r[7] = static_cast<double>(terms.size());
    r[8] = ny;
    r[9] = m.ycap;
    r[10] = a.nvars();
    r[11] = a.varcap;
    r[12] = a.nterms();
    r[13] = a.ncols;
    r[14] = m.rank;
    r[15] = m.nobs;
    r[16] = a.hascons;
    r[17] = a.dev;
    r[18] = a.sstype;
    r[19] = a.scalewgt;
    if (e->length != a.ncols + a.hascons) return RC_DATANOTTRUE;
    r[20] = 0;
    r[21] = a.termcap;
    r[22] = a.wsize;
    S->assign(4, std::string());
    std::vector<std::string>& s = *S;
    s[0].assign(reinterpret_cast<const char*>(a.vars.data()), 2 * a.vars.size());
    s[1].assign(a.vtype.begin(), a.vtype.end());
    s[2].assign(terms.begin(), terms.end());
    for (int i = 0; i < ny; i++) r[static_cast<size_t>(23 + i)] = m.ymeans[static_cast<size_t>(i)];
    s[3].assign(reinterpret_cast<const char*>(m.yvars.data()), 2 * m.yvars.size());
    return pollbreak();
}

static bool wholeint(double x, double lo, double hi) { return x >= lo && x <= hi && x == std::trunc(x); }

int put_usb_manova(const char* name, const std::vector<double>& r, const std::vector<std::string>& s) {
    if (r.size() <= 22 || s.size() != 4) return RC_DATANOTTRUE;
    if (!wholeint(r[6], 1, 32767) || r.size() != 23 + static_cast<size_t>(r[6])) return RC_DATANOTTRUE;
    if (!wholeint(r[5], 0, 32767) || !wholeint(r[7], 4, 4194304)) return RC_DATANOTTRUE;
    const int nx = static_cast<int>(r[5]);
    const int ny = static_cast<int>(r[6]);
    const int T = static_cast<int>(r[7]);
    if (r[0] > 1) return RC_BADFORMAT;
    if (r[0] != 1) return RC_DATANOTTRUE;
    if (!wholeint(r[1], 0, 32767) || !(r[4] == 1 || r[4] == 2) || r[2] != USB_MANOVA) return RC_DATANOTTRUE;
    // The counts repeated in positions 9 and 11 must agree with 7 and 6.
    if (r[8] != ny || r[10] != nx) return RC_DATANOTTRUE;
    for (int i : {9, 11, 12, 13, 14, 16, 17, 18, 19, 21, 22})
        if (!wholeint(r[static_cast<size_t>(i)], -2147483647.0, 2147483647.0)) return RC_DATANOTTRUE;
    if (!wholeint(r[12], 0, 32767) || !wholeint(r[13], 0, 32767) || !wholeint(r[14], 0, 32767)) return RC_DATANOTTRUE;
    manova_struct m;
    anova_struct& a = m.mdl;
    m.ycap = static_cast<i32>(r[9]);
    a.varcap = static_cast<i32>(r[11]);
    a.ncols = static_cast<i16>(r[13]);
    m.rank = static_cast<i16>(r[14]);
    m.nobs = r[15];
    auto flag = [&](int i) { return static_cast<u8>(r[static_cast<size_t>(i)] < 0 || r[static_cast<size_t>(i)] > 9 ? 9 : r[static_cast<size_t>(i)]); };
    a.hascons = flag(16);
    a.dev = flag(17);
    a.sstype = flag(18);
    a.scalewgt = flag(19);
    a.termcap = static_cast<i32>(r[21]);
    a.wsize = static_cast<i32>(r[22]);
    a.ny = static_cast<i16>(ny);
    if (a.hascons + a.ncols != static_cast<int>(r[1])) return RC_DATANOTTRUE;
    if (s[0].size() != 2 * static_cast<size_t>(nx) || s[1].size() != static_cast<size_t>(nx) ||
        s[2].size() != static_cast<size_t>(T) || s[3].size() != 2 * static_cast<size_t>(ny))
        return RC_DATANOTTRUE;
    const bool swap = r[4] == 1;
    a.vars.resize(static_cast<size_t>(nx));
    if (nx) std::memcpy(a.vars.data(), s[0].data(), 2 * static_cast<size_t>(nx));
    m.yvars.resize(static_cast<size_t>(ny));
    std::memcpy(m.yvars.data(), s[3].data(), 2 * static_cast<size_t>(ny));
    if (swap) {
        for (i16& v : a.vars) v = swap16(v);
        for (i16& v : m.yvars) v = swap16(v);
    }
    a.vtype.assign(s[1].begin(), s[1].end());
    m.ymeans.assign(r.begin() + 23, r.end());
    if (!validmodel(m)) return RC_DATANOTTRUE;
    // The term list's records are walked and every field checked against the model; a record
    // that reaches outside S element 3 or whose length disagrees with its counts is refused.
    if (!anoreadterms(reinterpret_cast<const u8*>(s[2].data()), T, static_cast<int>(r[12]), swap, &a)) return RC_DATANOTTRUE;
    if (a.termcap < T) return RC_DATANOTTRUE;
    if (savestate(name, m, static_cast<int>(r[1]))) return RC_STOREMEM;
    return pollbreak();
}

}  // namespace dorir
