// The preference store: no store is kept yet, so every lookup gives its default.
#include "engine/kernel/prefstore.h"

namespace dorir {

u64 prefgetupint(const char*, const char*, u64 dflt) { return dflt; }
int prefgetnint(const char*, const char*, int dflt) { return dflt; }

}  // namespace dorir
