// The summarize command: parses the line and hands each variable to the plain summary (stats1)
// or, with detail, to the detailed one (univar).
#include <cstring>

#include "engine/base/loopstate.h"
#include "engine/estimation/tables/sumstats.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

// summarize [varlist] [if] [in] [weight] [, detail meanonly format separator(#)]
int summariz() {
    cmdline line;
    const parsespec spec{.vable = ABLE_OPTIONAL, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL,
                         .wgtallowt = AWEIGHT | FWEIGHT | IWEIGHT};
    if (int rc = parse(spec, &line)) return rc;
    if (byvar) resetopt();
    const int fmtflag = findopt("format", 1, 0);
    const int sep = findopta("separator", 3, 5);
    findscal(AWEIGHT, &line);
    const int detail = findopt("detail", 1, 0);
    const int meanonly = detail ? 0 : findopt("meanonly", 4, 0);
    if (int rc = chkopt()) return rc;
    return detail ? univar(line, fmtflag) : stats1(line, fmtflag, meanonly, sep);
}

}  // namespace dorir
