// What every Vuro operator shares: operands on the Vuro stack (the left one below the top, the
// right one on top), the consumable operand (count 1, not a view: a temporary only its stack slot
// holds, which an operator may overwrite and return), the epilogues that put the result in the
// operands' place and the Break poll. The element arithmetic is in vuro/compiler/vmarith.h.
#pragma once
#include "engine/base/base.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmarith.h"

namespace dorir {

inline bool consumable(const mmatdf* m) { return m->refcnt == 1 && m->view == VW_ARRAY; }

// Closes an operator whose result is not one of its operands: both operands are released and
// the result takes their place.
void qppp(mmatdf* result);
// Closes a binary operator whose result may be one of its operands.
void ppp(mmatdf* result);
// One Break poll of an operator: true, with m_xrc 1, when Break is pending.
bool op_breakpoll();


}  // namespace dorir
