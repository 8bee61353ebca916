// The hooks of the text readers and writers (engine/files/text): what it asks of the floors above,
// with the programs that need each filled (engine/base/seams.h).
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// pastehooks (engine/files/text/paste.h: the pasteboard and the data editor that paste reads and
//   writes (without them there is nothing to paste)): optional.
#define DORIR_FILES_TEXT_SEAMS(X) \
    X(pastehooks, SEAM_OPTIONAL, pastehooks.clipopen)

std::span<const seamdf> seams_files_text();

}  // namespace dorir
