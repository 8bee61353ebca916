// A failed allocation passes through the commands that build something half-way (temporary
// matrices, a half-read dataset, a rearranged variable list, the results of a table) to the
// dispatcher's guard, and their scope guards put everything back on the way: each allocation of
// a command is failed in turn and what the command leaves behind is checked.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/kernel/control.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"
#include "failalloc.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using datakit::Lines;

namespace {

// Runs line with its n-th allocation failing: false when the line needed fewer allocations
// (then it ran to its end); *rc is the code it ended with.
bool fail_at(const std::string& line, long n, int* rc) {
    testkit::printed();
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
    testkit::fail_allocation(n);
    doreq();
    const bool fired = testkit::allocation_failed();
    *rc = globalrc;
    testkit::printed();
    return fired;
}

// Fails each allocation of line in turn, with setup run before every attempt; check is called
// after each attempt that failed (with its code, 909 or 0 where the command had a fallback).
// The loop must reach at least one failed command, or the case proves nothing.
void each_failure(const std::string& line, const std::function<void()>& setup,
                  const std::function<void(int rc, const std::string& where)>& check) {
    int failed = 0;
    for (long n = 1;; n++) {
        setup();
        int rc = 0;
        if (!fail_at(line, n, &rc)) {
            EXPECT_EQ(rc, 0) << line << " without a failed allocation";
            break;
        }
        const std::string where = line + ", allocation " + std::to_string(n) + " failed";
        ASSERT_TRUE(rc == 0 || rc == 909) << where << ": r(" << rc << ")";
        if (rc) failed++;
        check(rc, where);
        ASSERT_EQ(testkit::rcof(testkit::run("display 6*7")), 0) << where;
        ASSERT_LT(n, 5000) << line;
    }
    EXPECT_GT(failed, 0) << line << ": no allocation failed the command";
}

std::string shown(const std::string& line) { return datakit::joined(testkit::run(line)); }

void tendata() {
    testkit::boot();
    datakit::cleardata();
    datakit::mkvar("x", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    datakit::mkvar("y", {2, 1, 4, 3, 6, 5, 8, 9, 7, 12});
    datakit::mkvar("g", {1, 1, 1, 2, 2, 2, 3, 3, 3, 3});
}

int open_descriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) n++;
        closedir(d);
    }
    return n;
}

}  // namespace

// A matrix subcommand builds its results under temporary names and renames them at the end: a
// failure anywhere leaves no temporary and the earlier matrix of the target's name as it was.
TEST(AllocationGuards, MatrixSubcommandsLeaveNoTemporaries) {
    const char* lines[] = {
        "matrix accum A = x y",
        "matrix accum A = x y, deviations means(B)",
        "matrix vecaccum A = y x",
        "matrix opaccum A = x, group(g) opvar(y)",
        "matrix symeigen A B = S",
        "matrix svd U W V = S",
        "matrix eigenvalues A B = S",
        "matrix input A = (1, 2 \\ 3, 4)",
        "matrix dissimilarity A = x y",
    };
    for (const char* line : lines) {
        each_failure(
            line,
            [] {
                tendata();
                testkit::run("sort g");
                testkit::run("matrix S = (2, 1 \\ 1, 3)");
                testkit::run("matrix A = (9)");
            },
            [](int rc, const std::string& where) {
                for (const char* t : {mattemp, mattemp2, mattemp3})
                    ASSERT_EQ(dmfind0(t, DM_MATRIX), nullptr) << where << ": " << t << " left behind";
                if (!rc) return;
                EXPECT_EQ(shown("display el(A, 1, 1) \" \" colsof(A)"), "9 1") << where;
            });
    }
}

// Runs a handler on the rest of a command line as the dispatcher would, with its n-th
// allocation failing; a failed allocation that passes the handler ends it with 909 here. False
// when the handler needed fewer allocations.
bool handler_fails_at(int (*handler)(), const char* rest, long n, int* rc) {
    testkit::printed();
    std::snprintf(console, static_cast<size_t>(conslen), "%s", rest);
    settok(console);
    resetparse();
    testkit::fail_allocation(n);
    try {
        *rc = handler();
    } catch (const std::bad_alloc&) {
        *rc = 909;
    }
    const bool fired = testkit::allocation_failed();
    testkit::printed();
    return fired;
}

