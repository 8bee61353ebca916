// The internal commands _natscale and _tsnatscale (natscale.h).
#include "engine/graphics/natscale.h"
#include "engine/kernel/handlers.h"

namespace dorir {

int natscalecmd() { return natscalecmd_wrk(); }
int tsnatscalecmd() { return tsnatscalecmd_wrk(); }

}  // namespace dorir
