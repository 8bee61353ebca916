// The hooks of the old graph commands (engine/oldgraph): what it asks of the floors above, with
// the programs that need each filled (engine/base/seams.h).
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// oghooks (engine/oldgraph/oghooks.h: by-groups and the text size (the kernel's plot command)):
//   required in dorir-wx and DorirWX.
#define DORIR_OLDGRAPH_SEAMS(X) \
    X(oghooks, SEAM_BOTH, oghooks.byoptc && oghooks.textsize)

std::span<const seamdf> seams_oldgraph();

}  // namespace dorir
