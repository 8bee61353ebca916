// The update command: its plain and query forms (what is installed, what a source offers),
// update from, update ado (installing newer ado-files from a source's contents list or its zip
// shortcut, under the target folder's lock, with Break held while files are replaced), update
// all, and the refusals and swap of the terminal program.
//
// Grammar:  update [, class]
//           update query [, from(source) class]
//           update from source
//           update ado [, from(source) into(folder) lettered force]
//           update executable [, from(source) into(folder) class(name) name(name) force justme]
//           update all [, from(source)]
//           update swap [, clear]
//
// Nothing a source names is run; its files land only in the target folder and, when lettered,
// its letter folders, under their last name elements.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
#include "engine/base/textout.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dataset.h"
#include "engine/data/discard.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/files/zip/kvzip.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/net/netlist.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "commands/net/updatecmd.h"
#include "engine/net/update.h"
#include "commands/net/viewnetcmds.h"
#include "engine/net/viewnet.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/startup.h"
#include "engine/kernel/wxhooks.h"
#include "engine/output/kdm.h"
#include "engine/output/viewroute.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

constexpr long long ZIPSHORTCUT_MAX = 1LL << 28;  // bytes fetched of the zip shortcut (256 MB)

void errline(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

void text(const std::string& s) { spout21(s.c_str()); }
// s highlighted; braces in it are written as characters, never read as directives.
void hitext(const std::string& s) {
    spoutkdm(("{hilite:" + kdmliteral(s) + "}").c_str());
}

// Output goes to a viewer's page (not the Results window).
bool inviewer() { return glasp != nullptr; }

// The title block of a form in a viewer: a divider, the highlighted title, a divider.
void titleblock(const char* title) {
    spoutdiv(2);
    hitext(title);
    text("\n");
    spoutdiv(2);
}

// The update commands that install tell the window they stream into to follow the output.
void follow_output() {
    if (kdm_cur) kdmuserrtn2(kdm_cur, 11);
}

// The source dates read are kept under their preference keys (DorirWX), so that a later start
// can tell of an update seen but not installed.
std::string keepdate(const char* key, const std::string& date) {
    if (dorir_console || !prefH) return date;
    char was[64];
    prefget(prefH, "set_w", key, "", was, sizeof was);
    if (date != was) prefsave(prefH, "set_w", key, date.c_str());
    return date;
}
std::string source_execdate(const char* cls) { return keepdate("xeqsourcedate", get_source_execdate(cls)); }
std::string source_adodate() { return keepdate("adosourcedate", get_source_adodate()); }
std::string source_utilitiesdate(const char* cls) {
    const std::string dir = pathjoin(pathjoin(updstate().directed_fromdir.c_str(), cls).c_str(), "utilities");
    return keepdate("utilsourcedate", readdatefile(pathjoin(dir.c_str(), DATE_FILENAME)));
}
std::string local_utilitiesdate() {
    return readdatefile(pathjoin(pathjoin(sysdir_dorir, "utilities").c_str(), DATE_FILENAME));
}

// "    label" padded to column 27, then the value highlighted and a new line.
void field(const char* label, const std::string& value) {
    std::string l = std::string("    ") + label;
    if (l.size() < 26) l.append(26 - l.size(), ' ');
    text(l);
    hitext(value);
    text("\n");
}

// The parse of a form that takes options only.
int parseoptsonly() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line);
}

// The from() option (full word) through the source words and cpdirname, or the current
// source; *current is set when none was given.
int fromopt(std::string& source, bool* current) {
    char from[600] = "";
    findargasis("from", 4, from, sizeof from);
    *current = from[0] == 0;
    if (*current) {
        source = updstate().fromdir;
        return 0;
    }
    return mapupdsource(source, from);
}

int validate(const std::string& source, bool current) {
    updstatedf& st = updstate();
    return setfrom(current ? st.fromdir : source, false, update_override != 0);
}

