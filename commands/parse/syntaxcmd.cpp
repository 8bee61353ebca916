// The syntax command: translates the pattern and matches the caller's text against it through
// the parse command.
#include "engine/kernel/handlers.h"
#include "engine/parse/syntax.h"

namespace dorir {

int stsyntax() {
    if (int rc = parsesyntax()) return rc;
    issyntaxcmd = 1;
    int rc = stparse();
    issyntaxcmd = 0;
    return rc;
}

}  // namespace dorir
