// The hook list of the old graph commands (engine/oldgraph/seams.h).
#include "engine/oldgraph/seams.h"

#include "engine/oldgraph/oghooks.h"

namespace dorir {

std::span<const seamdf> seams_oldgraph() {
    static const seamdf list[] = {DORIR_OLDGRAPH_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
