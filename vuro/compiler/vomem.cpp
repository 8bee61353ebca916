// Vuro object memory (records in vomem.h). Matrix headers are payloads of kind DM_VUROMAT filed
// under the empty name, function objects payloads of kind DM_VUROFCN filed under their names.
// Scalar temporaries are made and dropped by almost every operation, so freed headers and
// 8-byte data blocks wait on two recycle stacks instead of going back to the store and the
// allocator: a recycled header stays in the store with inuse 0 and every walk skips it. The
// last few data blocks freed of at least VO_BIGBLOCK bytes wait too: y = f(x) over large
// matrices frees the old y's block as the new one is made, and the next such statement takes it
// back, its pages already mapped, instead of the allocator mapping and clearing fresh ones.
#include "vuro/compiler/vomem.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

i32 m_sysclock = 2;
i64 m_albytes = 0;

static void* sclstack[VO_SCALARSLOTS];   // free 8-byte data blocks
static int nscl = 0;
static mmatdf* hdrstack[VO_HEADERSLOTS];  // free headers, still filed in the store
static int nhdr = 0;
constexpr u64 VO_BIGBLOCK = u64{1} << 20;  // data blocks from this size wait in bigblock[]
constexpr int VO_BIGSLOTS = 4;             // large blocks kept
static void* bigblock[VO_BIGSLOTS];        // the large blocks freed last, the newest first
static u64 bigbytes[VO_BIGSLOTS];          // their sizes
static int nbig = 0;

void vo_init() {
    nscl = 0;
    nhdr = 0;
}

int vo_scalarsfree() { return nscl; }
int vo_headersfree() { return nhdr; }
int vo_bigblocksfree() { return nbig; }

// ---- blocks and headers ---------------------------------------------------------------------

long vo_failat = 0;

// Every data and code block of Vuro comes from here: a test may arm vo_failat to refuse the
// n-th request from now.
void* vo_malloc(u64 nbytes) {
    if (vo_failat > 0 && --vo_failat == 0) return nullptr;
    return safemalloc(nbytes);
}

static void copyname(name_t& dst, const char* name) {
    if (!name[0]) {
        dst[0] = 0;
        return;
    }
    std::strncpy(dst, name, 32);
    dst[32] = 0;
}

static void* takeblock(u64 nbytes) {
    if (nbytes == 8 && nscl > 0) return sclstack[--nscl];
    if (nbytes >= VO_BIGBLOCK && vo_failat <= 0) {  // an armed failure counts every request
        for (int k = 0; k < nbig; k++) {
            if (bigbytes[k] != nbytes) continue;
            void* p = bigblock[k];
            for (; k + 1 < nbig; k++) {
                bigblock[k] = bigblock[k + 1];
                bigbytes[k] = bigbytes[k + 1];
            }
            nbig--;
            return p;
        }
    }
    return vo_malloc(nbytes);
}

static void freebigblocks() {
    while (nbig > 0) std::free(bigblock[--nbig]);
}

static void giveblock(void* p, u64 nbytes) {
    if (!p) return;
    if (nbytes == 8 && nscl < VO_SCALARSLOTS) {
        sclstack[nscl++] = p;
    } else if (nbytes >= VO_BIGBLOCK) {
        if (nbig == VO_BIGSLOTS) std::free(bigblock[--nbig]);
        for (int k = nbig; k > 0; k--) {
            bigblock[k] = bigblock[k - 1];
            bigbytes[k] = bigbytes[k - 1];
        }
        bigblock[0] = p;
        bigbytes[0] = nbytes;
        nbig++;
    } else {
        std::free(p);
    }
}

static mmatdf* takeheader() {
    if (nhdr > 0) return hdrstack[--nhdr];
    return static_cast<mmatdf*>(dmadd("", DM_VUROMAT, 0, sizeof(mmatdf)));
}

static void giveheader(mmatdf* h) {
    h->inuse = 0;
    h->data = nullptr;
    h->alloc = 0;
    h->name[0] = 0;
    if (nhdr < VO_HEADERSLOTS)
        hdrstack[nhdr++] = h;
    else
        dmrm(h);
}

// ---- allocation and release ------------------------------------------------------------------

