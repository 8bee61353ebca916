// The error command: error exp sets the return code of exp with its standard message.
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

// Prints the message of return code value as the error command does; the code, or 0 when a
// by-group that may have no observations ends the command instead.
static int extended_error(double value) {
    int rc = int4ofdouble(value);
    if (rc == 0) return 0;
    keep outlev(c_outlev);
    if (value > 100000.0) {
        c_outlev = 3;
        errmsg(100000);
        return 100000;
    }
    c_outlev = 3;
    spoutsetkdmlweak();
    switch (rc) {
    case 100:
    case 101:
    case 110:
    case 111:
    case 132:
    case 133: errmsg(198); break;
    case 106: errmsg(109); break;
    case 180: errmsg(7196); break;
    case 182: error2(6, nullptr); break;
    case 303: veqnonf(nullptr); break;
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        fierr(rc, nullptr);
        break;
    case 950: spout21("insufficient memory\n"); break;
    case 2000:
    case 2001:
        errmsg(rc);
        if (bysys_mode() != 0) {
            exitflg = 1;
            return 0;
        }
        break;
    case 170:
        if (dorir_console) {
            spout21("unable to chdir\n");
            break;
        }
        errmsg(rc);
        break;
    default: errmsg(rc); break;
    }
    return rc;
}

// error exp: the expression as an =exp clause (no varlist, if, in or options), evaluated at the
// first observation.
int errcmd() {
    pushtok("=");
    cmdline line;
    if (parse({.vable = 3, .oable = 3, .ifable = 3, .wable = 1}, &line)) return RC_BADSPEC;
    return extended_error(xeq(wepgm, 1));
}

// Vuro's error() shows the same messages.
void install_errcmd() { bi_exterror = extended_error; }

// The hook is filled at start-up and stays.
static const resetter reset_here({});

}  // namespace dorir