// The display of the plain and query forms; the source is validated already for query. r() is
// set only for the Results window.
int showquery(bool query, bool showclass) {
    const bool viewer = inviewer();
    if (!viewer) rclear();
    auto rtext = [viewer](const char* name, const std::string& v) {
        if (!viewer) retval_set_local(name, v.c_str());
    };
    auto rnum = [viewer](const char* name, double v) {
        if (!viewer) retval_set_scalar(name, v);
    };
    updstatedf& st = updstate();
    text("Dorir executable\n");
    field("folder:", sysdir_dorir);
    rtext("dir_exe", sysdir_dorir);
    if (showclass) {
        field("class:", exec_class());
        rtext("class_exe", exec_class());
        field("generic class:", exec_genclass());
        rtext("genclass_exe", exec_genclass());
    }
    field("name of file:", exec_filename());
    rtext("name_exe", exec_filename());
    const int instexe = mapdate(BORNDATE);
    field("currently installed:", BORNDATE);
    rnum("inst_exe", instexe);
    bool newexe = false, newado = false;
    if (query) {
        const std::string avbl = source_execdate(exec_class());
        field("latest available:", avbl);
        rnum("avbl_exe", mapdate(avbl));
        newexe = instexe < mapdate(avbl);
    }
    text("\nAdo-file updates\n");
    field("folder:", sysdir_updates);
    rtext("dir_ado", sysdir_updates);
    field("names of files:", "(various)");
    const std::string instado = get_local_adodate();
    field("currently installed:", instado);
    rnum("inst_ado", mapdate(instado));
    const bool newer = [&] {
        if (!query) return false;
        const std::string avbl = source_adodate();
        field("latest available:", avbl);
        rnum("avbl_ado", mapdate(avbl));
        newado = mapdate(instado) < mapdate(avbl);
        return newexe || newado;
    }();
    if (query) {
        // The source's comment, written so that a link in it never runs a command.
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        tmpguard erase(tmp);
        int rc;
        {
            keep<long long> lim(webmaxbytes, NET_INDEXMAX);
            rc = kv_usercopyfile(pathjoin(st.directed_fromdir.c_str(), newer ? "update.msg" : "noupdate.msg").c_str(), tmp,
                                 KV_NOMSG);
        }
        stsiodf s;
        if (rc == 0 && stsio_open(s, tmp, 1, 0) == 0) {
            text("\nComment\n");
            char line[81];
            while (stsio_get(s, line) > 0 && !stopflag) spoutsite(std::string("    ") + line + "\n");
            stsio_close(s);
        }
    }
    text("\nRecommendation\n");
    if (viewer) {
        if (!query) {
            text("    compare these dates with what is available from\n");
            if (st.fromdir != homesite()) spoutkdm(("        {update query:" + st.fromdir + "}\n").c_str());
            // The home site's link only where the build names one.
            if (!homesite().empty()) spoutkdm(("        {update from DORIR:" + homesite() + "}\n").c_str());
            spoutkdm("        {ufdialog:other location of your choosing}\n");
            spoutkdm("        {update from CD:cdrom drive}\n");
        } else if (newexe && newado) {
            spoutkdm("    {update all:update ado-files and executable}\n");
        } else if (newado) {
            spoutkdm("    {update all:update ado-files}\n");
        } else if (newexe) {
            spoutkdm("    {update all:update executable}\n");
        } else {
            text("    Do nothing; all files up to date.\n");
        }
    } else if (!query && st.fromdir.empty()) {
        text("    None: no download site is configured to compare these dates with.\n");
    } else if (!query) {
        text("    Type -");
        hitext("update query");
        text("- to compare these dates with what is available from\n");
        text("    " + st.fromdir + ".\n");
    } else if (newer) {
        text("    Type -");
        hitext("update");
        text(" ");
        hitext("all");
        text("-\n");
    } else {
        text("    Do nothing; all files up to date.\n");
    }
    if (!dorir_console) {
        spoutkdm("\nClick to {netpref_d:edit automatic update checking} preferences\n");
        if (!stopflag) spoutdiv(2);
    }
    return stopflag;
}

// update [, class] and update query [, from() class]
int stupdate_query(bool query, bool given) {
    bool showclass = false;
    if (!given && inviewer()) titleblock(query ? "update query" : "update");
    if (!given) {
        if (int rc = parseoptsonly()) return rc;
        showclass = findopt("class", 1, 0) != 0;
        std::string source;
        bool current = true;
        if (query)
            if (int rc = fromopt(source, &current)) return rc;
        if (int rc = chkopt()) return rc;
        if (query)
            if (int rc = validate(source, current)) return rc;
    }
    return showquery(query, showclass);
}

// update from source
int stupdate_from() {
    if (inviewer())
        titleblock("update query");
    else
        rclear();
    char word[600];
    if (gettokfn(word) || !word[0]) return error(RC_SYNTAX);
    std::string source;
    if (int rc = mapupdsource(source, word)) return rc;
    if (*peektok_chr()) return error(RC_SYNTAX);
    if (int rc = validate(source, false)) return rc;
    return stupdate_query(true, true);
}

