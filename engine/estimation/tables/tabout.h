// What the summaries and tables share below their Parts: writing a piece of text or a number at
// an output level, and reading the numeric cells of one variable in the per-observation loops
// with the storage type decided once per variable.
#pragma once
#include <string>

#include "engine/data/results.h"
#include "engine/expr/mathfn.h"

#include "engine/base/loopstate.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/output/spout.h"

namespace dorir {

// Plain text (braces are not read: data and labels go this way) at level lev.
inline void tbtext(int lev, const std::string& s) {
    c_outlev = static_cast<u8>(lev);
    spout21(s.c_str());
}
// zazi text (rules, bars, columns) at level lev.
inline void tbkdm(int lev, const std::string& s) {
    c_outlev = static_cast<u8>(lev);
    spoutkdm(s.c_str());
}
// x in the display format fmt at level lev.
inline void tbnum(int lev, const char* fmt, double x) {
    c_outlev = static_cast<u8>(lev);
    reforms(fmt, x);
}
// n blanks at level lev.
inline void tbblanks(int lev, int n) {
    c_outlev = static_cast<u8>(lev);
    if (n > 0) dupblnk(n);
}
// Ends the line at the text level; the Break flag.
inline int tbendl() {
    c_outlev = LEV_TEXT;
    newline();
    return stopflag;
}
// A compensated sum: the running sum and the accumulated rounding error of its additions.
struct csum {
    double s = 0;  // running sum
    double e = 0;  // accumulated rounding error
    void add(double x) {
        const double old = s;
        s = old + x;
        accumerr(&e, &s, &old, x);
    }
    double value() const { return s + e; }
};

// Posts r(name) = x and the old-style result slot (0: none).
inline void tbpost(const char* name, double x, int slot) {
    retval_set_scalar(name, x);
    if (slot > 0) usresult[slot] = x;
}

// The value of string variable var in observation obs.
inline std::string tbstrval(int var, int obs) {
    char buf[256];
    return skorvi_data(var, obs, buf);
}

// The text of x by the display format fmt.
inline std::string tbfmt(const char* fmt, double x) { return sreforms(fmt, x); }

// The numeric cells of one variable; old-convention storage types go through dorir_data, and
// a string variable reads as missing in every observation.
struct colread {
    int var;   // variable number
    int type;  // storage type
    explicit colread(int v) : var(v), type(typlist[v - 1]) {}
    double operator()(int j) const {
        if (type >= ST_BYTE)
            return cell_get(type, dtaptr(var, j));
        return is_strtype(type) ? misval : dorir_data(var, j);
    }
};

// A reader of the numeric cells of one variable of a known storage type: col(j) is the value
// in observation j. withcol calls body with the reader of a variable's storage type, so that
// the loops that read it are compiled once per type with the type test outside.
template <int T>
struct typedcol {
    const char* base;  // the cell of physical row 0 (placeof, dataset.h)
    const i32* map;    // the observation map (dataset.h)
    size_t w;          // bytes from one row's cell to the next
    // The cell of observation j.
    const char* cell(int j) const {
        const u32 p = static_cast<u32>(j - 1);
        return base + static_cast<size_t>(p + static_cast<u32>(map[p])) * w;
    }
    double operator()(int j) const { return cell_get(T, cell(j)); }
};

template <class Body>
void withcol(int var, Body&& body) {
    const varplace at = placeof(var);
    switch (typlist[var - 1]) {
    case ST_DOUBLE: body(typedcol<ST_DOUBLE>{at.base, mapj, at.stride}); break;
    case ST_FLOAT: body(typedcol<ST_FLOAT>{at.base, mapj, at.stride}); break;
    case ST_LONG: body(typedcol<ST_LONG>{at.base, mapj, at.stride}); break;
    case ST_INT: body(typedcol<ST_INT>{at.base, mapj, at.stride}); break;
    case ST_BYTE: body(typedcol<ST_BYTE>{at.base, mapj, at.stride}); break;
    default: body(colread(var)); break;
    }
}

}  // namespace dorir
