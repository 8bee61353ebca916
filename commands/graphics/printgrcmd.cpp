// The printgr command, which shows the print panel of the front graph window (nothing without
// one), and the oldgprefs command, which is no more than its notice.
#include "engine/graphics/gi.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"

namespace dorir {

int printgr() {
    ginfodf* gi = gwin_present() ? topgi() : nullptr;
    if (gi && gi->controller && gi->view && gwinhooks.print) gwinhooks.print(gi);
    return 0;
}

int oldgprefs() {
    spout21("The oldgprefs command has been deprecated.\n");
    spoutflush();
    return 0;
}

}  // namespace dorir
