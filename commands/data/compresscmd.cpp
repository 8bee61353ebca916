// compress [varlist]: demotes each variable to the smallest storage type that holds its values,
// in three passes over the list (int, long and float variables, then doubles, then strings).
// Each decision is made before anything changes; the change itself is change_vartype, which
// keeps the variable's position, name, labels and sort position.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// Demotes numeric variable v when its values allow; 0 or a code.
int donum(int v) {
    const int type = typlist[v - 1];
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
    if (cand == type) return 0;
    if (int rc = change_vartype(v, cand, nobs)) return rc;
    s_updata(v);  // a storage type is kept with the data
    tmsg(varlist[v - 1], type, cand);
    return 0;
}

// Shortens string variable v to its longest value; 0 or a code.
int dostr(int v) {
    const int type = typlist[v - 1];
    if (type == 1) return 0;
    int longest = 1;
    for (int j = 1; j <= nobs; j++) {
        if (pollbreak()) return 1;
        int len = static_cast<int>(strnlen(dtaptr(v, j), static_cast<size_t>(type)));
        if (len == type) return 0;
        if (len > longest) longest = len;
    }
    if (int rc = change_vartype(v, longest, nobs)) return rc;
    s_updata(v);
    tmsg(varlist[v - 1], type, longest);
    return 0;
}

}  // namespace

int compress() {
    cmdline line;
    if (int rc = parse({.oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED}, &line)) return rc;
    if (nvar == 0) return error(RC_NODATA);
    if (nobs == 0) return 0;
    if (nobs >= maxobs)
        if (int rc = repartobs(1)) return error(rc);
    // Variables are found again by name: a change moves them through the end of the table.
    std::vector<std::string> names;
    for (int i = 0; i < line.nvars; i++) names.emplace_back(varlist[line.var(i) - 1]);
    for (int pass = 0; pass < 3; pass++) {
        for (const std::string& n : names) {
            int v = sysfindvar(n.c_str());
            if (!v) continue;
            int t = typlist[v - 1];
            int rc = 0;
            if (pass == 0 && (t == ST_INT || t == ST_LONG || t == ST_FLOAT)) rc = donum(v);
            if (pass == 1 && t == ST_DOUBLE) rc = donum(v);
            if (pass == 2 && is_strtype(t)) rc = dostr(v);
            if (rc) return rc;
        }
    }
    return 0;
}

}  // namespace dorir
