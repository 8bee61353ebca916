// The commands that change the order of variables. Grammar:
//   _move varname1 varname2      (the first variable goes to the position of the second)
//   order varlist                (the listed variables first, in the listed order)
#include <vector>

#include "engine/base/errors.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"

namespace dorir {

int stmove() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED}, &line)) return rc;
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 2) return error(RC_TOOMANYVARS);
    const int from = line.var(0), to = line.var(1);
    if (mvvar(from, to, 0)) return error(RC_NOROOMOBS);
    if (from != to) bumpupdata();  // the order of the variables is kept with the data
    return 0;
}

int storder() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED}, &line)) return rc;
    // Already in front in the listed order (repeats aside), the variables do not move.
    bool moves = false;
    std::vector<bool> seen(static_cast<size_t>(nvar) + 1, false);
    int place = 0;
    for (int i = 0; i < line.nvars; i++) {
        const int v = line.var(i);
        if (seen[static_cast<size_t>(v)]) continue;
        seen[static_cast<size_t>(v)] = true;
        if (v != ++place) moves = true;
    }
    if (vorder(line)) return error(RC_NOROOMOBS);
    if (moves) bumpupdata();  // the order of the variables is kept with the data
    return 0;
}

}  // namespace dorir
