// The sort command.
//
// Grammar:
//   sort varlist [in range] [, stable]
//   sort varlist, index(name)
#include "engine/base/errors.h"
#include "engine/data/sort.h"
#include "engine/data/varchange.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"

namespace dorir {

int sort() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_OPTIONAL, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int stable = findopt("stable", 5, 0);
    name_t index;
    findargname("index", 5, index);
    if (int rc = chkopt()) return rc;
    if (index[0]) {
        if (stable || orange) return error(RC_SYNTAX);
        return sysidxsort(sortkeys(line), index, 1);
    }
    bool moved = false;
    const int rc = syssort(line, stable, &moved);
    if (moved) bumpupdata();  // the order of the observations is the data's own
    return rc;
}

}  // namespace dorir
