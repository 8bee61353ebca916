// The engine's one error path: the thrower and the catch that turns what a command lets out
// into a return code (engine/base/rc.h).
#include "engine/base/rc.h"

#include <exception>
#include <new>
#include <string>

#include "engine/base/errors.h"

namespace dorir {

void throwrc(int rc) { throw rcerror{rc}; }

// Writes the message of a failure caught and returns its code; writing may itself run out of
// memory, and the code is returned all the same.
template <class F>
static int report(F write, int rc) {
    try {
        write();
    } catch (...) {
    }
    return rc;
}

// "internal error: " and the first line of what.
static int internal(const char* what) {
    return report(
        [what] {
            std::string text = "internal error: ";
            std::string w = what && *what ? what : "unknown exception";
            text += w.substr(0, w.find('\n'));
            text += "\n";
            errret(text.c_str(), RC_INTERNAL);
        },
        RC_INTERNAL);
}

int rc_caught() {
    try {
        throw;
    } catch (const rcerror& e) {
        if (e.rc == RC_ENDINPUT) throw;
        return e.rc;
    } catch (const std::bad_alloc&) {
        return report([] { errsay(RC_NOMEM); }, RC_NOMEM);
    } catch (const std::exception& e) {
        return internal(e.what());
    } catch (...) {
        return internal(nullptr);
    }
}

}  // namespace dorir
