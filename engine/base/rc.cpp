// The engine's one error path: the thrower and the catch that turns what a command lets out
// into a return code (engine/base/rc.h).
#include "engine/base/rc.h"

#include <exception>
#include <new>
#include <string>

#include "engine/base/errors.h"

namespace dorir {

void throwrc(int rc) { throw rcerror{rc}; }

// "internal error: " and the first line of what.
static int internal(const char* what) {
    std::string text = "internal error: ";
    std::string w = what && *what ? what : "unknown exception";
    text += w.substr(0, w.find('\n'));
    text += "\n";
    return errret(text.c_str(), RC_INTERNAL);
}

int rc_caught() {
    try {
        throw;
    } catch (const rcerror& e) {
        if (e.rc == RC_ENDINPUT) throw;
        return e.rc;
    } catch (const std::bad_alloc&) {
        return error(RC_NOMEM);
    } catch (const std::exception& e) {
        return internal(e.what());
    } catch (...) {
        return internal(nullptr);
    }
}

}  // namespace dorir
