// The preference store as the rest of the engine reads it: one value per section and key.
#pragma once
#include "engine/base.h"

namespace dorir {

// The stored unsigned or int value of a preference, or dflt when the store has none.
u64 prefgetupint(const char* section, const char* key, u64 dflt);
int prefgetnint(const char* section, const char* key, int dflt);

}  // namespace dorir
