// What the anova command's handler file (commands/estimation/linear/anovacmd.cpp) shares with
// manova's: the parse of the command line.
#pragma once

#include "engine/base/loopstate.h"

namespace dorir {

// Sets the parser for an anova or manova line (a replay takes no weights) and parses it into
// line (its weight kind as the scale settles it).
int anoparseline(bool replay, cmdline* line);

}  // namespace dorir
