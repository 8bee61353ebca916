// The hooks through which the data and parse floors reach the expression floor.
#include "engine/data/exprhooks.h"
#include "engine/base/reset.h"

namespace dorir {

exprhooksdf exprhooks{};

// The expression floor fills the hooks while the program is loaded; they stay.
static const resetter reset_here({});

}  // namespace dorir