mmatdf* vo_allocscalar(int level) {
    if (nhdr == 0 || nscl == 0) return vo_allocmat("", level, 8);
    mmatdf* h = hdrstack[--nhdr];
    h->data = sclstack[--nscl];
    h->alloc = 8;
    h->refcnt = 0;
    h->rows = h->cols = 1;
    h->level = level;
    h->clock = 0;
    h->eltype = MT_REAL;
    h->view = VW_ARRAY;
    h->flags = 0;
    h->inuse = 1;
    h->name[0] = 0;
    return h;
}

mmatdf* vo_allocmat(const char* name, int level, u64 nbytes) {
    mmatdf* h = takeheader();
    if (!h) return nullptr;
    void* block = takeblock(nbytes);
    if (!block) {
        giveheader(h);
        return nullptr;
    }
    h->data = block;
    h->alloc = nbytes;
    h->refcnt = level == -1 ? 1 : 0;
    h->rows = h->cols = 0;
    h->level = level;
    h->clock = 0;
    h->eltype = MT_REAL;
    h->view = VW_ARRAY;
    h->flags = 0;
    h->inuse = 1;
    copyname(h->name, name);
    return h;
}

mfcndf* vo_allocfcn(const char* name, u64 nbytes) {
    mfcndf* f = static_cast<mfcndf*>(dmadd(name, DM_VUROFCN, 0, sizeof(mfcndf)));
    if (!f) return nullptr;
    std::memset(f, 0, sizeof *f);
    f->data = vo_malloc(nbytes);
    if (!f->data) {
        dmrm(f);
        return nullptr;
    }
    f->alloc = nbytes;
    f->clock = m_sysclock;
    f->refcnt = 1;
    f->level = -1;
    f->inuse = 1;
    copyname(f->name, name);
    return f;
}

// Releases the targets of every element of a pointer or struct array, the slots left as they
// are. The matrix's own count is parked at the maximum so that a cycle back to it cannot free
// it; releases of the matrix by its own targets are kept.
void vo_subptrfree(mmatdf* m) {
    if (!m->data) return;
    const i32 c = m->refcnt;
    m->refcnt = INT_MAX;
    mmatdf** el = m_ptr(m);
    const i64 n = m_nel(m);
    for (i64 k = 0; k < n; k++)
        if (el[k]) m_release(el[k]);
    const i64 now = static_cast<i64>(c) + (static_cast<i64>(m->refcnt) - INT_MAX);
    m->refcnt = now < 0 ? 0 : static_cast<i32>(now);
}

static bool holdsptrs(const mmatdf* m) {
    return m->view == VW_ARRAY && (m->eltype == MT_POINTER || m->eltype == MT_STRUCT);
}

int vo_resize(mmatdf* m, u64 nbytes) {
    if (m->view == VW_ARRAY && m->data) {
        if (holdsptrs(m)) vo_subptrfree(m);
        if (m->eltype == MT_STRING) selfree(m);
    }
    if (nbytes == m->alloc && m->data) return 0;
    giveblock(m->data, m->alloc);
    m->data = nullptr;
    m->alloc = 0;
    void* block = takeblock(nbytes);
    if (!block) return 1;
    m->data = block;
    m->alloc = nbytes;
    return 0;
}

static void freestrings(mmatdf* m) {
    if (m->eltype == MT_STRING && m->view == VW_ARRAY && m->data) selfree(m);
}

void vo_freeptrmat(mmatdf* m) {
    m->refcnt = INT_MAX;
    if (m->data) {
        mmatdf** el = m_ptr(m);
        const i64 n = m_nel(m);
        for (i64 k = 0; k < n; k++)
            if (el[k]) m_release(el[k]);
    }
    giveblock(m->data, m->alloc);
    giveheader(m);
}

void vo_freemat(mmatdf* m) {
    if (holdsptrs(m)) {
        vo_freeptrmat(m);
        return;
    }
    freestrings(m);
    giveblock(m->data, m->alloc);
    giveheader(m);
}

void vo_freemat_force(mmatdf* m) {
    freestrings(m);
    giveblock(m->data, m->alloc);
    giveheader(m);
}

void vo_freefcn(mfcndf* f) {
    if (f->view) m_albytes -= static_cast<i64>(f->alloc);
    vo_freefcn_forado(f);
}

void vo_freefcn_forado(mfcndf* f) {
    std::free(f->data);
    f->data = nullptr;
    dmrm(f);
}

