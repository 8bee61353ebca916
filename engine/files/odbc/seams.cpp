// The hook list and the install function of the ODBC floor (engine/files/odbc/seams.h).
#include "engine/files/odbc/seams.h"

#include "engine/files/odbc/odbc.h"

namespace dorir {

std::span<const seamdf> seams_files_odbc() {
    static const seamdf list[] = {DORIR_FILES_ODBC_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

}  // namespace dorir
