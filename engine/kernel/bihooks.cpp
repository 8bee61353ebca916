// Fills the hooks through which the Vuro engine built-ins reach the kernel: the command
// dispatcher that dorir() runs, the c() values and the interval timers.
#include "engine/base/reset.h"
#include "engine/kernel/creturn.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/intvtimer.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

void install_bihooks() {
    bikernelhooks.selreq = selreq;
    bikernelhooks.cfcn = cfcn;
    bikernelhooks.timer_on = stintvtimer_on;
    bikernelhooks.timer_off = stintvtimer_off;
    bikernelhooks.timer_clear = stintvtimer_clear;
    bikernelhooks.timer_report = stintvtimer_report;
}

static const resetter reset_here({});

}  // namespace dorir
