// The tracking file of installed packages: its writer, the renumbering copy, the readers that
// find, list and match entries, and uninstallation.
#include "engine/net/trkfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/discard.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/net/netlist.h"
#include "engine/net/netsite.h"
#include "engine/net/stsio.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The code keeps an installation directory's record of installed packages, never editing that
// record in place. A change builds a complete next version beside the current file, either by a
// byte copy with a raised number (addtotrkcopy) or by rewriting the entries one by one
// (rmcomponents), and two renames then put it in place with the old version kept as backup.
// Readers step through the entries with nextentry and count them from 1; that count is the seqno
// which status checks, searches and removal share, so it holds only until the file is next
// rewritten.
const char* const default_trkname = "dorir.trk";
const char* const next_trkname = "next.trk";
const char* const backup_trkname = "backup.trk";

static const resetter reset_here({});

namespace {

void errout(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

std::string sys(const std::string& path) { return dorir2applefn(prochome(path)); }
// The result of unlink is ignored, so callers can use this to clear a leftover that may not be
// there.
void erase(const std::string& path) { ::unlink(sys(path).c_str()); }
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(sys(path).c_str(), &st) == 0;
}

// Eight digits after "* " make ten characters, so 42 becomes "* 00000042". addtotrkcopy counts on
// that width: it replaces exactly the first ten bytes and copies the rest.
std::string header(int uid) {
    char b[16];
    std::snprintf(b, sizeof b, "* %08d", uid);
    return b;
}

// An installed file's name as the tracking file may erase it: a folder and a name, neither
// "." nor "..", with no other separator.
bool erasable(const std::string& f) {
    // "a/abc.ado" passes; "abc.ado" (no folder), "/abc.ado", "a/" and "a/b/abc.ado" do not. In the
    // second test a name without backslash or colon gives npos, which is never less than slash.
    size_t slash = f.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= f.size()) return false;
    if (f.find_first_of("/\\:", slash + 1) != std::string::npos || f.find_first_of("\\:") < slash) return false;
    std::string a = f.substr(0, slash), b = f.substr(slash + 1);
    return a != "." && a != ".." && b != "." && b != "..";
}

