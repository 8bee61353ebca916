// The object lists and the descriptions of Vuro's housekeeping commands (vodescribe.h).
#include "vuro/compiler/vodescribe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/textout.h"
#include "engine/output/spout.h"
#include "vuro/compiler/vomat.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

void mparseinit(mparsedf* r, bool namesreq, bool nofcns, bool nomats) {
    r->namesreq = namesreq;
    r->nofcns = nofcns;
    r->nomats = nomats;
    r->capacity = vo_cnt() + 1000;
    r->list.clear();
}

int mparse_add(mparsedf* r, mmatdf* m) {
    if (std::find(r->list.begin(), r->list.end(), m) != r->list.end()) return 0;
    if (static_cast<int>(r->list.size()) >= r->capacity) {
        keep at(c_outlev, u8{LEV_ERROR});
        spout21("too many list elements\n");
        return RC_SYSLIMIT;
    }
    r->list.push_back(m);
    return 0;
}

namespace {

bool visiblefcn(const mfcndf* f) { return f->flags != 1 && f->name[0]; }

}  // namespace

int mparse_expand(mparsedf* r, const std::string& prefix, bool functions) {
    if (functions) {
        for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f))
            if (visiblefcn(f) && std::strncmp(f->name, prefix.c_str(), prefix.size()) == 0)
                if (int rc = mparse_add(r, f)) return rc;
    } else {
        for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m))
            if (m_isvisible(m) && std::strncmp(m->name, prefix.c_str(), prefix.size()) == 0)
                if (int rc = mparse_add(r, m)) return rc;
    }
    return 0;
}

namespace {

const char* fcneltypestr(int code) {
    switch (code) {
    case 0: return "transmorphic";
    case 1: return "real";
    case 2: return "string";
    case 3: return "complex";
    case 4: return "numeric";
    case 5: return "pointer";
    case 6: return "struct";
    case -1: return "structdef";
    default: return "unknown";
    }
}

const char* orgword(int org) {
    switch (org) {
    case 0: return "matrix";
    case 1: return "scalar";
    case 2: return "vector";
    case 3: return "rowvector";
    case 4: return "colvector";
    default: return "?";
    }
}

}  // namespace

// The type of a function: its result element type and organisation.
std::string vo_fcntypetext(int kind, int org) {
    if (org == 5) return "void";
    return std::string(fcneltypestr(kind)) + " " + orgword(org);
}

std::string vo_typetext(const mmatdf* m) {
    if (vo_isfcn(m)) return (m->view ? "auto " : "") + vo_fcntypetext(m->cols, m->eltype);
    std::string s = m->level != -1 ? "local " : "";
    s += mateltypestr(m->eltype);
    s += " ";
    if (m->rows == 1 && m->cols == 1)
        s += "scalar";
    else if (m->rows == 1)
        s += "rowvector";
    else if (m->cols == 1)
        s += "colvector";
    else
        s += "matrix";
    return s;
}

std::string vo_extent(const mmatdf* m) {
    if (vo_isfcn(m)) return "()";
    char b[48];
    if (m->rows == 1 && m->cols == 1) return "";
    if (m->rows == 1)
        std::snprintf(b, sizeof b, "[%d]", m->cols);
    else if (m->cols == 1)
        std::snprintf(b, sizeof b, "[%d]", m->rows);
    else
        std::snprintf(b, sizeof b, "[%d,%d]", m->rows, m->cols);
    return b;
}

}  // namespace dorir
