// The engine's one error path: the names of the return codes, the one exception type that
// carries a code out of a non-local exit, and the catch that turns whatever a command throws
// into a return code so that the session and the data in memory go on.
//
// Return codes travel up to the command loop as ints. Where a non-local exit is allowed (the
// expression compiler, the _parse command, the pattern compiler, end of input) code throws
// rcerror through throwrc and one boundary catches it; the dispatcher catches everything else a
// command lets out (rc_caught).
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The return codes, generated from their one list, engine/base/rccodes.inc, which also holds
// the message error() writes for each (engine/base/errors.cpp). The codes whose names end in
// _NOTE are notes: error() writes them at the text level and returns 0, so that the caller goes
// on; the caller that means the failure returns the code itself.
enum rcode : int {
#define RC_PLAIN(code, name, text) name = code,
#define RC_LIST(code, name, entry) name = code,
#define RC_OWN(code, name) name = code,
#define RC_NOTE(code, name) name = code,
#define RC_AS(code, name, pub) name = code,
#define RC_QUIET(code, name) name = code,
#include "engine/base/rccodes.inc"
};

// End of standard input in the terminal program. No return code: every boundary lets it pass
// to the program's main, which ends the session in order.
constexpr int RC_ENDINPUT = -1;

// The one exception of the engine: leaves by a non-local exit with a return code whose message,
// if it has one, has been written before the throw (or is written by the boundary that documents
// otherwise).
struct rcerror {
    int rc;  // the return code, or RC_ENDINPUT
};

[[noreturn]] void throwrc(int rc);

// Call only inside a catch handler: turns the exception being handled into a return code. An
// rcerror gives its code (end of input is thrown on); std::bad_alloc writes the message of
// RC_NOMEM and gives it; any other exception writes one line naming it and gives RC_INTERNAL.
int rc_caught();

// Runs f() and returns its code, or the code of what it threw (rc_caught).
template <class F>
int rcguard(F&& f) {
    try {
        return f();
    } catch (...) {
        return rc_caught();
    }
}

}  // namespace dorir
