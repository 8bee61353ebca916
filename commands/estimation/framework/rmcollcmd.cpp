// _rmcoll: removes the variables of a list that are collinear with the others, notes each one
// dropped, and returns the rest in r(varlist) and the global S_1.
//   _rmcoll varlist [if] [in] [weight] [, noconstant collinear]
#include <string>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

int rmcoll() {
    killus();
    macerase("S_1");
    cmdline line;
    if (int rc = parse({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    s_qdv rec{};
    rec.model = 1;
    rec.cons = static_cast<u8>(findopt("constant", 3, 1));
    rec.keepcoll = static_cast<u8>(findopt("collinear", 3, 0));
    rec.log = 1;
    if (int rc = chkopt()) return rc;
    if (!vrange || line.nvars == 0) return 0;
    if (int rc = rcpfixvarlist()) return rc;
    wgtdflt(FWEIGHT);
    line = current_cmdline();  // the list rcpfixvarlist settled, the weight kind wgtdflt settled
    if (line.nvars + 1 >= maxvrl) return error(RC_TOOMANYVARS);
    // A copy of the first variable in front stands for the outcome.
    cmdline_insert(&line, 0, line.var(0), line.rcps ? line.rcps[0] : rcpvardf{});
    if (int rc = setfa(line, 0, 3, 0, 0, 0)) return rc;
    int rc = qdvredux(&line, 0, &rec, 0);
    if (rc < 0) return 0;
    if (rc) return rc;
    if (line.nvars <= 1) return 0;
    std::string list;
    for (int i = 1; i < line.nvars; i++) {
        if (i > 1) list += ' ';
        list += realopvarname(line, i);
    }
    if (static_cast<int>(list.size()) >= macrolen) return error(RC_TOOMANYVARS);
    if (int e = macresave("S_1", list.c_str())) return e;
    return retval_set_local("varlist", list.c_str());
}

}  // namespace dorir
