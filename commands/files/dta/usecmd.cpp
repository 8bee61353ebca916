// The use command (the loaders are load.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/fileio.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

// ---- the command ------------------------------------------------------------------------------

namespace {

// use [if] [in] using filename [, clear label]; line is the text after the command word.
int douse(const char* line) {
    // The line is read twice. This first pass checks the syntax and collects the options; the line
    // is then set again from its start, so that sysuse can read it for itself.
    settok(line);
    cmdline parsed;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = OABLE_PASTEND, .ifable = IFABLE_UNCOMPILED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &parsed)) return rc;
    useopts o;
    // The single | makes both lookups run. With || a given clear would skip the second one, and a
    // replace beside it would be left unclaimed for chkopt.
    o.clear = findopt("clear", 5, 0) | findopt("replace", 7, 0);
    o.labels = findopt("label", 1, 1);
    if (int rc = chkopt()) return rc;
    o.selection = parsed.ifgiven || parsed.inrange;
    settok(line);
    return sysuse(o);
}

// use varlist [if] [in] using filename [, clear label]
int dovluse(const tokposdf* start) {
    // The caller has already read to the end of the line while looking for using, so the position
    // goes back to the first variable name.
    resettok(start);
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty() || t == "using" || t == "if" || t == "in" || t == ",") break;
    }
    // The names were skipped unchecked, as they belong to the file and not to the data in memory.
    // The word that ended the loop is given back, because parse must start at that clause.
    ungettok();
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = OABLE_PASTEND, .ifable = IFABLE_UNCOMPILED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int clear = findopt("clear", 5, 0) | findopt("replace", 7, 0);
    const int label = findopt("label", 1, 1);
    if (int rc = chkopt()) return rc;
    // This check comes before the loader is called, so changed data in memory is refused here
    // while it is still whole. The position then returns to the start, as lcluse_vl has the
    // variable list still to read.
    if (!clear && updata) return error(RC_DATALOST);
    resettok(start);
    return lcluse_vl(label);
}

}  // namespace

// Sorts out the forms of the command. A line that begins with using, if or in is passed on as it
// is; one with using further along has a variable list; with no using at all the whole line is a
// filename, so "mydata, clear" becomes "using mydata, clear".
int use() {
    tokposdf start;
    stattok(&start);
    const std::string rest = start.c_ptr ? start.c_ptr : "";
    const std::string first = gettok(prsestd);
    int rc;
    if (first == "using" || first == "if" || first == "in") {
        rc = douse(rest.c_str());
    } else {
        bool hasusing = false;
        for (std::string t = first; !t.empty(); t = gettok(prsestd))
            if (t == "using") hasusing = true;
        if (hasusing) {
            rc = dovluse(&start);
        } else {
            const std::string line = "using " + rest;
            rc = douse(line.c_str());
        }
    }
    // This is set after a failed load as well, so i_nvar follows whatever number of variables the
    // load has left.
    i_nvar = nvar;
    return rc;
}

}  // namespace dorir
