// The scalar command: scalar [define] name = exp, scalar dir/list [names], scalar drop names.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/expr/expr.h"
#include "engine/data/numfmt.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/base/loopstate.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/matrix/matcmd.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

// scalar [define] name = exp: the value at the first observation of the in range.
static int scagen(bool skipword) {
    if (skipword) gettok(prsestd);
    char name[40];
    if (int rc = gettargetname(name)) return rc;
    initialize_compexp_shared();
    // From 820 on a scalar may hold a string, so any type is let through and restype decides
    // below; older versions take numbers only.
    wprogtype = vernum >= 820 ? EXP_ANY : EXP_NUMERIC;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .wable = ABLE_REQUIRED}, &line)) return rc;
    if (wepgm->restype == 0) {
        double x = xeq(wepgm, line.first);
        return sclrsv(name, &x);
    }
    if (wepgm->restype == 1) {
        char buf[EXP_STRLEN];
        sxeq(wepgm, line.first, buf);
        return ssclrsv(name, buf);
    }
    return error(RC_TYPEMISMATCH);
}

static void scalist_u(const char* name, const void* p, int len) {
    c_outlev = LEV_TEXT;
    spout21((tw_pad(name, 10, 1) + " = ").c_str());
    c_outlev = LEV_RESULT;
    // A length above zero marks a string, printed as it is; otherwise p leads to the bytes of a
    // double, which are copied out.
    if (len > 0) {
        spout21(static_cast<const char*>(p));
    } else {
        double x;
        std::memcpy(&x, p, sizeof x);
        spout21(sreforms("%10.0g", x).c_str());
    }
    newline();
}

static int scalist() {
    // A positive code is an error, -1 and -2 both lead to the full listing, and other codes to the
    // names given.
    int rc = chkdvlist(DM_SCALAR, 1, 0, "scalar");
    if (rc > 0) return rc;
    if (rc == -1 || rc == -2) {
        char name[40];
        int len = 0;
        for (void* p = dmnext(nullptr, name, DM_SCALAR, &len); p; p = dmnext(p, name, DM_SCALAR, &len)) {
            if (stopflag) return stopflag;
            scalist_u(name, p, len);
        }
        return 0;
    }
    while (*gettok(prsestd)) {
        int len = 0;
        void* p = dmfind(token, DM_SCALAR, &len);
        if (p) scalist_u(token, p, len);
    }
    return 0;
}

static int scadrop() {
    int rc = chkdvlist(DM_SCALAR, 0, 0, "scalar");
    if (rc > 0) return rc;
    if (rc == -1) {
        dmzap(DM_SCALAR);
        return 0;
    }
    // Each name is looked up just before its removal, so one given twice is passed over the second
    // time.
    while (*gettok(prsestd))
        if (void* p = dmfind0(token, DM_SCALAR)) dmrm(p);
    return 0;
}

// Looks two tokens ahead before choosing: an equals sign after the first word means a definition
// whatever that word is, so scalar list = 3 defines a scalar called list. The tokens are then put
// back, and each branch reads them again.
int scalar() {
    tokposdf start;
    stattok(&start);
    std::string first = gettok(prsestd);
    gettok(prsestd);
    bool eq = token[0] == '=';
    resettok(&start);
    if (eq) return scagen(false);
    auto is = [&](const char* word, size_t min) {
        // The typed word must be a leading part of the full word and at least min long: l means
        // list, di means dir and de means define, while d alone fits none and ends in scagen.
        return first.size() >= min && first.size() <= std::strlen(word) && std::strncmp(word, first.c_str(), first.size()) == 0;
    };
    if (is("define", 2)) return scagen(true);
    if (is("dir", 2) || is("list", 1)) {
        gettok(prsestd);
        return scalist();
    }
    if (is("drop", 4)) {
        gettok(prsestd);
        return scadrop();
    }
    return scagen(false);
}

}  // namespace dorir