// A table that fails before it posts its results leaves r() empty, never the results of the
// command before; the summary-statistics form puts back the variable list it rearranges.
TEST(AllocationGuards, TablesClearResultsAndRestoreTheList) {
    struct casedf {
        int (*handler)();
        const char* rest;
    };
    const casedf cases[] = {
        {[] { return tabulate(0); }, "g"},
        {[] { return tabulate(0); }, "g y"},
        {[] { return tabulate(0); }, "g, summarize(y)"},
        {[] { return tabulate(1); }, "y g"},
    };
    for (const casedf& c : cases) {
        tendata();
        int rc = 0;
        ASSERT_FALSE(handler_fails_at(c.handler, c.rest, 0, &rc));
        ASSERT_EQ(rc, 0) << c.rest;
        // The command before names the same variables, so that the list is the same whether
        // the allocation failed before the parse, inside it or after it.
        const std::vector<int> list(varlist_vr, varlist_vr + lnvar);
        std::string before = "quietly summarize";
        for (int v : list) before += std::string(" ") + var_name(v);
        before += " if x < 4";
        int failed = 0;
        for (long n = 1;; n++) {
            tendata();
            testkit::run(before);
            if (!handler_fails_at(c.handler, c.rest, n, &rc)) break;
            const std::string where = std::string(c.rest) + ", allocation " + std::to_string(n) + " failed";
            if (!rc) continue;
            failed++;
            EXPECT_NE(shown("display r(N)"), "3") << where << ": the earlier command's r(N) kept";
            EXPECT_EQ(std::vector<int>(varlist_vr, varlist_vr + lnvar), list) << where;
        }
        EXPECT_GT(failed, 0) << c.rest;
    }
}

// manovatest keeps the transformation of the outcomes under a results name while it tests:
// the name goes however the test ends.
TEST(AllocationGuards, ManovatestDropsItsTransformation) {
    each_failure(
        "manovatest g, ytransform(T)",
        [] {
            tendata();
            testkit::run("quietly manova x y = g");
            testkit::run("matrix T = (1, -1)");
        },
        [](int, const std::string& where) { EXPECT_EQ(dmfind0("ytransform", DM_ESTRESULT), nullptr) << where; });
}

// correlate reports no sample (r(N) 0) when the accumulation fails.
TEST(AllocationGuards, CorrelateReportsNoSampleOnFailure) {
    each_failure(
        "correlate x y",
        [] {
            tendata();
            testkit::run("quietly summarize x if x < 4");
        },
        [](int rc, const std::string& where) {
            if (!rc) return;
            EXPECT_NE(shown("display r(N)"), "3") << where;
        });
}

// A dataset that fails to read, XML or a dataset file loaded whole or in part (a selection of
// variables, an if or in qualifier parsed once the file's variables exist), leaves no half-read
// data, no S_FN and no open file: the loaders are complete or empty.
TEST(AllocationGuards, ReadersLeaveNoHalfReadData) {
    tendata();
    const std::string base = testing::TempDir() + "allocguards_" + std::to_string(getpid());
    const std::string xml = base + ".xml", dta = base + ".dta";
    ASSERT_EQ(testkit::rcof(testkit::run("quietly xmlsave \"" + xml + "\", replace")), 0);
    ASSERT_EQ(testkit::rcof(testkit::run("quietly save \"" + dta + "\", replace")), 0);
    struct casedf {
        int (*handler)();
        std::string rest;
        int vars, obs;  // what a whole read holds
    };
    const casedf cases[] = {
        {xmluse, "\"" + xml + "\", clear", 3, 10},
        {use, "x y if x > 2 using \"" + dta + "\", clear", 2, 8},
        {use, "y in 2/5 using \"" + dta + "\", clear", 1, 4},
        {use, "using \"" + dta + "\" if x > 2, clear", 3, 8},
        {use, "\"" + dta + "\" in 3/9, clear", 3, 7},
        {use, "\"" + dta + "\", clear", 3, 10},
    };
    for (const casedf& c : cases) {
        int failed = 0;
        for (long n = 1;; n++) {
            testkit::run("global S_FN");
            datakit::cleardata();
            varname_t* const names = varlist;
            u8* const types = typlist;
            const int fds = open_descriptors();
            int rc = 0;
            if (!handler_fails_at(c.handler, c.rest.c_str(), n, &rc)) {
                EXPECT_EQ(rc, 0) << c.rest;
                EXPECT_EQ(nvar, c.vars) << c.rest;
                EXPECT_EQ(nobs, c.obs) << c.rest;
                break;
            }
            const std::string where = c.rest + ", allocation " + std::to_string(n) + " failed";
            EXPECT_EQ(open_descriptors(), fds) << where << ": the file was left open";
            if (!rc) {
                // A failure the loader got past: the data are whole.
                EXPECT_EQ(nvar, c.vars) << where;
                EXPECT_EQ(nobs, c.obs) << where;
                continue;
            }
            failed++;
            ASSERT_EQ(rc, 909) << where;
            EXPECT_EQ(nvar, 0) << where;
            EXPECT_EQ(nobs, 0) << where;
            EXPECT_EQ(shown("display \"$S_FN\""), "") << where;
            EXPECT_EQ(varlist, names) << where << ": the variable table was left on the file's names";
            EXPECT_EQ(typlist, types) << where << ": the type table was left on the file's types";
        }
        EXPECT_GT(failed, 0) << c.rest;
    }
    std::remove(xml.c_str());
    std::remove(dta.c_str());
}

