// Reading an extended matrix name from the command line (exmatparse.h).
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/data/checks.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/exmatparse.h"
#include "engine/matrix/matlib.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Peeks at one token to tell a plain name from r(, e( or return(, whose kind letters are r, e and
// R, then has chkname test the name and mxnmake compose it into out. Mode 0 refuses the bracketed
// forms, and mode 2 those that the running program's class may not write.
int parseexmatname(std::span<char> out, int mode) {
    tokposdf start;
    stattok(&start);
    std::string t = gettok(prsestdnp);
    if (t.empty()) return error(RC_SYNTAX);
    char letter = 0;
    if (t.size() > 1 && t[1] == '(' && (t[0] == 'r' || t[0] == 'e'))
        letter = t[0];
    else if (t.compare(0, 7, "return(") == 0)
        letter = 'R';
    if (!letter) {
        if (int rc = chkname(t.c_str(), 1)) return rc;
        mxnmake(out, t.c_str(), 'm');
        return 0;
    }
    if (mode == 0) return error(RC_SYNTAX);
    if (mode == 2) {
        if (letter == 'r') return error(RC_SYNTAX);
        if (letter == 'e' && program_class != 3) return error(RC_NOTECLASS);
        if (letter == 'R' && program_class != 1) return error(RC_NOTRCLASS);
    }
    // The peek with prsestdnp kept the bracket joined to its word. Going back to start lets
    // prsestd deliver word, bracket and name as separate tokens.
    resettok(&start);
    gettok(prsestd);
    if (std::strcmp(gettok(prsestd), "(") != 0) return error(RC_SYNTAX);
    std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (std::strcmp(gettok(prsestd), ")") != 0) return error(RC_SYNTAX);
    mxnmake(out, name.c_str(), letter);
    return 0;
}

}  // namespace dorir
