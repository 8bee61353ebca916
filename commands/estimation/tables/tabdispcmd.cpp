// The tabdisp command: parses the line and the options into the table context and hands it to
// the table display engine.
#include <algorithm>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/fmtinfo.h"
#include "engine/estimation/tables/tabdisp.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// A width option name(#) within lo … hi; *given says whether it was typed. 0 or 198.
int widthopt(const char* name, int minabbrev, int lo, int hi, int* value, bool* given) {
    const int v = findopta(name, minabbrev, -1);
    *given = lastio != 0;
    if (!*given) return 0;
    if (int rc = chkrange(name, v, lo, hi)) return rc;
    *value = v;
    return 0;
}

int sttable_u() {
    tblctxdf t;
    t.linesize = dorir_linewidth;
    cmdline line;
    if (int rc = parse(parsespec{.vable = 1, .oable = 0, .ifable = 0, .opable = 0, .byable = 0}, &line)) return rc;
    if (byvar) resetopt();
    if (line.nvars > 3) return error(RC_TOOMANYVARS);
    int cells[6];
    t.ncell = findvlist("cellvar", 1, cells, 5);
    int bys[5];
    t.nby = findvlist("by", 2, bys, 4);
    if (int rc = widthopt("stubwidth", 5, 4, 40, &t.stubw, &t.stubgiven)) return rc;
    if (int rc = widthopt("cellwidth", 5, 4, 20, &t.cellw, &t.cellgiven)) return rc;
    if (int rc = widthopt("csepwidth", 4, 1, 10, &t.csep, &t.csepgiven)) return rc;
    if (int rc = widthopt("scsepwidth", 5, 1, 10, &t.scsep, &t.scsepgiven)) return rc;
    t.center = findopt("center", 3, 0);
    t.totals = findopt("totals", 1, 0);
    t.left = findopt("left", 1, 0);
    char fmt[64];
    findargn("format", 1, fmt, 49, 1);
    if (fmt[0]) {
        fmtinfodf f;
        if (chkfmt(fmt, 3, &f) != 0) return error(RC_BADFORMAT_SPEC);
        t.format = fmt;
        if (!t.cellgiven) t.cellw = std::max(t.cellw, std::min(20, f.width));
    }
    t.missing = findopt("missing", 1, 0);
    t.concise = findopt("concise", 3, 0);
    t.dotz = findopt("dotz", 4, 0);
    if (int rc = chkopt()) return rc;
    if (t.ncell == 0) return required("cellvar()");
    for (int k = 0; k < t.ncell; k++) t.role[TR_CELL + k].var = cells[k];
    for (int b = 0; b < t.nby; b++) t.role[TR_BY + b].var = bys[b];
    return tabdisp_run(&t, line);
}

}  // namespace

// tabdisp rowvar [colvar [supercolvar]] [if] [in], cellvar(varlist) [options]
int sttable() {
    return sttable_u();
}

}  // namespace dorir
