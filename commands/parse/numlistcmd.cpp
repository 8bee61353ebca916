// The numlist command: checks a number list and leaves it expanded in r(numlist).
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/numlist.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// range(): one or two conditions >=# >#  <=# <#.
static int rangeopt(const char* text, int* flags, double* lo, double* hi) {
    // The caller is still in the middle of its own command, so the tokenizer position is saved
    // here, and errors leave the loop by break to reach resettok.
    tokposdf pos;
    stattok(&pos);
    settok(text);
    int rc = 0;
    bool haslo = false, hashi = false;
    for (;;) {
        // Conditions are read as pairs of operator and number. For ">=1 <5" the first pass sets
        // NL_LOWER with *lo = 1, the second NL_STRICTHIGH with *hi = 5.
        std::string op = gettok(prsenum);
        if (op.empty()) break;
        double v;
        if (cnvstoz(gettok(prsenum), &v, 0)) {
            rc = 198;
            break;
        }
        bool lower = op == ">=" || op == ">", upper = op == "<=" || op == "<";
        // One bound per side is accepted, so ">0 >=1" fails on its second condition.
        if ((!lower && !upper) || (lower && haslo) || (upper && hashi)) {
            rc = 198;
            break;
        }
        if (lower) {
            haslo = true;
            *lo = v;
            *flags |= op == ">=" ? NL_LOWER : NL_STRICTLOW;
        } else {
            hashi = true;
            *hi = v;
            *flags |= op == "<=" ? NL_UPPER : NL_STRICTHIGH;
        }
    }
    resettok(&pos);
    return rc;
}

// The list is either one quoted string or a single token, so a list containing blanks needs
// quotes. It is copied into the buffer before parse moves the tokenizer on to the options.
static int numlist_wrk(std::span<char> list) {
    gettok(prsestd);
    if (token[0] == '"') {
        const char *b, *e, *rest;
        if (parse_quoted_string(nullptr, &b, &e, &rest)) return error(RC_SYNTAX);
        // A text exactly as long as the buffer is refused too, which leaves room for the
        // terminating zero.
        if (e - b >= static_cast<long>(list.size())) return error(RC_SYNTAX);
        copyz(list, std::string_view(b, static_cast<size_t>(e - b)));
    } else {
        copyz(list, token);
    }
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
    int flags = 0;
    if (findopt("ascending", 3, 0))
        flags |= NL_ASCENDING;
    else if (findopt("descending", 4, 0))
        flags |= NL_DESCENDING;
    if (findopt("integer", 3, 0)) flags |= NL_INTEGER;
    if (findopt("sort", 4, 0)) flags |= NL_SORT;
    if (findopt("missingokay", 4, 0)) flags |= NL_MISSING;
    int min = findopta("min", 3, 1);
    int max = findopta("max", 3, 1600);
    char range[80];
    findargasis("range", 1, range, sizeof range);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("min", min, 0, 1600)) return rc;
    // The lower limit is min, already checked above, so min(5) max(3) is an error, while min(5)
    // alone leaves max at 1600.
    if (int rc = chkrange("max", max, min, 1600)) return rc;
    // Both bounds start as missing, and a bound is in force only when rangeopt has set its flag.
    double lo = misval, hi = misval;
    if (range[0] && rangeopt(range, &flags, &lo, &hi)) return error(RC_SYNTAX);
    // Earlier results are cleared only once every option has passed, so a syntax error leaves them
    // in place.
    retval_clear();
    return error(makemacnumlist(list.data(), nullptr, min, max, flags, lo, hi));
}

// Allocates and frees the buffer around numlist_wrk, whose many early returns need no cleanup of
// their own.
int numlist() {
    const std::span<char> list = allocmacro();
    if (list.empty()) return RC_POOL;
    int rc = numlist_wrk(list);
    freechar(list);
    return rc;
}

}  // namespace dorir
