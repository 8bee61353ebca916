// Held r() results: the _return command, which sets the r() results aside under a name and
// brings them back, and the clean-up of sets held under temporary names.
#pragma once

#include "engine/base/base.h"

namespace dorir {

extern u8 hastmp_hreturn;  // the running level held r() sets under temporary names

int usreturn();
// Drops the sets held under temporary names made since counter (end of a program level).
void cleanhret(int counter);

}  // namespace dorir
