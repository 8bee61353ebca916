// The hook list of the window-system layer (winsys/seams.h).
#include "winsys/seams.h"

#include "engine/base/reset.h"
#include "winsys/controls.h"
#include "winsys/shellui.h"
#include "winsys/winsys.h"

namespace dorir {

// Nothing here resets: the list is a constant.
static const resetter reset_here({});

std::span<const seamdf> seams_winsys() {
    using namespace winsys;
    static const seamdf list[] = {DORIR_WINSYS_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
