// Vuro matrix objects (records in vomat.h): constructors and reshaping over the object memory,
// reference-count rules of new objects, global lookup and removal, and the shape and type checks.
// A new temporary starts with count 0 and gets its first reference when pushed; a named matrix
// starts at 1 when made at the prompt (level 0), at 0 deeper down.
#include "vuro/compiler/vomat.h"

#include <cstdio>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/textout.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

const char m_tname[1] = {0};

// Bytes of an array of the type and shape; false when the size overflows.
static bool arraybytes(int eltype, i64 rows, i64 cols, u64* out) {
    const u64 e = eltype == MT_COMPLEX ? 16 : 8;
    u64 n;
    if (__builtin_mul_overflow(static_cast<u64>(rows), static_cast<u64>(cols), &n)) return false;
    if (__builtin_mul_overflow(n, e, &n)) return false;
    *out = n;
    return true;
}

static void nullelements(mmatdf* m) {
    if (m->eltype == MT_STRING || m->eltype == MT_POINTER || m->eltype == MT_STRUCT)
        std::memset(m->data, 0, static_cast<size_t>(m_nel(m)) * sizeof(void*));
}

mmatdf* unable_to_alloc(int eltype, const char* name, int rows, int cols) {
    m_custom_xeqerrf(3900, "unable to allocate %s %s[%d,%d]", mateltypestr(eltype), viname(name), rows, cols);
    return nullptr;
}

// ---- construction ----------------------------------------------------------------------------

mmatdf* m_mkmat(const char* name, int eltype, int rows, int cols) {
    u64 nbytes;
    if (rows < 0 || cols < 0 || !arraybytes(eltype, rows, cols, &nbytes))
        return unable_to_alloc(eltype, name, rows, cols);
    int level, count;
    if (name[0]) {
        level = -1;
        count = m_rt.level == 0 ? 1 : 0;
    } else {
        level = m_rt.level;
        count = 0;
    }
    mmatdf* m = vo_allocmat(name, level, nbytes ? nbytes : 8);
    if (!m) return unable_to_alloc(eltype, name, rows, cols);
    m->refcnt = count;
    m->rows = rows;
    m->cols = cols;
    m->view = VW_ARRAY;
    m->eltype = static_cast<i16>(eltype);
    nullelements(m);
    return m;
}

mmatdf* m_mkglobalmat(const char* name, int eltype, int rows, int cols) {
    mmatdf* m = m_mkmat(name, eltype, rows, cols);
    if (m) {
        m->level = -1;
        m->refcnt = 1;
    }
    return m;
}

mmatdf* m_mktsmat() {
    mmatdf* m = vo_allocscalar(m_rt.level);
    if (!m) return unable_to_alloc(MT_REAL, m_tname, 1, 1);
    m->rows = m->cols = 1;
    return m;
}

mmatdf* m_mktsmatsto(double value) {
    mmatdf* m = m_mktsmat();
    if (m) *m_dbl(m) = value;
    return m;
}

mmatdf* m_mktodd(long nbytes) {
    mmatdf* m = nbytes < 0 ? nullptr : vo_allocmat(m_tname, m_rt.level, nbytes ? static_cast<u64>(nbytes) : 8);
    if (!m) {
        m_custom_xeqerrf(3900, "unable to allocate <tmp> of %ld bytes", nbytes);
        return nullptr;
    }
    m->rows = m->cols = 1;
    m->eltype = MT_RAW;
    return m;
}

static u64 viewbytes(int viewkind, int rows, int cols) {
    return viewkind == VW_RANGE ? 4 * static_cast<u64>(cols) + 4 : 4 * (static_cast<u64>(rows) + static_cast<u64>(cols));
}

mmatdf* m_mktview(int eltype, int viewkind, int rows, int cols) {
    if (rows < 0 || cols < 0) return unable_to_alloc(eltype, m_tname, rows, cols);
    u64 nbytes = viewbytes(viewkind, rows, cols);
    mmatdf* m = vo_allocmat(m_tname, m_rt.level, nbytes ? nbytes : 8);
    if (!m) return unable_to_alloc(eltype, m_tname, rows, cols);
    m->rows = rows;
    m->cols = cols;
    m->eltype = static_cast<i16>(eltype);
    m->view = static_cast<i8>(viewkind);
    return m;
}

// ---- reshaping -------------------------------------------------------------------------------

int m_remkmat(mmatdf* m, int eltype, int viewkind, int rows, int cols) {
    u64 nbytes;
    if (viewkind != VW_ARRAY) {
        nbytes = viewbytes(viewkind, rows, cols);
    } else if (rows < 0 || cols < 0 || !arraybytes(eltype, rows, cols, &nbytes)) {
        m_xrc = 3900;
        return 1;
    }
    if (vo_resize(m, nbytes ? nbytes : 8)) {
        m_xrc = 3900;
        return 1;
    }
    m->rows = rows;
    m->cols = cols;
    m->view = static_cast<i8>(viewkind);
    m->eltype = static_cast<i16>(eltype);
    if (viewkind == VW_ARRAY) nullelements(m);
    return 0;
}

