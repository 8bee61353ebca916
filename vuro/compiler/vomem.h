// Vuro object memory: matrix and function objects as payloads of the named-object store, the
// recycle stacks of 80-byte headers and 8-byte scalar buffers, allocation, resizing and
// freeing (with the release of pointer and struct targets), the lookup and renaming of
// functions, the use clock and the cache of autoloaded functions, and the memory reports.
#pragma once
#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

constexpr int VO_SCALARSLOTS = 250;  // free 8-byte buffers kept for reuse
constexpr int VO_HEADERSLOTS = 500;  // free headers kept for reuse

extern i32 m_sysclock;  // the use clock, from 2
extern i64 m_albytes;   // code bytes of autoloaded functions

// What m_getsum counts (Moh is 80 bytes per object counted).
struct vosumdf {
    i64 Nf_al, Mf_al;    // autoloaded functions
    i64 Nf_ado, Mf_ado;  // functions private to ado-file programs
    i64 Nf_def, Mf_def;  // other functions
    i64 Nm, Mm;          // matrices
    i64 Ntotal, Moh, Mtotal;
};

// The six counters of vuro_describe's detail option.
struct vorptdf {
    i32 bytes_total, bytes_free, keys_total, keys_free, scalar_slots, scalars_free;
};

void vo_init();

// The allocator of every Vuro data and code block. A test may set vo_failat to n to have the
// n-th request from now refused (0: none).
extern long vo_failat;
void* vo_malloc(u64 nbytes);

// ---- allocation and release ------------------------------------------------------------------
mmatdf* vo_allocmat(const char* name, int level, u64 nbytes);
// A real 1 x 1 temporary of count 0 (value not set), from the recycle stacks when they hold one.
mmatdf* vo_allocscalar(int level);
mfcndf* vo_allocfcn(const char* name, u64 nbytes);
int vo_resize(mmatdf* m, u64 nbytes);
void vo_freemat(mmatdf* m);
void vo_freemat_force(mmatdf* m);
void vo_free(mmatdf* m);
void vo_free_force(mmatdf* m);
void vo_freeptrmat(mmatdf* m);
void vo_subptrfree(mmatdf* m);
void vo_freefcn(mfcndf* f);
void vo_freefcn_forado(mfcndf* f);
void vo_reinit();
// Frees every live matrix, its pointer targets not released (they go too).
void vo_freeallmats();
// Frees every function for which drop is true (freeing one never frees another).
void vo_freefcns(bool (*drop)(const mfcndf*));
void m_freeunlinkedmats();

// Releases one reference: the object is freed when its count drops to 0 or below.
[[gnu::always_inline]] inline void m_release(mmatdf* m) {
    if (--m->refcnt <= 0) vo_free(m);
}

// ---- iteration and lookup --------------------------------------------------------------------
mmatdf* vo_nextmat(mmatdf* previous);
mfcndf* vo_nextfcn(mfcndf* previous);
int vo_cnt();
mfcndf* vo_findfcn(const char* name, const char* cls);
bool fcnnameavbl(const char* name, const char* cls, char* out, int outsize);
void vo_renamefcn(mfcndf* f, const char* newname);
const char* vo_storename(const mfcndf* f);  // the name the store files a function under

// ---- clock and cache ---------------------------------------------------------------------------
void m_advanceclock();
void m_resetclock();
mfcndf* oldest_alfcn();
void m_dropoldfcns();
void vuro_discard();

// ---- measuring and reporting -----------------------------------------------------------------
i64 m_objsize(const mmatdf* m);
void m_getsum(vosumdf* s);
i64 vuro_extra();
int vuro_has_any_memory();
void vo_rpt(vorptdf* r);
int vo_dbug();
int vo_scalarsfree();
int vo_headersfree();
int vo_bigblocksfree();  // large data blocks waiting for a request of their size

}  // namespace dorir
