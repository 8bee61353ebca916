// The current download site and its table of contents, navigation between sites, the
// installation and "other" directories, and the name rules of the net commands.
#include "engine/net/netsite.h"

#include <unistd.h>

#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/files/kvcopy.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/net/netlist.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/loopstate.h"

namespace dorir {

// Keeps the current download site and resolves what the user types into a site, a package name or
// a folder. Typed names pass the length and quote rules first, then mapsite turns them into real
// paths. stnet_cd_u works out a target and hands it to setfromdir, which fetches the site's
// dorir.toc into thetoc and only then makes it current. pkgword gives the site and package that
// net install and net get use, and they too go through setfromdir before loading the package.
std::string fromdir = homesite();
// True while thetoc holds the table of contents of fromdir. Clearing it makes the next setfromdir
// fetch the table again, even for the same site.
bool fromdirverified = false;
// Read by installdir only when user_set_adodir is set; otherwise the folder that "PLUS" maps to is
// used.
std::string adodir;
bool user_set_adodir = false;
std::string otherdir;
bool user_set_otherdir = false;
// Chooses how fnamecpy reports a bad name: with a message that shows the name, or with the plain
// syntax error.
bool isnetorado = false;

static const resetter reset_here({fromdir, fromdirverified, adodir, user_set_adodir, otherdir, user_set_otherdir,
                                  isnetorado});

namespace {

void errout(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

// Drops an opening quote only; a closing one has to be removed by the caller, as filenameword
// does.
std::string skipquote(const std::string& w) { return !w.empty() && w[0] == '"' ? w.substr(1) : w; }

}  // namespace

// Accepts 1 to 498 characters and leaves dst alone on failure. A longer name is shown by its first
// 19 and last 15 characters with dots between.
int fnamecpy(std::string& dst, const std::string& word) {
    std::string w = skipquote(word);
    if (!w.empty() && w.size() <= 498) {
        dst = w;
        return 0;
    }
    if (!isnetorado) return error(RC_SYNTAX);
    std::string shown = w.empty() ? "<nothing>" : w.substr(0, 19) + "..." + w.substr(w.size() - 15);
    errout("The file or URL specified, " + shown + ", is invalid\n");
    return RC_SYNTAX;
}

// For a name inside a site: 1 to 79 characters, not starting with a separator, so an absolute path
// is refused here.
int subnamecpy(std::string& dst, const std::string& word) {
    std::string w = skipquote(word);
    if (w.empty() || w.size() > 79 || ismacsep(w[0])) return error(RC_SYNTAX);
    dst = w;
    return 0;
}

int mypathsplit(const std::string& path, std::string& dir, std::string& file) {
    pathsplit(path.c_str(), &dir, &file);
    if (file.size() <= 79) return 0;
    errout(file + ": filename too long\n");
    return RC_SYNTAX;
}

// Adds the suffix unless the last path element already has one: "foo" becomes "foo.pkg" and
// "foo.pkg" stays. A final dot asks for no suffix and is removed, so "foo." becomes "foo". A name
// that would reach 499 characters is left as it is.
void suffixfilename(std::string& name, const char* suffix) {
    if (name.size() + std::string(suffix).size() >= 499) return;
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
        return;
    }
    for (size_t i = name.size(); i-- > 2;) {
        // A dot in a folder name is no suffix: in "/my.dir/foo" the scan stops at the last
        // separator and the suffix is added.
        if (ismacsep(name[i])) break;
        if (name[i] == '.') return;
    }
    name += suffix;
}

void fixdirectoryorurl(std::string& dir) {
    if (!dir.empty() && dir[0] == '~') dir = prochome(dir);
}

// Rewrites dir in place and stops at the first step that fails. An empty result is not an error
// here, so callers test for it themselves.
int mapsite(std::string& dir) {
    subkorvi(dir);
    if (int rc = subcd(dir, 0)) return rc;
    if (int rc = subdiskette(dir, 0)) return rc;
    if (!dir.empty()) dir = mapdirname(dir);
    fixdirectoryorurl(dir);
    return 0;
}

// Hands back the code it was given, so that a caller can report and return in one statement.
int nosite(int rc) {
    errout("no download site is configured\n");
    return rc;
}

std::string installdir() {
    std::string d = user_set_adodir ? adodir : mapdirname("PLUS");
    fixdirectoryorurl(d);
    return d;
}

// One file-name word copied with the name rules (an over-long name is reported whole); 198
// when there is none.
int filenameword(std::string& out) {
    std::vector<char> w(8192);
    gettoklong(w, prsefls, 0);
    std::string word = w.data();
    // A comma or parenthesis belongs to the rest of the command, so it counts as no name given.
    if (word == "," || word == ")") word.clear();
    if (word.size() > 1 && word.front() == '"' && word.back() == '"') word = word.substr(0, word.size() - 1);
    return fnamecpy(out, word);
}

int pkgword(std::string& site, std::string& name) {
    char word[500];
    if (gettokfn(word)) return error(RC_SYNTAX);
    // A word with a path or URL carries its own site, and from() is then not looked up; a bare
    // name takes its site from that option or from the current site.
    const bool path = ismacsep(word[0]) || pathisurl(word);
    if (path) {
        if (int rc = mypathsplit(word, site, name)) return rc;
    } else if (int rc = subnamecpy(name, word)) {
        return rc;
    }
    // Done after the split, so the suffix goes on the file name and the site is untouched.
    suffixfilename(name, ".pkg");
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    if (!path) {
        char from[500] = "";
        findargasis("from", 2, from, sizeof from);
        // Without from() the current site is used, but a from() with nothing in it is a syntax
        // error, not a request for the current site.
        if (!from[0]) {
            site = fromdir;
        } else if (!*unquotearg(from)) {
            return error(RC_SYNTAX);
        } else {
            site = from;
        }
    }
    return 0;
}

// On success dir is the current site and thetoc is its table; with list set, the table is printed
// too.
int setfromdir(const std::string& dir, int list) {
    // Only the current site can be empty here (typed names are never), and it is empty only
    // while the build names no home site and none has been chosen.
    if (dir.empty()) return nosite(RC_SYNTAX);
    // The current site with a valid table needs no new download.
    if (!(dir == fromdir && fromdirverified)) {
        std::string typed, site;
        if (int rc = fnamecpy(typed, dir)) return rc;
        site = typed;
        if (int rc = mapsite(site)) return rc;
        if (!pathisurl(site.c_str()) && (site.empty() || site[0] != '/')) {
            errout(typed + " is not an absolute path or a URL\n");
            return RC_SYNTAX;
        }
        // Compared again because mapping can turn a differently typed name, such as one starting
        // with "~", into the address of the current site.
        if (!(site == fromdir && fromdirverified)) {
            // The table goes to a temporary file first, so a failed download leaves both the
            // current site and thetoc as they were.
            char tmp[TMPFN_LEN];
            mktmpfn(tmp);
            int rc;
            {
                // The size limit holds for this one download; the block ends right after it so
                // that later copies are not bound by it.
                keep<long long> lim(webmaxbytes, NET_INDEXMAX);
                rc = kv_usercopyfile(pathjoin(site.c_str(), "dorir.toc").c_str(), tmp, 0);
            }
            if (rc) {
                spoutsetkdmlweak();
                spouthi(2, site.c_str());
                spoutkdm(" either\n");
                if (pathisurl(site.c_str())) {
                    spoutkdm("  1)  is not a valid URL, or\n");
                    spoutkdm("  2)  could not be contacted, or\n");
                    spoutkdm("  3)  is not a Dorir download site (has no dorir.toc file).\n");
                } else {
                    spoutkdm("  1)  does not exist or\n");
                    spoutkdm("  2)  is not a Dorir download directory (has no dorir.toc file).\n");
                }
                if (fromdirverified) spoutkdm(("\ncurrent site is still " + fromdir + "\n").c_str());
                return rc;
            }
            stsiodf s;
            if (stsio_open(s, tmp, 1, 0)) return error(RC_TMPOPEN);
            // Cleared before loading because the load overwrites thetoc. If it fails or the site
            // is switched off, fromdir still names the old site but the table is no longer its
            // own, and the next use fetches it again.
            fromdirverified = false;
            rc = loadtocfile_u(thetoc, s);
            stsio_close(s);
            ::unlink(tmp);
            if (rc) return rc;
            if (thetoc.off) {
                errout(site + " is temporarily unavailable\n");
                return RC_UNAVAILABLE;
            }
            // Both are set together and last, when the new table has been loaded and the site is
            // known to be available.
            fromdir = site;
            fromdirverified = true;
        }
    }
    return list ? listtoc(thetoc) : 0;
}

int stnet_cd_u(const std::string& given) {
    std::string dir = given;
    if (int rc = mapsite(dir)) return rc;
    if (dir.empty()) return error(RC_SYNTAX);
    std::string target;
    if (pathisurl(dir.c_str()) || ismacsep(dir[0])) {
        target = dir;
    } else {
        if (fromdir.empty()) return nosite(RC_SYNTAX);
        if (dir[0] == '.') {
            // "../" and "./" are treated like ".." and ".".
            if (ismacsep(dir.back())) dir.pop_back();
            if (dir == ".") {
                // Changing to "." means refresh: without this, setfromdir would take the table it
                // already has.
                fromdirverified = false;
                target = fromdir;
            } else if (dir == "..") {
                pathsplit(fromdir.c_str(), &target, nullptr);
            } else {
                // Anything else that starts with a dot is refused, such as "../other"; going up
                // works one level at a time.
                return error(RC_SYNTAX);
            }
        } else {
            target = pathjoin(fromdir.c_str(), dir.c_str());
        }
    }
    return setfromdir(target, 1);
}

int stnet_link_u(std::string& target, const std::string& name) {
    // Without a verified site, thetoc may belong to another one, so the name counts as not found.
    if (fromdirverified)
        for (int i = 0; i < thetoc.nentries(); i++) {
            const size_t k = static_cast<size_t>(i);
            if (thetoc.kinds[k] != 2 || thetoc.linknames[k] != name) continue;
            const std::string& t = thetoc.names[k];
            // A relative address is taken from the current site's folder. The first entry with a
            // matching link name wins, and target is unchanged if there is none.
            target = pathisabs(t.c_str()) ? t : pathjoin(fromdir.c_str(), t.c_str());
            return 0;
        }
    errout(name + " not found\n");
    return RC_NOTFOUND;
}

}  // namespace dorir