void vo_free(mmatdf* m) {
    // The common case first: a real scalar whose buffer and header both fit their stacks.
    if (m->alloc == 8 && m->eltype == MT_REAL && m->view == VW_ARRAY && nscl < VO_SCALARSLOTS &&
        nhdr < VO_HEADERSLOTS && vo_ismat(m)) {
        sclstack[nscl++] = m->data;
        m->data = nullptr;
        m->alloc = 0;
        m->inuse = 0;
        m->name[0] = 0;
        hdrstack[nhdr++] = m;
        return;
    }
    if (vo_isfcn(m))
        vo_freefcn(m);
    else
        vo_freemat(m);
}

void vo_free_force(mmatdf* m) {
    if (vo_isfcn(m))
        vo_freefcn(m);
    else
        vo_freemat_force(m);
}

void vo_reinit() {
    if (vuro_xeq_depth != 0) return;
    while (nhdr > 0) dmrm(hdrstack[--nhdr]);
    while (nscl > 0) std::free(sclstack[--nscl]);
    freebigblocks();
}

void m_freeunlinkedmats() {
    if (vuro_xeq_depth > 1) return;
    for (bool again = true; again;) {
        again = false;
        for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m)) {
            if (m->refcnt <= 0) {
                vo_free(m);
                again = true;
                break;
            }
        }
    }
}

// ---- iteration and lookup --------------------------------------------------------------------

mmatdf* vo_nextmat(mmatdf* previous) {
    void* p = previous;
    while ((p = dmnext(p, {}, DM_VUROMAT, nullptr)) != nullptr)
        if (static_cast<mmatdf*>(p)->inuse) return static_cast<mmatdf*>(p);
    return nullptr;
}

mfcndf* vo_nextfcn(mfcndf* previous) {
    return static_cast<mfcndf*>(dmnext(previous, {}, DM_VUROFCN, nullptr));
}

int vo_cnt() {
    int n = 0;
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f)) n++;
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m)) n++;
    return n;
}

const char* vo_storename(const mfcndf* f) { return dmheader(const_cast<mfcndf*>(f))->name; }

mfcndf* vo_findfcn(const char* name, const char* cls) {
    if (cls && *cls) {
        for (void* p = dmfind(cls, DM_VUROFCN, nullptr); p; p = dmnamenext(p, DM_VUROFCN)) {
            mfcndf* f = static_cast<mfcndf*>(p);
            if (f->flags == 1 && std::strcmp(f->name, name) == 0) return f;
        }
    }
    for (void* p = dmfind(name, DM_VUROFCN, nullptr); p; p = dmnamenext(p, DM_VUROFCN)) {
        mfcndf* f = static_cast<mfcndf*>(p);
        if (f->flags == 0) return f;
    }
    return nullptr;
}

bool fcnnameavbl(const char* name, const char* cls, char* out, int outsize) {
    mfcndf* f = vo_findfcn(name, cls);
    const bool hascls = cls && *cls;
    if (!f || (hascls && f->flags != 1)) return true;
    if (out) {
        if (f->flags == 1)
            std::snprintf(out, static_cast<size_t>(outsize), "%s.%s", vo_storename(f), f->name);
        else
            std::snprintf(out, static_cast<size_t>(outsize), "%s", f->name);
    }
    return false;
}

void vo_renamefcn(mfcndf* f, const char* newname) {
    std::snprintf(f->name, sizeof f->name, "%s", newname);
    dmrename(f, newname);
}

// ---- clock and cache ---------------------------------------------------------------------------

void m_advanceclock() {
    if (m_sysclock < 2147483646)
        m_sysclock++;
    else
        m_resetclock();
}

void m_resetclock() {
    m_sysclock = 2;
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f)) {
        if (f->cols != -1) m_cleanpgm(static_cast<i32*>(f->data), f->rows);
        if (f->view) f->clock = 1;
    }
}

mfcndf* oldest_alfcn() {
    mfcndf* best = nullptr;
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f))
        if (f->view && f->refcnt == 1 && (!best || f->clock <= best->clock)) best = f;
    return best;
}

void m_dropoldfcns() {
    while (m_albytes > static_cast<i64>(vemosize) * 1024) {
        mfcndf* f = oldest_alfcn();
        if (!f) return;
        vo_freefcn(f);
    }
}

void vuro_discard() {
    vo_freefcns([](const mfcndf* f) { return f->view && f->refcnt == 1; });
}

