// The installing steps of the update command: an ado-file update into a folder (its contents
// list or zip shortcut fetched, every name checked before anything is fetched, the files
// examined in a temporary area and installed under the target folder's lock with Break held),
// and the download and unpacking of a new executable beside the old one. Each step writes its
// line of the update log. Nothing a source names is run; its files land only in the target
// folder and, when lettered, its letter folders, under their last name elements.
#include "engine/net/update.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/data/discard.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/files/zip/kvzip.h"
#include "engine/net/netlist.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

constexpr long long ZIPSHORTCUT_MAX = 1LL << 28;  // bytes fetched of the zip shortcut (256 MB)

// The letter folders of a lettered installation, in the order they are made and tested.
std::vector<std::string> letterfolders() {
    std::vector<std::string> v{"style", "_"};
    for (char c = 'a'; c <= 'z'; c++) v.emplace_back(1, c);
    for (char c = '0'; c <= '9'; c++) v.emplace_back(1, c);
    return v;
}

// dir must be a writeable folder (made when missing), and no symbolic link when it is a letter
// folder of the installation; 0 or 603 with the message.
int verify_dir_is_writeable(const std::string& dir, bool letter) {
    struct stat st;
    if (letter && ::lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        upderrline("cannot write in directory " + dir + "\n");
        return RC_FILEOPEN;
    }
    if (dirwriteable(dir.c_str(), 0) == 0) return 0;
    kv_mkdir(dir.c_str(), 1);
    return dirwriteable(dir.c_str(), 1);
}

int verify_dirs_are_writeable(const std::string& dir, bool lettered) {
    if (int rc = verify_dir_is_writeable(dir, false)) return rc;
    if (lettered)
        for (const std::string& sub : letterfolders())
            if (int rc = verify_dir_is_writeable(pathjoin(dir.c_str(), sub.c_str()), true)) return rc;
    return 0;
}

// A private scratch folder in the process's temporary folder, removed with what it holds.
struct scratchdf {
    std::string path;  // "" when none was made
    ~scratchdf() {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
};

// Runs in dir and goes back to the working folder afterwards.
struct chdirguard {
    int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = false;
    explicit chdirguard(const std::string& dir) { ok = back >= 0 && ::chdir(dir.c_str()) == 0; }
    ~chdirguard() {
        if (back >= 0) {
            if (ok && ::fchdir(back) != 0) {
            }
            ::close(back);
        }
    }
};

// Step 2's zip shortcut: the archive ado_DATE.zip beside contents, fetched quietly into a fresh
// private folder, checked and unpacked there. 0 with *used set when it serves as the base; 0
// with *used clear when there is none; 691 for an archive with a member that would land
// outside the folder or cannot be unpacked.
int tryzipshortcut(const std::string& base, const std::string& date, scratchdf& scratch, bool* used) {
    *used = false;
    std::string name = "ado_";
    for (char c : date)
        if (c != ' ') name += c;
    if (name.size() > 4 + 19) name.resize(4 + 19);
    name += ".zip";
    const char* priv = tmpfdir();
    if (!*priv) return 0;
    std::string pattern = std::string(priv) + "/updXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) return 0;
    scratch.path = buf.data();
    const std::string zipfile = scratch.path + "/" + name;
    {
        // An archive that never ends is cut here and then fails as a broken archive.
        keep<long long> lim(webmaxbytes, ZIPSHORTCUT_MAX);
        if (kv_usercopyfile(pathjoin(base.c_str(), name.c_str()).c_str(), zipfile.c_str(), KV_NOMSG)) return 0;
    }
    int rc = zipconfined(zipfile.c_str());
    if (rc == 0) {
        chdirguard here(scratch.path);
        if (!here.ok) return error(RC_IO);
        KvZipfile job;
        setKvZipfileName(&job, zipfile.c_str());
        setOverwrite(&job, 1);
        rc = unzip(&job, nullptr, true);
    }
    if (rc == 1) return rc;
    if (rc) return error(RC_IO);
    ::unlink(zipfile.c_str());
    *used = true;
    return 0;
}

// Installs the file from as dir/sub/name: written beside the target and renamed over it
// (engine/files/kvnewfile.h), so that an old file or a link standing there is replaced, never
// written through; readable by everyone, executable for a ".plugin" file.
int installfile(const std::string& from, const std::string& folder, const std::string& name) {
    const std::string target = pathjoin(folder.c_str(), name.c_str());
    const bool exec = pathgetsuffix(name.c_str(), 10) == ".plugin";
    struct stat st;
    const int replace = ::lstat(target.c_str(), &st) == 0 ? KV_REPLACE : 0;
    return kv_copyfile(from.c_str(), target.c_str(), replace | KV_ALLREAD | (exec ? KV_EXEC : 0));
}

}  // namespace

