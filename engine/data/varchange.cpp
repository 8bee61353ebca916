// Changes to variables that data commands share. A move rebuilds every row's affected span
// through the scratch row after the last observation; a type change builds a twin of the new
// type at the end, copies every value through the storage conversions, drops the original
// and moves the twin into its place, so name, labels and sort position are kept.
#include "engine/data/varchange.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

u8 newdata = 0;

static const resetter reset_here({newdata});

static char* rowof(int j) { return obsrow(j); }

int mvvar(int a, int b, cmdline* fix) {
    if (a == b) return 0;
    if (nobs >= maxobs && repartobs(1)) return 1;
    int w = bytlenc(typlist[a - 1]);
    int lo = std::min(a, b), hi = std::max(a, b);
    int start = mapi[lo - 1];
    int span = bytlen(lo, hi);
    char* scratch = obsrow(nobs + 1);
    for (int j = 1; j <= nobs; j++) {
        char* row = rowof(j);
        if (a < b) {
            int block = span - w;  // variables a+1..b
            std::memcpy(scratch + start, row + mapi[a], static_cast<size_t>(block));
            std::memcpy(scratch + start + block, row + mapi[a - 1], static_cast<size_t>(w));
        } else {
            int block = span - w;  // variables b..a-1
            std::memcpy(scratch + start, row + mapi[a - 1], static_cast<size_t>(w));
            std::memcpy(scratch + start + w, row + mapi[b - 1], static_cast<size_t>(block));
        }
        std::memcpy(row + start, scratch + start, static_cast<size_t>(span));
    }
    // The tables: hold a's entries, shift the block toward a's old slot, put a at b.
    varname_t name, lbl;
    fmt_t fmt;
    u8 type = typlist[a - 1];
    std::memcpy(name, varlist[a - 1], sizeof name);
    std::memcpy(lbl, lbllist[a - 1], sizeof lbl);
    std::memcpy(fmt, fmtlist[a - 1], sizeof fmt);
    int step = a < b ? 1 : -1;
    for (int v = a; v != b; v += step) {
        typlist[v - 1] = typlist[v - 1 + step];
        std::memcpy(varlist[v - 1], varlist[v - 1 + step], sizeof(varname_t));
        std::memcpy(lbllist[v - 1], lbllist[v - 1 + step], sizeof(varname_t));
        std::memcpy(fmtlist[v - 1], fmtlist[v - 1 + step], sizeof(fmt_t));
    }
    typlist[b - 1] = type;
    std::memcpy(varlist[b - 1], name, sizeof name);
    std::memcpy(lbllist[b - 1], lbl, sizeof lbl);
    std::memcpy(fmtlist[b - 1], fmt, sizeof fmt);
    setmap();
    auto renumber = [&](int v) {
        if (v == a) return b;
        if (a < b && v > a && v <= b) return v - 1;
        if (a > b && v >= b && v < a) return v + 1;
        return v;
    };
    for (int i = 0; srtlist[i]; i++) srtlist[i] = static_cast<i16>(renumber(srtlist[i]));
    if (fix)
        for (int i = 0; i < fix->nvars; i++)
            cmdline_set(fix, i, renumber(fix->var(i)),
                        fix->rcps ? rcpvardf{fix->rcps[i].recipe, renumber(fix->rcps[i].var)} : rcpvardf{});
    newdata = 1;
    return 0;
}

int vorder(const cmdline& line) {
    // Each variable's first mention counts; the recipes leave with their repeats. The moves
    // renumber the working copy of the list as they go.
    cmdline work = line;
    for (int i = 0; i < work.nvars;) {
        bool seen = false;
        for (int k = 0; k < i && !seen; k++) seen = work.var(k) == work.var(i);
        if (seen)
            cmdline_erase(&work, i);
        else
            i++;
    }
    for (int i = 0; i < work.nvars; i++)
        if (mvvar(work.var(i), i + 1, &work)) return 1;
    return 0;
}

int mvesvartoend() {
    for (int v = 1; v <= nvar; v++) {
        if (std::strcmp(varlist[v - 1], "(e)") != 0) continue;
        if (v != nvar) mvvar(v, nvar, 0);
        return nvar - 1;
    }
    return nvar;
}

void i_nvar_eq(int k) {
    if (updata == 0)
        for (int v = i_nvar + 1; v <= k && v <= nvar; v++) s_updata(v);
    i_nvar = k;
}

void s_updata(int v) {
    char c = varlist[v - 1][0];
    if (c == '_' || c == '(') return;
    bumpupdata();
}

void bumpupdata() { updata = updata >= 32766 ? 1 : updata + 1; }

void chksort(const int* vars, int n) {
    for (int i = 0; srtlist[i]; i++) {
        for (int k = 0; k < n; k++) {
            if (vars[k] == srtlist[i]) {
                srtlist[i] = 0;
                return;
            }
        }
    }
}

