// The cd (chdir) and pwd commands: cd [DIRECTORY] changes the working directory (to the home
// directory without one) and shows it; pwd shows it. Neither runs under by.
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/keyio.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int stchdir() {
    if (byvar) return error(15);
    char path[500];
    path[0] = 0;
    if (*peektok_chr()) {
        if (gettokfn(path)) return error(RC_FILESPEC);
    }
    if (*peektok_chr()) return error(RC_SYNTAX);
    return stchdir_wrk(path, 0);
}

int stpwd() {
    if (byvar) return error(15);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    return prcwd();
}

}  // namespace dorir
