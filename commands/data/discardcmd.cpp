// discard: drops what the engine loaded or kept automatically. The steps that belong to the
// floors above the dataset store are registered here, where they can all be reached.
#include "engine/base/reset.h"
#include "engine/classes/clssvc.h"
#include "engine/data/discard.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

int discard() {
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3}, &line)) return rc;
    discard_action();
    return 0;
}

void install_discardcmd() {
    register_discard(DISCARD_CLASSES, cls_discard);
    register_discard(DISCARD_RESULTS, killus);
    register_discard(DISCARD_PROGRAMS, discardal);
    register_discard(DISCARD_ESTIMATION, [] { ab_est(1); });
    register_discard(DISCARD_VURO, vuro_discard);
}

// The registrations are made at start-up; nothing here changes later.
static const resetter reset_here({});

}  // namespace dorir
