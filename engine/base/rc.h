// The engine's one error path: names of the common return codes, the one exception type that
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

// The return codes most code names. The messages are those of error() (engine/base/errors.cpp);
// codes marked "no message" print nothing there, their callers write their own text.
enum rcode : int {
    RC_BREAK = 1,             // Break pressed
    RC_NODATA = 3,            // "no dataset in use"
    RC_DATALOST = 4,          // "no; data in memory would be lost"
    RC_REQUIRED = 100,        // something required is missing (no message)
    RC_NOTALLOWED = 101,      // something is not allowed (no message)
    RC_TOOFEWVARS = 102,      // "too few variables specified"
    RC_TOOMANYVARS = 103,     // "too many variables specified"
    RC_TYPEMISMATCH = 109,    // "type mismatch"
    RC_DEFINED = 110,         // already defined (no message)
    RC_NOTFOUND = 111,        // not found ("no variables defined")
    RC_TOOMANYVALUES = 134,   // "too many values"
    RC_BADSPEC = 197,         // a program's own syntax pattern is malformed ("invalid syntax")
    RC_SYNTAX = 198,          // "invalid syntax"
    RC_UNRECOGNIZED = 199,    // "unrecognized command"
    RC_FILENOTFOUND = 601,    // file not found (fierr)
    RC_FILEEXISTS = 602,      // file already exists (fierr)
    RC_FILEOPEN = 603,        // file could not be opened (fierr)
    RC_LOGOPEN = 604,         // "log file already open"
    RC_NOLOG = 606,           // "no log file open"
    RC_NOCMDLOG = 607,        // "no cmdlog file open"
    RC_READONLY = 608,        // file is read-only (fierr)
    RC_BADFORMAT = 610,       // file not in the dataset format (fierr)
    RC_UNEXPECTEDEOF = 612,   // "unexpected end of file"
    RC_IO = 691,              // "I/O error"
    RC_NOMEM = 909,           // "op. sys. refuses to provide memory"
    RC_TOOMANYMACROS = 920,   // "too many macros"
    RC_STOREMEM = 950,        // the named-object store is out of memory (the store's own message)
    RC_SYSLIMIT = 1000,       // "system limit exceeded - see manual"
    RC_POOL = 9710,           // the scratch pool is exhausted (the pool's own message)
    RC_INTERNAL = 9900,       // a command failed in a way the engine did not foresee (rc_caught)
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
