// Setting globals with their start-up defaults.
#include "engine/kernel/settings.h"

namespace dorir {

double dflt_cilevel = 95;
u8 deftype = 254;
u8 dorir_varabbrev = 1;

}  // namespace dorir
