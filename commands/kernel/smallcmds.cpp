// Small built-in commands: assert, beep, more, playsnd, and the refused haver and touch.
#include <cstdio>
#include <string>

#include "engine/data/dataset.h"
#include "engine/base/guards.h"
#include "engine/expr/exprsvc.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/kernel/settings_standin.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

int dispnum(int n) { return spoutf("%d", n); }

// ---- assert ---------------------------------------------------------------------------------
// Grammar:  assert exp [if] [in] [, rc0 null]
// Under by the counts run over all groups and the report comes after the last one.

static int assert_examined = 0;  // observations (or by-groups) examined
static int assert_contra = 0;    // of those, where the expression was 0
// Set from the expression and the if condition together; it limits the loop to one evaluation and
// changes the wording of the report.
static bool assert_const = false;  // the expression has one value in every observation

static const resetter reset_here({assert_examined, assert_contra, assert_const});

// Parses the expression as an =exp clause, counts the selected observations where it is 0, and
// turns the counts into a message and a return code. Under by it is called once per group, and the
// static counts carry the sum from call to call.
int stassert() {
    // When byvar is 2 the call continues a by run: no "=" is pushed and the counts below are not
    // restarted.
    if (byvar != 2) pushtok("=");
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, &line)) return rc;
    if (byvar) resetopt();
    int rc0 = findopt("rc0", 1, 0);
    int null = findopt("null", 1, 0);
    if (int rc = chkopt()) return rc;
    if (byvar <= 1) {
        assert_examined = assert_contra = 0;
        // A constant expression is not enough: an if condition that varies could reject the first
        // observation and accept a later one.
        assert_const = conspgm(wepgm) && (!line.ifgiven || conspgm(ifpgm));
        if (assert_const && dorir_debug) spout21("*");
    }
    // A constant needs only one look: over observations 1 to 74 only the first is evaluated, and
    // examined becomes 1. An empty range keeps its last below its first, so nothing is examined.
    int last = assert_const && line.last > line.first ? line.first : line.last;
    for (int j = line.first; j <= last; j++) {
        if (stopflag) return stopflag;
        if (!dorir_console && ++poll_counter >= poll_rate) search_event();
        // Observations that are not selected do not count as examined, so a condition that rejects
        // all of them leads to the null assertion.
        if (!selobs(j)) continue;
        assert_examined++;
        // Only a value of exactly 0 is a contradiction.
        if (xeq(wepgm, j) == 0) assert_contra++;
    }
    if (byvar && !lastby) return 0;
    // Suppressing the messages leaves the return code below unaffected.
    if (s_outlev < SHOW_ERRORS) {
        keep outlev(c_outlev, LEV_TEXT);
        if (assert_examined == 0) {
            spout21("(null assertion)\n");
        } else if (assert_contra && assert_examined > 1) {
            // Three failures among 74 give "3 contradictions in 74 observations" and then the
            // error line; with a single one examined the error line stands alone. A constant is
            // evaluated once per group, hence the count of by-groups.
            dispnum(assert_contra);
            spout21(assert_contra == 1 ? " contradiction in " : " contradictions in ");
            dispnum(assert_examined);
            spout21(assert_const ? " by-groups\n" : " observations\n");
            c_outlev = LEV_ERROR;
            spout21("assertion is false\n");
        } else if (assert_contra) {
            c_outlev = LEV_ERROR;
            spout21("assertion is false\n");
        }
    }
    // Contradictions give 9, or 0 with rc0, even though the message was shown. An assertion that
    // examined nothing gives 8 with null and 0 otherwise.
    if (assert_contra) return rc0 ? 0 : 9;
    return assert_examined == 0 && null ? 8 : 0;
}

// ---- beep, more, playsnd, haver, touch ---------------------------------------------------------

int cbeep() {
    if (byvar) return error(RC_NOTWITHBY);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    makeabeep();
    return 0;
}

int more() {
    if (byvar) return error(RC_NOTWITHBY);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    // Without a current kdm there is nothing to pause, and the command does nothing.
    if (kdm_cur) kdmmore(kdm_cur);
    return stopflag;
}

int playsnd() {
    // A front end that has no sound function gives the code alone, without a message.
    if (!frontend.playsound) return RC_IO;
    return frontend.playsound();
}

int haver_cmd() {
    keep outlev(c_outlev, LEV_ERROR);
    spout21("haver");
    spout21(" is not supported on this platform.\n");
    return RC_SYNTAX;
}

// Only prints the notice and reads no arguments; the code is 0 unless a Break is pending.
int apple_touch() {
    spout21("The touch command has been deprecated.");
    newline();
    spoutflush();
    return stopflag;
}

}  // namespace dorir
