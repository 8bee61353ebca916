// The hooks through which the data and parse floors reach the expression floor.
#include "engine/data/exprhooks.h"

namespace dorir {

exprhooksdf exprhooks{};

}  // namespace dorir
