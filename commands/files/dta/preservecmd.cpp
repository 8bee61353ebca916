// The preserve and restore commands (the preservation itself is engine/files/dta/preserve.cpp).
#include "engine/files/dta/preserve.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/files/dta/dta.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/base/tmpnames.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// preserve [, changed]
int preserve() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    // The option is looked for before chkopt runs, so that what chkopt checks is the options left
    // unclaimed.
    const int changed = findopt("changed", 2, 0);
    if (int rc = chkopt()) return rc;
    // The flag is inverted: a plain preserve passes 1, and preserve, changed passes 0.
    return syspreserve(!changed);
}

// restore [, not preserve]
int restorecmd() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int nt = findopt("not", 3, 0);
    // With not given, preserve is not even looked for, so pres stays 0 and the values 2 and 4
    // below are never added together.
    const int pres = nt ? 0 : findopt("preserve", 4, 0);
    if (int rc = chkopt()) return rc;
    // The request is one number built on 1: plain restore passes 1, restore, not passes 3 and
    // restore, preserve passes 5.
    return restore(1 + (nt ? 2 : 0) + (pres ? 4 : 0));
}

}  // namespace dorir
