// The version in force.
#include "engine/kernel/version.h"

namespace dorir {

int vernum = 1010;
u8 mvmodern = 1;

}  // namespace dorir
