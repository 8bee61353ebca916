// The hooks of the ODBC floor (engine/files/odbc): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h).
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// odbcfns (engine/files/odbc/odbc.h: the functions of the ODBC driver manager, bound when the
//   library is loaded at run time (no floor fills them)): optional.
#define DORIR_FILES_ODBC_SEAMS(X) \
    X(odbcfns, SEAM_OPTIONAL, odbcfns.SQLAllocHandle)

std::span<const seamdf> seams_files_odbc();

}  // namespace dorir