// Reads the next entry; 1 an entry, 0 the end, or minus a code.
int nextentry(stsiodf& s, pkgdescdf& p) {
    // Positive codes are negated so that callers can tell them from 1 for an entry. A return of -1
    // ends the loop only if nothing was collected; with a site, name, description or file present
    // it still counts as an entry.
    int rc = loadpkgfile_u(p, s, 1);
    if (rc > 0) return -rc;
    if (rc == -1 && p.nfiles() == 0 && p.site.empty() && p.name.empty() && p.desc.empty()) return 0;
    return 1;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int open_trkfile(stsiodf& s, const char* dir) { return stsio_open(s, pathjoin(dir, default_trkname).c_str(), 1, 0); }

int getcuruid(int* uid, const char* dir) {
    *uid = 1;
    // The fallback of 1 is stored before the open, so uid has a value even when the file is
    // missing.
    stsiodf s;
    if (open_trkfile(s, dir)) {
        errout("tracking file unexpectedly missing\n");
        return RC_FILENOTFOUND;
    }
    char line[200];
    if (stsio_get(s, line) > 0 && line[0] == '*' && line[1] == ' ') {
        std::string t = line + 2;
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        // At most nine digits keeps stoi inside int, since 999999999 is below 2147483647. Leading
        // zeros do no harm: "00000042" reads as 42. Anything else leaves the fallback in place,
        // whereas addtotrkcopy refuses such a file.
        if (!t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string::npos) *uid = std::stoi(t);
    }
    stsio_close(s);
    return 0;
}

int createtrkfile(const char* path, int uid) {
    stsiodf s;
    if (stsio_open(s, path, 2, 1)) return fierr(RC_FILEOPEN, path);
    static const char* const lines[] = {"*! version 1.0.0", "* Do not erase or edit this file",
                                        "* It is used by Dorir to track the ado and help", "* files you have installed.",
                                        ""};
    // Results of the single writes can be dropped because a stream error sticks: stsio_close
    // reports a failure of any of them, and that becomes 699.
    write_line(s, header(uid).c_str());
    for (const char* l : lines) write_line(s, l);
    return stsio_close(s) ? 699 : 0;
}

int writepkgdesc(stsiodf& s, const pkgdescdf& pkg, int withsubdir) {
    write_line(s, ("S " + pkg.site).c_str());
    write_line(s, ("N " + pkg.name).c_str());
    write_line(s, ("D " + pkg.date).c_str());
    write_line(s, ("U " + std::to_string(pkg.uid)).c_str());
    for (const std::string& d : pkg.desc) write_line(s, ("d " + d).c_str());
    for (int i = 0; i < pkg.nfiles(); i++) {
        // Files of another kind leave no trace in the entry, so uninstalling never sees them.
        if (pkg.kinds[static_cast<size_t>(i)] != 1) continue;
        const std::string& f = pkg.files[static_cast<size_t>(i)];
        // withsubdir is 1 for a fresh package, whose names have no folder yet, and 0 when
        // rmcomponents writes back entries it has read, because those names already carry their
        // folder and would get it twice.
        std::string name = withsubdir ? pathjoin(pathgetadosubdir(f.c_str()).c_str(), f.c_str()) : f;
        write_line(s, ("f " + name).c_str());
    }
    // Since errors stick, the result of this last write also stands for every line before it.
    return write_line(s, "e");
}

int addtotrkcopy(const char* trk, const char* next, int* uid) {
    int in = kv_open(trk, KV_NOURL);
    if (in < 0) return -in;
    int out = kv_open(next, KV_WRITE | KV_ALLREAD);
    if (out < 0) {
        kv_close(in);
        return -out;
    }
    // Every failure after both files are open ends here, so no half-written next version remains.
    // Code 1 is a Break and goes back without a message.
    auto fail = [&](int rc, const char* name) {
        kv_close(in);
        kv_close(out);
        erase(next);
        return rc == 1 ? 1 : fierr(rc, name);
    };
    char buf[1024];
    long n = dorir_read(in, buf, 10);
    // A file shorter than ten bytes gives an empty number here and is refused with 603 below,
    // before anything is written.
    std::string t = n == 10 ? std::string(buf + 2, 8) : "";
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return fail(603, trk);
    *uid = std::stoi(t) + 1;
    // With "* 00000041" in the old file uid becomes 42 and "* 00000042" is written. Reading goes
    // on at the eleventh byte, so the old line end and all entries follow unchanged, without being
    // parsed.
    const std::string h = header(*uid);
    if (dorir_write(out, h.data(), h.size()) != static_cast<long>(h.size())) return fail(699, next);
    while ((n = dorir_read(in, buf, sizeof buf)) > 0) {
        if (dorir_write(out, buf, static_cast<size_t>(n)) != n) return fail(699, next);
        if (pollbreak()) return fail(1, next);
    }
    if (n < 0) return fail(603, trk);
    kv_close(in);
    // A failed close counts as a failed write, because the copy may be incomplete; it must not
    // survive to be renamed into place.
    if (kv_close(out) != 0) {
        erase(next);
        return fierr(RC_DISKFULL, next);
    }
    return 0;
}

int addtotrk_prepare(const char* dir, pkgdescdf& pkg) {
    const std::string trk = pathjoin(dir, default_trkname), next = pathjoin(dir, next_trkname);
    // A leftover from an interrupted run has to go first, as both ways of making the next version
    // create a new file.
    erase(next);
    // What stands under the tracking file's name must be the file itself: a link is not followed
    // out of the installation directory (nor replaced by a copy of what it points to), and a
    // folder or a device is no tracking file.
    struct stat st;
    const bool had = ::lstat(sys(trk).c_str(), &st) == 0;
    if (had && !S_ISREG(st.st_mode)) {
        errout("tracking file " + trk + " is not a regular file\n");
        return fierr(RC_FILEOPEN, trk.c_str());
    }
    int uid = 1;
    if (had) {
        if (int rc = addtotrkcopy(trk.c_str(), next.c_str(), &uid)) return rc;
    } else if (int rc = createtrkfile(next.c_str(), 1)) {
        return rc;
    }
    // The number must be set before writepkgdesc runs, which writes it as the entry's "U" line.
    // The first package of a directory gets 1.
    pkg.uid = uid;
    {
        stsiodf s;
        if (stsio_open(s, next.c_str(), 3, 0)) {
            erase(next);
            return fierr(RC_FILEOPEN, trk.c_str());
        }
        writepkgdesc(s, pkg, 1);
        // This is where a failed write of the new entry shows. The inner block also ends the
        // stream's life before a commit renames the file.
        if (stsio_close(s)) {
            erase(next);
            return fierr(RC_FILEOPEN, next.c_str());
        }
    }
    return 0;
}

void addtotrk_abandon(const char* dir) { erase(pathjoin(dir, next_trkname)); }

int addtotrk_commit(const char* dir) {
    const std::string trk = pathjoin(dir, default_trkname), next = pathjoin(dir, next_trkname),
                      backup = pathjoin(dir, backup_trkname);
    const bool had = exists(trk);
    if (had) {
        erase(backup);
        // If this rename fails the next version is still there, and addtotrk_abandon can erase it.
        if (int rc = renamefile(trk.c_str(), backup.c_str(), 1, 1)) return rc;
    }
    int rc = renamefile(next.c_str(), trk.c_str(), 0, 1);
    // The old file is put back without messages, and rc keeps the code of the rename that failed.
    // Without an earlier tracking file there is nothing to restore.
    if (rc && had) renamefile(backup.c_str(), trk.c_str(), 0, 0);
    return rc;
}

int addtotrk(const char* dir, pkgdescdf& pkg) {
    if (int rc = addtotrk_prepare(dir, pkg)) return rc;
    return addtotrk_commit(dir);
}

int cmpfilestatus(const char* dir, const std::string& file, int seqno) {
    if (!exists(pathjoin(dir, file.c_str()))) return -2;
    stsiodf s;
    if (open_trkfile(s, dir)) return -1;
    pkgdescdf p;
    for (int n = 1;; n++) {
        int rc = nextentry(s, p);
        if (rc < 0) return -1;
        if (rc == 0) break;
        // The package's own entry is skipped, since it naturally lists the file. If entries 2 and
        // 5 both list a/abc.ado and seqno is 2, entry 5 gives -1 and the file stays. A read error
        // also gives -1, so doubt keeps a file.
        if (n != seqno)
            for (const std::string& f : p.files)
                if (strmatch(f, file)) return -1;
    }
    return 0;
}

void setfilestatus(pkgdescdf& pkg, const char* dir) {
    // pkg.seqno must be the position in the file as it stands now. The tracking file is read again
    // for each file that exists.
    for (int i = 0; i < pkg.nfiles(); i++)
        pkg.status[static_cast<size_t>(i)] = cmpfilestatus(dir, pkg.files[static_cast<size_t>(i)], pkg.seqno);
}

int rmcomponents(pkgdescdf& pkg, const char* dir) {
    // Uninstalling rewrites the tracking file as an installation does, so it takes the same
    // lock: an installation running meanwhile would otherwise lose its entry, or this one.
    if (int rc = lockdir(dir, 0)) return rc;
    // Declared after lockdir has succeeded, so a lock held by somebody else is not given back; it
    // is released on every return from here on.
    const dirunlock unlocker{dir};
    discard_step(DISCARD_PROGRAMS);
    // The statuses must be taken before the rewrite, which removes this entry and shifts the
    // positions of those after it.
    setfilestatus(pkg, dir);
    const std::string trk = pathjoin(dir, default_trkname), next = pathjoin(dir, next_trkname),
                      backup = pathjoin(dir, backup_trkname);
    erase(next);
    int uid;
    if (int rc = getcuruid(&uid, dir)) return rc;
    // The installation number is carried over, not lowered: after removing number 7 as the latest,
    // the next installation gets 8, so a number is not given twice.
    if (int rc = createtrkfile(next.c_str(), uid)) return rc;
    {
        stsiodf out, in;
        if (stsio_open(out, next.c_str(), 3, 0)) {
            erase(next);
            return fierr(RC_FILEOPEN, next.c_str());
        }
        if (open_trkfile(in, dir)) {
            stsio_close(out);
            erase(next);
            return fierr(RC_FILEOPEN, trk.c_str());
        }
        pkgdescdf p;
        for (int n = 1;; n++) {
            int rc = nextentry(in, p);
            if (rc < 0) {
                stsio_close(out);
                erase(next);
                return -rc;
            }
            if (rc == 0) break;
            // Only the entry at this position is left out; all others are written again in their
            // old order.
            if (n != pkg.seqno) writepkgdesc(out, p, 0);
        }
        stsio_close(in);
        if (stsio_close(out)) {
            erase(next);
            return fierr(RC_FILEOPEN, next.c_str());
        }
    }
    erase(backup);
    if (int rc = renamefile(trk.c_str(), backup.c_str(), 1, 1)) return rc;
    if (int rc = renamefile(next.c_str(), trk.c_str(), 0, 1)) {
        renamefile(backup.c_str(), trk.c_str(), 0, 0);
        return rc;
    }
    // Files go last, once the new tracking file is in place, so a failure in the rewrite leaves
    // the package whole and still listed. Status 0 excludes files that are missing or shared, and
    // erasable refuses names that do not have the folder/name form.
    for (int i = 0; i < pkg.nfiles(); i++) {
        const std::string& f = pkg.files[static_cast<size_t>(i)];
        if (pkg.status[static_cast<size_t>(i)] == 0 && erasable(f)) erase(pathjoin(dir, f.c_str()));
    }
    return 0;
}

bool strmatch(const std::string& a, const std::string& b) { return a.size() == b.size() && lower(a) == lower(b); }

bool pkgmatch(const pkgdescdf& pkg, const pkgiddf& crit) {
    // The conditions add up, so a default criterion matches every package. Name and site must be
    // equal as a whole, apart from case.
    if (crit.seqno != -1 && crit.seqno != pkg.seqno) return false;
    if (crit.uid != -1 && crit.uid != pkg.uid) return false;
    if (!crit.name.empty() && !strmatch(crit.name, pkg.name)) return false;
    if (!crit.site.empty() && !strmatch(crit.site, pkg.site)) return false;
    return true;
}

bool anypkgmatch(const pkgdescdf& pkg, const std::string& text) {
    if (text.empty()) return true;
    // Only the searched field is lower-cased; text must arrive in lower case, or "Abc" would never
    // be found.
    auto in = [&](const std::string& s) { return lower(s).find(text) != std::string::npos; };
    if (in(pkg.site) || in(pkg.name) || in(pkg.date)) return true;
    for (const std::string& f : pkg.files)
        if (in(f)) return true;
    for (const std::string& d : pkg.desc)
        if (in(d)) return true;
    return false;
}

int loadpkgfromtrkfile(pkgdescdf& pkg, const pkgiddf& crit, const char* dir) {
    stsiodf s;
    auto notfound = [] {
        errout("package not found\n");
        return RC_NOTFOUND;
    };
    if (open_trkfile(s, dir)) return notfound();
    bool found = false;
    pkgdescdf p;
    for (int n = 1;; n++) {
        if (pollbreak()) return 1;
        int rc = nextentry(s, p);
        if (rc < 0) return -rc;
        if (rc == 0) break;
        p.seqno = n;
        if (!pkgmatch(p, crit)) continue;
        // A position or installation number settles the matter at the first match. A search by
        // name or site must read on to the end to notice a second match.
        if (crit.seqno != -1 || crit.uid != -1) {
            pkg = p;
            return 0;
        }
        if (found) {
            errout("criterion matches more than one package\n");
            return RC_NOTFOUND;
        }
        // pkg is filled at the first match, before uniqueness is known, so its content counts only
        // when 0 is returned.
        pkg = p;
        found = true;
    }
    return found ? 0 : notfound();
}

int dir_trkfile(stsiodf& s, const pkgiddf& crit, int* count, const std::string& find, int describe) {
    *count = 0;
    pkgdescdf p;
    for (int n = 1;; n++) {
        if (pollbreak()) return 1;
        int rc = nextentry(s, p);
        if (rc < 0) return -rc;
        if (rc == 0) return 0;
        // Entries that do not match are counted too, so the number is the position that a "[n]"
        // criterion expects.
        p.seqno = n;
        if (!pkgmatch(p, crit) || !anypkgmatch(p, find)) continue;
        if (int e = listpkg(p, describe ? 1 | 2 : 0)) return e;
        (*count)++;
    }
}

int parse_pkgid(pkgiddf& crit, int required) {
    crit = pkgiddf{};
    std::string w = gettok(prsestd);
    if (w.empty() || w == ",") {
        if (required) return error(RC_SYNTAX);
        // The comma belongs to what follows on the command line, so it is put back for the caller.
        if (!w.empty()) ungettok();
        return 0;
    }
    // "[3]" sets seqno to 3 and "[*12]" sets uid to 12. The nine-digit limit keeps stoi in range.
    if (w == "[") {
        std::string t = gettok(prsestd);
        bool uid = t == "*";
        if (uid) t = gettok(prsestd);
        if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return error(RC_SYNTAX);
        if (std::string(gettok(prsestd)) != "]") return error(RC_SYNTAX);
        (uid ? crit.uid : crit.seqno) = std::stoi(t);
        return 0;
    }
    std::string name = w;
    if (name[0] == '"') name.erase(0, 1);
    suffixfilename(name, ".pkg");
    if (name.empty() || pathisabs(name.c_str()) || name.size() >= 80) return error(RC_SYNTAX);
    crit.name = name;
    // One token of look-ahead: anything but "from" is put back, and at the end of the line there
    // is nothing to put back.
    std::string f = gettok(prsestd);
    if (f == "from") {
        char fn[500];
        if (gettokfn(fn)) return error(RC_SYNTAX);
        if (int rc = fnamecpy(crit.site, fn)) return rc;
    } else if (!f.empty()) {
        ungettok();
    }
    return 0;
}

}  // namespace dorir
