// Command logs.
#include "engine/output/cmdlogsvc.h"

namespace dorir {

u8 cmdlog_on = 0;

void cmdlog_write(const char*) {}

}  // namespace dorir
