// The ado command: lists, describes and uninstalls the packages recorded in the tracking file
// of an installation directory.
//
// Grammar:  ado [dir] [criterion] [, find(text) from(dir)]
//           ado describe [criterion] [, find(text) from(dir)]
//           ado uninstall criterion [, from(dir)]
// A criterion is [#] (a position), [*#] (an installation number) or a package name, optionally
// followed by "from" and the site it came from.
#include <cctype>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/tmpnames.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/handlers.h"
#include "commands/net/netcmds.h"
#include "engine/net/netlist.h"
#include "engine/net/netsite.h"
#include "engine/net/stsio.h"
#include "engine/net/trkfile.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// The option's argument (a directory less its quotes), or "" when it is absent or has maxlen
// characters or more.
std::string optarg(const char* name, int minabbrev, size_t maxlen, bool dir) {
    char buf[1024] = "";
    findargasis(name, minabbrev, buf, sizeof buf);
    if (dir) unquotearg(buf);
    std::string s = buf;
    return s.size() >= maxlen ? std::string() : s;
}

// Parses the options (no if, in or variable list) and gives the directory: from() or PLUS.
int adooptions(std::string& dir, std::string* find) {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    if (find) {
        *find = optarg("find", 1, 80, false);
        for (char& c : *find) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    dir = optarg("from", 2, 499, true);
    if (int rc = chkopt()) return rc;
    dir = mapdirname(dir.empty() ? "PLUS" : dir.c_str());
    fixdirectoryorurl(dir);
    return 0;
}

int stado_descdir(int full) {
    pkgiddf crit;
    if (int rc = parse_pkgid(crit, 0)) return rc;
    std::string dir, find;
    if (int rc = adooptions(dir, &find)) return rc;
    stsiodf s;
    if (open_trkfile(s, dir.c_str())) return 0;
    int count = 0;
    return dir_trkfile(s, crit, &count, find, full);
}

}  // namespace

// Uninstalls one package: the tracking file is rewritten under the directory lock before the
// package's own files are erased (rmcomponents).
int stado_erase() {
    pkgiddf crit;
    if (int rc = parse_pkgid(crit, 1)) return rc;
    std::string dir;
    if (int rc = adooptions(dir, nullptr)) return rc;
    pkgdescdf pkg;
    if (int rc = loadpkgfromtrkfile(pkg, crit, dir.c_str())) return rc;
    if (int rc = listpkg(pkg, LP_DATE | LP_NONUMBER)) return rc;
    if (int rc = rmcomponents(pkg, dir.c_str())) return rc;
    spoutsetkdmlweak();
    spoutkdm("\n(package uninstalled)\n");
    return 0;
}

int stado_u(int type, int act) {
    std::string w = gettok(prsestd);
    if (type != 2) {
        if (w.empty() || w == ",") {
            if (!w.empty()) ungettok();
            return stado_descdir(0);
        }
        if (w == "dir") return stado_descdir(0);
        if (cmdcmp(w.c_str(), "describe", 1)) return stado_descdir(1);
    }
    if (type != 1 && w == "uninstall") return act ? stado_erase() : stado_descdir(0);
    return error(RC_SYNTAX);
}

int stado() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    isnetorado = true;
    const int mark = tmpfctr;
    int rc = stado_u(3, 1);
    rmtmpfn(mark);
    spoutsetkdmlweak();
    isnetorado = false;
    return rc;
}

}  // namespace dorir
