// mark, markout, marksample and markin: marker variables (a byte variable, 1 for observations
// to use, 0 for the others) and in ranges built from the standard qualifiers.
//   mark newvar [if] [in] [weight] [, zeroweight noby]
//   markout markvar [varlist] [, strok]
//   marksample lclname [, zeroweight strok novarlist noby]
//   markin [if] [in] [, name(lclname) noby]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/mark.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"

namespace dorir {

// The by-group restriction: the group variable (0 when none applies) and its number.
static int byrestriction(int by, int* var, int* group) {
    *var = 0;
    *group = 0;
    // Only modes 2 and 3 carry a current group. In other modes, or when by is 0 (noby given), *var
    // stays 0 and the caller works on the whole dataset.
    int mode = bysys_mode();
    if (!by || (mode != 2 && mode != 3)) return 0;
    return getbyinfo(var, group);
}

// A byv of 0 passes every j before dorir_data is called, so variable number 0 is never read.
static bool ingroup(int byv, int group, int j) { return !byv || dorir_data(byv, j) == group; }

// The new variable is added before the rest of the line is parsed, and i_nvar is moved up to nvar
// only at the successful end. An error return on the way therefore leaves i_nvar at its old value.
int markcmd() {
    gettok(prsestd);
    int marker;
    {
        std::string name = token;
        if (int rc = addvar(name.c_str(), ST_BYTE)) return rc;
        // The number is kept here because the variable just added is the last one, nvar.
        marker = nvar;
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line)) return rc;
    int zero = findopt("zeroweight", 4, 0);
    int by = findopt("by", 2, 1);
    if (int rc = chkopt()) return rc;
    wgtdflt(AWEIGHT);
    int byv, group;
    if (int rc = byrestriction(by, &byv, &group)) return rc;
    // The loop runs over all observations, not just line.first to line.last, because those outside
    // the range must get an explicit 0.
    for (int j = 1; j <= nobs; j++) {
        double m = 0;
        // The cheap range and group tests come first, so selobs runs only for observations that
        // pass both.
        if (j >= line.first && j <= line.last && ingroup(byv, group, j) && selobs(j)) {
            if (int rc = pollbreak()) return rc;
            m = 1;
            if (line.weighted) {
                double w = xeq(wepgm, j);
                // Iweights may be negative, so a weight of -1 gives marker 1 there and stops the
                // command for any other type.
                if (wgttype != IWEIGHT && w < 0) return error(RC_NEGWEIGHT);
                // The w < misval test keeps a missing fweight out of the whole-number check. An
                // fweight of 2.5 is an error, while a missing one just gets marker 0 below.
                if (wgttype == FWEIGHT && w < misval && w != std::floor(w)) return error(RC_NONINTFWEIGHT);
                // A weight of 0 gives 0, or 1 with zeroweight; a missing weight gives 0 either
                // way.
                m = (w < misval && (zero || w != 0)) ? 1 : 0;
            }
        }
        store(marker, j, m);
    }
    s_updata(marker);
    i_nvar = nvar;
    return 0;
}

// The marker is the first name of the parsed varlist, and the names after it are the variables
// checked for missing values. The marker must already exist as a byte variable and carry no
// time-series operator.
int markout() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL}, &line)) return rc;
    int strok = findopt("strok", 1, 0);
    if (int rc = chkopt()) return rc;
    int marker = line.var(0);
    if (typlist[marker - 1] != ST_BYTE) return errret((std::string(varlist[marker - 1]) + " not byte\n").c_str(), RC_SYNTAX);
    if (realrcp(0)) {
        {
            // The inner braces end the life of this guard, so the output level is back to its
            // former value before error() runs.
            keep outlev(c_outlev, LEV_ERROR);
            spout21(realopvarname(0));
            newline();
        }
        return error(RC_TSOP_NOTALLOWED);
    }
    if (line.nvars == 1) return 0;
    if (int rc = rcpfixvarlist()) return rc;
    s_updata(marker);
    // Values only go from 1 to 0 here, so repeated markout calls on one marker narrow the sample
    // further and never bring an observation back.
    for (int j = 1; j <= nobs; j++) {
        if (dorir_data(marker, j) == 0) continue;
        if (int rc = pollbreak()) return rc;
        if (strok ? ghasmisval(j) : hasmisval(j)) store(marker, j, 0);
    }
    return 0;
}

