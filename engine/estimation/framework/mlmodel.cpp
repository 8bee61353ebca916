// The ML_ macro lookups shared by mleval and the likelihood sums (mlmodel.h).
#include "engine/estimation/framework/mlmodel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/matrix/mstripe.h"
#include "engine/parse/macro.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The macro ML_<stem><e> (e 0: ML_<stem>), or null when it is not defined.
static const char* mlmac(const char* stem, int e) {
    std::string name = std::string("ML_") + stem;
    if (e > 0) name += std::to_string(e);
    return macptr(name.c_str());
}

// The whole text as an integer (blanks around it allowed).
static bool asint(const char* text, int* out) {
    while (*text == ' ') text++;
    if (!*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text) return false;
    while (*end == ' ') end++;
    // Text after the number, as in "3x", is refused. long can be wider than int, so the range is
    // checked before the narrowing cast.
    if (*end || v < -2147483647L || v > 2147483647L) return false;
    *out = static_cast<int>(v);
    return true;
}

int chkeqnum(int e) {
    // Tested before any macro is read, so an equation number such as 1000 gives 198 even when no
    // model is defined.
    if (e < 1 || e > ML_MAXEQ) return errret(("equation " + std::to_string(e) + " out of range\n").c_str(), RC_SYNTAX);
    const char* t = mlmac("n", 0);
    if (!t) return error(RC_NOMLMODEL);
    int n;
    if (!asint(t, &n)) return error(RC_NOMLMODEL2);
    if (e > n) return errret(("equation " + std::to_string(e) + " out of range\n").c_str(), RC_SYNTAX);
    return 0;
}

// The variable named by macro text (abbreviations as the varabbrev setting allows).
static int macvar(const char* text, int* var) {
    std::string name = text;
    name.erase(0, name.find_first_not_of(' '));
    // For text of blanks alone the name is already empty here; find_last_not_of then gives npos,
    // npos + 1 wraps to 0, and the erase does nothing.
    name.erase(name.find_last_not_of(' ') + 1);
    int v = dorir_findvar(name.c_str(), 1, !dorir_varabbrev);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

int findsample(int* var) {
    const char* t = mlmac("samp", 0);
    if (!t) return error(RC_NOMLMODEL);
    if (int rc = macvar(t, var)) return rc;
    // Variable numbers start at 1 and typlist at 0, hence the - 1.
    if (typlist[*var - 1] != ST_BYTE) {
        errsay(RC_TYPEMISMATCH);
        return error(RC_NOMLMODEL2);
    }
    return 0;
}

int findweight(int* var) {
    *var = 0;
    const char* t = mlmac("w", 0);
    return t ? macvar(t, var) : 0;
}

int findoffsets(int e, int* offset, int* exposure) {
    *offset = *exposure = 0;
    // The offset wins: when both macros exist the exposure is not looked up and stays 0.
    if (const char* t = mlmac("xo", e)) return macvar(t, offset);
    if (const char* t = mlmac("xe", e)) return macvar(t, exposure);
    return 0;
}

int getcols(int e, int limit, int* first, int* end) {
    const char* f = mlmac("fp", e);
    const char* l = mlmac("lp", e);
    int a, b;
    // The order matters: the null tests guard asint, and a and b are compared only once both have
    // been set. With 4 and 6 the results are *first 3 and *end 6, so *end - *first is the 3
    // columns; a limit of 5 would refuse them.
    if (!f || !l || !asint(f, &a) || !asint(l, &b) || a < 1 || b < 1 || b < a || (limit > 0 && b > limit))
        return error(RC_NOMLMODEL);
    *first = a - 1;
    *end = b;
    return 0;
}

int setvarlist2(int e) {
    // The list may already hold another equation's row, so an empty result is judged by growth,
    // not by lnvar being 0.
    const int before = lnvar;
    if (const char* t = mlmac("x", e)) {
        std::string text = t;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t b = text.find_first_not_of(' ', pos);
            if (b == std::string::npos) break;
            size_t w = text.find(' ', b);
            if (w == std::string::npos) w = text.size();
            std::string word = text.substr(b, w - b);
            pos = w;
            rcpdf r;
            int v = 0;
            if (int rc = rcpfindvar(&r, &v, word.c_str())) return rc;
            if (int rc = vlappend(v)) return rc;
            // Must follow vlappend: lnvar - 1 is the index of the entry just added.
            if (int rc = rcpattach(&r, lnvar - 1)) return rc;
        }
    }
    if (!mlmac("xc", e))
        if (int rc = vlappend(0)) return rc;
    if (lnvar == before) return error(RC_TOOFEWVARS);
    return 0;
}

int setvarlist(const char* vec, int first, int end) {
    lnvar = 0;
    recipeheap_next = 0;
    int n = 0;
    mstripedf* s = find_mstripe(vec, DM_MATCOLS, &n);
    // The old list is already gone when this fails. The length test keeps s + first through end -
    // 1 within the names found.
    if (!s || n < end) return error(RC_NOMLMODEL2);
    int has_ops = 0;
    return sysvarlist_from_mstripe(s + first, end - first, 0, &has_ops);
}

}  // namespace dorir
