// Class-system references: no class objects exist yet, so a reference has no value.
#include "engine/classes/clssvc.h"

namespace dorir {

u8 dorir_clsrtn = 0;

const char* cls_xpand(const char*) { return nullptr; }
void clsrtn_clear() { dorir_clsrtn = 0; }

}  // namespace dorir
