// The hook list of the data floor (engine/data/seams.h).
#include "engine/data/seams.h"

#include "engine/data/exprhooks.h"
#include "engine/data/debughook.h"

namespace dorir {

std::span<const seamdf> seams_data() {
    static const seamdf list[] = {DORIR_DATA_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