// Steps 1-8 of an ado-file update into directory.
int updinstall_ado(const std::string& directory, bool lettered, int installed, const std::string& date) {
    const updstatedf& st = updstate();
    const bool web = pathisurl(st.directed_fromdir.c_str());
    updtext("\nAdo-file update log\n");
    updtext("    1.  verifying " + directory + " is writeable\n");
    spoutflush();
    if (int rc = verify_dirs_are_writeable(directory, lettered)) return rc;

    updtext("    2.  obtaining list of files to be updated\n");
    spoutflush();
    std::string base = pathjoin(st.directed_fromdir.c_str(), "ado");
    if (pathjoin(base.c_str(), "ado_").size() > 481) return error(RC_IO);
    scratchdf scratch;
    bool zipped = false;
    if (int rc = tryzipshortcut(base, date, scratch, &zipped)) return rc;
    if (zipped) base = scratch.path;
    std::vector<contentslinedf> lines;
    {
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        tmpguard erase(tmp);
        int rc;
        {
            keep<long long> lim(webmaxbytes, NET_INDEXMAX);
            rc = kv_usercopyfile(pathjoin(base.c_str(), "contents").c_str(), tmp, 0);
        }
        if (rc) return rc;
        stsiodf s;
        if (stsio_open(s, tmp, 1, 0)) return error(RC_TMPOPEN);
        rc = readcontents(s, installed, lines);
        stsio_close(s);
        if (rc == 1) return rc;
        if (rc) return error(RC_TMPOPEN);
    }
    // Every name is checked before anything is fetched.
    std::vector<std::string> sources, names;
    for (const contentslinedf& l : lines) {
        std::string from;
        const std::string name = upddestname(l.dst);
        if (!updjoin(base, l.src, web && !zipped, from) || name.empty())
            return invalid_update_site(st.fromdir, !web, false);
        sources.push_back(from);
        names.push_back(name);
    }

    updtext("    3.  downloading relevant files to temporary area\n");
    spoutflush();
    std::vector<std::string> fetched(lines.size()), examined(lines.size());
    for (size_t k = 0; k < lines.size(); k++) {
        updtext("        downloading ");
        updhitext(names[k]);
        updtext("\n");
        spoutflush();
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        fetched[k] = tmp;
        if (int rc = kv_usercopyfile(sources[k].c_str(), tmp, 0)) return rc;
    }

    updtext("    4.  examining files\n");
    spoutflush();
    for (size_t k = 0; k < lines.size(); k++) {
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        examined[k] = tmp;
        int rc = pathasciisuffix(names[k].c_str()) ? copytextfile(fetched[k].c_str(), tmp, 0)
                                                   : kv_copyfile(fetched[k].c_str(), tmp, KV_NOMSG);
        if (rc) return rc == RC_FILENOTFOUND ? error(RC_TMPOPEN) : error(rc);
        ::unlink(fetched[k].c_str());
    }

    updtext("    5.  installing files\n");
    spoutflush();
    discard_action();
    const int breakwas = setbreak(0);
    struct breakback {
        int was;
        ~breakback() { setbreak(was); }
    } restore{breakwas};
    for (size_t k = 0; k < lines.size(); k++) {
        const std::string sub = letterval(names[k], lettered);
        const std::string folder = sub.empty() ? directory : pathjoin(directory.c_str(), sub.c_str());
        if (int rc = installfile(examined[k], folder, names[k])) return rc;
        ::unlink(examined[k].c_str());
        if (!sub.empty()) {
            const std::string old = pathjoin(directory.c_str(), names[k].c_str());
            struct stat stt;
            if (::lstat(old.c_str(), &stt) == 0 && !S_ISDIR(stt.st_mode)) ::unlink(old.c_str());
        }
    }

    updtext("    6.  setting last date updated\n");
    spoutflush();
    {
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        tmpguard erase(tmp);
        stsiodf s;
        int bad = stsio_open(s, tmp, 2, 1);
        if (!bad) bad = write_line(s, date.c_str()) != 0;
        if (stsio_close(s)) bad = 1;
        if (bad || installfile(tmp, directory, DATE_FILENAME)) {
            upderrline("ado update installed but could not rewrite date-tracking file\n");
            return RC_FILEOPEN;
        }
    }

    updtext("\nUpdates successfully installed.\n\nRecommendation\n");
    if (!lines.empty())
        spoutkdm("    See help {help whatsnew} to learn about the new features\n");
    else
        updtext("    Do nothing; there were no files that were relevant for you\n");
    if (updinviewer()) spoutdiv(2);
    return 0;
}