// ---- update ado ----------------------------------------------------------------------------------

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
        errline("cannot write in directory " + dir + "\n");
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

// Steps 1-8 of an ado-file update into directory.
int stupdate_ado_u2(const std::string& directory, bool lettered, int installed, const std::string& date) {
    const updstatedf& st = updstate();
    const bool web = pathisurl(st.directed_fromdir.c_str());
    text("\nAdo-file update log\n");
    text("    1.  verifying " + directory + " is writeable\n");
    spoutflush();
    if (int rc = verify_dirs_are_writeable(directory, lettered)) return rc;

    text("    2.  obtaining list of files to be updated\n");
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

    text("    3.  downloading relevant files to temporary area\n");
    spoutflush();
    std::vector<std::string> fetched(lines.size()), examined(lines.size());
    for (size_t k = 0; k < lines.size(); k++) {
        text("        downloading ");
        hitext(names[k]);
        text("\n");
        spoutflush();
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        fetched[k] = tmp;
        if (int rc = kv_usercopyfile(sources[k].c_str(), tmp, 0)) return rc;
    }

    text("    4.  examining files\n");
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

    text("    5.  installing files\n");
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

    text("    6.  setting last date updated\n");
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
            errline("ado update installed but could not rewrite date-tracking file\n");
            return RC_FILEOPEN;
        }
    }

    text("\nUpdates successfully installed.\n\nRecommendation\n");
    if (!lines.empty())
        spoutkdm("    See help {help whatsnew} to learn about the new features\n");
    else
        text("    Do nothing; there were no files that were relevant for you\n");
    if (inviewer()) spoutdiv(2);
    return 0;
}

// The nine lines about a missing installed date, then the file message of 601.
int baddate() {
    static const char* const lines[] = {
        "The file stating the date (update level) of the base Dorir ado-files is\n",
        "missing or could not be opened or contains junk.  This is cause for concern\n",
        "because there is no way that should happen; the file was copied when Dorir was\n",
        "installed should never be changed after that.  Either\n",
        "\n",
        "    1) you have used -sysdir- during this session to change the directories\n",
        "       where Dorir thinks it is installed and have changed them incorrectly;\n",
        "       exit Dorir and try again.\n",
        "\n",
        "    2) Dorir is not installed correctly; fix or reinstall.\n",
        "\n",
        "    3) Dorir has become corrupted; find out why before reinstalling.\n",
    };
    keep<u8> lev(c_outlev, LEV_ERROR);
    newline();
    for (const char* l : lines) spout21(l);
    return fierr(RC_FILENOTFOUND, nullptr);
}

int stupdate_ado_u(const std::string& source, bool current, const std::string& directory, bool force, bool lettered,
                   bool checkonly, bool* newer) {
    if (int rc = validate(source, current)) return rc;
    int installed = 1;
    if (!force) {
        installed = mapdate(get_local_adodate());
        if (installed <= 0) return baddate();
    }
    const std::string date = source_adodate();
    if (mapdate(date) > installed) {
        if (newer) *newer = true;
        if (checkonly) return 0;
        if (int rc = lockdir(directory.c_str(), 1)) return rc;
        struct unlock {
            const std::string& dir;
            ~unlock() { unlockdir(dir.c_str()); }
        } release{directory};
        return stupdate_ado_u2(directory, lettered, installed, date);
    }
    text("ado-files already up to date\n");
    if (inviewer()) spoutdiv(2);
    if (newer) *newer = false;
    return 0;
}

int stupdate_ado() {
    if (!dorir_console) {
        follow_output();
        if (inviewer()) titleblock("update ado");
    }
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    char into[600] = "";
    findargasis("into", 4, into, sizeof into);
    bool lettered = findopt("lettered", 1, 0) != 0;
    const bool force = findopt("force", 5, 0) != 0;
    if (int rc = chkopt()) return rc;
    std::string directory;
    updstatedf& st = updstate();
    if (into[0]) {
        if (int rc = cpdirname(directory, into, false)) return rc;
        st.swap_dir = directory;
    } else {
        directory = sysdir_updates;
        lettered = true;
        st.swap_dir = sysdir_dorir;
    }
    return stupdate_ado_u(source, current, directory, force, lettered, false, nullptr);
}

// ---- the executable ------------------------------------------------------------------------------

int refuseexec() {
    errline("Executable may only be updated from GUI\n");
    return RC_FILENOTFOUND;
}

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
        errline("Unable to extract tar gzipped file " + archive + "\n");
        return RC_IO;
    }
    return 0;
}

