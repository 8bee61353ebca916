// Class-system references as macro expansion evaluates them.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 dorir_clsrtn;  // a class return value is pending

// The value of a class-object reference (the text after the period) as text, or null.
const char* cls_xpand(const char* ref);
// Clears a pending class return value.
void clsrtn_clear();

}  // namespace dorir
