// The inviewer command: runs the rest of the line as a command with its output shown in a
// viewer (in dorir-wx, and in batch mode, plainly in the results).
#include <cstdio>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dm.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/startup.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"

namespace dorir {

static int innoviewer_wrk() {
    nested(true);
    return 0;
}

static int inviewer_wrk() {
    char fn[TMPFN_LEN];
    mktmpfn(fn);
    loghdldf h{};
    std::snprintf(h.name, sizeof h.name, "__INVIEWER");
    kdmset_useroff(kdm_reswin);
    int rc = log_logusing(fn, 1, &h, 1, 1, 1);
    if (rc) {
        kdmset_useron(kdm_reswin);
        return rc;
    }
    nested(true);
    newline();
    log_logclose(&h, 1);
    if (void* obj = dmfind(h.name, DM_LOGHANDLE, nullptr)) dmrm(obj);
    kdmset_useron(kdm_reswin);
    wininfodf* win = viewerhooks.getawi ? viewerhooks.getawi() : nullptr;
    if (viewerhooks.donewtopic) viewerhooks.donewtopic(win, ("\"" + std::string(fn) + "\", zazi").c_str(), 19);
    return 0;
}

int inviewer() {
    // dorir-wx has no viewer, and batch mode no keyboard: the command runs plainly.
    if (dorir_console || nokbrd) return innoviewer_wrk();
    if (clicksysbusy) {
        keep outlev(c_outlev, LEV_NOTE);
        spout21("help system busy -- cannot complete request\n");
        return 0;
    }
    keep idle(dorir_busy, 0);
    return inviewer_wrk();
}

}  // namespace dorir
