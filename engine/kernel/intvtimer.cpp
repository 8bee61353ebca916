// The 100 interval timers of the timer command (its handler is commands/kernel/timercmd.cpp),
// numbered 1-100. A timer cumulates the seconds between its on and off and counts
// its starts; the time of a running timer counts only once it is stopped.
#include "engine/kernel/intvtimer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/base/timer.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

struct intvtimerdf {
    u8 running;       // started and not yet stopped
    timerecdf start;  // clock reading of the last start
    double seconds;   // cumulated seconds
    u64 starts;       // number of starts
};

u8 timers_not_inited = 1;
static intvtimerdf timers[100];

static const resetter reset_here({timers_not_inited, timers});

static void initcheck() {
    if (!timers_not_inited) return;
    timers_not_inited = 0;
    for (intvtimerdf& t : timers) t = intvtimerdf{};
}

void stintvtimer_clear(int n) {
    initcheck();
    if (n == -1) {
        for (intvtimerdf& t : timers) t = intvtimerdf{};
    } else if (n >= 1 && n <= 100) {
        timers[n - 1] = intvtimerdf{};
    }
}

void stintvtimer_on(int n) {
    initcheck();
    if (n < 1 || n > 100) return;
    intvtimerdf& t = timers[n - 1];
    if (t.running) return;
    t.running = 1;
    t.starts++;
    gettime(&t.start, 0);
}

void stintvtimer_off(int n) {
    initcheck();
    if (n < 1 || n > 100) return;
    intvtimerdf& t = timers[n - 1];
    if (!t.running) return;
    timerecdf now;
    gettime(&now, 0);
    t.running = 0;
    t.seconds += timediff_sec(&t.start, &now);
}

void stintvtimer_report(int n, double* seconds, double* starts) {
    initcheck();
    if (n < 1 || n > 100) {
        *seconds = *starts = misval;
        return;
    }
    *seconds = timers[n - 1].seconds;
    *starts = static_cast<double>(timers[n - 1].starts);
}

}  // namespace dorir
