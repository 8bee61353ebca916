// Structure values at run time: calling a structure definition constructs a structure matrix
// whose elements are new instances. An instance is a pointer column with one element per
// member; each member starts as the empty (or missing) value of its declared type, and a
// structure scalar member holds a nested instance in turn, up to a nesting of 500.
//
// A definition's code: words 0 and 1 as for any program, 139, the member count m, then per
// member a triple (0, index of its first type block, index of its name's text); a type block is
// five words (1, element code, organisation, function flag, index of a structure name's text or
// -1) followed by the index of the next block of the chain (a pointer's target) or -1.
#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"

namespace dorir {

constexpr int STRUCT_MAXNEST = 500;
static int nesting = 0;  // instances under construction

mfcndf* rt_findstruct(const char* name) {
    mfcndf* f = ce_findstructfcn(name);
    if (!f) {
        m_custom_xeqerrf(3499, "struct %s not found", name);
        return nullptr;
    }
    if (f->cols != -1) {
        m_custom_xeqerrf(3499, "%s() not struct definition", name);
        return nullptr;
    }
    return f;
}

static mmatdf* mkstruct_u(const mfcndf* def);

// The matrix of member j as the first block of its type chain declares it; null on failure.
static mmatdf* mkstruct_mbr(const mfcndf* def, int j) {
    const i32* code = static_cast<const i32*>(def->data);
    const i32* blk = code + code[5 + 3 * j];
    const int et = blk[1], org = blk[2];
    const int rows = org == 1 || org == 2 || org == 3 ? 1 : 0;
    const int cols = org == 1 || org == 4 ? 1 : 0;
    int eltype;
    switch (et) {
    case 2: eltype = MT_STRING; break;
    case 3: eltype = MT_COMPLEX; break;
    case 5: eltype = MT_POINTER; break;
    case 6: eltype = MT_STRUCT; break;
    case 0:
    case 1:
    case 4: eltype = MT_REAL; break;
    default: m_xrc = 3999; return nullptr;
    }
    mmatdf* m = m_mkmat(m_tname, eltype, rows, cols);
    if (!m) return nullptr;
    if (rows == 1 && cols == 1) {
        if (eltype == MT_REAL || eltype == MT_COMPLEX) {
            m_dbl(m)[0] = misval;
            if (eltype == MT_COMPLEX) m_imag(m)[0] = misval;
        } else if (eltype == MT_STRUCT) {
            const char* sname = reinterpret_cast<const char*>(code + blk[4]);
            mfcndf* sub = rt_findstruct(sname);
            mmatdf* inst = sub ? mkstruct_u(sub) : nullptr;
            if (!inst) {
                vo_freemat(m);
                return nullptr;
            }
            inst->refcnt++;
            m_ptr(m)[0] = inst;
        }
    }
    return m;
}

static mmatdf* mkstruct_u(const mfcndf* def) {
    if (++nesting > STRUCT_MAXNEST) {
        nesting--;
        m_xrc = 3304;
        return nullptr;
    }
    const i32* code = static_cast<const i32*>(def->data);
    const int nm = code[3];
    mmatdf* inst = m_mkmat(m_tname, MT_POINTER, nm, 1);
    for (int j = 0; inst && j < nm; j++) {
        mmatdf* m = mkstruct_mbr(def, j);
        if (!m) {
            vo_freemat(inst);
            inst = nullptr;
            break;
        }
        m->refcnt++;
        m_ptr(inst)[j] = m;
    }
    nesting--;
    return inst;
}

mmatdf* m_mkstruct(const mfcndf* def) { return mkstruct_u(def); }

// The count an argument gives, or -1 with m_xrc set.
static i64 intvalueof(const mmatdf* a) {
    if (!vo_ismat(a)) {
        m_xrc = 3102;
        return -1;
    }
    if (a->eltype != MT_REAL) {
        m_xrc = 3253;
        return -1;
    }
    if (a->rows != 1 || a->cols != 1) {
        m_xrc = 3204;
        return -1;
    }
    const double x = m_realel(a, 0);
    if (ismissing(x) || x < 0 || x >= 2147483648.0) {
        m_xrc = 3300;
        return -1;
    }
    return static_cast<i64>(x);
}

static void xeqstruct_u(mfcndf* def, int nargs) {
    i64 r = 1, c = 1;
    if (nargs > 2) {
        m_custom_xeqerrf(3001, "expected 0 to 2 arguments but received %d", nargs);
        return;
    }
    if (nargs == 1) {
        c = intvalueof(m_stak[0]);
    } else if (nargs == 2) {
        r = intvalueof(m_stak[-1]);
        if (r >= 0) c = intvalueof(m_stak[0]);
    }
    if (r < 0 || c < 0) return;
    mmatdf* s = m_mkmat(m_tname, MT_STRUCT, static_cast<int>(r), static_cast<int>(c));
    if (!s) return;
    const i64 n = m_nel(s);
    for (i64 k = 0; k < n; k++) {
        // Millions of instances take a while: Break is looked at every 4,096.
        const bool broken = (k & 0xFFF) == 0xFFF && m_pollbreak();
        mmatdf* inst = broken ? nullptr : m_mkstruct(def);
        if (!inst) {
            if (broken) m_xrc = MX_BREAK;
            vo_freemat(s);
            return;
        }
        inst->refcnt++;
        m_ptr(s)[k] = inst;
    }
    for (int i = 0; i < nargs; i++) m_pop();
    m_push(s);
}

void m_xeqstruct(mfcndf* def, int nargs) {
    keep running(m_rt.fcn, def);
    xeqstruct_u(def, nargs);
    if (m_xrc != 0) {
        if (m_xrc_first == 0) m_xrc_first = m_xrc;
        m_xeqerrstd();
    }
}

static const resetter reset_here({nesting});

}  // namespace dorir
