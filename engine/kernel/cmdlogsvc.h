// The command log as seen by the line readers.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 cmdlog_on;  // a command log is open
// Writes a command line typed at the keyboard to the open command logs.
void cmdlog_write(const char* line);

}  // namespace dorir
