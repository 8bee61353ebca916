// The start-up check of DorirWX that the update command's handler file (commands/net/updatecmd.cpp)
// hands the start-up through stupdate_startup_hook (engine/net/update.h): stupdate_startup_query,
// a service of the kernel (engine/kernel/updsteps.h), brought in here for those that reach it by
// the update command.
#pragma once
#include "engine/kernel/updsteps.h"
