// net install and net get: download every file to a temporary file, give text files local line
// ends, compare with what is installed, then copy and record under the directory lock.
#include "engine/net/netinstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/data/discard.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"
#include "engine/net/netsite.h"
#include "engine/net/stsio.h"
#include "engine/net/trkfile.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

static const resetter reset_here({});

namespace {

std::string tmpname(int n) {
    char b[TMPFN_LEN];
    remktmpfn(b, n);
    return b;
}

std::string sys(const std::string& path) { return dorir2applefn(prochome(path)); }
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(sys(path).c_str(), &st) == 0;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string nopkg(const std::string& name) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pkg") == 0) return name.substr(0, name.size() - 4);
    return name;
}

// The name of a package file on its site, and its address there.
const std::string& sourceof(const pkgdescdf& pkg, int i) {
    const size_t k = static_cast<size_t>(i);
    return pkg.sources[k].empty() ? pkg.files[k] : pkg.sources[k];
}
std::string addressof(const pkgdescdf& pkg, int i) { return pathjoin(pkg.site.c_str(), sourceof(pkg, i).c_str()); }

int maybefixnewlines(pkgdescdf& pkg, int i) {
    const size_t k = static_cast<size_t>(i);
    if (!pathasciisuffix(pkg.files[k].c_str())) return 0;
    const std::string first = tmpname(pkg.status[k]);
    char second[TMPFN_LEN];
    mktmpfn(second);
    int rc = copytextfile(first.c_str(), second, 1);
    ::unlink(first.c_str());
    pkg.status[k] = tmpfctr;
    return rc;
}

void reportproblem(const std::string& target, int replace, bool first) {
    if (first) {
        spoutkdm("\n");
        spoutkdm(replace ? "the following files will be replaced:\n" : "the following files already exist and are different:\n");
    }
    dupblnk(4);
    if (replace) {
        spouthi(2, target.c_str());
    } else {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21(target.c_str());
    }
    spoutkdm("\n");
}

// The folder sub, which the installation writes into, is inside the installation directory
// adod once links are resolved: a link standing for a letter's subfolder may lead elsewhere in
// the directory but not out of it. A folder that cannot be resolved is left to the write test.
bool insidetree(const std::string& adod, const std::string& sub) {
    char a[PATH_MAX], b[PATH_MAX];
    if (!::realpath(sys(adod).c_str(), a) || !::realpath(sys(sub).c_str(), b)) return true;
    const std::string top = a, in = b;
    return in.size() > top.size() && in.compare(0, top.size(), top) == 0 && (top == "/" || in[top.size()] == '/');
}

// The file a package file's address names on a site of this machine, its links resolved, when
// that lies inside the site's folder (its links resolved too): the installer reads that, so that
// a link on the site cannot bring in a file from elsewhere. "" for a site on the web and for a
// file that cannot be resolved (the copy then reports it); *out when it leads out.
std::string resolvedsource(const pkgdescdf& pkg, int i, bool* out) {
    *out = false;
    if (pathisurl(pkg.site.c_str())) return "";
    char real[PATH_MAX];
    if (!::realpath(sys(addressof(pkg, i)).c_str(), real)) return "";
    *out = !insidetree(pkg.site, addressof(pkg, i));
    return real;
}

int verifywriteability(const pkgdescdf& pkg, const std::string& adod, const std::string& other) {
    bool first = true, othertested = false;
    for (int i = 0; i < pkg.nfiles(); i++) {
        const size_t k = static_cast<size_t>(i);
        if (pkg.status[k] == -1) continue;
        if (pkg.kinds[k]) {
            if (first) {
                std::string parent;
                pathsplit(adod.c_str(), &parent, nullptr);
                if (!parent.empty()) kv_mkdir(sys(parent).c_str(), 1);
                kv_mkdir(sys(adod).c_str(), 1);
                first = false;
            }
            const std::string sub = pathjoin(adod.c_str(), pathgetadosubdir(pkg.files[k].c_str()).c_str());
            kv_mkdir(sys(sub).c_str(), 1);
            if (!insidetree(adod, sub)) {
                keep<u8> lev(c_outlev, LEV_ERROR);
                spout21(("folder " + sub + " leads out of " + adod + "\n").c_str());
                return RC_FILEOPEN;
            }
            if (int rc = dirwriteable(sub.c_str(), 1)) return rc;
        } else if (!othertested) {
            othertested = true;
            if (int rc = dirwriteable(other.empty() ? "." : other.c_str(), 1)) return rc;
        }
    }
    return 0;
}

}  // namespace

