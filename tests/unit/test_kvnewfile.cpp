// Files written beside their targets (engine/files/kvnewfile.h): a replaced file keeps its
// permission bits and owner whichever writer replaces it, a failure keeps the old file, and the
// leftovers of processes that run no more (temporary files beside targets, private folders of
// temporary files) go while those of running processes, other users and other machines stay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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
