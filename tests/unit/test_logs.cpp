// The log and cmdlog commands: kinds and suffixes, the framed blocks, named logs, pausing,
// the return codes of their failures, the command log, and how log files are created.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/kernel/cmdlogsvc.h"
#include "engine/kernel/logs.h"
#include "datakit.h"
#include "files.h"
#include "harness.h"

using testkit::run;
using Lines = std::vector<std::string>;

namespace {

// A fresh directory for the files of one test, removed with its files at the end.
struct TmpDir {
    std::string path;
    TmpDir() : path(testkit::scratchfolder("log")) {}
    ~TmpDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Replaces the date and time of the framed blocks by a fixed text.
std::string nodates(std::string s) {
    static const std::regex when("[ 0-9][0-9] [A-Z][a-z][a-z] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(s, when, "DATE, TIME");
}

Lines nodates(Lines v) {
    for (std::string& s : v) s = nodates(s);
    return v;
}

std::string div() { return std::string(79, '-'); }

// Closes whatever a failed test left open.
struct Cleanup {
    ~Cleanup() {
        run("capture log close");
        run("capture cmdlog close");
        dorir::dorir_log_default = 2;
    }
};

}  // namespace

TEST(LogCommand, OpenWritesTheFramedBlockAndSetsResults) {
    Cleanup c;
    TmpDir d;
    std::string f = d / "x";
    EXPECT_EQ(nodates(run("log using " + f)),
              (Lines{div(), "       log:  " + f + ".zazi", "  log type:  zazi", " opened on:  DATE, TIME"}));
    EXPECT_STREQ(dorir::rmacfind("filename"), (f + ".zazi").c_str());
    EXPECT_STREQ(dorir::rmacfind("status"), "on");
    EXPECT_STREQ(dorir::rmacfind("type"), "zazi");
    EXPECT_EQ(run("log"), (Lines{"       log:  " + f + ".zazi, on", "  log type:  zazi"}));
    EXPECT_EQ(nodates(run("log close")),
              (Lines{"       log:  " + f + ".zazi", "  log type:  zazi", " closed on:  DATE, TIME", div()}));
    EXPECT_EQ(dorir::rmacfind("filename"), nullptr);
    EXPECT_EQ(run("log query"), Lines{"(closed)"});
    EXPECT_EQ(dorir::rmacfind("status"), nullptr);
    // The zazi log holds its state header and the zazi sent while it was open.
    std::string z = nodates(slurp(f + ".zazi"));
    EXPECT_EQ(z.substr(0, 7), "{zazi}\n");
    EXPECT_NE(z.find("{txt}       log:  {res}" + f + ".zazi, on\n"), std::string::npos) << z;
    EXPECT_NE(z.find(" {txt}closed on:  {res}DATE, TIME\n{txt}{.-}\n{zazi}\n"), std::string::npos) << z;
}

TEST(LogCommand, KindFromTypeOptionsAndSuffix) {
    Cleanup c;
    TmpDir d;
    struct Case {
        int logtype;
        std::string args;
        std::string file;
        const char* kind;
    };
    const Case cases[] = {
        {1, "a.zazi", "a.zazi", "zazi"},      {2, "b.log", "b.log", "text"},   {1, "c.dat, text", "c.dat", "text"},
        {1, "e", "e.log", "text"},            {2, "f", "f.zazi", "zazi"},      {1, "g, zazi", "g.zazi", "zazi"},
        {2, "h, text", "h.log", "text"},      {2, "i.LOG", "i.LOG", "text"},   {1, "j.log, zazi", "j.log", "zazi"},
        {2, "k, nozazi", "k.log", "text"},    {1, "l, notext", "l.zazi", "zazi"},
    };
    for (const Case& k : cases) {
        dorir::dorir_log_default = k.logtype;
        Lines out = run("log using " + d.path + "/" + k.args);
        ASSERT_GE(out.size(), 3u) << k.args;
        EXPECT_EQ(out[1], "       log:  " + (d / k.file)) << k.args;
        EXPECT_EQ(out[2], std::string("  log type:  ") + k.kind) << k.args;
        run("quietly log close");
    }
}

TEST(LogCommand, Failures) {
    Cleanup c;
    TmpDir d;
    std::string f = d / "x.log";
    run("quietly log using " + f);
    EXPECT_EQ(run("log using " + (d / "y")), (Lines{"log file already open", "r(604);"}));
    EXPECT_EQ(dorir::globalrc, 604);
    run("quietly log close");
    EXPECT_EQ(run("log close"), (Lines{"no log file open", "r(606);"}));
    EXPECT_EQ(run("log off"), (Lines{"no log file open", "r(606);"}));
    EXPECT_EQ(run("log qu"), (Lines{"qu invalid", "r(198);"}));
    EXPECT_EQ(run("log o"), (Lines{"o invalid", "r(198);"}));
    EXPECT_EQ(run("log using " + f), (Lines{"file " + f + " already exists", "r(602);"}));
    EXPECT_EQ(run("log using " + (d / "z") + ", bogus"), (Lines{"option bogus not allowed", "r(198);"}));
    EXPECT_EQ(run("log using " + (d / "z") + ", name(a b)"), (Lines{"option name() incorrectly specified", "r(198);"}));
    EXPECT_EQ(run("log using " + (d / "z") + ", name()"), (Lines{"nothing found where name expected", "r(198);"}));
    const std::string n33(33, 'n');
    EXPECT_EQ(run("log using " + (d / "z") + ", name(" + n33 + ")"), (Lines{n33 + " invalid name", "r(198);"}));
    EXPECT_FALSE(dorir::log_m.open());
    EXPECT_EQ(run("log using " + (d / "z") + " extra"), (Lines{"invalid 'extra' ", "r(198);"}));
    EXPECT_EQ(run("log using"), (Lines{"invalid file specification", "r(198);"}));
    EXPECT_EQ(run("log close nosuch"), (Lines{"log nosuch not found", "r(111);"}));
    EXPECT_EQ(run("log query a b"), (Lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(run("cmdlog close"), (Lines{"no cmdlog file open", "r(607);"}));
    EXPECT_FALSE(exists(d / "z.zazi"));
}

TEST(LogCommand, ReplaceAppendAndPause) {
    Cleanup c;
    TmpDir d;
    std::string f = d / "t.log";
    run("quietly log using " + f + ", text");
    run("log close");
    std::string first = slurp(f);
    EXPECT_EQ(nodates(first), nodates("       log:  " + f + "\n  log type:  text\n closed on:  DATE, TIME\n" + div() + "\n"));
    EXPECT_EQ(nodates(run("log using " + f + ", append")).front(), div());
    run("log off");
    run("log query");  // shown, but not logged while off
    run("log on");
    run("quietly log close");  // no closing block under quietly
    std::string all = nodates(slurp(f));
    EXPECT_EQ(all, nodates(first) + div() + "\n       log:  " + f + "\n  log type:  text\n opened on:  DATE, TIME\n" +
                       "       log:  " + f + "\n  log type:  text\n paused on:  DATE, TIME\n" + div() + "\n" + div() +
                       "\n       log:  " + f + "\n  log type:  text\nresumed on:  DATE, TIME\n");
    EXPECT_EQ(nodates(run("log using " + f + ", replace")).size(), 4u);
    EXPECT_EQ(run("log on"), Lines{"(log already on)"});
    run("quietly log off");
    EXPECT_EQ(run("log off"), Lines{"(log already off)"});
    run("quietly log close");
    EXPECT_EQ(nodates(slurp(f)), div() + "\n       log:  " + f + "\n  log type:  text\n opened on:  DATE, TIME\n(log already on)\n");
    // A missing file with replace is created after a note.
    std::string g = d / "new.log";
    EXPECT_EQ(run("log using " + g + ", replace").front(), "(note: file " + g + " not found)");
    run("quietly log close");
}

TEST(LogCommand, NamedLogsReceiveTheSameOutput) {
    Cleanup c;
    TmpDir d;
    run("quietly log using " + (d / "main.log"));
    EXPECT_EQ(run("quietly log using " + (d / "second.log") + ", name(second)"), Lines{});
    EXPECT_EQ(run("log using " + (d / "third.log") + ", name(second)"), (Lines{"log file already open", "r(604);"}));
    run("log query second");
    EXPECT_STREQ(dorir::rmacfind("filename"), (d / "second.log").c_str());
    run("quietly log close second");
    EXPECT_EQ(run("log query second"), (Lines{"log second not found", "r(111);"}));
    run("quietly log close");
    std::string both = "log file already open\nr(604);\n       log:  " + (d / "second.log") + ", on\n  log type:  text\n";
    EXPECT_EQ(slurp(d / "main.log"), both + "log second not found\nr(111);\n");
    EXPECT_EQ(slurp(d / "second.log"), both);
}

TEST(LogCommand, FiveLogsAtMost) {
    Cleanup c;
    TmpDir d;
    run("quietly log using " + (d / "l0.zazi"));
    for (int i = 1; i <= 4; i++) run("quietly log using " + (d / ("l" + std::to_string(i) + ".zazi")) + ", name(n" + std::to_string(i) + ")");
    EXPECT_EQ(run("log using " + (d / "l5.zazi") + ", name(n5)"), (Lines{"zazi refused log request -- log not opened", "r(603);"}));
    for (int i = 1; i <= 4; i++) run("quietly log close n" + std::to_string(i));
    EXPECT_EQ(run("log close n5"), (Lines{"log n5 not found", "r(111);"}));
}

TEST(LogCommand, CommandLog) {
    Cleanup c;
    TmpDir d;
    std::string f = d / "c.txt";
    EXPECT_EQ(run("cmdlog using " + (d / "c")), Lines{"(cmdlog " + f + " opened)"});
    EXPECT_STREQ(dorir::rmacfind("type"), "text");
    // The console reader records each line it reads at level 4.
    auto typed = [](const char* line) {
        dorir::u8 save = dorir::c_outlev;
        dorir::c_outlev = dorir::LEV_INPUT;
        if (dorir::cmdlog_on) dorir::cmdlog_write(line);
        dorir::c_outlev = save;
    };
    typed("cmdlog off");
    EXPECT_EQ(run("cmdlog off"), Lines{"(cmdlog " + f + " paused)"});
    typed("summarize");
    typed("cmdlog on");
    EXPECT_EQ(run("cmdlog on"), Lines{"(cmdlog " + f + " resumed)"});
    typed("summarize");
    typed("  list x");
    typed("  cmdlog query");
    EXPECT_EQ(run("cmdlog"), Lines{"    cmdlog:  " + f + ", on"});
    EXPECT_EQ(run("cmdlog using " + f), (Lines{"log file already open", "r(604);"}));
    EXPECT_EQ(run("cmdlog close"), Lines{"(cmdlog " + f + " closed)"});
    EXPECT_EQ(run("cmdlog query"), Lines{"    cmdlog:  (closed)"});
    EXPECT_EQ(slurp(f), "summarize\n  list x\n");
    // Under old versions, log without a log open acts on the command log.
    int v = dorir::vernum;
    dorir::vernum = 600;
    run("quietly log using " + (d / "old") + ", noproc");
    EXPECT_EQ(run("log close"), Lines{"(cmdlog " + (d / "old.txt") + " closed)"});
    dorir::vernum = v;
}

TEST(LogCommand, FilesAreCreatedSafely) {
    Cleanup c;
    TmpDir d;
    mode_t old = ::umask(077);
    run("quietly log using " + (d / "private.log"));
    run("quietly log close");
    run("quietly cmdlog using " + (d / "private.txt"));
    run("quietly cmdlog close");
    ::umask(022);
    run("quietly log using " + (d / "shared.log"));
    run("quietly log close");
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat((d / "private.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((d / "private.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((d / "shared.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // A symbolic link where a log is to be that leads nowhere stays, and the log is made where it
    // leads, new, replacing or appended to, by log and cmdlog alike.
    std::string target = d / "elsewhere";
    auto isfile = [](const std::string& p) {
        struct stat ls;
        return ::lstat(p.c_str(), &ls) == 0 && S_ISREG(ls.st_mode);
    };
    auto islink = [](const std::string& p) {
        struct stat ls;
        return ::lstat(p.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode);
    };
    std::string link = d / "planted.log";
    for (const char* opt : {"", ", replace", ", append"}) {
        for (const char* cmd : {"log", "cmdlog"}) {
            ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
            run(std::string("quietly ") + cmd + " using " + link + opt);
            EXPECT_TRUE(std::string(cmd) == "log" ? dorir::log_m.open() : dorir::cmdlog_fd >= 0) << cmd << opt;
            run(std::string("quietly ") + cmd + " close");
            EXPECT_TRUE(islink(link)) << cmd << opt;
            EXPECT_TRUE(isfile(target)) << cmd << opt;
            ::unlink(link.c_str());
            ::unlink(target.c_str());
        }
    }
    // A link to a file that exists: a new log is refused the existing name, append adds to the
    // file the link points to and replace replaces it where it is; the link stays.
    std::string real = d / "real.log";
    link = d / "link.log";
    { std::ofstream(real) << "old\n"; }
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    EXPECT_EQ(run("log using " + link).back(), "r(602);");
    run("quietly log using " + link + ", append text");
    run("display \"added\"");
    run("quietly log close");
    EXPECT_EQ(slurp(real).find("old"), 0u);
    EXPECT_NE(slurp(real).find("added"), std::string::npos);
    run("quietly log using " + link + ", replace text");
    run("display \"new\"");
    run("quietly log close");
    EXPECT_TRUE(isfile(real));
    EXPECT_TRUE(islink(link));
    EXPECT_EQ(slurp(real).find("old"), std::string::npos);
    EXPECT_NE(slurp(link).find("new"), std::string::npos);
}

// Descriptor 0 is a descriptor like any other: with standard input closed a log file may get it,
// and the log is then open (written, queried, closed), not taken for closed.
TEST(LogCommand, LogsOnDescriptorZero) {
    Cleanup c;
    TmpDir d;
    int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    std::string f = d / "zero.log";
    run("quietly log using " + f + ", text");
    int fd = dorir::log_m.fd;
    Lines query = run("log query");
    Lines closed = run("quietly log close");
    std::string c1 = d / "zero.txt";
    run("cmdlog using " + c1);
    int cmdfd = dorir::cmdlog_fd;
    Lines cmdquery = run("cmdlog query");
    Lines cmdclosed = run("cmdlog close");
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(fd, 0);
    ASSERT_FALSE(query.empty());
    EXPECT_EQ(query[0], "       log:  " + f + ", on");
    EXPECT_EQ(closed, Lines{});
    EXPECT_FALSE(dorir::log_m.open());
    EXPECT_NE(slurp(f).find(f + ", on"), std::string::npos) << "the log was written";
    EXPECT_EQ(cmdfd, 0);
    EXPECT_EQ(cmdquery, Lines{"    cmdlog:  " + c1 + ", on"});
    EXPECT_EQ(cmdclosed, Lines{"(cmdlog " + c1 + " closed)"});
    EXPECT_EQ(dorir::cmdlog_fd, -1);
}

// A log opened onto a disk with no room left for its opening block (here a file at the size
// limit, appended to) fails the log command itself with the write's code, so that capture and
// _rc see it, and is closed; for the main log and a named one alike.
TEST(LogCommand, OpeningOntoAFullDiskFailsTheCommand) {
    using namespace dorir;
    testkit::boot();
    Cleanup c;
    TmpDir d;
    const std::string f = d / "full.log";
    std::ofstream(f) << std::string(4096, 'x');
    testkit::sizelimit lim(4096);
    for (const char* named : {"", " name(second)"}) {
        Lines out = run("capture noisily log using " + f + ", text append" + named);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), "file " + f + " I/O error on write") << named;
        EXPECT_EQ(run("display _rc"), Lines{"693"}) << named;
        EXPECT_FALSE(log_m.open());
        EXPECT_EQ(dmfind("second", DM_LOGHANDLE, nullptr), nullptr);
        EXPECT_EQ(run("display \"next\""), Lines{"next"});
    }
}

// A log opened as a new file onto a disk with no room for its opening block (a file-size limit
// below the block) fails with the write's code and leaves no file behind, the main log and a
// named one alike, text and zazi; a file that was there, appended to, stays with its bytes
// (OpeningOntoAFullDiskFailsTheCommand).
TEST(LogCommand, ANewLogThatFailsAsItOpensLeavesNoFile) {
    using namespace dorir;
    testkit::boot();
    Cleanup c;
    TmpDir d;
    const std::string f = d / "new.log";
    {
        testkit::sizelimit lim(64);
        for (const char* how : {", text", ", zazi", ", text name(second)", ", zazi name(second) replace"}) {
            Lines out = run("capture noisily log using " + f + how);
            ASSERT_FALSE(out.empty()) << how;
            EXPECT_EQ(out.back(), "file " + f + " I/O error on write") << how;
            EXPECT_EQ(run("display _rc"), Lines{"693"}) << how;
            EXPECT_FALSE(std::filesystem::exists(f)) << how << ": the log's file is left";
            EXPECT_FALSE(log_m.open());
            EXPECT_EQ(dmfind("second", DM_LOGHANDLE, nullptr), nullptr);
        }
    }
}

// Writes that fail (a full disk; here /dev/full, a device that takes nothing): after the
// command whose output was lost the log is closed with a note, once, and the line ends as it
// would have (its code untouched); later commands run as before. So for the main log, a named
// log and the command log, text and zazi alike. Closing or pausing a log that lost writes within
// the same command reports the file error instead: that command is about the log.
TEST(LogCommand, LostWritesCloseTheLogWithANote) {
    using namespace dorir;
    testkit::boot();
    Cleanup c;
    const std::string note = "(log /dev/full closed: I/O error on write)";
    for (int kind : {0, 1}) {
        ASSERT_EQ(log_logusing("/dev/full", 2, &log_m, kind, 1, 1), 0);
        Lines out = run("display \"lost\"");
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(Lines(out.end() - 2, out.end()), (Lines{"lost", note})) << kind;
        EXPECT_EQ(globalrc, 0);
        EXPECT_FALSE(log_m.open());
        EXPECT_EQ(run("display \"next\""), Lines{"next"});
        // A line that fails keeps its own code.
        ASSERT_EQ(log_logusing("/dev/full", 2, &log_m, kind, 1, 1), 0);
        out = run("display 1 +");
        EXPECT_EQ(out.back(), note) << kind;
        EXPECT_EQ(globalrc, 198) << kind;
        EXPECT_FALSE(log_m.open());
    }
    // A named log beside a main log that works: only the failing one is closed, and the one
    // that works records the note.
    TmpDir d;
    run("quietly log using " + (d / "fine.log") + ", text");
    loghdldf named{};
    copyz(named.name, "broken");
    ASSERT_EQ(log_logusing("/dev/full", 2, &named, 0, 1, 1), 0);
    Lines out = run("display \"only one\"");
    EXPECT_EQ(Lines(out.end() - 2, out.end()), (Lines{"only one", note}));
    EXPECT_EQ(globalrc, 0);
    EXPECT_EQ(dmfind("broken", DM_LOGHANDLE, nullptr), nullptr);
    EXPECT_TRUE(log_m.open());
    run("quietly log close");
    EXPECT_NE(slurp(d / "fine.log").find("only one\n" + note + "\n"), std::string::npos) << slurp(d / "fine.log");
    // The command log: a line recorded and lost.
    ASSERT_EQ(cmdlog_logusing("/dev/full", 2, 1), 0);
    cmdlog_write("display 1");
    EXPECT_EQ(Lines(run("display 2")), (Lines{"2", "(cmdlog /dev/full closed: I/O error on write)"}));
    EXPECT_EQ(globalrc, 0);
    EXPECT_LT(cmdlog_fd, 0);
    // Closing or pausing a log that lost writes reports the error instead.
    const Lines lost = {"file /dev/full I/O error on write", "r(693);"};
    for (const char* cmd : {"log close", "log off"}) {
        ASSERT_EQ(log_logusing("/dev/full", 2, &log_m, 0, 1, 1), 0);
        spout21("lost on the way\n");
        out = run(cmd);
        EXPECT_EQ(Lines(out.end() - 2, out.end()), lost) << cmd;
        EXPECT_FALSE(log_m.open()) << cmd;
    }
}

// A log lost in the middle of a do-file, text and zazi alike: on /dev/full (its echo of the
// first line already fails) and on a file that fills the disk midway (appended to just below
// the file-size limit, so that the listing is what finds no room).
// The line under capture noisily, the do-file and the data go on as if the log were not there,
// the other log records all of it with the note, and the do-file ends with 0.
TEST(LogCommand, ALostLogLetsTheDoFileGoOn) {
    using namespace dorir;
    testkit::boot();
    Cleanup c;
    const std::string work = testkit::writefile("lostlog_work.do",
                                                "capture noisily list x\n"
                                                "global lostlog_rc = _rc\n"
                                                "replace x = x + 1\n"
                                                "display \"the work goes on\"\n");
    for (bool device : {true, false}) {
        for (int kind : {0, 1}) {
            const std::string what = std::string(device ? "device" : "full file") + (kind ? ", zazi" : ", text");
            TmpDir d;
            const std::string target = device ? std::string("/dev/full") : d / "lost.log";
            if (!device) std::ofstream(target) << std::string(3990, 'x');
            testkit::sizelimit lim(device ? RLIM_INFINITY : 4096);
            if (log_m.open()) log_logclose(&log_m, 1);
            run("drop _all");
            run("quietly set obs 4");
            run("quietly generate x = _n * 10");
            run("quietly log using " + (d / "fine.log") + ", text name(fine)");
            ASSERT_EQ(log_logusing(target.c_str(), 3, &log_m, kind, 1, 1), 0) << what;
            Lines out = run("do " + work);
            EXPECT_EQ(globalrc, 0) << what << ": " << datakit::joined(out);
            EXPECT_FALSE(log_m.open()) << what;
            EXPECT_TRUE(testkit::contains(out, "the work goes on")) << what;
            EXPECT_EQ(run("display \"$lostlog_rc\""), Lines{"0"}) << what;
            EXPECT_EQ(run("count if x == _n * 10 + 1"), Lines{"    4"}) << what;
            run("quietly log close fine");
            const std::string fine = slurp(d / "fine.log");
            const std::string note = "(log " + target + " closed: I/O error on write)";
            for (const std::string& want : {note, std::string("  4. | 40 |"), std::string("the work goes on")})
                EXPECT_NE(fine.find(want), std::string::npos) << what << ": " << want << " in\n" << fine;
            if (!device) {
                EXPECT_EQ(slurp(target).compare(0, 3990, std::string(3990, 'x')), 0) << what << ": the file's text before the log";
            }
        }
    }
    run("macro drop lostlog_rc");
}
