// The front end's part of the debug command.
#include "engine/data/debughook.h"

#include "engine/base/reset.h"

namespace dorir {

int (*debug_term_hook)() = nullptr;

// A hook filled while the program is loaded: its loaded value is the filled one.
static const resetter reset_here({});

}  // namespace dorir
