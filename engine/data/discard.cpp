// discard.
#include "engine/data/discard.h"

#include "engine/data/dm.h"

namespace dorir {

void discard_action() {
    dmzap(DM_VARLIST);
    dmzap(DM_LASTCMD);
    dmzap(DM_POSTFILE);
}

}  // namespace dorir
