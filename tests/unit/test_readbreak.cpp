// Break while a command reads a file into the data: the readers that replace the data (given
// clear) and the commands that add a file to them (append, merge) leave the data as they were
// before the command, their name, date and changed state with them, when a Break stops them at
// any of their polls; a command that ends whole keeps what it read.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// Arms a Break at a number of pumps of the window system from now.
int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) pressbreak();
}

// What the data are, as a user sees them: variables, values, labels, characteristics and notes,
// the sort order, the file name and date and the changed state.
std::string state() {
    std::string s;
    for (const char* line : {"_describe", "list", "_label list", "char list", "display \"$S_FN|$S_FNDATE|\" c(changed)"}) {
        datakit::Lines out = testkit::run(line);
        // The characteristics are listed in the order they were stored, which loading a file
        // reverses: their order is not what the data are.
        if (std::string(line) == "char list") std::sort(out.begin(), out.end());
        s += datakit::joined(out) + "\n";
    }
    return s;
}

// The folder of the files the commands read, made once: 12 observations of a string, a double
// and a labelled integer that does not fit the master's byte, in each format; and before.dta,
// the data before each command: bytes k and x, which append and merge promote one after the
// other, k with a value label, characteristics and notes, sorted.
const std::string& files() {
    static const std::string dir = [] {
        const std::string d = testkit::scratchdir() + "/readbreak/";
        std::string fixed;
        for (int i = 1; i <= 12; i++) fixed += std::to_string(100 + i) + std::to_string(200 + i) + "\n";
        testkit::writefile("readbreak/fixed.raw", fixed);
        testkit::writefile("readbreak/f.dct", "dictionary using \"" + d + "f.raw\" {\n  x\n  k\n}\n");
        testkit::writefile("readbreak/fix.dct", "infix dictionary using \"" + d + "fixed.raw\" {\n  a 1-3\n  b 4-6\n}\n");
        const std::vector<std::string> make = {
            "drop _all", "_label drop _all", "set obs 12",
            "generate str4 s = \"w\" + string(_n)", "generate double x = _n / 4", "generate int k = _n * 300",
            "_label define big 300 \"three hundred\"", "_label values k big",
            "quietly outsheet s x k using " + d + "f.csv, comma replace", "quietly outfile x k using " + d + "f.raw, replace",
            "quietly xmlsave " + d + "f.xml, replace", "quietly fdasave " + d + "f.xpt, replace",
            "sort k", "quietly save " + d + "f.dta, replace",
            "drop _all", "_label drop _all", "set obs 4",
            "generate byte k = _n", "generate byte x = 5 - _n", "generate str3 t = \"ab\" + string(_n)",
            "_label define small 1 \"one\" 2 \"two\"", "_label values k small", "_label variable k \"the key\"",
            "_label data \"before\"", "char _dta[note1] \"first note\"", "char _dta[note0] \"1\"", "char k[mine] \"c\"",
            "sort k", "quietly save " + d + "before.dta, replace"};
        for (const std::string& line : make) EXPECT_EQ(testkit::rcof(testkit::run(line)), 0) << line;
        return d;
    }();
    return dir;
}

// The data before each command, changed since they were saved.
void before() {
    testkit::run("use " + files() + "before.dta, clear");
    testkit::run("_label drop _all");
    testkit::run("use " + files() + "before.dta, clear");
    testkit::run("replace t = \"zz\" in 4");
}

}  // namespace

