// The hook list and the install function of the files floor (engine/files/seams.h).
#include "engine/files/seams.h"

#include "engine/files/kvcopy.h"

namespace dorir {

std::span<const seamdf> seams_files() {
    static const seamdf list[] = {DORIR_FILES_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