void vo_freeallmats() {
    for (mmatdf* m = vo_nextmat(nullptr); m;) {
        mmatdf* next = vo_nextmat(m);
        vo_freemat_force(m);
        m = next;
    }
}

void vo_freefcns(bool (*drop)(const mfcndf*)) {
    for (mfcndf* f = vo_nextfcn(nullptr); f;) {
        mfcndf* next = vo_nextfcn(f);
        if (drop(f)) vo_freefcn(f);
        f = next;
    }
}

// ---- measuring and reporting -----------------------------------------------------------------

i64 m_objsize(const mmatdf* m) {
    i64 n = static_cast<i64>(m->alloc);
    if (vo_ismat(m) && m->eltype == MT_STRING && m->view == VW_ARRAY && m->data) {
        char** el = m_str(m);
        const i64 k = m_nel(m);
        for (i64 i = 0; i < k; i++)
            if (el[i]) n += sel_length(el[i]);
    }
    return n;
}

void m_getsum(vosumdf* s) {
    *s = {};
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f)) {
        const i64 b = m_objsize(f);
        if (f->flags == 1) {
            s->Nf_ado++;
            s->Mf_ado += b;
        } else if (f->view) {
            s->Nf_al++;
            s->Mf_al += b;
        } else {
            s->Nf_def++;
            s->Mf_def += b;
        }
    }
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m)) {
        s->Nm++;
        s->Mm += m_objsize(m);
    }
    s->Ntotal = s->Nf_al + s->Nf_ado + s->Nf_def + s->Nm;
    s->Moh = 80 * s->Ntotal;
    s->Mtotal = s->Mf_al + s->Mf_ado + s->Mf_def + s->Mm + s->Moh;
}

i64 vuro_extra() {
    vosumdf s;
    m_getsum(&s);
    return s.Mf_al + s.Mf_ado + s.Mf_def + s.Mm;
}

int vuro_has_any_memory() {
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f))
        if (f->flags != 1) return 1;
    if (vo_nextmat(nullptr)) return 1;
    vo_reinit();
    return 0;
}

void vo_rpt(vorptdf* r) {
    *r = {};
    r->scalar_slots = VO_SCALARSLOTS;
    r->scalars_free = nscl;
}

static void dbugline(const mmatdf* m) {
    char b[200];
    std::snprintf(b, sizeof b, "%2d %8lx %8lx ", m->inuse, reinterpret_cast<unsigned long>(m),
                  reinterpret_cast<unsigned long>(m->data));
    textout.text(b);
    char q[40];
    std::snprintf(q, sizeof q, "'%s'", m->name);
    std::snprintf(b, sizeof b, "%-14s %8ld %3d %3d %6d %6d %3d %3d %3d\n", q, static_cast<long>(m->alloc),
                  vo_kind(m), m->level, m->rows, m->cols, m->eltype, m->view, m->refcnt);
    textout.text(b);
}

int vo_dbug() {
    textout.text("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n");
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f)) dbugline(f);
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m)) dbugline(m);
    char b[120];
    std::snprintf(b, sizeof b, "%ld scalars free\n%ld headers free\n", static_cast<long>(nscl), static_cast<long>(nhdr));
    textout.text(b);
    i64 sum = 0;
    for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f))
        if (f->view) sum += static_cast<i64>(f->alloc);
    if (sum == m_albytes) {
        std::snprintf(b, sizeof b, "m_albytes = %d verified\n", static_cast<int>(m_albytes));
        textout.text(b);
    } else {
        keep lev(c_outlev, u8{3});
        std::snprintf(b, sizeof b, "m_albytes = %d  actual = %d; reset\n", static_cast<int>(m_albytes),
                      static_cast<int>(sum));
        textout.text(b);
        m_albytes = sum;
    }
    return 0;
}

// Everything Vuro holds goes back: code and data blocks, the headers filed in the store and the
// recycled buffers.
static void release_objects() {
    vo_freeallmats();
    vo_freefcns([](const mfcndf*) { return true; });
    m_albytes = 0;
    while (nhdr > 0) dmrm(hdrstack[--nhdr]);
    while (nscl > 0) std::free(sclstack[--nscl]);
    freebigblocks();
}

static const resetter reset_here({m_sysclock, m_albytes, sclstack, nscl, hdrstack, nhdr, bigblock, bigbytes, nbig, vo_failat},
                                  release_objects);

}  // namespace dorir