namespace {

// name with its suffix replaced by suffix (appended when it has none).
std::string resuffixfilename(const std::string& name, const char* suffix) {
    const std::string old = pathgetsuffix(name.c_str(), 12);
    return name.substr(0, name.size() - old.size()) + suffix;
}

// Runs a program with an argument vector (no shell), its output on /dev/null unless into is
// given; its exit status, or -1 when it could not be run.
int runvector(const std::vector<std::string>& args, std::string* into) {
    int fds[2] = {-1, -1};
    if (into && ::pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (into) ::close(fds[0]), ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(into ? fds[1] : null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (into) {
        ::close(fds[1]);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0 && into->size() < (1u << 24)) into->append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The archive holds only plain files and folders whose names stay inside the folder it is
// unpacked in (no absolute name, no "..", no link of any kind).
bool archiveconfined(const std::string& archive) {
    std::string listing;
    if (runvector({"tar", "-tvzf", archive}, &listing) != 0) return false;
    std::string names;
    if (runvector({"tar", "-tzf", archive}, &names) != 0) return false;
    size_t p = 0;
    while (p < listing.size()) {
        const size_t e = listing.find('\n', p);
        const std::string line = listing.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? listing.size() : e + 1;
        if (!line.empty() && line[0] != '-' && line[0] != 'd') return false;
    }
    p = 0;
    while (p < names.size()) {
        const size_t e = names.find('\n', p);
        std::string name = names.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? names.size() : e + 1;
        if (name.empty()) continue;
        if (name[0] == '/') return false;
        for (size_t a = 0; a <= name.size();) {
            const size_t b = name.find('/', a);
            if (name.compare(a, (b == std::string::npos ? name.size() : b) - a, "..") == 0 &&
                (b == std::string::npos ? name.size() : b) - a == 2)
                return false;
            if (b == std::string::npos) break;
            a = b + 1;
        }
    }
    return true;
}

// Unpacks the archive into the staging folder DEVUVERO/ beside it; the archive goes once the
// staged application is there. 0, or 691 with its message.
int exectouch(const std::string& archive, const std::string& target, const std::string& name) {
    const std::string staging = pathjoin(target.c_str(), "DEVUVERO/");
    const std::string app = staging + name + ".app";
    ::mkdir(staging.c_str(), 0755);
    bool ok = archiveconfined(archive) &&
              runvector({"tar", "-xzf", archive, "-C", staging, "--no-same-owner", "--no-same-permissions"}, nullptr) == 0;
    struct stat st;
    ok = ok && ::stat(app.c_str(), &st) == 0;
    ::unlink(archive.c_str());
    if (!ok) {
        upderrline("Unable to extract tar gzipped file " + archive + "\n");
        return RC_IO;
    }
    return 0;
}

}  // namespace

int updinstall_exec(const std::string& cls, const std::string& name, const std::string& target, bool instructions) {
    updtext("\nExecutable update log\n");
    updtext("    1.  verifying \"" + target + "\" is writeable\n");
    spoutflush();
    if (int rc = dirwriteable(target.c_str(), 1)) return rc;
    updtext("    2.  downloading new executable\n");
    spoutflush();
    const std::string archive = resuffixfilename(name, ".tgz");
    const std::string local = pathjoin(target.c_str(), archive.c_str());
    ::unlink(local.c_str());
    const std::string from =
        pathjoin(pathjoin(updstate().directed_fromdir.c_str(), cls.c_str()).c_str(), archive.c_str());
    if (int rc = kv_usercopyfile(from.c_str(), local.c_str(), 0)) return rc;
    updtext("\nNew executable successfully downloaded\n");
    if (int rc = exectouch(local, target, name)) return rc;
    updtext("New executable successfully extracted\n");
    if (instructions) {
        updtext("\nInstructions\n");
        spoutkdm("    1.  Type {dorir update swap:update swap}\n");
    }
    if (updinviewer()) spoutdiv(2);
    return 0;
}

}  // namespace dorir