TEST(ReaderBreak, DataAsTheyWereBeforeTheCommand) {
    testkit::boot();
    const std::string& d = files();
    struct casedf {
        std::string line;
        bool intoempty;  // also read into an empty dataset (the readers; append and merge need data)
    };
    const casedf cases[] = {
        {"insheet using " + d + "f.csv, clear", true},
        {"infile x k using " + d + "f.raw, clear", true},
        {"infile x k using " + d + "f.raw, clear byvariable(12)", true},
        {"infile using " + d + "f.dct, clear", true},
        {"infix a 1-3 b 4-6 using " + d + "fixed.raw, clear", true},
        {"infix using " + d + "fix.dct, clear", true},
        {"xmluse " + d + "f.xml, clear", true},
        {"fdause " + d + "f.xpt, clear", true},
        {"append using " + d + "f.dta", false},
        {"_merge k using " + d + "f.dta, update", false},
    };
    keep front(frontend);
    keep console(dorir_console);
    keep rate(poll_rate);
    keep time(poll_time);
    for (const casedf& c : cases)
        for (const bool empty : {false, true}) {
            if (empty && !c.intoempty) continue;
            // The data before: before.dta changed, or none at all.
            auto setup = [empty] {
                before();
                if (empty) testkit::run("drop _all");
            };
            const std::string line = c.line + (empty ? " (into no data)" : "");
            setup();
            const std::string was = state();
            int breaks = 0;
            for (int k = 1;; k += k < 24 ? 1 : k / 4) {
                setup();
                dorir_console = 0;
                poll_rate = 1;
                poll_time = 0;
                frontend.pump_events = pump_then_break;
                pumps_left = k;
                const std::vector<std::string> out = testkit::run(c.line);
                const bool stopped = pumps_left <= 0;
                frontend.pump_events = front.old().pump_events;
                dorir_console = console.old();
                stopflag = altstopflag = 0;
                const int rc = testkit::rcof(out);
                if (!stopped) {
                    // The command polled fewer times: it ran whole.
                    EXPECT_EQ(rc, 0) << line << "\n" << datakit::joined(out);
                    EXPECT_NE(state(), was) << line;
                    break;
                }
                if (rc == 0) continue;  // Break at the very end: the data are whole
                breaks++;
                const std::string where = line + ", Break at poll " + std::to_string(k);
                EXPECT_EQ(rc, 1) << where << "\n" << datakit::joined(out);
                EXPECT_EQ(state(), was) << where;
                // Nothing tells of data that are not there.
                for (const char* told : {"observations read", "eof not at end", "obs)"})
                    EXPECT_EQ(datakit::joined(out).find(told), std::string::npos) << where << "\n" << datakit::joined(out);
            }
            EXPECT_GT(breaks, 2) << line;
        }
}

namespace {

// While it lives no file the process writes may grow beyond a few bytes (a full disk, for the
// copy the readers keep of the data in the temporary folder).
struct fulldisk {
    struct rlimit was {};
    void (*handler)(int) = SIG_DFL;
    fulldisk() {
        ::getrlimit(RLIMIT_FSIZE, &was);
        handler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        small.rlim_cur = 256;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~fulldisk() {
        ::setrlimit(RLIMIT_FSIZE, &was);
        ::signal(SIGXFSZ, handler);
    }
};

}  // namespace

// When the copy of the data cannot be written, a reader that replaces them reads its file all
// the same without a word about the copy; a Break then leaves no data (not half of the file's),
// and says that the data before could not be put back, unless it came before they were touched.
TEST(ReaderBreak, WithoutRoomForTheCopy) {
    testkit::boot();
    const std::string& d = files();
    const std::string lines[] = {"insheet using " + d + "f.csv, clear", "infile x k using " + d + "f.raw, clear",
                                 "infix a 1-3 b 4-6 using " + d + "fixed.raw, clear", "xmluse " + d + "f.xml, clear"};
    keep front(frontend);
    keep console(dorir_console);
    keep rate(poll_rate);
    keep time(poll_time);
    for (const std::string& line : lines) {
        before();
        const std::string was = state();
        std::vector<std::string> out;
        {
            fulldisk full;
            out = testkit::run(line);
        }
        EXPECT_EQ(testkit::rcof(out), 0) << line << "\n" << datakit::joined(out);
        EXPECT_EQ(datakit::joined(out).find("disk space"), std::string::npos) << line << "\n" << datakit::joined(out);
        EXPECT_EQ(nobs, 12) << line;
        int breaks = 0, emptied = 0;
        for (int k = 1;; k += k < 24 ? 1 : k / 4) {
            before();
            dorir_console = 0;
            poll_rate = 1;
            poll_time = 0;
            frontend.pump_events = pump_then_break;
            pumps_left = k;
            {
                fulldisk full;
                out = testkit::run(line);
            }
            const bool stopped = pumps_left <= 0;
            frontend.pump_events = front.old().pump_events;
            dorir_console = console.old();
            stopflag = altstopflag = 0;
            if (!stopped) break;
            if (testkit::rcof(out) == 0) continue;  // Break at the very end: the data are whole
            breaks++;
            const std::string where = line + ", Break at poll " + std::to_string(k);
            EXPECT_EQ(testkit::rcof(out), 1) << where << "\n" << datakit::joined(out);
            if (state() == was) continue;  // Break before the data were touched
            emptied++;
            EXPECT_EQ(nvar, 0) << where;
            EXPECT_EQ(nobs, 0) << where;
            EXPECT_TRUE(testkit::contains(out, "unable to put back the data in memory before the Break")) << where << "\n" << datakit::joined(out);
        }
        EXPECT_GT(emptied, 0) << line;
        EXPECT_GT(breaks, 2) << line;
    }
}