// Runs a mark command handler on line with fresh parse controls, the tokenizer put back after.
static int runon(int (*handler)(), const char* line) {
    // The handler reads its command from line as if it had been typed. The position is saved
    // before settok replaces the text and put back whatever code the handler returns.
    resetparse();
    tokposdf pos;
    stattok(&pos);
    settok(line);
    int rc = handler();
    resettok(&pos);
    return rc;
}

// Works by writing two command lines into the same buffer and running each through its handler:
// first mark, which creates the temporary variable, then markout on it unless novarlist is given.
static int markscmd_u(std::span<char> line) {
    gettok(prsestd);
    std::string name = token;
    if (int rc = chkname(name.c_str(), 1)) return rc;
    // Leaves at most 31 characters, so the name with its leading underscore has at most 32.
    if (name.size() >= 32) return error(RC_SYNTAX);
    cmdline parsed;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &parsed)) return rc;
    int zero = findopt("zeroweight", 4, 0);
    int strok = findopt("strok", 1, 0);
    int usevarlist = findopt("varlist", 1, 1);
    int by = findopt("by", 2, 1);
    if (int rc = chkopt()) return rc;
    char tmp[16];
    mktmpvn(tmp);
    // The local is set before mark runs, so it already holds the temporary name if mark then
    // fails.
    if (int rc = macresave(("_" + name).c_str(), tmp)) return rc;
    if (int rc = loadmac1(line, tmp, zero, by)) return rc;
    if (stopflag) return 1;
    if (int rc = runon(markcmd, line.data())) return rc;
    if (!usevarlist) return 0;
    if (int rc = loadmac2(line, tmp, strok)) return rc;
    if (stopflag) return 1;
    return runon(markout, line.data());
}

// Owns the pool buffer, so that each early return in markscmd_u still leads to freechar.
int markscmd() {
    const std::span<char> line = allocmacro();
    if (line.empty()) return RC_POOL;
    int rc = markscmd_u(line);
    freechar(line);
    return rc;
}

int markin() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    name_t name;
    findargname("name", 1, name);
    // Without name() the result goes to the local called in.
    bool named = lastio != 0;
    int by = findopt("by", 2, 1);
    if (int rc = chkopt()) return rc;
    if (!named) copyz(name, "in");
    char stored[40];
    if (int rc = chklmname(stored, name)) return rc;
    int byv, group;
    if (int rc = byrestriction(by, &byv, &group)) return rc;
    // A negative result is a return code with its sign turned; otherwise it is the number of the
    // work variable.
    int flag = addwrkvar(ST_BYTE, 1);
    if (flag < 0) return -flag;
    auto marked = [&](int j) { return ingroup(byv, group, j) && selobs(j); };
    int first = 0;
    // Flags are stored only for line.first to line.last, and the loops below stay within that
    // range when they read them.
    for (int j = line.first; j <= line.last; j++) {
        if (!first && marked(j)) first = j;
        store(flag, j, first && marked(j) ? 1 : 0);
    }
    char text[64];
    if (!first) {
        // With nothing selected the local still gets a valid range and the command returns 0.
        copyz(text, "in 1/1");
    } else {
        int last = first;
        for (int j = line.last; j >= first; j--)
            if (dorir_data(flag, j) == 1) {
                last = j;
                break;
            }
        int start = first;
        // A gap between first and last moves the start back to the beginning of the given range.
        // With in 1/10, marked observations 3, 4 and 5 give "in 3/5", but 3 and 5 alone give "in
        // 1/5".
        if (first != line.first) {
            initialize_xeq();
            for (int j = first; j <= last; j++)
                if (dorir_data(flag, j) != 1) {
                    start = line.first;
                    break;
                }
        }
        std::snprintf(text, sizeof text, "in %d/%d", start, last);
    }
    return macresave(stored, text);
}

}  // namespace dorir
