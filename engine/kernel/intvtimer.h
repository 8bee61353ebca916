// The 100 interval timers of the timer command.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 timers_not_inited;  // the first timer operation clears all timers

void stintvtimer_clear(int n);
void stintvtimer_on(int n);
void stintvtimer_off(int n);
void stintvtimer_report(int n, double* seconds, double* starts);

}  // namespace dorir