void editpkg(pkgdescdf& pkg, int keepinstall, int keepancillary) {
    pkgdescdf out = pkg;
    out.files.clear();
    out.sources.clear();
    out.kinds.clear();
    out.status.clear();
    for (int i = 0; i < pkg.nfiles(); i++) {
        const size_t k = static_cast<size_t>(i);
        if (pkg.kinds[k] ? !keepinstall : !keepancillary) continue;
        out.files.push_back(pkg.files[k]);
        out.sources.push_back(pkg.sources[k]);
        out.kinds.push_back(pkg.kinds[k]);
        out.status.push_back(pkg.status[k]);
    }
    pkg = out;
}

int loadcomponents(pkgdescdf& pkg) {
    // Every address must stay on the package's site, inside its folder, and every installed
    // name must be a file name, before anything is fetched.
    // On a site of this machine the same holds once links are resolved.
    std::vector<std::string> real(static_cast<size_t>(pkg.nfiles()));
    for (int i = 0; i < pkg.nfiles(); i++) {
        bool out = pathclimbs(sourceof(pkg, i));
        if (!out) real[static_cast<size_t>(i)] = resolvedsource(pkg, i, &out);
        if (out) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21(("file " + sourceof(pkg, i) + " leads out of " + pkg.site + "\n").c_str());
            return error(RC_PKGINVALID);
        }
        const std::string base = pathbasename(pkg.files[static_cast<size_t>(i)].c_str());
        if (!sameorigin(pkg.site, addressof(pkg, i)) || base.empty() || base == "." || base == "..") return error(RC_PKGINVALID);
    }
    for (int i = 0; i < pkg.nfiles(); i++) {
        const size_t k = static_cast<size_t>(i);
        if (pollbreak()) return 1;
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        pkg.status[k] = tmpfctr;
        const std::string addr = addressof(pkg, i);
        const std::string& from = real[k].empty() ? addr : real[k];
        if (int rc = kv_usercopyfile(from.c_str(), tmp, 0)) {
            spoutkdm("could not copy ");
            spouthi(2, addr.c_str());
            spoutkdm("\n");
            return rc;
        }
        if (int rc = maybefixnewlines(pkg, i)) return rc;
        pkg.files[k] = lower(pathbasename(pkg.files[k].c_str()));
    }
    return 0;
}

std::string makerealpath(const std::string& adod, const std::string& other, const std::string& file, int kind) {
    std::string p = kind ? pathjoin(pathjoin(adod.c_str(), pathgetadosubdir(file.c_str()).c_str()).c_str(), file.c_str())
                         : pathjoin(other.c_str(), file.c_str());
    fixdirectoryorurl(p);
    return p;
}

int filesthesame(const std::string& a, const std::string& b, int force) {
    if (force) return -1;
    int fa = kv_open(a.c_str(), KV_NOURL);
    if (fa < 0) return -fa;
    int fb = kv_open(b.c_str(), KV_NOURL);
    if (fb < 0) {
        kv_close(fa);
        return -fb;
    }
    int same = 0;
    char x[1024], y[1024];
    for (;;) {
        long n = dorir_read(fa, x, sizeof x), m = dorir_read(fb, y, sizeof y);
        if (n != m || n < 0 || std::memcmp(x, y, static_cast<size_t>(n)) != 0) {
            same = -1;
            break;
        }
        if (n == 0) break;
    }
    kv_close(fa);
    kv_close(fb);
    return same;
}

int verifynewcomponents(pkgdescdf& pkg, const std::string& adod, const std::string& other, int replace, int force) {
    bool conflict = false;
    for (int i = 0; i < pkg.nfiles(); i++) {
        const size_t k = static_cast<size_t>(i);
        if (pkg.status[k] == -1) continue;
        if (pollbreak()) return 1;
        const std::string target = makerealpath(adod, other, pkg.files[k], pkg.kinds[k]);
        if (!exists(target)) continue;
        int same = filesthesame(target, tmpname(pkg.status[k]), force);
        if (same > 0) return same;
        if (same == 0) {
            ::unlink(tmpname(pkg.status[k]).c_str());
            pkg.status[k] = -1;
            continue;
        }
        reportproblem(target, replace, !conflict);
        conflict = true;
    }
    if (!conflict) return 0;
    spoutkdm("\n");
    if (replace) return 0;
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21("no files installed or copied\n");
    return RC_FILEEXISTS;
}

