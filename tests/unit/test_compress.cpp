// compress (commands/data/compresscmd.cpp): every variable it can demote is demoted, or, after a
// Break, none is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/vartype.h"

using namespace dorir;
using namespace datakit;

namespace {

int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) pressbreak();
}

// Variables of every kind compress demotes (in each of its passes: integers and floats, doubles,
// strings) and one it keeps, each named by the type it has.
void demotable() {
    cleardata();
    std::vector<double> small, mid, whole;
    for (int j = 1; j <= 3000; j++) {
        small.push_back(j % 50);
        mid.push_back(j * 10);
        whole.push_back(j * 0.5);
    }
    mkvar("i", small, ST_INT);
    mkvar("l", mid, ST_LONG);
    mkvar("f", small, ST_FLOAT);
    mkvar("d", mid, ST_DOUBLE);
    mkvar("kept", whole, ST_DOUBLE);
    ASSERT_EQ(testkit::run("quietly generate str20 s = string(_n)"), Lines{});
}

std::string types() {
    std::string t;
    for (int v = 1; v <= nvar; v++) t += std::string(varlist[v - 1]) + ":" + std::to_string(typlist[v - 1]) + " ";
    return t;
}

// A Break while compress looks at the variables or demotes them ends it with 1 and no variable
// changed type (nor value); compress run whole demotes them all. A Break that comes only as the
// last change is made leaves them all demoted.
TEST(Compress, BreakDemotesAllOrNone) {
    demotable();
    const std::string before = types();
    ASSERT_EQ(testkit::rcof(testkit::run("quietly compress")), 0);
    const std::string after = types();
    ASSERT_NE(after, before);
    std::vector<double> values[6];
    for (int v = 1; v <= 6; v++)
        for (int j = 1; j <= nobs; j += 7) values[v - 1].push_back(is_strtype(typlist[v - 1]) ? 0 : dorir_data(v, j));
    int stopped = 0;
    for (int pumps : {1, 100, 2999, 3001, 5000, 9000, 12000, 15000, 18000, 21000, 24000, 30000, 40000}) {
        demotable();
        keep<u8> console(dorir_console, u8{0});
        keep<int> rate(poll_rate, 1), rarely(poll_rate_rarely, 1), time(poll_time, 0);
        keep<frontenddf> front(frontend);
        frontend.pump_events = pump_then_break;
        pumps_left = pumps;
        const Lines out = testkit::run("quietly compress");
        const bool broke = pumps_left <= 0;
        stopflag = altstopflag = 0;
        front.restore();
        const std::string now = types();
        EXPECT_TRUE(now == before || now == after) << pumps << ": " << now;
        if (!broke) {
            EXPECT_EQ(testkit::rcof(out), 0) << pumps;
            continue;
        }
        stopped++;
        EXPECT_EQ(testkit::rcof(out), 1) << pumps;
        for (int v = 1; v <= 6; v++) {
            std::vector<double> got;
            for (int j = 1; j <= nobs; j += 7) got.push_back(is_strtype(typlist[v - 1]) ? 0 : dorir_data(v, j));
            EXPECT_EQ(got, values[v - 1]) << pumps << " " << varlist[v - 1];
        }
    }
    EXPECT_GE(stopped, 8);
}

}  // namespace
