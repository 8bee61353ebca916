// The opening of an estimation command (see estbegin.h).
#include "engine/estimation/framework/estbegin.h"

#include "engine/base/errors.h"
#include "engine/base/rc.h"
#include "engine/data/dataset.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/varlist.h"

namespace dorir {

int estbegin(const parsespec& spec, cmdline* line, bool* fit, eststeps steps) {
    killus();
    if (int rc = dclestcmd()) return rc;
    if (steps.wrkvar) addwrkvar(0, 0);
    if (int rc = parse(spec, line)) return rc;
    // A line without variables reads none (the parser fills in every variable for it): the
    // replay that follows must not trip over a string variable in the data.
    if (steps.numeric && vrange)
        if (int rc = numvarlist()) return rc;
    const bool fits = vrange && line->nvars > 0;
    if (fit) *fit = fits;
    if (steps.byfit && byvar) {
        if (!fits) return error(RC_NOTWITHBY);
        resetopt();
    }
    return 0;
}

}  // namespace dorir
