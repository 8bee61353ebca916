// Storage-type promotion and the value-count reports that generate and replace
// (commands/expr/genrepcmds.cpp) share with the data commands.
#include "engine/expr/genrep.h"

#include <cmath>
#include <cstdio>

#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/expr/exprfcn.h"
#include "engine/base/errors.h"
#include "engine/output/spout.h"

namespace dorir {

// ---- storage types -------------------------------------------------------------------------

bool chkint(int type) { return type == ST_BYTE || type == ST_INT || type == ST_LONG; }

int promoted_vartype(int type, double x) {
    // A missing x asks for no wider type, and float and double are kept whatever x is.
    if (type == ST_DOUBLE || type == ST_FLOAT || x >= misval) return type;
    // A fraction turns byte or int into float but long into double, as a float's 24-bit
    // significand cannot hold every long: 2.5 gives float from byte, double from long.
    if (x != std::floor(x)) return type == ST_LONG ? ST_DOUBLE : ST_FLOAT;
    if (x >= 2147483648.0 || x <= -2147483648.0) return ST_DOUBLE;
    auto fits = [&](int t) {
        switch (t) {
        case ST_BYTE: return x >= min_stbyte && x <= max_stbyte;
        case ST_INT: return x >= min_stint && x <= max_stint;
        default: return x >= min_stlong && x <= max_stlong;
        }
    };
    // Relies on byte, int and long having consecutive ascending codes; starting at the current
    // type means a variable is never narrowed.
    for (int t = type; t <= ST_LONG; t++)
        if (fits(t)) return t;
    // Reached when x passed the 32-bit test above yet lies outside min_stlong to max_stlong.
    return ST_DOUBLE;
}

int doupnum(int var, int* newtype, double value) {
    int old = typlist[var - 1];
    int t = promoted_vartype(old, value);
    *newtype = old;
    if (t == old) return 0;
    // *newtype still holds the old type here, so a failed change reports the type unchanged.
    int rc = change_vartype(var, t, nobs);
    if (rc) return rc;
    *newtype = t;
    return 0;
}

int doupstr(int var, int width, int n) {
    bool cut = width > ST_STRMAX;
    if (cut) width = ST_STRMAX;
    int rc = change_vartype(var, width, n);
    if (rc) return rc;
    // A failed change has already returned its own code, so -1 means the variable was changed, but
    // to the cut width.
    return cut ? -1 : 0;
}

// ---- reports -------------------------------------------------------------------------------

void countof(int n, const char* word) {
    c_outlev = 1;
    char b[64];
    std::snprintf(b, sizeof b, "(%d %s", n, word);
    // The parenthesis stays open so that the caller can add words before lineends() closes it.
    spout21(b);
    plural(n);
}

void nvalues(int n) { countof(n, "value"); }

void lineends() {
    spout21(")");
    newline();
}

}  // namespace dorir
