// The hook list and the install function of the text readers and writers
// (engine/files/text/seams.h).
#include "engine/files/text/seams.h"

#include "engine/files/text/paste.h"

namespace dorir {

std::span<const seamdf> seams_files_text() {
    static const seamdf list[] = {DORIR_FILES_TEXT_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