int change_vartype(int v, int t, int n) {
    int old = typlist[v - 1];
    if (old == t) return 0;
    varname_t name;
    std::memcpy(name, varlist[v - 1], sizeof name);
    int rc = c_addvar(v, name, t);
    if (rc) return rc;
    int twin = nvar;
    if (is_strtype(t)) {
        // The old value's first bytes (none of a number), NUL-padded to the new width.
        const size_t width = static_cast<size_t>(t);
        const size_t keep = is_strtype(old) ? std::min(static_cast<size_t>(old), width) : 0;
        for (int j = 1; j <= n; j++) {
            if (!dorir_console && ++poll_counter >= poll_rate) search_event();
            if (stopflag) {
                nvar--;
                return 1;
            }
            char* cell = dtaptr(twin, j);
            if (keep) std::memcpy(cell, dtaptr(v, j), keep);
            std::memset(cell + keep, 0, width - keep);
        }
    } else {
        for (int j = 1; j <= n; j++) {
            if (!dorir_console && ++poll_counter >= poll_rate) search_event();
            if (stopflag) {
                nvar--;
                return 1;
            }
            store(twin, j, dorir_data(v, j));
        }
    }
    c_vdrop(v);
    mvvar(nvar, v, 0);
    return 0;
}

void tmsg(const char* name, int oldtype, int newtype) {
    c_outlev = 1;
    spout21(name);
    spout21(" was ");
    c_outlev = 0;
    spout21(exvtype(oldtype));
    c_outlev = 1;
    spout21(" now ");
    c_outlev = 0;
    spout21(exvtype(newtype));
    newline();
}

int c_addvar(int var, const char* name, int type) {
    // Labels are kept under the variable's name, which the twin shares: keep var's.
    std::string label = getvarlab(varlist[var - 1]);
    std::string nm = name;
    int rc;
    {
        keep quiet(sysflag, u8{1});
        rc = addvar(nm.c_str(), type);
    }
    putvarlab(nm.c_str(), label.c_str());
    if (rc) return rc;
    if (nobs >= maxobs) {
        rc = repartobs(1);
        if (rc) {
            nvar--;
            return error(rc);
        }
    }
    return 0;
}

void c_vdrop(int var) {
    int twin = nvar;
    std::memcpy(lbllist[twin - 1], lbllist[var - 1], sizeof(varname_t));
    if (is_numtype(typlist[twin - 1])) {
        std::memcpy(fmtlist[twin - 1], fmtlist[var - 1], sizeof(fmt_t));
    } else {
        fmtinfodf fi;
        int just = chkfmt(fmtlist[var - 1], 13, &fi) == 0 ? fi.just : 1;
        int width = stfmtwidth(fmtlist[twin - 1]);
        std::snprintf(fmtlist[twin - 1], sizeof(fmt_t), "%%%ds", just < 0 ? -width : width);
    }
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] == var) srtlist[i] = static_cast<i16>(twin);
    // Drop var through the marker observation.
    nobs++;
    for (int v = 1; v <= nvar; v++) {
        if (is_strtype(typlist[v - 1]))
            *dtaptr(v, nobs) = v == var ? '1' : '0';
        else
            store(v, nobs, v == var ? 1 : 0);
    }
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] > var) srtlist[i]--;
    remvar();
}

// ---- old missing-value convention ---------------------------------------------------------------

// Integer types: promote when a value exceeds the modern largest value, else rewrite the
// missing values in the modern encoding.
static int fix_one(int v, int modern, int promoted, double largest) {
    for (int j = 1; j <= nobs; j++) {
        double x = dorir_data(v, j);
        if (x < misval && x > largest) return change_vartype(v, promoted, nobs);
    }
    const int old = typlist[v - 1];
    for (int j = 1; j <= nobs; j++) {
        if (dorir_data(v, j) < misval) continue;
        typlist[v - 1] = static_cast<u8>(modern);
        store(v, j, misval);
        typlist[v - 1] = static_cast<u8>(old);
    }
    typlist[v - 1] = static_cast<u8>(modern);
    return 0;
}

// Floating-point types: every missing value or value above the largest storable one becomes ".".
static int fix_two(int v, int modern, double largest) {
    const int old = typlist[v - 1];
    for (int j = 1; j <= nobs; j++) {
        double x = dorir_data(v, j);
        if (x < misval && x <= largest) continue;
        typlist[v - 1] = static_cast<u8>(modern);
        store(v, j, misval);
        typlist[v - 1] = static_cast<u8>(old);
    }
    typlist[v - 1] = static_cast<u8>(modern);
    return 0;
}

static int fix_old_vartype(int v) {
    switch (typlist[v - 1]) {
    case 246: return fix_one(v, ST_BYTE, ST_INT, max_stbyte);
    case 247: return fix_one(v, ST_INT, ST_LONG, max_stint);
    case 248: return fix_one(v, ST_LONG, ST_DOUBLE, max_stlong);
    case 249: return fix_two(v, ST_FLOAT, max_stfloat);
    case 250: return fix_two(v, ST_DOUBLE, max_stdouble);
    default: return 0;
    }
}

int fix_old_vartypes() {
    for (int v = 1; v <= nvar; v++)
        if (int rc = fix_old_vartype(v)) return rc;
    return 0;
}

}  // namespace dorir
