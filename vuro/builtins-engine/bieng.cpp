// The shared services of the engine and string built-ins (bieng.h): the kernel's hooks, the
// element-wise shape, the position conversion, switches, variable lookups and the one-variable
// and text arguments.
#include "vuro/builtins-engine/bieng.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/reset.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

bikernelhooksdf bikernelhooks{};

bool bi_conform(std::initializer_list<const mmatdf*> args, int* rows, int* cols) {
    int r = 0, c = 0;
    for (const mmatdf* a : args) {
        if (a->rows > r) r = a->rows;
        if (a->cols > c) c = a->cols;
    }
    for (const mmatdf* a : args)
        if (!iscconformable(r, c, a)) return bi_fail(3200);
    *rows = r;
    *cols = c;
    return true;
}

int nintval(double x) {
    if (x < -2147483648.0) return -2147483647;
    if (!(x <= 2147483647.0)) return 2147483647;
    return static_cast<int>(std::trunc(x));
}

bool bi_switch(const mmatdf* m, bool* on) {
    if (!bi_check(m, {B_MAT, B_REAL, B_SCALAR})) return false;
    *on = bi_scalar(m) != 0;
    return true;
}

int stu_varindex(const char* name, int abbreviate, int required) {
    const bool abbrev = abbreviate && dorir_varabbrev;
    if (required) {
        int v = dorir_findvar(name, 1, !abbrev);
        if (v <= 0 || v > nvar) {
            m_xrc = 3500;
            return -1;
        }
        return v;
    }
    if (chkname(name, 0)) return -1;
    if (int v = sysfindvar(name)) return v;
    if (!abbrev) return -1;
    const size_t n = std::strlen(name);
    int found = -1;
    for (int v = 1; v <= nvar; v++)
        if (std::strncmp(varlist[v - 1], name, n) == 0) {
            if (found > 0) return -1;
            found = v;
        }
    return found;
}

int stu_tsvarindex(rcpdf* recipe, int* var, const char* name, int required) {
    const int rc = required ? rcpfindvar(recipe, var, name) : sysrcpfindvar(recipe, var, name);
    if (rc && required) m_xrc = 3598;
    return rc;
}

int bi_onevar(const mmatdf* m) {
    if (!bi_check(m, {B_MAT, B_ARRAY, B_SCALAR, B_REALSTR})) return 0;
    if (m->eltype == MT_REAL) {
        const double x = m_dbl(m)[0];
        const int v = x >= misval ? 0 : int4ofdouble(x);
        if (v < 1 || v > nvar) return bi_fail(3300), 0;
        return v;
    }
    const char* blk = m_str(m)[0];
    const int v = stu_varindex(blk ? sel_bytes(blk) : "", 0, 1);
    return v > 0 ? v : 0;
}

bool bi_textarg(const mmatdf* m) { return bi_check(m, {B_MAT, B_ARRAY, B_STRING, B_SCALAR}); }

// The hooks are filled while the program is loaded and stay.
static const resetter reset_here({});

}  // namespace dorir
