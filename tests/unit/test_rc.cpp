// The one error path: what the dispatcher's guard makes of every kind of throw, and a failed
// allocation at each point of real commands, after which the session and its data go on.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include "datakit.h"
#include "engine/base/rc.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/kernel/dofile.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/strpool.h"
#include "failalloc.h"
#include "harness.h"

using testkit::printed;
using testkit::run;
using Lines = std::vector<std::string>;

TEST(ErrorPath, GuardTurnsEveryThrowIntoACode) {
    using namespace dorir;
    testkit::boot();
    printed();
    struct Case {
        const char* what;
        int (*call)();
        int rc;
        Lines out;
    };
    const Case cases[] = {
        {"plain return", [] { return 0; }, 0, {}},
        {"code returned", [] { return 198; }, 198, {}},
        {"code thrown: its message was written before", []() -> int { throwrc(RC_NOTFOUND); }, 111, {}},
        {"failed allocation", []() -> int { throw std::bad_alloc(); }, RC_NOMEM,
         {"op. sys. refuses to provide memory"}},
        {"failed array allocation", []() -> int { throw std::bad_array_new_length(); }, RC_NOMEM,
         {"op. sys. refuses to provide memory"}},
        {"stray standard exception: its first line", []() -> int { throw std::out_of_range("vector\nindex 7"); },
         RC_INTERNAL, {"internal error: vector"}},
        {"exception without text", []() -> int { throw std::runtime_error(""); }, RC_INTERNAL,
         {"internal error: unknown exception"}},
        {"not an exception class", []() -> int { throw 42; }, RC_INTERNAL, {"internal error: unknown exception"}},
    };
    for (const Case& c : cases) {
        c_outlev = 0;
        EXPECT_EQ(rcguard(c.call), c.rc) << c.what;
        EXPECT_EQ(printed(), c.out) << c.what;
        EXPECT_EQ(c_outlev, 0) << c.what << ": the output level is put back";
    }
}

// Writing the one-line message of a stray exception needs memory; when there is none the code
// still comes back.
TEST(ErrorPath, CodeComesBackWhenTheMessageCannotBeWritten) {
    using namespace dorir;
    testkit::boot();
    printed();
    int rc = rcguard([]() -> int {
        std::logic_error e("inconsistent");
        testkit::fail_allocation(1);
        throw e;
    });
    bool fired = testkit::allocation_failed();
    printed();
    EXPECT_EQ(rc, RC_INTERNAL);
    EXPECT_TRUE(fired) << "writing the message allocates nothing: the case proves nothing";
}

TEST(ErrorPath, EndOfInputPassesTheGuard) {
    using namespace dorir;
    int rc = 0;
    try {
        rcguard([]() -> int { throwrc(RC_ENDINPUT); });
    } catch (const rcerror& e) {
        rc = e.rc;
    }
    EXPECT_EQ(rc, RC_ENDINPUT);
}

// Runs one command line with its n-th allocation failing; *fired tells whether it came to that.
static Lines run_failing(const char* line, long n, bool* fired) {
    using namespace dorir;
    testkit::boot();
    printed();
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
    settok(console);
    testkit::fail_allocation(n);
    doreq();
    *fired = testkit::allocation_failed();
    return printed();
}

// Every allocation a command makes is failed in turn (one per run, on a fresh dataset). A run
// ends with a return code or, where the code has a fallback, succeeds; afterwards the session
// runs commands, the scratch buffers the command held are free again, the dataset is whole and
// a failed command has added no variable.
TEST(ErrorPath, FailedAllocationAnywhereInACommandKeepsSessionAndData) {
    using namespace dorir;
    const char* commands[] = {
        "generate y = x*2 + 1",
        "replace x = x*1",
        "display \"a\" + string(2) + substr(\"bcd\", 2, 1)",
        "local s : word 2 of a b c",
        "generate s = string(x) + \"a\" if x > 1",
        "assert x > 0",
        "syntax [varlist] [, Title(passthru) Level(integer 5)]",
    };
    for (const char* cmd : commands) {
        int failures = 0;
        for (long n = 1;; n++) {
            datakit::cleardata();
            datakit::mkvar("x", {1, 2, 3});
            macresave("_0", "x, ti(a b) level(3)");
            char* scratch = allocchar_s;
            const int state[] = {s_outlev, dorir_level, runprog, procflg, dorir_busy, newerror};
            bool fired;
            Lines out = run_failing(cmd, n, &fired);
            int rc = globalrc;
            if (!fired) break;  // the command made fewer allocations
            failures++;
            std::string where = std::string(cmd) + ", allocation " + std::to_string(n) + " failed";
            if (rc == RC_NOMEM) {  // the message ends the line that was being written
                ASSERT_GE(out.size(), 2u) << where;
                EXPECT_TRUE(out[out.size() - 2].ends_with("op. sys. refuses to provide memory")) << where;
            }
            ASSERT_EQ(allocchar_s, scratch) << where << ": scratch buffers still taken";
            const int after[] = {s_outlev, dorir_level, runprog, procflg, dorir_busy, newerror};
            for (size_t k = 0; k < std::size(state); k++)
                ASSERT_EQ(after[k], state[k]) << where << ": engine state " << k << " left changed";
            ASSERT_EQ(run("display 6*7"), Lines{"42"}) << where;
            ASSERT_EQ(nobs, 3) << where;
            if (rc) {
                ASSERT_EQ(nvar, 1) << where << ": " << varlist[nvar - 1] << " left behind";
            }
            for (int j = 1; j <= 3; j++) ASSERT_EQ(dorir_data(1, j), j) << where;
        }
        EXPECT_GT(failures, 0) << cmd << " allocates nothing: the test proves nothing for it";
    }
}