int stupdate_exec_u2(const std::string& cls, const std::string& name, const std::string& target, bool instructions) {
    text("\nExecutable update log\n");
    text("    1.  verifying \"" + target + "\" is writeable\n");
    spoutflush();
    if (int rc = dirwriteable(target.c_str(), 1)) return rc;
    text("    2.  downloading new executable\n");
    spoutflush();
    const std::string archive = resuffixfilename(name, ".tgz");
    const std::string local = pathjoin(target.c_str(), archive.c_str());
    ::unlink(local.c_str());
    const std::string from =
        pathjoin(pathjoin(updstate().directed_fromdir.c_str(), cls.c_str()).c_str(), archive.c_str());
    if (int rc = kv_usercopyfile(from.c_str(), local.c_str(), 0)) return rc;
    text("\nNew executable successfully downloaded\n");
    if (int rc = exectouch(local, target, name)) return rc;
    text("New executable successfully extracted\n");
    if (instructions) {
        text("\nInstructions\n");
        spoutkdm("    1.  Type {dorir update swap:update swap}\n");
    }
    if (inviewer()) spoutdiv(2);
    return 0;
}

int stupdate_exec_u(const std::string& cls, const std::string& name, const std::string& source, bool current,
                    const std::string& target, bool force, bool instructions) {
    if (int rc = validate(source, current)) return rc;
    const std::string date = source_execdate(cls.c_str());
    int installed = mapdate(BORNDATE);
    if (force) {
        if (mapdate(date) <= 0) {
            errline("no update available\n");
            return RC_FILENOTFOUND;
        }
        installed = 1;
    }
    if (mapdate(date) > installed) {
        if (int rc = lockdir(target.c_str(), 0)) return rc;
        struct unlock {
            const std::string& dir;
            ~unlock() { unlockdir(dir.c_str()); }
        } release{target};
        return stupdate_exec_u2(cls, name, target, instructions);
    }
    text("executable already up to date\n");
    if (inviewer()) spoutdiv(2);
    return 0;
}

// update executable [, from() into() class() name() force] (justme: the terminal program's)
int stupdate_exec() {
    if (!dorir_console && inviewer()) titleblock("update executable");
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    char into[600] = "", cls[600] = "", name[600] = "";
    findargasis("into", 4, into, sizeof into);
    findargasis("class", 5, cls, sizeof cls);
    findargasis("name", 4, name, sizeof name);
    const bool force = findopt("force", 5, 0) != 0;
    if (dorir_console) findopt("justme", 4, 0);
    if (int rc = chkopt()) return rc;
    if (dorir_console) return refuseexec();
    if (std::strlen(cls) > 11 || std::strlen(name) > 11 || std::strchr(cls, '/') || std::strchr(name, '/') ||
        std::strcmp(name, "..") == 0 || std::strcmp(cls, "..") == 0)
        return error(RC_SYNTAX);
    std::string target = sysdir_dorir;
    if (into[0])
        if (int rc = cpdirname(target, into, false)) return rc;
    if (target.back() != '/') target += '/';
    updstate().swap_dir = target;
    return stupdate_exec_u(cls[0] ? cls : exec_class(), name[0] ? name : exec_filename(), source, current, target, force,
                           !cls[0] && !name[0]);
}

int stupdate_all() {
    if (!dorir_console) {
        follow_output();
        if (inviewer()) titleblock("update all");
    }
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    if (int rc = chkopt()) return rc;
    newline();
    if (!inviewer()) spoutdiv(2);
    hitext("> update ado");
    text("\n");
    updstatedf& st = updstate();
    st.swap_dir = sysdir_dorir;
    if (int rc = stupdate_ado_u(source, current, sysdir_updates, false, true, false, nullptr)) return rc;
    newline();
    if (!inviewer()) spoutdiv(2);
    hitext("> update executable");
    text("\n");
    if (dorir_console) return refuseexec();
    // From the source just validated.
    return stupdate_exec_u(exec_class(), exec_filename(), st.fromdir, true, sysdir_dorir, false, true);
}

int update_swap() {
    if (!consoleset.update_swap) return error(RC_UNRECOGNIZED);
    if (int rc = parseoptsonly()) return rc;
    const bool clear = findopt("clear", 5, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (updata && !clear) return error(RC_DATALOST);
    updstatedf& st = updstate();
    if (st.swap_dir.empty()) st.swap_dir = sysdir_dorir;
    std::string dir = st.swap_dir;
    if (dir.back() != '/') dir += '/';
    return consoleset.update_swap(dir.c_str());
}

int stupdate_u() {
    c_outlev = LEV_TEXT;
    std::string w = gettok(prsestd);
    if (w.empty() || w == ",") {
        if (w == ",") ungettok();
        return stupdate_query(false, false);
    }
    if (w == "from") return stupdate_from();
    if (cmdcmp(w.c_str(), "query", 1)) return stupdate_query(true, false);
    if (w == "ado") return stupdate_ado();
    if (w == "executable") return stupdate_exec();
    if (w == "all") return stupdate_all();
    if (w == "swap") return update_swap();
    return error(RC_SYNTAX);
}

}  // namespace

