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
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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
#include "engine/net/update.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

constexpr long long ZIPSHORTCUT_MAX = 1LL << 28;  // bytes fetched of the zip shortcut (256 MB)

void errline(const std::string& text) {
    keep<u8> lev(c_outlev, 3);
    spout21(text.c_str());
}

void text(const std::string& s) { spout21(s.c_str()); }
// s highlighted; braces in it are written as characters, never read as directives.
void hitext(const std::string& s) {
    std::string t = "{hilite:";
    for (char c : s) t += c == '{' ? "{c -(}" : c == '}' ? "{c )-}" : std::string(1, c);
    spoutkdm((t + "}").c_str());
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
    vable = 3;
    ifable = 3;
    oable = 3;
    opable = 0;
    return parse();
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

// The display of the plain and query forms; the source is validated already for query.
int showquery(bool query, bool showclass) {
    rclear();
    updstatedf& st = updstate();
    text("Dorir executable\n");
    field("folder:", sysdir_dorir);
    retval_set_local("dir_exe", sysdir_dorir);
    if (showclass) {
        field("class:", exec_class());
        retval_set_local("class_exe", exec_class());
        field("generic class:", exec_genclass());
        retval_set_local("genclass_exe", exec_genclass());
    }
    field("name of file:", exec_filename());
    retval_set_local("name_exe", exec_filename());
    const int instexe = mapdate(BORNDATE);
    field("currently installed:", BORNDATE);
    retval_set_scalar("inst_exe", instexe);
    bool newer = false;
    if (query) {
        const std::string avbl = get_source_execdate(exec_class());
        field("latest available:", avbl);
        retval_set_scalar("avbl_exe", mapdate(avbl));
        newer = newer || instexe < mapdate(avbl);
    }
    text("\nAdo-file updates\n");
    field("folder:", sysdir_updates);
    retval_set_local("dir_ado", sysdir_updates);
    field("names of files:", "(various)");
    const std::string instado = get_local_adodate();
    field("currently installed:", instado);
    retval_set_scalar("inst_ado", mapdate(instado));
    if (query) {
        const std::string avbl = get_source_adodate();
        field("latest available:", avbl);
        retval_set_scalar("avbl_ado", mapdate(avbl));
        newer = newer || mapdate(instado) < mapdate(avbl);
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
    if (!query) {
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
    rclear();
    char word[600];
    if (gettokfn(word) || !word[0]) return error(198);
    std::string source;
    if (int rc = mapupdsource(source, word)) return rc;
    if (*peektok_chr()) return error(198);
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
        return 603;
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
        if (!here.ok) return error(691);
        KvZipfile job;
        setKvZipfileName(&job, zipfile.c_str());
        setOverwrite(&job, 1);
        rc = unzip(&job, nullptr, true);
    }
    if (rc == 1) return rc;
    if (rc) return error(691);
    ::unlink(zipfile.c_str());
    *used = true;
    return 0;
}

// Installs the file from as dir/sub/name: written beside the target under a fresh name and
// renamed over it, so that an old file or a link standing there is replaced, never written
// through; readable by everyone, executable for a ".plugin" file.
int installfile(const std::string& from, const std::string& folder, const std::string& name) {
    const std::string target = pathjoin(folder.c_str(), name.c_str());
    const bool exec = pathgetsuffix(name.c_str(), 10) == ".plugin";
    std::string part;
    for (int k = 0;; k++) {
        part = pathjoin(folder.c_str(), (".upd" + std::to_string(unix_pid) + "_" + std::to_string(k)).c_str());
        struct stat st;
        if (::lstat(part.c_str(), &st) != 0) break;
        if (k > 999) return fierr(603, target.c_str());
    }
    tmpguard partial(part);
    if (int rc = kv_copyfile(from.c_str(), part.c_str(), KV_ALLREAD | (exec ? KV_EXEC : 0))) return rc;
    ::chmod(part.c_str(), exec ? 0755 : 0644);
    if (::rename(part.c_str(), target.c_str()) != 0) return fierr(603, target.c_str());
    partial.commit();
    return 0;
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
    if (pathjoin(base.c_str(), "ado_").size() > 481) return error(691);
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
        if (stsio_open(s, tmp, 1, 0)) return error(9610);
        rc = readcontents(s, installed, lines);
        stsio_close(s);
        if (rc == 1) return rc;
        if (rc) return error(9610);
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
        if (rc) return rc == 601 ? error(9610) : error(rc);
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
            return 603;
        }
    }

    text("\nUpdates successfully installed.\n\nRecommendation\n");
    if (!lines.empty())
        spoutkdm("    See help {help whatsnew} to learn about the new features\n");
    else
        text("    Do nothing; there were no files that were relevant for you\n");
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
    keep<u8> lev(c_outlev, 3);
    newline();
    for (const char* l : lines) spout21(l);
    return fierr(601, nullptr);
}

int stupdate_ado_u(const std::string& source, bool current, const std::string& directory, bool force, bool lettered,
                   bool checkonly, bool* newer) {
    if (int rc = validate(source, current)) return rc;
    int installed = 1;
    if (!force) {
        installed = mapdate(get_local_adodate());
        if (installed <= 0) return baddate();
    }
    const std::string date = get_source_adodate();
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
    if (newer) *newer = false;
    return 0;
}

int stupdate_ado() {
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

int notbuilt(const char* word) {
    errline(std::string("unrecognized command:  update ") + word + "\n");
    return 199;
}

int refuseexec() {
    errline("Executable may only be updated from GUI\n");
    return 601;
}

int stupdate_exec() {
    if (!dorir_console) return notbuilt("executable");
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    char buf[600];
    findargasis("into", 4, buf, sizeof buf);
    findargasis("class", 5, buf, sizeof buf);
    findargasis("name", 4, buf, sizeof buf);
    findopt("force", 5, 0);
    findopt("justme", 4, 0);
    if (int rc = chkopt()) return rc;
    return refuseexec();
}

int stupdate_all() {
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    if (int rc = chkopt()) return rc;
    newline();
    spoutdiv(2);
    hitext("> update ado");
    text("\n");
    updstatedf& st = updstate();
    st.swap_dir = sysdir_dorir;
    if (int rc = stupdate_ado_u(source, current, sysdir_updates, false, true, false, nullptr)) return rc;
    newline();
    spoutdiv(2);
    hitext("> update executable");
    text("\n");
    if (!dorir_console) return notbuilt("executable");
    return refuseexec();
}

int update_swap() {
    if (!dorir_console || !consoleset.update_swap) return notbuilt("swap");
    if (int rc = parseoptsonly()) return rc;
    const bool clear = findopt("clear", 5, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (updata && !clear) return error(4);
    updstatedf& st = updstate();
    if (st.swap_dir.empty()) st.swap_dir = sysdir_dorir;
    std::string dir = st.swap_dir;
    if (dir.back() != '/') dir += '/';
    return consoleset.update_swap(dir.c_str());
}

int stupdate_u() {
    c_outlev = 1;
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
    return error(198);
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
        keep<u8> lev(c_outlev, 1);
        rc = stupdate_u();
    }
    if (stream == kdm_cur && stream) stream->moreon = more;
    rmtmpfn(mark);
    spoutsetkdmlweak();
    spoutflush();
    return rc;
}

}  // namespace dorir
