// Class-system references: no class objects exist yet, so a reference has no value.
#include "engine/classes/clssvc.h"

#include "engine/parse/macro.h"
#include "engine/base/reset.h"

namespace dorir {

u8 dorir_clsrtn = 0;

static const resetter reset_here({dorir_clsrtn});

const char* cls_xpand(const char*) { return nullptr; }
void clsrtn_clear() { dorir_clsrtn = 0; }

// Macro expansion reaches class-object references through its hooks.
static const bool macrohooks_installed = [] {
    macrohooks.clsexpand = cls_xpand;
    macrohooks.clsclear = clsrtn_clear;
    return true;
}();

}  // namespace dorir
