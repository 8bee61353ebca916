// The commands that change the order of variables. Grammar:
//   _move varname1 varname2      (the first variable goes to the position of the second)
//   order varlist                (the listed variables first, in the listed order)
#include "engine/base/errors.h"
#include "engine/data/varchange.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"

namespace dorir {

int stmove() {
    ifable = oable = 3;
    vable = 1;
    if (int rc = parse()) return rc;
    if (lnvar < 2) return error(RC_TOOFEWVARS);
    if (lnvar > 2) return error(RC_TOOMANYVARS);
    return mvvar(varlist_vr[0], varlist_vr[1], 0) ? error(RC_NOROOMOBS) : 0;
}

int storder() {
    ifable = oable = 3;
    vable = 1;
    if (int rc = parse()) return rc;
    return vorder(current_cmdline()) ? error(RC_NOROOMOBS) : 0;
}

}  // namespace dorir