int copycomponents(const std::string& dir, const pkgdescdf& pkg, int kind) {
    for (int i = 0; i < pkg.nfiles(); i++) {
        const size_t k = static_cast<size_t>(i);
        if (pkg.kinds[k] != kind) continue;
        const std::string& name = pkg.files[k];
        if (pkg.status[k] == -1) {
            if (!kind) {
                spoutkdm("      skipping ");
                spouthi(2, name.c_str());
                spoutkdm(" (already exists and the same)\n");
            }
            continue;
        }
        std::string target;
        if (kind) {
            target = pathjoin(pathjoin(dir.c_str(), pathgetadosubdir(name.c_str()).c_str()).c_str(), name.c_str());
        } else {
            spoutkdm("      copying  ");
            spouthi(2, name.c_str());
            spoutkdm("\n");
            spoutflush();
            target = dir.empty() ? name : pathjoin(dir.c_str(), name.c_str());
        }
        // The new file takes the old one's place only when whole (engine/files/kvnewfile.h).
        const int replace = exists(target) ? KV_REPLACE : 0;
        const int exec = pathgetsuffix(name.c_str(), 10) == ".plugin" ? KV_EXEC : 0;
        if (int rc = kv_copyfile(tmpname(pkg.status[k]).c_str(), target.c_str(), KV_ALLREAD | exec | replace)) return rc;
    }
    return 0;
}

int xeqpkg(pkgdescdf& pkg, const std::string& adod, const std::string& other) {
    spoutsetkdmlweak();
    bool inst = false, anc = false;
    for (int i = 0; i < pkg.nfiles(); i++) {
        const size_t k = static_cast<size_t>(i);
        if (pkg.status[k] == -1) continue;
        (pkg.kinds[k] ? inst : anc) = true;
    }
    if (!inst && !anc) {
        spoutkdm("all files already exist and are up to date.\n");
        return 0;
    }
    if (int rc = verifywriteability(pkg, adod, other)) return rc;
    discard_step(DISCARD_PROGRAMS);
    if (inst) {
        if (int rc = lockdir(adod.c_str(), 0)) return rc;
        const int oldbreak = setbreak(0);
        spoutkdm(("installing into " + adod + "...\n").c_str());
        spoutflush();
        // The tracking file's next version, with the new entry, is written before any file is
        // copied, so that a tracking file that cannot be read or replaced stops the installation
        // with nothing installed; it takes the tracking file's place only when every file has
        // arrived, so that a failed copy leaves no entry for files that are not there.
        int rc = addtotrk_prepare(adod.c_str(), pkg);
        if (!rc) {
            rc = copycomponents(adod, pkg, 1);
            if (!rc) rc = addtotrk_commit(adod.c_str());
            if (rc) addtotrk_abandon(adod.c_str());
        }
        unlockdir(adod.c_str());
        setbreak(oldbreak);
        if (rc) return rc;
        spoutkdm("installation complete.\n");
        spoutflush();
    }
    if (anc) {
        spoutkdm("\ncopying into ");
        spouthi(2, other.empty() ? "current directory" : other.c_str());
        spoutkdm("...\n");
        if (int rc = copycomponents(other, pkg, 0)) return rc;
        spoutkdm("ancillary files successfully copied.\n");
    }
    return 0;
}

int stnet_get(int install) {
    const std::string adod = installdir();
    std::string site, name;
    if (int rc = pkgword(site, name)) return rc;
    int all = findopt("all", 3, 0);
    int replace = findopt("replace", 7, 0);
    int force = findopt("force", 5, 0);
    if (int rc = chkopt()) return rc;
    if (force) replace = 1;
    if (int rc = setfromdir(site, 0)) return rc;
    std::string other = otherdir;
    fixdirectoryorurl(other);
    pkgdescdf pkg;
    if (int rc = loadpkgfile(fromdir.c_str(), name.c_str(), pkg)) return rc;
    editpkg(pkg, install || all, !install || all);
    if (pkg.nfiles() == 0) {
        spoutkdm(install ? "nothing to install\n" : "nothing to copy\n");
        return 0;
    }
    spoutkdm("checking ");
    spouthi(2, nopkg(pkg.name).c_str());
    spoutkdm(" consistency and verifying not already installed...\n");
    spoutflush();
    int rc = loadcomponents(pkg);
    if (!rc) rc = verifynewcomponents(pkg, adod, other, replace, force);
    if (rc) {
        spoutsetkdmlweak();
        spoutkdm("(no action taken)\n");
        return rc;
    }
    rc = xeqpkg(pkg, adod, other);
    if (!rc) spoutsetkdmlweak();
    return rc;
}

}  // namespace dorir
