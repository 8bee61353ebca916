// Services of the expression subsystem for the rest of the engine: the decimal-point setting.
#include "engine/expr/exprsvc.h"

namespace dorir {


}  // namespace dorir
