// A stand-in for the variable-list parser (see varlist_standin.h).
#include "engine/parse/varlist_standin.h"

#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/kernel/settings.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Takes words from the tokenizer until one ends the list, finds or creates a variable for each,
// and appends its number to varlist_vr, with lnvar as the count. The ending word is pushed back,
// so the caller reads it next.
static bool endofvarlist(const char* t) {
    static const char* const keys[] = {"with", "using", "if", "in", "%", "=", ","};
    if (!*t || t[0] == '[') return true;
    for (const char* k : keys)
        if (std::strcmp(t, k) == 0) return true;
    return false;
}

int standin_varlist(int newvar) {
    lnvar = 0;
    vrange = 0;
    int type = ST_FLOAT;  // the default storage type of new variables
    for (;;) {
        gettok(prsestd);
        if (endofvarlist(token)) {
            ungettok();
            return 0;
        }
        std::string name = token;
        int v;
        if (newvar) {
            if (int t = cvtype(token)) {
                type = t;
                continue;
            }
            int rc = addvar(name.c_str(), type);
            if (rc) return rc;
            v = nvar;
            // A storage-type word covers one name only; the next name without one is float again.
            type = ST_FLOAT;
        } else {
            v = dorir_findvar(name.c_str(), 1, !dorir_varabbrev);
            // The lookup reports failure as a negated return code: -111 is returned as 111.
            if (v < 0) return -v;
        }
        varlist_vr[lnvar++] = v;
        vrange = 1;
    }
}

}  // namespace dorir
