// The hooks of the files floor (engine/files): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h).
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// webclient (engine/files/kvcopy.h: downloads and their checksums (the net floor fills it)):
//   required in dorir-wx and DorirWX.
#define DORIR_FILES_SEAMS(X) \
    X(webclient, SEAM_BOTH, webclient.get && webclient.verify && webclient.rcofwc)

std::span<const seamdf> seams_files();

}  // namespace dorir
