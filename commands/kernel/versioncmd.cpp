// The version command.
//
// Grammar:  version
//           version #[.#[#]] [, missing born(date)] [: command]
// The number has one or two digits before an optional point and at most two after it; it is
// read as version x 100 and must lie in 1.0 .. 10.1.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/caldate.h"
#include "engine/data/vartype.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/query.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"

namespace dorir {

// Reads the version number token; 0 with the version x 100 in out, or 198.
static int readversion(const char* t, int* out) {
    char d[4] = {'0', '0', '0', '0'};
    const char* q;
    if (!t[0]) return RC_SYNTAX;
    if (t[1] == '.' || t[1] == 0) {
        d[1] = t[0];
        q = t + 1;
    } else {
        d[0] = t[0];
        d[1] = t[1];
        q = t + 2;
        if (*q && *q != '.') return RC_SYNTAX;
    }
    if (*q == '.') {
        q++;
        if (*q) d[2] = *q++;
        if (*q) d[3] = *q++;
        if (*q) return RC_SYNTAX;
    }
    int v = 0;
    for (char c : d) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return RC_SYNTAX;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return 0;
}

int versioncolon(int v, int m) {
    if (std::strcmp(token, ":") != 0) return error(RC_SYNTAX);
    keep ver(vernum, v);
    keep modern(mvmodern, static_cast<u8>(m));
    gettok(prsestd);
    copyz(cmd, token);
    return selreq_rest();
}

// While a block is skipped only the command after a colon is looked at.
static int vercmd_skipping() {
    const char* colon = std::strchr(wheretok(), ':');
    if (!colon) return 0;
    settok(colon + 1);
    gettok(prsestd);
    copyz(cmd, token);
    return selreq_rest();
}

int vercmd() {
    if (!procflg) return vercmd_skipping();
    std::string t = gettok(prsenum);
    if (t.empty()) {
        killus();
        usresult[1] = vernum / 100.0;
        keep outlev(c_outlev, LEV_TEXT);
        std::string s = "version " + prver(vernum);
        if (vernum < 800 && mvmodern) s += " (with modern treatment of missing values)";
        spout21((s + "\n").c_str());
        return 0;
    }
    int v;
    if (readversion(t.c_str(), &v)) return error(RC_SYNTAX);
    if (v < 100 || v > DORIR_VERNUM) return badver(v);
    std::string next = gettok(prsestd);
    if (next.empty()) {
        vernum = v;
        mvmodern = static_cast<u8>(v >= 800);
        return 0;
    }
    if (next == ":") return versioncolon(v, v >= 800);
    if (next != ",") return error(RC_SYNTAX);

    // Options: parsed on a copy of the line cut at its first colon.
    const char* rest = wheretok();
    const char* colon = std::strchr(rest, ':');
    std::string opts = ", " + std::string(rest, colon ? static_cast<size_t>(colon - rest) : std::strlen(rest));
    settok(opts.c_str());
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int m = findopt("missing", 3, 0) ? mvmodern : (v >= 800);
    char born[81];
    findargasis("born", 4, born, sizeof born);
    if (born[0]) {
        double d = stdate(born, "dmy", misval);
        if (d >= misval) {
            levout(3, (std::string("\"") + born + "\" invalid date\n").c_str());
            return RC_SYNTAX;
        }
        if (d > stdate(borndate, "dmy", misval)) {
            keep outlev(c_outlev, LEV_ERROR);
            spout21("you must update the Dorir executable to run this program\n");
            updatemsg(0);
            return 9;
        }
    }
    if (colon) {
        settok(colon);
        gettok(prsestd);
        return versioncolon(v, m);
    }
    vernum = v;
    mvmodern = static_cast<u8>(m);
    return 0;
}

}  // namespace dorir