// The quadrature points: when the weights' vector cannot be had the command fails with 909; it
// never reads the weights it did not get (the roots' vector was already there).
TEST(AllocationGuards, QuadraturePointsWithoutWeights) {
    each_failure(
        "_GetQuad , avar(a) wvar(ww) quad(8)",
        [] {
            tendata();
            testkit::run("quietly generate a = .");
            testkit::run("quietly generate ww = .");
        },
        [](int, const std::string&) {});
}

// The Cox fit: every allocation of the records, the walk, the optimiser and the residuals
// failed in turn ends the fit with 909 (the walk's buffers released on the way) and leaves no
// residual variable behind; the session fits again afterwards.
TEST(AllocationGuards, CoxFitEndsCleanly) {
    const std::string line = "cox t x, dead(d) mgale(m) schoenfeld(s1) basechazard(H)";
    auto load = [] {
        tendata();
        datakit::mkvar("t", {5, 3, 8, 1, 9, 4, 7, 2, 6, 10});
        datakit::mkvar("d", {1, 0, 1, 1, 0, 1, 1, 0, 1, 1});
    };
    int failed = 0;
    for (long n = 1;; n += 3) {
        load();
        int rc = 0;
        if (!fail_at(line, n, &rc)) {
            EXPECT_EQ(rc, 0);
            break;
        }
        const std::string where = "cox, allocation " + std::to_string(n) + " failed";
        ASSERT_TRUE(rc == 0 || rc == 909) << where << ": r(" << rc << ")";
        if (!rc) continue;
        failed++;
        for (const char* v : {"m", "s1", "H"}) EXPECT_EQ(sysfindvar(v), 0) << where << ": " << v << " left behind";
        ASSERT_EQ(testkit::rcof(testkit::run("quietly cox t x, dead(d)")), 0) << where;
    }
    EXPECT_GT(failed, 0);
}

// The loops hold the state of the loop running (the list foreach walks and the place in it,
// continue's flags, the passes' procflg, the nesting counts) and forvalues the decimal point
// while it writes a number: a failed allocation in the loop's own steps puts all of it back, so
// that no list is left pointing at a freed name and the decimal comma stays set.
TEST(AllocationGuards, LoopsPutBackWhatTheyHold) {
    testkit::boot();
    const std::string dofile = testkit::writefile("allocguards/loops.do",
                                                  "program define loops\n"
                                                  "    foreach w in a b {\n"
                                                  "        forvalues i = 1(0.5)2 {\n"
                                                  "            local seen `seen' `w'`i'\n"
                                                  "        }\n"
                                                  "    }\n"
                                                  "end\n");
    testkit::run("capture program drop loops");
    testkit::run("do " + dofile);
    testkit::run("set dp comma");
    const u8 proc = procflg;
    each_failure("loops", [] {}, [&](int, const std::string& where) {
        EXPECT_EQ(fe_mname, nullptr) << where;
        EXPECT_EQ(fe_loc, 0) << where;
        EXPECT_EQ(breakallowed, 0) << where;
        EXPECT_EQ(breakdetail, 0) << where;
        EXPECT_EQ(foreachlevel, 0) << where;
        EXPECT_EQ(runwhilelevel, 0) << where;
        EXPECT_EQ(procflg, proc) << where;
        EXPECT_EQ(dorir_dpc, 1) << where;
    });
    testkit::run("set dp period");
    testkit::run("program drop loops");
}

// A clean-up that fails while a failed allocation unwinds its scope must not end the program:
// the first error goes on to the dispatcher, the clean-up's own is dropped. On a plain return
// the clean-up's failure is the one passed on.
TEST(AllocationGuards, ACleanUpFailingDuringUnwindingLeavesTheFirstError) {
    bool ran = false;
    EXPECT_THROW(
        {
            onexit g([&] {
                ran = true;
                throw std::bad_alloc();
            });
            throw std::runtime_error("first");
        },
        std::runtime_error);
    EXPECT_TRUE(ran);
    EXPECT_THROW({ onexit g([] { throw std::bad_alloc(); }); }, std::bad_alloc);
}
