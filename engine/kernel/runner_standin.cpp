// Minimal stand-ins for services that other parts of the engine are still building; see
// runner_standin.h. Each does the least its callers in the loops and the line runner need.
#include "engine/kernel/runner_standin.h"

namespace dorir {

// ---- the caller's version ------------------------------------------------------------------

int caller_vernum = 1010;

}  // namespace dorir
