// The timer command. Grammar:  timer clear [#] | timer on # | timer off # | timer list [#]
// with # an integer 1-100 (the timers: engine/kernel/intvtimer.h). A timer cumulates the
// seconds between its on and off and counts its starts; the time of a running timer counts only
// once it is stopped. timer list stores r(t#) and r(nt#) of each timer started.
#include <cstdio>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/intvtimer.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Erases the r() scalar name.
static void rscalerase(const char* name) { retval_erase(name); }

static int listone(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "t%d", n);
    rscalerase(name);
    std::snprintf(name, sizeof name, "nt%d", n);
    rscalerase(name);
    double seconds, st;
    stintvtimer_report(n, &seconds, &st);
    if (st == 0) return 0;
    std::snprintf(name, sizeof name, "t%d", n);
    retval_set_scalar(name, seconds);
    std::snprintf(name, sizeof name, "nt%d", n);
    retval_set_scalar(name, st);
    return spoutf(" %3d: %9.2f /%9.0f = %12.4f\n", n, seconds, st, seconds / st);
}

int stintvtimer() {
    std::string sub = gettok(prsestd);
    if (sub.size() > 10) return error(RC_SYNTAX);
    std::string num = gettok(prsenum);
    int n = 0;
    if (!num.empty()) {
        if (cnvstoi(num.c_str(), &n) || n < 1 || n > 100) return error(RC_SYNTAX);
        if (*gettok(prsestd)) return error(RC_SYNTAX);
    }
    bool have = !num.empty();
    if (sub == "clear") {
        stintvtimer_clear(have ? n : -1);
    } else if (sub == "on") {
        if (!have) return error(RC_SYNTAX);
        stintvtimer_on(n);
    } else if (sub == "off") {
        if (!have) return error(RC_SYNTAX);
        stintvtimer_off(n);
    } else if (sub == "list") {
        for (int i = have ? n : 1; i <= (have ? n : 100); i++)
            if (listone(i)) return stopflag;
    } else {
        return error(RC_SYNTAX);
    }
    return 0;
}

}  // namespace dorir
