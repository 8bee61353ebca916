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
    opable = 0;  // options are allowed
    if (int rc = parse()) return rc;
    const int label = findopt("label", 1, 1);
    if (int rc = chkopt()) return rc;
    std::vector<int> cols(varlist_vr, varlist_vr + lnvar);
    if (cols.empty())
        for (int v = 1; v <= i_nvar; v++) cols.push_back(v);
    const bool filtered = ifclause || orange;
    std::vector<int> rows;
    for (int j = nobs1; j <= nobs2 && j <= nobs; j++)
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
