// The hooks of the data floor (engine/data): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h).
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// exprhooks (engine/data/exprhooks.h: the compiled if and =exp of the current command (the
//   expression floor)): required in dorir-wx and DorirWX.
// debug_term_hook (engine/data/debughook.h: the terminal listing of the debug command (the
//   terminal front end)): required in dorir-wx and DorirWX.
#define DORIR_DATA_SEAMS(X) \
    X(exprhooks, SEAM_BOTH, exprhooks.compile && exprhooks.eval && exprhooks.select) \
    X(debug_term_hook, SEAM_BOTH, debug_term_hook)

std::span<const seamdf> seams_data();

}  // namespace dorir
