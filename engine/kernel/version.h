// The version in force (version x 100) and the missing-value mode.
#pragma once
#include "engine/base.h"

namespace dorir {

extern int vernum;     // 100 .. 1010; set by the version command, saved per level
extern u8 mvmodern;    // the modern missing-value convention is in force

}  // namespace dorir
