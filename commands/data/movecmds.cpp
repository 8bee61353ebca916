// The commands that change the order of variables. Grammar:
//   _move varname1 varname2      (the first variable goes to the position of the second)
//   order varlist                (the listed variables first, in the listed order)
#include "engine/base/errors.h"
#include "engine/data/varchange.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"

namespace dorir {

int stmove() {
    cmdline line;
    if (int rc = parse({.vable = 1, .oable = 3, .ifable = 3}, &line)) return rc;
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 2) return error(RC_TOOMANYVARS);
    return mvvar(line.var(0), line.var(1), 0) ? error(RC_NOROOMOBS) : 0;
}

int storder() {
    cmdline line;
    if (int rc = parse({.vable = 1, .oable = 3, .ifable = 3}, &line)) return rc;
    return vorder(line) ? error(RC_NOROOMOBS) : 0;
}

}  // namespace dorir