int stupdate() {
    const int mark = tmpfctr;
    u8 more = 0;
    kdmdf* stream = kdm_cur;
    if (stream) {
        more = stream->moreon;
        stream->moreon = 0;
    }
    int rc;
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        rc = stupdate_u();
    }
    if (stream == kdm_cur && stream) stream->moreon = more;
    rmtmpfn(mark);
    spoutsetkdmlweak();
    spoutflush();
    return rc;
}

void stupdate_startup_query(int* counter) {
    updstatedf& st = updstate();
    if (dorir_console || batchmode || st.suppress_query) return;
    auto stored = [](const char* key) {
        char b[64];
        prefget(prefH, "set_w", key, NODATE, b, sizeof b);
        return std::string(b);
    };
    // An update seen at a source and not installed yet.
    const bool seen = mapdate(get_local_adodate()) < mapdate(stored("adosourcedate")) ||
                      mapdate(local_utilitiesdate()) < mapdate(stored("utilsourcedate")) ||
                      mapdate(BORNDATE) < mapdate(stored("xeqsourcedate"));
    if (seen) {
        if (counter) note(counter, "New update available; type -{update all:update all}-");
        return;
    }
    if (counter || !update_query || globalrc != 0) return;
    char today[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(today, sizeof today, "%d %b %Y", &tm);
    const int last = mapdate(stored("update_query_date"));
    if (last > 0 && mapdate(today) - last < update_interval) return;
    if (update_prompt && wxhooks.update_prompt_dialog) {
        switch (wxhooks.update_prompt_dialog()) {
        case 0:
            // An answered reminder counts as a check, whatever the check finds (no download site,
            // none that answers): it comes again once the interval has passed.
            prefsave(prefH, "set_w", "update_query_date", today);
            break;
        case 2: prefsave(prefH, "set_w", "update_query_date", today); return;
        case 3:
            update_query = 0;
            prefsavenint("set_w", "update_query", 0);
            return;
        default: return;
        }
    }
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (st.fromdir.empty()) {
        text("unable to check for update; no download site is configured.\n");
        return;
    }
    const int mark = tmpfctr;
    text("Checking " + st.fromdir + " for update... ");
    spoutflush();
    const int rc = setfrom(st.fromdir, true, update_override != 0);
    if (rc == 0) {
        rmtmpfn(mark);
        const bool newer = mapdate(BORNDATE) < mapdate(source_execdate(exec_class())) ||
                           mapdate(get_local_adodate()) < mapdate(source_adodate()) ||
                           mapdate(local_utilitiesdate()) < mapdate(source_utilitiesdate(exec_class()));
        if (newer) {
            text("update available.\n");
            if (viewerhooks.donewtopic && viewerhooks.getawi) viewerhooks.donewtopic(viewerhooks.getawi(), "query", 17);
        } else {
            text("Dorir is up to date.\n");
        }
        prefsave(prefH, "set_w", "update_query_date", today);
    } else if (rc == RC_BADFORMAT) {
        text("Dorir is up to date.\n");
        prefsave(prefH, "set_w", "update_query_date", today);
    } else {
        text("unable to check for update; verify Internet settings are correct.\n");
    }
    rmtmpfn(mark);
}

int stwupdate(const char* request) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    const int mark = tmpfctr;
    const std::string line = request ? request : "";
    settok(line.c_str());
    cmdinit();
    const int rc = stupdate_u();
    cmdinit();
    rmtmpfn(mark);
    if (rc) {
        spoutkdm("\n");
        spout21(("r(" + std::to_string(rc) + ");\n").c_str());
        spoutdiv(2);
    }
    spoutkdm("({back:click here to return to the previous screen})\n");
    spoutsetkdmlweak();
    return rc;
}

// The Viewer's update form and the start-up check, reached through hooks of the net floor (the
// commands layer's install fills them).
void install_updatecmd() {
    viewforms.update = stwupdate;
    stupdate_startup_hook = stupdate_startup_query;
}

}  // namespace dorir
