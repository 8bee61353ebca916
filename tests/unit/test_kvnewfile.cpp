// Files written beside their targets (engine/files/kvnewfile.h): a replaced file keeps its
// permission bits and owner whichever writer replaces it, a failure keeps the old file, a
// symbolic link stays and is written where it leads (or refused, saying why), and the leftovers
// of processes that run no more (temporary files beside targets, private folders of temporary
// files) go while those of running processes, other users and other machines stay; a private
// folder that cannot be made is tried again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/leftover.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/kvnewfile.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// A fresh folder of the scratch directory for each use (tests may run repeatedly in one
// process).
std::string freshdir(const std::string& what) {
    static int n = 0;
    const std::string d = testkit::scratchdir() + "/" + what + std::to_string(++n);
    ::mkdir(d.c_str(), 0700);
    return d;
}

void put(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

struct stat statof(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// The number of a process that has ended (and been reaped).
long deadpid() {
    const pid_t p = ::fork();
    if (p == 0) ::_exit(0);
    int status;
    ::waitpid(p, &status, 0);
    return p;
}

bool root() { return ::geteuid() == 0; }

// The ways a file gets replaced: whole (create, write, commit), as it goes (kv_open's replace),
// and by a copy.
enum class writer { whole, streamed, copy };

void replace(writer how, const std::string& target, const std::string& text) {
    switch (how) {
    case writer::whole: {
        kvnewfiledf f;
        ASSERT_EQ(kv_create(&f, target.c_str(), KV_REPLACE | KV_NOMSG), 0);
        ASSERT_EQ(::write(f.fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ASSERT_EQ(kv_commit(&f), 0);
        break;
    }
    case writer::streamed: {
        const int fd = kv_open(target.c_str(), KV_WRITE | KV_REPLACE | KV_NOMSG);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        kv_close(fd);
        break;
    }
    case writer::copy: {
        const std::string src = target + ".src";
        put(src, text);
        ASSERT_EQ(kv_copyfile(src.c_str(), target.c_str(), KV_REPLACE | KV_NOMSG), 0);
        ::unlink(src.c_str());
        break;
    }
    }
}

}  // namespace

TEST(NewFiles, AReplacedFileKeepsItsModeAndOwner) {
    testkit::boot();
    const std::string dir = freshdir("keep");
    const mode_t modes[] = {0600, 0640, 0604, 0660, 0755, 0700};
    for (writer how : {writer::whole, writer::streamed, writer::copy}) {
        for (mode_t m : modes) {
            const std::string f = dir + "/f" + std::to_string(static_cast<int>(how)) + "_" + std::to_string(m);
            put(f, "old");
            ASSERT_EQ(::chmod(f.c_str(), m), 0);
            if (root()) {
                ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
            }
            replace(how, f, "new");
            const struct stat st = statof(f);
            EXPECT_EQ(testkit::readfile(f), "new") << f;
            EXPECT_EQ(st.st_mode & 07777, m) << f;
            if (root()) {
                EXPECT_EQ(st.st_uid, 65534u) << f;
                EXPECT_EQ(st.st_gid, 65534u) << f;
            }
        }
    }
    // A file made readable by everyone gets those bits on top of the old ones.
    const std::string pub = dir + "/pub";
    put(pub, "old");
    ::chmod(pub.c_str(), 0600);
    kvnewfiledf f;
    ASSERT_EQ(kv_create(&f, pub.c_str(), KV_REPLACE | KV_ALLREAD | KV_NOMSG), 0);
    ASSERT_EQ(kv_commit(&f), 0);
    EXPECT_EQ(statof(pub).st_mode & 07777, 0644u);
}

TEST(NewFiles, ANewFileTakesTheMaskAndTheFlags) {
    testkit::boot();
    const std::string dir = freshdir("mask");
    const struct {
        int flags;
        mode_t mode;  // under the mask 027
    } cases[] = {{0, 0640}, {KV_ALLREAD, 0644}, {KV_EXEC, 0750}, {KV_ALLREAD | KV_EXEC, 0755}};
    const mode_t old = ::umask(027);
    int i = 0;
    for (const auto& c : cases) {
        const std::string p = dir + "/n" + std::to_string(i++);
        kvnewfiledf f;
        ASSERT_EQ(kv_create(&f, p.c_str(), c.flags | KV_NOMSG), 0);
        ASSERT_EQ(kv_commit(&f), 0);
        EXPECT_EQ(statof(p).st_mode & 07777, c.mode) << p;
    }
    ::umask(old);
}

TEST(NewFiles, AFailureKeepsTheOldFileAndLeavesNothingBeside) {
    testkit::boot();
    const std::string dir = freshdir("fail");
    const std::string t = dir + "/t.dta";
    auto entries = [&] {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
        return v;
    };
    put(t, "old");
    {
        // discarded, and dropped with its record (as on an exception)
        kvnewfiledf f;
        ASSERT_EQ(kv_create(&f, t.c_str(), KV_REPLACE | KV_NOMSG), 0);
        EXPECT_TRUE(testkit::pathexists(f.tmp));
        ASSERT_EQ(::write(f.fd, "half", 4), 4);
    }
    EXPECT_EQ(testkit::readfile(t), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"t.dta"});
    // the name taken by a folder meanwhile: the rename fails with 693, the folder stays
    const std::string d = dir + "/d";
    {
        kvnewfiledf f;
        ASSERT_EQ(kv_create(&f, d.c_str(), KV_NOMSG), 0);
        ::mkdir(d.c_str(), 0700);
        put(d + "/inside", "x");
        EXPECT_EQ(kv_commit(&f), 693);
        EXPECT_NE(f.err, 0);
    }
    EXPECT_EQ(testkit::readfile(d + "/inside"), "x");
    EXPECT_EQ(entries().size(), 2u);
    // the target's folder cannot be written: 603 names the target, nothing is made
    const std::string under = t + "/y.txt";
    kvnewfiledf f;
    testkit::printed();
    EXPECT_EQ(kv_create(&f, under.c_str(), KV_REPLACE), 603);
    EXPECT_TRUE(testkit::contains(testkit::printed(), "file " + under));
    // a read-only file is kept (608) unless the writer is root, who may write it
    if (!root()) {
        ::chmod(t.c_str(), 0444);
        EXPECT_EQ(kv_create(&f, t.c_str(), KV_REPLACE | KV_NOMSG), 608);
        EXPECT_EQ(testkit::readfile(t), "old");
    }
}

TEST(NewFiles, TheFileInUseIsHeldAndTakesTheNameAtOnceWhenStreamed) {
    testkit::boot();
    const std::string dir = freshdir("held");
    const std::string t = dir + "/s.log";
    put(t, "old");
    kvnewfiledf f;
    ASSERT_EQ(kv_create(&f, t.c_str(), KV_REPLACE | KV_NOMSG), 0);
    fdguard folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // even with the number of a process that ended, a file held by its writer is no leftover
    EXPECT_FALSE(lf_isleftover(folder.get(), f.tmpentry.c_str(), deadpid()));
    const std::string tmp = f.tmp;
    const int fd = kv_takename(&f);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(testkit::pathexists(tmp));
    EXPECT_EQ(testkit::readfile(t), "");  // the new file stands under the name, empty
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(testkit::readfile(t), "new");
}

TEST(NewFiles, LeftoversOfEndedWritersGoAtTheNextWriteIntoTheFolder) {
    testkit::boot();
    const std::string dir = freshdir("left");
    const std::string dead = std::to_string(deadpid());
    const std::string live = std::to_string(static_cast<long>(::getppid()));
    enum kind { plain, held, other, folder, link };
    const struct {
        std::string name;
        kind how;
        bool goes;
    } cases[] = {
        {".a.dta.dorir-" + dead + ".0.tmp", plain, true},    // a killed writer's
        {".b c.csv.dorir-" + dead + ".17.tmp", plain, true},
        {".c.dta.dorir-" + live + ".0.tmp", plain, false},   // its process runs
        {".d.dta.dorir-" + dead + ".0.tmp", held, false},    // someone holds it
        {".e.dta.dorir-" + dead + ".0.tmp", other, false},   // another user's
        {".f.dta." + dead + ".0.tmp", plain, false},         // not a name of ours
        {"g.dta.dorir-" + dead + ".0.tmp", plain, false},
        {".dorir-" + dead + ".0.tmp", plain, false},
        {".h.dta.dorir-" + dead + ".x.tmp", plain, false},
        {".i.dta.dorir-" + dead + ".0.tmp", folder, false},  // no regular file
        {".j.dta.dorir-" + dead + ".0.tmp", link, false},
    };
    std::vector<fdguard> holders;
    for (const auto& c : cases) {
        const std::string p = dir + "/" + c.name;
        if (c.how == folder) {
            ::mkdir(p.c_str(), 0700);
        } else if (c.how == link) {
            put(dir + "/target", "x");
            ASSERT_EQ(::symlink("target", p.c_str()), 0);
        } else {
            put(p, "partial");
        }
        if (c.how == held) {
            holders.emplace_back(::open(p.c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_TRUE(lf_hold(holders.back().get()));
        }
        if (c.how == other && root()) {
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
        }
    }
    kvnewfiledf f;
    ASSERT_EQ(kv_create(&f, (dir + "/new.dta").c_str(), KV_NOMSG), 0);
    ASSERT_EQ(kv_commit(&f), 0);
    for (const auto& c : cases) {
        const bool stays = !c.goes && (c.how != other || root());
        if (c.how == other && !root()) continue;  // without root the file is this user's
        EXPECT_EQ(testkit::pathexists(dir + "/" + c.name), stays) << c.name;
    }
}

TEST(TempFiles, PrivateFoldersOfEndedProcessesGoAtStartUp) {
    testkit::boot();
    const std::string top = freshdir("tmpdirs");
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string dead = std::to_string(deadpid());
    const std::string live = std::to_string(static_cast<long>(::getppid()));
    enum kind { plain, held, other, link, noowner };
    const struct {
        std::string name;
        std::string owner;  // the owner file's text
        kind how;
        bool goes;
    } cases[] = {
        {"dorir-aaaaaa", dead + " " + host + "\n", plain, true},       // a killed session's
        {"dorir-bbbbbb", dead + " elsewhere\n", plain, false},         // another machine's
        {"dorir-cccccc", "", noowner, false},                          // not marked as ours
        {"dorir-dddddd", live + " " + host + "\n", plain, false},       // its process runs
        {"dorir-eeeeee", dead + " " + host + "\n", held, false},        // someone holds it
        {"dorir-ffffff", dead + " " + host + "\n", other, false},       // another user's
        {"dorir-gggggg", dead + " " + host + "\n", link, false},        // a link to a folder
        {"dorir-hhhhh", dead + " " + host + "\n", plain, false},        // not a name of ours
        {"dorir-iiiiiii", dead + " " + host + "\n", plain, false},
        {"korir-jjjjjj", dead + " " + host + "\n", plain, false},
    };
    std::vector<fdguard> holders;
    for (const auto& c : cases) {
        std::string d = top + "/" + c.name;
        if (c.how == link) {
            d = top + "/real" + c.name;
            ASSERT_EQ(::symlink(("real" + c.name).c_str(), (top + "/" + c.name).c_str()), 0);
        }
        ::mkdir(d.c_str(), 0700);
        put(d + "/S_00001.000001", "a temporary file");
        if (c.how != noowner) put(d + "/owner", c.owner);
        if (c.how == held) {
            holders.emplace_back(::open((d + "/owner").c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_TRUE(lf_hold(holders.back().get()));
        }
        if (c.how == other && root()) {
            ASSERT_EQ(::chown((d + "/owner").c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
        }
    }
    const std::string saved = tmpdir;
    tmpdir = top;
    EXPECT_EQ(rmstaletmpdirs(), root() ? 1 : 2);
    tmpdir = saved;
    for (const auto& c : cases) {
        if (c.how == other && !root()) continue;  // without root the folder is this user's
        EXPECT_EQ(testkit::pathexists(top + "/" + c.name), !c.goes) << c.name;
    }
}

TEST(TempFiles, ThePrivateFolderIsMarkedAsThisProcesssWhileItRuns) {
    testkit::boot();
    const std::string dir = tmpfdir();
    ASSERT_FALSE(dir.empty());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(testkit::readfile(dir + "/owner"), std::to_string(static_cast<long>(::getpid())) + " " + host + "\n");
    fdguard folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_FALSE(lf_isleftover(folder.get(), "owner", deadpid()));  // held, whatever number it names
    rmstaletmpdirs();
    EXPECT_TRUE(testkit::pathexists(dir + "/owner"));
}

TEST(NewFiles, ANameAsLongAsAFolderTakesIsWrittenBesideItself) {
    testkit::boot();
    const std::string dir = freshdir("long");
    const std::string t = dir + "/" + std::string(NAME_MAX - 4, 'n') + ".dta";
    put(t, "old");
    kvnewfiledf f;
    ASSERT_EQ(kv_create(&f, t.c_str(), KV_REPLACE | KV_NOMSG), 0);
    EXPECT_LE(f.tmpentry.size(), static_cast<size_t>(NAME_MAX));
    ASSERT_EQ(::write(f.fd, "new", 3), 3);
    ASSERT_EQ(kv_commit(&f), 0);
    EXPECT_EQ(testkit::readfile(t), "new");
}

namespace {

std::vector<std::string> entriesof(const std::string& dir) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

std::string linkof(const std::string& path) {
    char b[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), b, sizeof b);
    return n < 0 ? "" : std::string(b, static_cast<size_t>(n));
}

}  // namespace

// A name that is a symbolic link to a regular file (through more links, too) stays that link:
// the file it names is written beside itself and replaced, keeping its mode and owner, whichever
// writer replaces it. A link that leads nowhere stays too, the new file made where it leads. One
// that someone else planted in a folder everyone may write (as /tmp) is replaced by the new file,
// as the system itself would not follow it for this process: what it points to stays as it was.
TEST(NewFiles, TheFileALinkNamesIsReplacedAndTheLinkStays) {
    testkit::boot();
    for (writer how : {writer::whole, writer::streamed, writer::copy}) {
        const std::string dir = freshdir("links");
        ::mkdir((dir + "/real").c_str(), 0700);
        const std::string real = dir + "/real/p.dta";
        put(real, "old");
        ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
        if (root()) {
            ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::symlink("real/p.dta", (dir + "/p.dta").c_str()), 0);
        ASSERT_EQ(::symlink("p.dta", (dir + "/q.dta").c_str()), 0);
        for (const char* name : {"p.dta", "q.dta"}) {
            const std::string text = std::string("new through ") + name;
            replace(how, dir + "/" + name, text);
            EXPECT_EQ(testkit::readfile(real), text) << name;
            const struct stat st = statof(real);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
            if (root()) {
                EXPECT_EQ(st.st_uid, 65534u) << name;
            }
        }
        EXPECT_EQ(linkof(dir + "/p.dta"), "real/p.dta");
        EXPECT_EQ(linkof(dir + "/q.dta"), "p.dta");
        EXPECT_EQ(entriesof(dir + "/real"), std::vector<std::string>{"p.dta"});
        // a link that leads nowhere
        ASSERT_EQ(::symlink("real/none.dta", (dir + "/d.dta").c_str()), 0);
        replace(how, dir + "/d.dta", "new");
        EXPECT_EQ(linkof(dir + "/d.dta"), "real/none.dta");
        EXPECT_TRUE(S_ISREG(statof(dir + "/real/none.dta").st_mode));
        EXPECT_EQ(testkit::readfile(dir + "/real/none.dta"), "new");
        // another user's link in a folder everyone may write
        if (root()) {
            const std::string shared = dir + "/shared";
            ::mkdir(shared.c_str(), 0777);
            ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
            ASSERT_EQ(::symlink("../real/p.dta", (shared + "/l.dta").c_str()), 0);
            ASSERT_EQ(::lchown((shared + "/l.dta").c_str(), 65534, 65534), 0);
            replace(how, shared + "/l.dta", "planted");
            EXPECT_TRUE(S_ISREG(statof(shared + "/l.dta").st_mode));
            EXPECT_EQ(testkit::readfile(real), "new through q.dta");
        }
    }
}

namespace {

// The access list "u::rw-, u:65534:rw-, g::---, m::rw-, o::---" in the form the system keeps it
// in a file's attribute (a version word, then tag, permissions and id of each entry).
std::string aclbytes() {
    std::string b;
    auto word = [&b](u32 v, int n) {
        for (int i = 0; i < n; i++) b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    word(2, 4);
    const u32 entries[][3] = {{0x01, 6, 0xffffffffu}, {0x02, 6, 65534}, {0x04, 0, 0xffffffffu}, {0x10, 6, 0xffffffffu}, {0x20, 0, 0xffffffffu}};
    for (const auto& e : entries) {
        word(e[0], 2);
        word(e[1], 2);
        word(e[2], 4);
    }
    return b;
}

}  // namespace

// A replaced file keeps its access control list (the group entry's bits stay its own, not the
// mask's), whichever writer replaces it.
TEST(NewFiles, AReplacedFileKeepsItsAccessList) {
    testkit::boot();
    const std::string dir = freshdir("acl");
    const std::string acl = aclbytes();
    static const char* const attr = "system.posix_acl_access";
    for (writer how : {writer::whole, writer::streamed, writer::copy}) {
        const std::string f = dir + "/f" + std::to_string(static_cast<int>(how));
        put(f, "old");
        if (::setxattr(f.c_str(), attr, acl.data(), acl.size(), 0) != 0) GTEST_SKIP() << "no access lists here";
        replace(how, f, "new");
        std::string got(256, '\0');
        const ssize_t n = ::getxattr(f.c_str(), attr, got.data(), got.size());
        ASSERT_GT(n, 0) << f << ": the list went";
        got.resize(static_cast<size_t>(n));
        EXPECT_EQ(got, acl) << f;
        EXPECT_EQ(statof(f).st_mode & 0777, 0660u) << f;  // the group bits show the mask
        EXPECT_EQ(testkit::readfile(f), "new");
    }
}

namespace {

// While it lives the process may not write where the permission bits forbid it, root too (the
// capability to override them is dropped from the thread's effective set, and taken back).
struct nooverride {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    bool dropped = false;
    nooverride() {
        if (::syscall(SYS_capget, &head, data) != 0) return;
        __user_cap_data_struct less[2] = {data[0], data[1]};
        less[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        dropped = ::syscall(SYS_capset, &head, less) == 0;
    }
    ~nooverride() {
        if (dropped) ::syscall(SYS_capset, &head, data);
    }
};

// What was printed as one text, its lines and runs of blanks joined by one blank.
std::string said() {
    std::string t;
    for (const std::string& l : testkit::printed()) t += " " + l;
    std::string out;
    for (char c : t)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
}

}  // namespace

// A file that cannot be made because its folder cannot be written says so, naming the folder:
// the folder part of the name, or the working directory.
TEST(NewFiles, AFolderThatCannotBeWrittenIsNamed) {
    testkit::boot();
    const std::string dir = freshdir("ro");
    ::mkdir((dir + "/ro").c_str(), 0700);
    put(dir + "/ro/p.dta", "old");
    ASSERT_EQ(::chmod((dir + "/ro").c_str(), 0555), 0);
    {
        nooverride guard;
        testkit::printed();
        kvnewfiledf f;
        EXPECT_EQ(kv_create(&f, (dir + "/ro/p.dta").c_str(), KV_REPLACE), 603);
        EXPECT_EQ(said(), "file " + dir + "/ro/p.dta could not be opened; cannot write in directory " + dir + "/ro/");
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(::chdir((dir + "/ro").c_str()), 0);
        EXPECT_EQ(kv_create(&f, "new.dta", 0), 603);
        const std::string out = said();
        EXPECT_EQ(::chdir(cwd), 0);
        EXPECT_EQ(out, "file new.dta could not be opened; cannot write in directory " + dir + "/ro");
    }
    ::chmod((dir + "/ro").c_str(), 0700);
    EXPECT_EQ(testkit::readfile(dir + "/ro/p.dta"), "old");
}

namespace {

// Writes text to target as how does, with flags (KV_REPLACE, KV_NOMSG): 0 or the code.
int writeas(writer how, const std::string& target, int flags, const std::string& text) {
    switch (how) {
    case writer::whole: {
        kvnewfiledf f;
        if (int rc = kv_create(&f, target.c_str(), flags)) return rc;
        if (::write(f.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 693;
        return kv_commit(&f);
    }
    case writer::streamed: {
        const int fd = kv_open(target.c_str(), KV_WRITE | flags);
        if (fd < 0) return -fd;
        const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        kv_close(fd);
        return ok ? 0 : 693;
    }
    case writer::copy: {
        const std::string src = target + ".src";
        put(src, text);
        const int rc = kv_copyfile(src.c_str(), target.c_str(), flags);
        ::unlink(src.c_str());
        return rc;
    }
    }
    return 0;
}

}  // namespace

// A symbolic link that leads nowhere is no file: whichever writer writes it, with replace or
// without, the new file is made where the link leads (through more links, and for a link in
// another folder where its own folder puts it) and the link stays; then the file is there.
TEST(NewFiles, ALinkThatLeadsNowhereIsWrittenWhereItLeads) {
    testkit::boot();
    for (writer how : {writer::whole, writer::streamed, writer::copy}) {
        for (int flags : {0, KV_REPLACE}) {
            const std::string dir = freshdir("nowhere");
            ::mkdir((dir + "/real").c_str(), 0700);
            ::mkdir((dir + "/sub").c_str(), 0700);
            ASSERT_EQ(::symlink("real/a.dta", (dir + "/a.dta").c_str()), 0);
            ASSERT_EQ(::symlink("real/c.dta", (dir + "/d.dta").c_str()), 0);
            ASSERT_EQ(::symlink("d.dta", (dir + "/c.dta").c_str()), 0);
            ASSERT_EQ(::symlink("../real/s.dta", (dir + "/sub/s.dta").c_str()), 0);
            const struct {
                const char* name;
                const char* real;
                const char* link;
            } cases[] = {{"a.dta", "real/a.dta", "real/a.dta"}, {"c.dta", "real/c.dta", "d.dta"},
                         {"sub/s.dta", "real/s.dta", "../real/s.dta"}};
            for (const auto& c : cases) {
                const std::string text = std::string("new ") + c.name;
                EXPECT_EQ(writeas(how, dir + "/" + c.name, flags | KV_NOMSG, text), 0) << c.name;
                EXPECT_EQ(testkit::readfile(dir + "/" + c.real), text) << c.name;
                EXPECT_EQ(linkof(dir + "/" + c.name), c.link) << c.name;
            }
            EXPECT_EQ(linkof(dir + "/d.dta"), "real/c.dta");
            EXPECT_EQ(entriesof(dir + "/real"), (std::vector<std::string>{"a.dta", "c.dta", "s.dta"}));
            EXPECT_EQ(writeas(how, dir + "/a.dta", KV_NOMSG, "again"), 602);
            EXPECT_EQ(testkit::readfile(dir + "/real/a.dta"), "new a.dta");
        }
    }
    // appended to: the file is made where the link leads, and then added to there
    const std::string dir = freshdir("nowhere");
    ::mkdir((dir + "/real").c_str(), 0700);
    ASSERT_EQ(::symlink("real/a.log", (dir + "/a.log").c_str()), 0);
    for (const char* text : {"one", "two"}) {
        const int fd = kv_open((dir + "/a.log").c_str(), KV_WRITE | KV_APPEND | KV_NOMSG);
        ASSERT_GE(fd, 0) << text;
        EXPECT_EQ(::write(fd, text, 3), 3);
        kv_close(fd);
    }
    EXPECT_EQ(testkit::readfile(dir + "/real/a.log"), "onetwo");
    EXPECT_EQ(linkof(dir + "/a.log"), "real/a.log");
}

// A link to a device is written in place, and one to a folder refused as the folder itself is;
// either way the link stays.
TEST(NewFiles, ALinkToADeviceOrAFolderStays) {
    testkit::boot();
    const std::string dir = freshdir("special");
    ::mkdir((dir + "/folder").c_str(), 0700);
    ASSERT_EQ(::symlink("/dev/null", (dir + "/null.txt").c_str()), 0);
    ASSERT_EQ(::symlink("folder", (dir + "/folder.txt").c_str()), 0);
    for (writer how : {writer::whole, writer::streamed, writer::copy}) {
        EXPECT_EQ(writeas(how, dir + "/null.txt", KV_REPLACE | KV_NOMSG, "gone"), 0);
        EXPECT_EQ(writeas(how, dir + "/folder.txt", KV_REPLACE | KV_NOMSG, "x"), 603);
    }
    EXPECT_EQ(linkof(dir + "/null.txt"), "/dev/null");
    EXPECT_EQ(linkof(dir + "/folder.txt"), "folder");
    EXPECT_TRUE(entriesof(dir + "/folder").empty());
    EXPECT_TRUE(S_ISCHR(statof("/dev/null").st_mode));
}

// Links that cannot lead to a file are refused whichever writer writes them, with replace or
// without, saying why, and stay as they were: links that loop (one into itself too), a chain
// longer than the system follows, and links into a folder that is not there or through a file.
TEST(NewFiles, ALinkThatCannotLeadToAFileIsRefused) {
    testkit::boot();
    const std::string dir = freshdir("refused");
    put(dir + "/f.txt", "a file");
    ASSERT_EQ(::symlink("l2", (dir + "/l1").c_str()), 0);
    ASSERT_EQ(::symlink("l1", (dir + "/l2").c_str()), 0);
    ASSERT_EQ(::symlink("me", (dir + "/me").c_str()), 0);
    ASSERT_EQ(::symlink("gone/new.dta", (dir + "/nodir.dta").c_str()), 0);
    ASSERT_EQ(::symlink("f.txt/new.dta", (dir + "/notdir.dta").c_str()), 0);
    for (int i = 0; i <= 40; i++)  // c0 ... c40, 41 links, lead to c41, which is not there
        ASSERT_EQ(::symlink(("c" + std::to_string(i + 1)).c_str(), (dir + "/c" + std::to_string(i)).c_str()), 0);
    const struct {
        const char* name;
        std::string why;
    } cases[] = {{"l1", "its symbolic links form a loop"},
                 {"me", "its symbolic links form a loop"},
                 {"c0", "it leads through too many symbolic links"},
                 {"nodir.dta", "it links to " + dir + "/gone/new.dta, and directory " + dir + "/gone/ does not exist"},
                 {"notdir.dta", "it links to " + dir + "/f.txt/new.dta, and " + dir + "/f.txt/ is not a directory"}};
    for (writer how : {writer::whole, writer::streamed, writer::copy}) {
        for (int flags : {0, KV_REPLACE}) {
            for (const auto& c : cases) {
                const std::string name = dir + "/" + c.name;
                testkit::printed();
                EXPECT_EQ(writeas(how, name, flags, "x"), 603) << c.name;
                EXPECT_EQ(said(), "file " + name + " could not be opened; " + c.why) << c.name;
                EXPECT_EQ(writeas(how, name, flags | KV_NOMSG, "x"), 603) << c.name;
                EXPECT_EQ(said(), "") << c.name;
            }
        }
    }
    for (const auto& c : cases) {
        const std::string name = dir + "/" + c.name;
        testkit::printed();
        EXPECT_EQ(kv_open(name.c_str(), KV_WRITE | KV_APPEND), -603) << c.name;
        EXPECT_EQ(said(), "file " + name + " could not be opened; " + c.why) << c.name;
    }
    EXPECT_EQ(linkof(dir + "/l1"), "l2");
    EXPECT_EQ(linkof(dir + "/me"), "me");
    EXPECT_EQ(linkof(dir + "/nodir.dta"), "gone/new.dta");
    EXPECT_FALSE(testkit::pathexists(dir + "/gone"));
    EXPECT_FALSE(testkit::pathexists(dir + "/c41"));
    EXPECT_EQ(testkit::readfile(dir + "/f.txt"), "a file");
}

// The private folder of temporary files is tried again at every name while it cannot be made,
// and made anew once it is gone; meanwhile each temporary file fails, its message naming the
// temporary directory and why (run as root too: a parent that is a file, and the override of
// the permission bits dropped), and a name given then stays unusable, saying so.
TEST(TempFiles, APrivateFolderThatCannotBeMadeIsTriedAgain) {
    testkit::boot();
    const std::string saved = tmpdir;
    rmtmpfdir();
    const std::string dir = freshdir("tmpdir");
    const std::string top = dir + "/blocker/tmp";
    tmpdir = top;
    char early[TMPFN_LEN] = {};
    const auto fails = [&](const std::string& why) {
        char path[TMPFN_LEN];
        mktmpfn(path);
        EXPECT_LT(opentmpfile(path), 0);
        testkit::printed();
        kvnewfiledf f;
        EXPECT_EQ(kv_create(&f, path, KV_REPLACE), 603);
        EXPECT_EQ(said(), "temporary file could not be opened; " + why);
        EXPECT_EQ(kv_open(path, KV_WRITE | KV_REPLACE), -603);
        EXPECT_EQ(said(), "temporary file could not be opened; " + why);
        EXPECT_EQ(kv_open(path, 0), -601);
        EXPECT_EQ(said(), "temporary file could not be opened; " + why);
        std::memcpy(early, path, sizeof early);
    };
    put(dir + "/blocker", "a file");
    EXPECT_STREQ(tmpfdir(), "");
    fails(top + " is not a directory");
    ASSERT_EQ(::unlink((dir + "/blocker").c_str()), 0);
    ASSERT_EQ(::mkdir((dir + "/blocker").c_str(), 0700), 0);
    fails("directory " + top + " does not exist");
    ASSERT_EQ(::mkdir(top.c_str(), 0500), 0);
    {
        nooverride guard;
        if (!root() || guard.dropped) fails("cannot write in directory " + top);
    }
    ASSERT_EQ(::chmod(top.c_str(), 0700), 0);
    const std::string made = tmpfdir();
    EXPECT_EQ(made.rfind(top + "/dorir-", 0), 0u) << made;
    char path[TMPFN_LEN];
    mktmpfn(path);
    EXPECT_EQ(std::string(path).rfind(made + "/", 0), 0u) << path;
    int fd = opentmpfile(path);
    EXPECT_GE(fd, 0);
    ::close(fd);
    testkit::printed();
    fierr(RC_FILEOPEN, early);
    EXPECT_EQ(said(), "temporary file could not be opened; it was named while directory " + top + " could not be used");
    // gone (a sweep of the temporary directory): made anew
    std::filesystem::remove_all(made);
    const std::string again = tmpfdir();
    EXPECT_EQ(again.rfind(top + "/dorir-", 0), 0u) << again;
    EXPECT_TRUE(testkit::pathexists(again + "/owner"));
    rmtmpfdir();
    tmpdir = saved;
}

// A program may make a folder at a temporary name and fill it: the private folder still goes at
// the end, with those folders and their contents; a link in it goes as a link, and what it leads
// to stays.
TEST(TempFiles, FoldersMadeAtTemporaryNamesGoWithThePrivateFolder) {
    testkit::boot();
    const std::string saved = tmpdir;
    rmtmpfdir();
    const std::string dir = freshdir("tmpfolders");
    tmpdir = dir + "/tmp";
    ASSERT_EQ(::mkdir(tmpdir.c_str(), 0700), 0);
    const std::string outside = dir + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    put(outside + "/keep.txt", "kept");
    char path[TMPFN_LEN];
    mktmpfn(path);
    const std::string made = path;
    ASSERT_EQ(::mkdir(made.c_str(), 0700), 0);
    put(made + "/dorir.upd", "1010 u");
    ASSERT_EQ(::mkdir((made + "/deeper").c_str(), 0700), 0);
    put(made + "/deeper/x.dta", "x");
    ASSERT_EQ(::symlink(outside.c_str(), (made + "/there").c_str()), 0);
    const std::string priv = tmpfdir();
    rmtmpfdir();
    EXPECT_FALSE(testkit::pathexists(priv));
    EXPECT_EQ(testkit::readfile(outside + "/keep.txt"), "kept");
    tmpdir = saved;
}