int remakemiss(mmatdf* m, int eltype, int rows, int cols) {
    if (m_remkmat(m, eltype, VW_ARRAY, rows, cols)) return 1;
    return fillwithmissing(m);
}

// ---- globals and removal ---------------------------------------------------------------------

mmatdf* findglobalmat(const char* name) {
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m))
        if (m->level == -1 && std::strcmp(m->name, name) == 0) return m;
    return nullptr;
}

mmatdf* findlvl0mat(const char* name) {
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m))
        if ((m->level == -1 || m->level == 0) && m->name[0] && std::strcmp(m->name, name) == 0) return m;
    return nullptr;
}

double findglobalrs(const char* name, double dflt) {
    mmatdf* m = findglobalmat(name);
    if (m && vo_isrealscalar(m) && m->view == VW_ARRAY) return *m_dbl(m);
    return dflt;
}

void m_rmglobalmat(const char* name) {
    if (mmatdf* m = findglobalmat(name)) m_rmobject(m);
}

bool m_isvisible(const mmatdf* m) { return m->level <= 0 && m->name[0]; }
bool m_isglobal(const mmatdf* m) { return m->level < 0 && m->name[0]; }

int m_rmobject(mmatdf* m) {
    if (!m_isvisible(m)) return 0;
    if (m->refcnt <= 1) {
        vo_free(m);
        return 1;
    }
    m->refcnt--;
    m_makeinvisible(m);
    return 0;
}

void m_makeinvisible(mmatdf* m) {
    if (vo_isfcn(m)) {
        vo_renamefcn(m, "");
    } else if (vo_ismat(m)) {
        m->name[0] = 0;
    } else {
        keep lev(c_outlev, u8{3});
        textout.text("object not function or matrix\n");
    }
}

// ---- checks ---------------------------------------------------------------------------------

static int fail(int code) {
    m_xrc = code;
    return -1;
}

int notpconform(const mmatdf* a, const mmatdf* b) {
    return a->rows == b->rows && a->cols == b->cols ? 0 : fail(3200);
}

int notvector(const mmatdf* a) {
    if (a->rows != 1 && a->cols != 1) return fail(3200);
    return a->rows > a->cols ? a->rows : a->cols;
}

int notreal(const mmatdf* a) { return a->eltype == MT_REAL ? 0 : fail(3253); }
int notstr(const mmatdf* a) { return a->eltype == MT_STRING ? 0 : fail(3254); }
int notscalar(const mmatdf* a) { return a->rows == 1 && a->cols == 1 ? 0 : fail(3204); }

int notscalarorvoid(const mmatdf* a) {
    if ((a->rows == 1 && a->cols == 1) || (a->rows == 0 && a->cols == 0)) return 0;
    return fail(3204);
}

int m_checkrandc(i64 rows, i64 cols) {
    if (rows < 0 || rows > M_MAXDIM || cols < 0 || cols > M_MAXDIM) {
        m_xrc = 3300;
        return 1;
    }
    return 0;
}

int m_canmultiply(i64* out, i64 a, i64 b) {
    if (a == 0 || b == 0) {
        *out = 0;
        return 0;
    }
    return __builtin_mul_overflow(a, b, out) ? 1 : 0;
}

int m_canadd(i64* out, i64 a, i64 b) {
    i64 r;
    if (__builtin_add_overflow(a, b, &r)) return 1;
    *out = r;
    return 0;
}

bool iscconformable(int rows, int cols, const mmatdf* a) {
    return (a->rows == rows && a->cols == cols) || (a->rows == 1 && a->cols == 1) || (a->rows == rows && a->cols == 1) ||
           (a->rows == 1 && a->cols == cols);
}

i64 cconformidx(int rows, int cols, int i, int j, const mmatdf* a) {
    if (a->rows == rows && a->cols == cols) return static_cast<i64>(i) * a->cols + j;
    if (a->rows == 1 && a->cols == 1) return 0;
    if (a->rows == rows && a->cols == 1) return i;
    return j;
}

// ---- names and working memory ----------------------------------------------------------------

const char* mateltypestr(int eltype) {
    switch (eltype) {
    case MT_REAL: return "real";
    case MT_COMPLEX: return "complex";
    case MT_STRING: return "string";
    case MT_POINTER: return "pointer";
    case MT_STRUCT: return "struct";
    default: return "unknown";
    }
}

void* m_malloc(long nbytes) {
    void* p = nbytes < 0 ? nullptr : vo_malloc(nbytes ? static_cast<u64>(nbytes) : 8);
    if (!p) m_custom_xeqerr(3900, "unable to allocate working space");
    return p;
}

}  // namespace dorir
