// compress [varlist]: demotes each variable to the smallest storage type that holds its values,
// in three passes over the list (int, long and float variables, then doubles, then strings).
// Every decision is made before anything changes, and the changes are made together: a Break
// leaves all variables as they were or all demoted. The change itself is change_vartype, which
// keeps the variable's position, name, labels and sort position.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The type numeric variable v can be demoted to, into *to (its own type when none); 0 or 1
// (Break).
int numtarget(int v, int* to) {
    const int type = typlist[v - 1];
    *to = type;
    int cand = ST_BYTE;
    const bool dbl = type == ST_DOUBLE;  // read directly: a double needs no conversion
    for (int j = 1; j <= nobs; j++) {
        if (pollbreak()) return 1;
        double x;
        if (dbl)
            std::memcpy(&x, dtaptr(v, j), 8);
        else
            x = dorir_data(v, j);
        if (x >= misval) continue;
        if (x != std::floor(x) || std::fabs(x) >= 2147483648.0 || x > 2147483620.0) return 0;
        if (cand == ST_BYTE && (x < -127 || x > 100)) {
            if (type == ST_INT) return 0;
            cand = ST_INT;
        }
        if (cand == ST_INT && (x < -32767 || x > 32740)) {
            if (type == ST_LONG || type == ST_FLOAT) return 0;
            cand = ST_LONG;
        }
    }
    *to = cand;
    return 0;
}

// The width string variable v can be shortened to (its longest value), into *to (its own width
// when none); 0 or 1 (Break).
int strtarget(int v, int* to) {
    const int type = typlist[v - 1];
    *to = type;
    if (type == 1) return 0;
    int longest = 1;
    for (int j = 1; j <= nobs; j++) {
        if (pollbreak()) return 1;
        int len = static_cast<int>(strnlen(dtaptr(v, j), static_cast<size_t>(type)));
        if (len == type) return 0;
        if (len > longest) longest = len;
    }
    *to = longest;
    return 0;
}

// A variable compress demotes: its name and the type it takes.
struct demotiondf {
    std::string name;
    int type;
};

}  // namespace

int compress() {
    cmdline line;
    if (int rc = parse({.oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED}, &line)) return rc;
    if (nvar == 0) return error(RC_NODATA);
    if (nobs == 0) return 0;
    if (nobs >= maxobs)
        if (int rc = repartobs(1)) return error(rc);
    // Every demotion is decided before any is made, and then they are made with Break held: a
    // Break leaves every variable as it was, or every one demoted.
    std::vector<demotiondf> todo;
    for (int pass = 0; pass < 3; pass++) {
        for (int i = 0; i < line.nvars; i++) {
            const int v = line.var(i), t = typlist[v - 1];
            int to = t, rc = 0;
            if (pass == 0 && (t == ST_INT || t == ST_LONG || t == ST_FLOAT)) rc = numtarget(v, &to);
            if (pass == 1 && t == ST_DOUBLE) rc = numtarget(v, &to);
            if (pass == 2 && is_strtype(t)) rc = strtarget(v, &to);
            if (rc) return rc;
            if (to != t) todo.push_back({varlist[v - 1], to});
        }
    }
    {
        const int was = setbreak(0);
        const onexit checking([was] { setbreak(was); });
        for (const demotiondf& d : todo) {
            // Variables are found again by name: a change moves them through the end of the table.
            const int v = sysfindvar(d.name.c_str());
            if (!v) continue;
            const int type = typlist[v - 1];
            if (int rc = change_vartype(v, d.type, nobs)) return rc;
            s_updata(v);  // a storage type is kept with the data
            tmsg(varlist[v - 1], type, d.type);
        }
    }
    // A Break pressed meanwhile is reported now that the changes are whole.
    return stopflag;
}

}  // namespace dorir
