// The hooks of the parse floor (engine/parse): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h). install_parse() fills the hooks and tables of lower
// floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// macrohooks (engine/parse/macro.h: what macro expansion asks of the classes, graphics and the
//   kernel): required in dorir-wx and DorirWX.
#define DORIR_PARSE_SEAMS(X) \
    X(macrohooks, SEAM_BOTH, macrohooks.exfcn && macrohooks.clsexpand && macrohooks.gdistring)

std::span<const seamdf> seams_parse();

// Fills, once however often it is called:
//   engine/parse/strpool.cpp: the string pool among the memory manager's fixed tables
void install_parse();

}  // namespace dorir
