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
        c_outlev = LEV_RESULT;
        EXPECT_EQ(rcguard(c.call), c.rc) << c.what;
        EXPECT_EQ(printed(), c.out) << c.what;
        EXPECT_EQ(c_outlev, LEV_RESULT) << c.what << ": the output level is put back";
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

// A matrix function that runs out of memory fails the command with r(909); it never passes the
// failure off as a missing value (det() of a 2 x 2 matrix copies it and pivots in scratch).
TEST(ErrorPath, FailedAllocationInAMatrixFunctionIsNoMissingValue) {
    using namespace dorir;
    int inside = 0;
    for (long n = 1;; n++) {
        testkit::boot();
        run("matrix M = (2,1\\1,3)");
        printed();
        std::snprintf(console, static_cast<size_t>(conslen), "%s", "display det(M)");
        settok(console);
        testkit::fail_allocation(n);
        doreq();
        bool fired = testkit::allocation_failed();
        Lines out = printed();
        int rc = globalrc;
        if (!fired) {
            EXPECT_EQ(out, Lines{"5"});
            break;
        }
        std::string where = "allocation " + std::to_string(n) + " failed";
        for (const std::string& line : out) EXPECT_NE(line, ".") << where;
        if (rc == 0) {
            EXPECT_EQ(out, Lines{"5"}) << where;
        } else {
            EXPECT_EQ(rc, RC_NOMEM) << where;
            inside++;
        }
    }
    EXPECT_GT(inside, 0) << "no allocation failed the command: the test proves nothing";
}

// Every row of the code list against what error() does with its code: a row's message kind,
// the text of the plain rows and the code error() gives back come from the one list, so a
// message written by hand for a code the list calls quiet (or the reverse) shows here.
TEST(ErrorPath, ErrorFollowsTheCodeList) {
    using namespace dorir;
    testkit::boot();
    printed();
    struct Row {
        int rc;
        const char* name;
        rckind kind;
        const char* text;
    };
    static const Row rows[] = {
#define RC_PLAIN(code, name, text) {code, #name, rckind::plain, text},
#define RC_LIST(code, name, entry) {code, #name, rckind::list, nullptr},
#define RC_OWN(code, name) {code, #name, rckind::own, nullptr},
#define RC_NOTE(code, name) {code, #name, rckind::note, nullptr},
#define RC_AS(code, name, pub) {code, #name, rckind::as, nullptr},
#define RC_QUIET(code, name) {code, #name, rckind::quiet, nullptr},
#include "engine/base/rccodes.inc"
    };
    for (const Row& r : rows) {
        int gives = -1;
        EXPECT_EQ(rc_kind(r.rc, &gives), r.kind) << r.name;
        int rc = error(r.rc);
        Lines out = printed();
        EXPECT_EQ(rc, gives) << r.name;
        switch (r.kind) {
        case rckind::plain: {
            std::string want = r.text;
            want.pop_back();
            EXPECT_EQ(out, Lines{want}) << r.name;
            break;
        }
        case rckind::quiet: EXPECT_TRUE(out.empty()) << r.name << " writes " << out[0]; break;
        case rckind::note:
            EXPECT_EQ(rc, 0) << r.name;
            if (r.rc != RC_CONSOLE_NOTE || dorir_console) {
                EXPECT_EQ(out.size(), 1u) << r.name;
            }
            break;
        case rckind::as:
            EXPECT_LT(rc, 1000) << r.name << ": a private code gives its public one";
            EXPECT_EQ(out.size(), 1u) << r.name;
            break;
        default:
            if (r.rc != RC_SORTINDEX || dorir_console) {
                EXPECT_FALSE(out.empty()) << r.name << " writes nothing";
            }
        }
    }
    // Codes off the list: the Vuro run-time range has its line, any other code none.
    EXPECT_EQ(rc_kind(3500, nullptr), rckind::unlisted);
    EXPECT_EQ(error(3500), 3500);
    EXPECT_EQ(printed(), Lines{"Vuro run-time error"});
    EXPECT_EQ(error(921), 921);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(error(0), 0);
    EXPECT_TRUE(printed().empty());
}
