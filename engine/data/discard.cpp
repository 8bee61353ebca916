// discard.
#include "engine/base/reset.h"
#include "engine/data/discard.h"

#include "engine/data/dm.h"

namespace dorir {

namespace {
constexpr int NSTEPS = 12;
void (*steps[NSTEPS])() = {};  // filled when the program is loaded; never reset
}  // namespace

// The steps are hooks filled while the program is loaded: their loaded value is the filled one.
static const resetter reset_here({});

void register_discard(discardstep step, void (*fn)()) { steps[step] = fn; }

void discard_step(discardstep step) {
    if (steps[step]) steps[step]();
}

void discard_action() {
    for (int s = 0; s < NSTEPS; s++) {
        if (s == 5) {
            dmzap(DM_VARLIST);
            dmzap(DM_LASTCMD);
            dmzap(DM_POSTFILE);
        }
        if (steps[s]) steps[s]();
    }
}

}  // namespace dorir
