// The variable lists of generate and replace, read here until the standard command parser
// reads variable lists:
//   generate [type] newvar = exp [if exp] [in range]
//   replace  oldvar = exp [if exp] [in range] [, options]
// The names before the first keyword are read here (generate's new variable is created, not
// yet visible); the rest of the line goes to the standard parser, and the parsed variable
// list is left as the standard parser leaves it.
#include "engine/expr/genparse.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/settings.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

static bool endofvarlist(const char* t) {
    static const char* const keys[] = {"with", "using", "if", "in", "%", "=", ","};
    if (!*t || t[0] == '[') return true;
    for (const char* k : keys)
        if (std::strcmp(t, k) == 0) return true;
    return false;
}

int genrep_parse(int newvar, int opable_) {
    initialize_compexp_shared();
    std::vector<int> list;
    int type = ST_FLOAT;  // the default storage type of new variables
    for (;;) {
        gettok(prsestd);
        if (endofvarlist(token)) {
            ungettok();
            break;
        }
        std::string name = token;
        if (newvar) {
            if (int t = cvtype(token)) {
                type = t;
                continue;
            }
            int rc = addvar(name.c_str(), type);
            if (rc) return rc;
            list.push_back(nvar);
            type = ST_FLOAT;
        } else {
            int v = dorir_findvar(name.c_str(), 1, !dorir_varabbrev);
            if (v < 0) return -v;
            list.push_back(v);
        }
    }
    vable = 0;
    wable = 1;
    wprogtype = EXP_ANY;
    byable = 0;
    opable = static_cast<u8>(opable_ ? 0 : 3);
    int rc = parse();
    if (rc) return rc;
    lnvar = static_cast<int>(list.size());
    for (int i = 0; i < lnvar; i++) varlist_vr[i] = list[static_cast<size_t>(i)];
    vrange = lnvar > 0;
    return 0;
}

}  // namespace dorir
