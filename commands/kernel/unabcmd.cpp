// The unabcmd command: unabcmd WORD stores in r(cmd) the built-in word WORD abbreviates (an
// estimator word of earlier releases counts as one), or WORD itself when WORD.ado is on the ado
// path; otherwise "not found as either built-in or ado-file" (r(111)).
#include <string>

#include "engine/base/errors.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int unabcmd() {
    char* t = gettok(prsestd);
    rclear();
    if (!*t) return error(RC_SYNTAX);
    std::string word = t;
    if (chkname(word.c_str(), 0) && word != ".") {
        c_outlev = LEV_ERROR;
        spout21((word + " is an invalid command name\n").c_str());
        return RC_SYNTAX;
    }
    t = gettok(prsestd);
    if (*t) {
        c_outlev = LEV_ERROR;
        spout21(("\"" + word + " " + t + "\" is an invalid command name\n").c_str());
        return RC_SYNTAX;
    }
    const char* full = word == "." ? "." : findbuiltin(word.c_str());
    if (!full) {
        for (const oldworddf& o : commandtable.olds)
            if (cmdcmp(word.c_str(), o.word, o.minabbrev)) {
                full = o.word;
                break;
            }
    }
    std::string found;
    if (full) {
        found = full;
    } else {
        std::string path;
        if (srchado(word.c_str(), "ado", 1, &path)) found = word;
    }
    if (found.empty()) {
        c_outlev = LEV_ERROR;
        spout21(("command " + word + " not found as either built-in or ado-file\n").c_str());
        return RC_NOTFOUND;
    }
    rmacsave("cmd", found.c_str());
    return 0;
}

}  // namespace dorir
