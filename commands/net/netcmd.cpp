// The net command: browsing download sites, describing packages, installing them and copying
// their ancillary files, and the site and directory settings of these commands.
//
// Grammar:  net [cd dir | describe pkg [, from(site)] | from site | link name | query |
//                set {from site | ado [dir] | other [dir]} | clear | qbn ... | qx ... |
//                install pkg [, all replace force from(site)] | get pkg [, ...] |
//                uninstall criterion [, from(dir)] | news | search words [, ...]]
#include <cctype>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/tmpnames.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "commands/net/netcmds.h"
#include "engine/net/netinstall.h"
#include "engine/net/netlist.h"
#include "engine/net/netsite.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "engine/net/webget.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

int endofline() { return *gettok(prsestd) ? error(RC_SYNTAX) : 0; }

int describe_and_list(const std::string& site, const std::string& name) {
    if (int rc = setfromdir(site, 0)) return rc;
    pkgdescdf pkg;
    if (int rc = loadpkgfile(fromdir.c_str(), name.c_str(), pkg)) return rc;
    return listpkg(pkg, LP_FULL | LP_HINTS);
}

// net describe pkg [, from(site)]
int stnet_desc() {
    std::string site, name;
    if (int rc = pkgword(site, name)) return rc;
    if (int rc = chkopt()) return rc;
    return describe_and_list(site, name);
}

// net cd dir
int stnet_cd() {
    std::string dir;
    if (int rc = filenameword(dir)) return rc;
    if (int rc = endofline()) return rc;
    return stnet_cd_u(dir);
}

// net from site
int stnet_setfrom() {
    std::string dir;
    if (int rc = filenameword(dir)) return rc;
    if (int rc = endofline()) return rc;
    return setfromdir(dir, 1);
}

// net link name
int stnet_link() {
    std::string name;
    if (int rc = subnamecpy(name, gettok(prsefls))) return rc;
    if (int rc = endofline()) return rc;
    if (int rc = setfromdir(fromdir, 0)) return rc;
    std::string target;
    if (int rc = stnet_link_u(target, name)) return rc;
    return setfromdir(target, 1);
}

// net qbn issue [pkg] and net qx vol-issue [pkg]
int stnet_qbn(bool journal) {
    std::string base = macptr(journal ? "S_QX" : "S_QBN") ? macptr(journal ? "S_QX" : "S_QBN") : "";
    if (base.size() > 431) base.resize(431);
    if (base.empty()) {
        if (homesite().empty()) return nosite(RC_SYNTAX);
        base = pathjoin(homesite().c_str(), journal ? "qx" : "qbn");
    }
    std::string w = gettok(prsefls);
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto isint = [](const std::string& s) {
        return !s.empty() && s.size() < 9 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    std::string dir;
    if (journal) {
        if (w.compare(0, 2, "qx") == 0) w.erase(0, 2);
        size_t dash = w.find('-');
        if (dash == std::string::npos || !isint(w.substr(0, dash)) || !isint(w.substr(dash + 1))) return error(RC_SYNTAX);
        dir = "qx" + std::to_string(std::stoi(w.substr(0, dash))) + "-" + std::to_string(std::stoi(w.substr(dash + 1)));
    } else {
        if (w.compare(0, 3, "qbn") == 0) w.erase(0, 3);
        if (!w.empty() && w[0] == '-') w.erase(0, 1);
        if (!isint(w)) return error(RC_SYNTAX);
        dir = "qbn" + std::to_string(std::stoi(w));
    }
    const std::string site = pathjoin(base.c_str(), dir.c_str());
    std::string next = gettok(prsefls);
    if (next.empty()) return stnet_cd_u(site);
    std::string name;
    if (int rc = subnamecpy(name, next)) return rc;
    for (char& c : name)
        if (c == '.') c = '_';
    suffixfilename(name, ".pkg");
    if (int rc = endofline()) return rc;
    return describe_and_list(site, name);
}

// net query
int stnet_query() {
    const std::string ado = installdir();
    spoutkdm("from    ");
    spouthi(2, fromdir.c_str());
    spoutkdm("\nado     ");
    spouthi(2, ado.c_str());
    spoutkdm("\nother   ");
    if (otherdir.empty())
        spoutkdm("(current directory)");
    else
        spouthi(2, otherdir.c_str());
    spoutkdm("\n");
    return 0;
}

// net set ado [dir] and net set other [dir]
int stnet_set_u(std::string& dir, bool& userset) {
    const char* t = peektok_chr();
    if (!*t) {
        dir.clear();
        return 0;
    }
    std::string d;
    if (int rc = filenameword(d)) return rc;
    if (int rc = endofline()) return rc;
    if (int rc = mapsite(d)) return rc;
    if (int rc = dirwriteable(d.c_str(), 1)) return rc;
    dir = d;
    userset = true;
    return 0;
}

int stnet_set() {
    std::string w = gettok(prsestd);
    if (w == "from") return stnet_setfrom();
    if (w == "ado") return stnet_set_u(adodir, user_set_adodir);
    if (w == "other") return stnet_set_u(otherdir, user_set_otherdir);
    return error(RC_SYNTAX);
}

}  // namespace

int stnet_u(int act, bool* news, std::string* viewercmd) {
    const std::string w = gettok(prsestd);
    if (news) *news = false;
    // The Viewer reads a site afresh for from and cd.
    if (viewercmd && (w == "from" || cmdcmp(w.c_str(), "cd", 2))) fromdirverified = false;
    auto fix = [viewercmd](int rc) {
        // The page can be shown again later from the site it reached.
        if (!rc && viewercmd) *viewercmd = "from \"" + fromdir + "\"";
        return rc;
    };
    if (w.empty()) return setfromdir(fromdir, 1);
    if (cmdcmp(w.c_str(), "cd", 2)) return fix(stnet_cd());
    if (cmdcmp(w.c_str(), "describe", 1)) return stnet_desc();
    if (w == "qbn" || w == "QBN") return stnet_qbn(false);
    if (w == "qx" || w == "QX") return stnet_qbn(true);
    if (w == "from") return stnet_setfrom();
    if (cmdcmp(w.c_str(), "get", 3)) return act ? stnet_get(0) : stnet_desc();
    if (cmdcmp(w.c_str(), "install", 3)) return act ? stnet_get(1) : stnet_desc();
    if (w == "link") return fix(stnet_link());
    if (cmdcmp(w.c_str(), "query", 1)) return stnet_query();
    if (w == "set") return stnet_set();
    if (w == "clear") {
        forgethost();
        return 0;
    }
    if (w == "uninstall") {
        if (act) return stado_erase();
        ungettok();
        return stado_u(2, 0);
    }
    if (w == "news") {
        if (news) *news = true;
        return stnews_u();
    }
    if (cmdcmp(w.c_str(), "search", 3)) return netsearchcmd();
    // In the Viewer an unknown word is refused silently.
    return viewercmd ? 198 : error(RC_SYNTAX);
}

int stnet() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    isnetorado = true;
    const int mark = tmpfctr;
    int rc = stnet_u(1, nullptr, nullptr);
    rmtmpfn(mark);
    spoutsetkdmlweak();
    isnetorado = false;
    return rc;
}

}  // namespace dorir
