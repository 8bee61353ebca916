// drop, keep, rename and count. Grammar:
//   drop varlist | drop _all | drop if exp [in range] | drop in range
//   keep varlist | keep if exp [in range] | keep in range        (by allowed for if and in)
//   rename oldname newname
//   count [if exp] [in range]                                    (by allowed)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/exprhooks.h"
#include "engine/data/results.h"
#include "engine/kernel/byprefix.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

int drop(int keepthem) {
    tokposdf start;
    stattok(&start);
    cmdline line;
    if (int rc = parse(parsespec{.byable = ABLE_OPTIONAL}, &line)) return rc;
    if (!vrange) {
        if (!orange && !line.ifgiven) return error(RC_SYNTAX);
        int rc = stdelete(line, keepthem, 0, 0);
        // Under by the groups after this one are marked here too, each as its own dispatch
        // would mark it.
        while (rc == 0 && byvar && bytakenext(&line.first, &line.last)) rc = stdelete(line, keepthem, 0, 0);
        return rc;
    }
    if ((orange && !byvar) || line.ifgiven) return error(RC_SYNTAX);
    if (byvar) return error(RC_NOTWITHBY);
    resettok(&start);
    if (!keepthem && std::strcmp(gettok(prsestd), "_all") == 0) {
        drop_all(0);
        return 0;
    }
    return drop2(line, keepthem);
}

int renam() {
    if (byvar) return error(RC_NOTWITHBY);
    std::string old = gettok(prsevar);
    if (old.empty()) return required("varname");
    int v = genfindvar(old.c_str());
    if (v < 0) return -v;
    std::string nw = gettok(prsevar);
    if (nw.empty()) return required("varname");
    if (int rc = chkname(nw.c_str(), 1)) return rc;
    const char* extra = gettok(prsevar);
    if (*extra) return notalow(extra);
    return sysrenam(v, nw.c_str());
}

int countcmd() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .byable = ABLE_OPTIONAL}, &line)) return rc;
    // The condition is taken a piece of the range at a time (a block at a time where it can
    // be, in observation order), each piece counting its observations as steps of the loop.
    int n = 0;
    u8 in[1024];
    for (int j = line.first; j <= line.last; j += static_cast<int>(sizeof in)) {
        const int m = std::min(static_cast<int>(sizeof in), line.last - j + 1);
        if (pollsteps(m)) {
            retval_clear();
            return 1;
        }
        exprhooks.select(exprhooks.ifpgm, j, m, in);
        for (int k = 0; k < m; k++) n += in[k];
    }
    retval_clear();
    retval_set_scalar("N", n);
    char b[32];
    std::snprintf(b, sizeof b, "%5d", n);
    spout21(b);
    if (!byvar) newline();
    return 0;
}

}  // namespace dorir
