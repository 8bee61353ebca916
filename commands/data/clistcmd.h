// The pieces of the compact listing (commands/data/clistcmd.cpp) that input shares: the header
// of the parsed variable list.
#pragma once

#include "engine/base/loopstate.h"

namespace dorir {

// Prints the header of line's list (one or two lines: operator texts, then names, each in its
// variable's format width), with the blank observation column (as wide as line's range needs)
// when numbered; puts the output level back. 1 when Break stopped it.
int pr_hdr2(const cmdline& line, int numbered);

}  // namespace dorir
