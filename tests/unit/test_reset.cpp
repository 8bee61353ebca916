// engine_reset: after a session that leaves data, objects, settings, open logs and files and
// a moved working directory behind, the engine is back to how the program was loaded, and
// started again it works as a new process's engine.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/base/version.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/expr/rng.h"
#include "engine/files/fhandle.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using testkit::run;

namespace {

// A null pointer starts the walk over the store, and passing the last object back gives the next
// one until null ends it. With no object of the kind the count is 0. Only the number is kept, so
// state() would not notice one global replaced by another.
int objects(dmkind kind) {
    int n = 0;
    for (void* p = dmnext(nullptr, {}, kind, nullptr); p; p = dmnext(p, {}, kind, nullptr)) n++;
    return n;
}

// What a session can leave behind, one item a line.
std::string state() {
    char cwd[PATH_MAX];
    std::string s;
    // Each item becomes a line of the form what=value, so two states compare as plain strings and
    // a failed comparison prints the item that differs.
    auto add = [&](const char* what, const std::string& v) { s += std::string(what) + "=" + v + "\n"; };
    add("data", std::to_string(nvar) + "x" + std::to_string(nobs) + " '" + datalbl + "' changed " + std::to_string(updata));
    add("globals", std::to_string(objects(DM_GLOBAL)));
    add("programs", std::to_string(objects(DM_PROGRAM)));
    add("named logs", std::to_string(objects(DM_LOGHANDLE)));
    add("file handles", std::to_string(objects(DM_FILEHANDLE)));
    add("logs", std::to_string(log_m.fd) + " " + std::to_string(cmdlog_fd));
    add("version", std::to_string(vernum));
    add("linesize", std::to_string(dorir_linewidth));
    add("trace", std::to_string(dorir_trace_flg));
    add("levels", std::to_string(c_outlev) + " " + std::to_string(s_outlev));
    add("seed", std::to_string(rndseed) + " " + std::to_string(urnstate.x));
    add("temporary names", std::to_string(tmpvctr));
    add("cwd", ::getcwd(cwd, sizeof cwd) ? cwd : "?");
    return s;
}

// fcntl with F_GETFD fails on a descriptor that is not open, and a negative number stands for no
// file at all. A closed number that has since been given to another file would count as open, so
// ask before anything new is opened.
bool isopen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

int probe = 7;
char probetext[8] = "seven";
int probe_at_release = 0;
void releaseprobe() { probe_at_release = probe; }
// Registers the two variables with the reset, along with a function to run at release. It must
// come after the probes it refers to.
const resetter probe_reset({probe, probetext}, releaseprobe);

}  // namespace

TEST(EngineReset, ASessionLeavesNothingBehind) {
    testkit::boot();
    // The baseline is taken after a boot, so the later comparison needs a boot after the reset as
    // well.
    const std::string fresh = state();
    const std::string d = testkit::scratchdir();
    testkit::writefile("reset/pgm.do", "program define pp\ndisplay 1\nend\n");
    const std::string session[] = {
        "quietly log using " + d + "/reset/main.log, replace",
        "quietly log using " + d + "/reset/named.log, name(second) replace",
        "quietly cmdlog using " + d + "/reset/cmd.txt, replace",
        "file open fh using " + d + "/reset/handle.txt, write replace",
        "global g hello",
        "run " + d + "/reset/pgm.do",
        "set obs 4",
        "generate x = _n",
        "tempvar t",
        "set linesize 60",
        "set seed 5",
        "set trace on",
        "version 8",
        "cd " + d,
    };
    for (const std::string& line : session) {
        // A failing command ends its output with its code, such as r(199);, so finding "r(" in the
        // lines means that this step of the session went wrong.
        std::vector<std::string> out = run(line);
        EXPECT_FALSE(testkit::contains(out, "r(")) << line << ": " << (out.empty() ? "" : out.back());
    }
    const std::string after = state();
    ASSERT_NE(after, fresh);
    void* named = dmnext(nullptr, {}, DM_LOGHANDLE, nullptr);
    void* handle = dmnext(nullptr, {}, DM_FILEHANDLE, nullptr);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(handle, nullptr);
    // The descriptor numbers are copied out now because the objects behind named and handle belong
    // to the store, which the reset empties; neither pointer may be used afterwards.
    const int fds[] = {log_m.fd, cmdlog_fd, static_cast<loghdldf*>(named)->fd, static_cast<fhandledf*>(handle)->fd};

    engine_reset();
    // Every log and file handle was closed (the named ones before the store let them go) ...
    for (int fd : fds) EXPECT_FALSE(isopen(fd)) << fd;
    testkit::boot();
    // ... and everything else is as a new process finds it.
    EXPECT_EQ(state(), fresh);
    EXPECT_EQ(run("display 1+1"), std::vector<std::string>{"2"});
    // The program pp was defined by the session's do-file, so its name must be unknown again.
    EXPECT_EQ(run("pp"), (std::vector<std::string>{"unrecognized command:  pp", "r(199);"}));
}

TEST(EngineReset, ReleasesSeeTheStateBeforeValuesComeBack) {
    probe = 9;
    std::strcpy(probetext, "nine");
    engine_reset();
    // The release function copied probe while it still held 9. Had the values been restored first,
    // it would have copied 7.
    EXPECT_EQ(probe_at_release, 9);
    EXPECT_EQ(probe, 7);
    EXPECT_STREQ(probetext, "seven");
}
