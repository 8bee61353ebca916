// Minimal stand-ins for services that other parts of the engine are still building (the
// caller's version). Everything declared here is defined in runner_standin.cpp only; both
// files go once the real services are in place.
#pragma once
#include "engine/base.h"

namespace dorir {

// ---- the caller's version ------------------------------------------------------------------
extern int caller_vernum;           // version of the caller of the running level

}  // namespace dorir
