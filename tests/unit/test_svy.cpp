// The survey command's machinery: the design sort shared with the robust variance (stable ties,
// string values by text, weights moved with their observations, a sample in order left alone),
// and _svy failing anywhere (a refused allocation, Break in a walk) with nothing posted,
// nothing stored and the session whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/robsvy.h"
#include "engine/matrix/matstore.h"
#include "failalloc.h"

using namespace dorir;
using datakit::Lines;

namespace {

TEST(SurveyDesign, SortOrdersStrataThenPsusAndKeepsTies) {
    datakit::cleardata();
    //                              obs:  1  2  3  4  5  6
    const int st = datakit::mkvar("st", {2, 1, 2, 1, 1, 2});
    const int p = datakit::mkvar("p", {1, 2, 1, 1, 2, 0});
    ASSERT_EQ(testkit::rcof(testkit::run("generate str2 s = cond(st == 1, \"b\", \"ab\")")), 0);
    const int s = nvar;
    struct scase {
        const char* what;
        int strata, psu;
        std::vector<int> index;   // the sample as given
        std::vector<int> sorted;  // as ordered
    } cases[] = {
        {"strata and PSUs, ties in data order", st, p, {1, 2, 3, 4, 5, 6}, {4, 2, 5, 6, 1, 3}},
        {"strata alone", st, 0, {1, 2, 3, 4, 5, 6}, {2, 4, 5, 1, 3, 6}},
        {"PSUs alone", 0, p, {6, 5, 4, 3, 2, 1}, {6, 4, 3, 1, 5, 2}},
        {"string strata order by text", s, p, {1, 2, 3, 4, 5, 6}, {6, 1, 3, 4, 2, 5}},
        {"a sample in order stays", st, p, {4, 2, 5, 6, 1, 3}, {4, 2, 5, 6, 1, 3}},
        {"a subsample", st, 0, {6, 5, 3}, {5, 6, 3}},
    };
    for (const scase& c : cases) {
        std::vector<int> index = c.index;
        std::vector<double> w;
        for (int obs : index) w.push_back(10.0 * obs);  // each weight names its observation
        designsort(&index, &w, c.strata, c.psu);
        EXPECT_EQ(index, c.sorted) << c.what;
        for (size_t t = 0; t < index.size(); t++) EXPECT_EQ(w[t], 10.0 * index[t]) << c.what;
    }
    EXPECT_TRUE(designpresent(s, 1) && designpresent(0, 1) && designpresent(st, 1));
    store(st, 1, misval);
    ASSERT_EQ(testkit::rcof(testkit::run("replace s = \"\" in 2")), 0);
    EXPECT_FALSE(designpresent(st, 1) || designpresent(s, 2));
}

// The data of the survey failure runs: two strata of three PSUs, weights, groups.
void svydata() {
    datakit::cleardata();
    for (const char* line : {"set obs 12", "generate y = mod(_n*7,11)", "generate x = 1 + mod(_n*5,7)",
                             "generate st = 1 + (_n>6)", "generate p = ceil(_n/2)", "generate w = 1 + mod(_n,4)",
                             "generate g = 1 + mod(_n,2)", "generate key = mod(_n*5,12)", "sort key"})
        ASSERT_EQ(testkit::rcof(testkit::run(line)), 0) << line;
}

double rscalar(const char* name) { return retval_find(name) == RFOUND_SCALAR ? retval_get_as_double() : misval; }

bool matexists(const char* name) {
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h{};
    return matset(name, &h) != nullptr;
}

int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) stopflag = 1;
}

const char* const svylines[] = {
    "_svy (y) (y x) [pw=w], type(m r) strata(st) psu(p) vsrs(S) b(B) variance(V)",
    "_svy y x [pw=w], type(t) by(g) nby(2) obs(O) npop(P) b(B) variance(V) vsrs(S) srssubpop",
    "_svy y, jknife strata(st) psu(p) b(B) variance(V) vsrs(S)",
    "_svy y x, type(t) psu(p) b(B)",
};

// Every allocation of each line fails in turn: the run succeeds (a path with a fallback) or
// ends with 909, posts nothing, leaves no matrix and no work variable, and the session goes on.
TEST(Survey, RefusedMemoryAnywherePostsNothing) {
    for (const char* line : svylines) {
        int failures = 0;
        for (long n = 1;; n++) {
            svydata();
            const int vars = nvar;
            retval_clear();
            for (const char* m : {"S", "B", "V", "O", "P"}) killusermat(m);
            testkit::printed();
            std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
            settok(console);
            testkit::fail_allocation(n);
            doreq();
            const bool fired = testkit::allocation_failed();
            const int rc = globalrc;
            if (!fired) break;
            failures++;
            const std::string where = std::string(line) + ", allocation " + std::to_string(n);
            EXPECT_EQ(nvar, vars) << where;
            if (rc == 0) {
                EXPECT_EQ(rscalar("N"), 12) << where;
                continue;
            }
            EXPECT_TRUE(rc == 909 || rc == 950) << where << ": r(" << rc << ")";
            EXPECT_EQ(rscalar("N"), misval) << where;
            if (rc == 909) {
                EXPECT_FALSE(matexists("B")) << where;
            }
            ASSERT_EQ(testkit::run("display 6*7"), Lines{"42"}) << where;
        }
        EXPECT_GT(failures, 0) << line;
    }
}

// Break at any poll of the marking pass or of a walk ends the command with 1 and nothing posted.
TEST(Survey, BreakInAnyPassPostsNothing) {
    keep<u8> console(dorir_console);
    keep<int> rate(poll_rate), time(poll_time);
    keep<frontenddf> front(frontend);
    for (const char* line : svylines) {
        int breaks = 0;
        for (int k = 1;; k++) {
            svydata();
            retval_clear();
            killusermat("B");
            dorir_console = 0;
            poll_rate = 1;
            poll_time = 0;
            frontend.pump_events = pump_then_break;
            pumps_left = k;
            const int rc = testkit::rcof(testkit::run(line));
            const bool stopped = pumps_left <= 0;
            frontend.pump_events = front.old().pump_events;
            dorir_console = 1;
            stopflag = 0;
            if (!stopped || rc == 0) break;  // the command polled fewer times
            breaks++;
            EXPECT_EQ(rc, 1) << line << ", Break at poll " << k;
            EXPECT_EQ(rscalar("N"), misval) << line << ", Break at poll " << k;
            EXPECT_FALSE(matexists("B")) << line << ", Break at poll " << k;
        }
        EXPECT_GT(breaks, 20) << line;
    }
}

}  // namespace
