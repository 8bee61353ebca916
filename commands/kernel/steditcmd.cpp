// edit [varlist] [if] [in] [, [no]label] and browse (the same, read-only): the data editor over
// the listed variables (all when none is listed) and the observations that the qualifiers select.
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/stedit.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

int stedit(int editable) {
    cmdline line;
    if (int rc = parse({.opable = 0}, &line)) return rc;  // options are allowed
    const int label = findopt("label", 1, 1);
    if (int rc = chkopt()) return rc;
    std::vector<int> cols(line.vars, line.vars + line.nvars);
    if (cols.empty())
        for (int v = 1; v <= i_nvar; v++) cols.push_back(v);
    const bool filtered = line.ifgiven || line.inrange;
    std::vector<int> rows;
    for (int j = line.first; j <= line.last && j <= nobs; j++)
        if (selobs(j)) rows.push_back(j);
    if (filtered && rows.empty()) {
        errsay(RC_NOOBS_NOTE);  // the message; the code is kept, not turned into success
        return RC_NOOBS_NOTE;
    }
    if (!stedit_hook) {
        c_outlev = 3;
        spout21((std::string("unrecognized command:  ") + cmd + "\n").c_str());
        return RC_UNRECOGNIZED;
    }
    return stedit_hook(editable, label, cols, rows, filtered);
}

}  // namespace dorir
