// The start-up update check of the window-system program over a local update source: the
// reminder's four answers, the interval since the last check, the check that finds an update
// (its dates kept, a viewer asked to show the query), the start-up note of an update seen and
// not installed, and the runs that never check (batch mode, -q).
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/startup.h"
#include "engine/kernel/wxhooks.h"
#include "commands/net/updatecmd.h"
#include "engine/net/update.h"
#include "engine/output/viewroute.h"
#include "files.h"
#include "harness.h"
#include "scratchprefs.h"

using namespace dorir;

namespace {

int answer = 0;                       // the reminder's row
int asked = 0;                        // reminders shown
std::vector<std::string> requests;    // what a viewer was asked to show

std::string pref(const char* key) {
    char b[64];
    prefget(prefH, "set_w", key, "", b, sizeof b);
    return b;
}

std::string today() {
    char b[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(b, sizeof b, "%d %b %Y", &tm);
    return b;
}

class UpdateCheck : public ::testing::Test {
protected:
    std::unique_ptr<testkit::scratch_prefs> prefs;
    std::string source;
    void SetUp() override {
        engine_reset();
        testkit::boot();
        prefs = std::make_unique<testkit::scratch_prefs>("dorirupdchk");
        testkit::writefile("updchk/dorir.upd", "1010 upd/\n");
        testkit::writefile("updchk/upd/mac64_wx.osx/update", "15 Jan 2026\n");
        source = testkit::scratchdir() + "/updchk";
        updstate().fromdir = source;
        update_query = 1;
        update_prompt = 1;
        globalrc = 0;
        answer = 0;
        asked = 0;
        requests.clear();
        wxhooks.update_prompt_dialog = [] {
            asked++;
            return answer;
        };
        viewerhooks.getawi = [] { return static_cast<wininfodf*>(nullptr); };
        viewerhooks.donewtopic = [](wininfodf*, const char* request, int kind) {
            requests.push_back(std::string(request) + " " + std::to_string(kind));
        };
        testkit::printed();
    }
    void TearDown() override {
        wxhooks.update_prompt_dialog = nullptr;
        viewerhooks.getawi = nullptr;
        viewerhooks.donewtopic = nullptr;
        prefs.reset();
        engine_reset();
    }
    static bool said(const std::string& text) {
        for (const std::string& l : testkit::printed())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(UpdateCheck, TheRemindersAnswersAndTheInterval) {
    keep<u8> gui(dorir_console, u8{0});
    // 1: next time; nothing checked, nothing stored
    answer = 1;
    stupdate_startup_query(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pref("update_query_date"), "");
    EXPECT_FALSE(said("Checking"));
    // 2: in update_interval days; today is stored, and until then nobody is asked
    answer = 2;
    stupdate_startup_query(nullptr);
    EXPECT_EQ(pref("update_query_date"), today());
    stupdate_startup_query(nullptr);
    EXPECT_EQ(asked, 2);
    // 3: never again
    prefsave(prefH, "set_w", "update_query_date", "1 Jan 2001");
    answer = 3;
    stupdate_startup_query(nullptr);
    EXPECT_EQ(update_query, 0);
    EXPECT_EQ(pref("update_query"), "0");
    stupdate_startup_query(nullptr);
    EXPECT_EQ(asked, 3);
}

TEST_F(UpdateCheck, CheckingFindsTheNewerExecutableAndKeepsItsDate) {
    keep<u8> gui(dorir_console, u8{0});
    answer = 0;
    stupdate_startup_query(nullptr);
    EXPECT_TRUE(said("update available."));
    EXPECT_EQ(requests, std::vector<std::string>{"query 17"});
    EXPECT_EQ(pref("xeqsourcedate"), "15 Jan 2026");
    EXPECT_EQ(pref("update_query_date"), today());
    // The next start tells of the update seen, whatever the interval, and checks nothing.
    int counter = 3;
    stupdate_startup_query(&counter);
    EXPECT_EQ(counter, 4);
    prefsave(prefH, "set_w", "xeqsourcedate", "1 Jan 2000");
    prefsave(prefH, "set_w", "update_query_date", "");
    // Without the reminder and with a source that holds nothing newer: up to date.
    update_prompt = 0;
    testkit::writefile("updchk/upd/mac64_wx.osx/update", "1 Jan 2000\n");
    stupdate_startup_query(nullptr);
    EXPECT_TRUE(said("Dorir is up to date."));
    EXPECT_EQ(asked, 1);
}

// "Check for updates now" counts as a check whatever the check finds: without a download site
// and with a source that does not answer, today is stored and the next start asks nothing.
TEST_F(UpdateCheck, AnAnsweredReminderCountsAsACheckWhateverItFinds) {
    keep<u8> gui(dorir_console, u8{0});
    const struct {
        std::string source;
        const char* says;
    } cases[] = {{"", "no download site is configured"},
                 {testkit::scratchdir() + "/updchk-none", "unable to check for update; verify Internet settings"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        prefsave(prefH, "set_w", "update_query_date", "");
        updstate().fromdir = c.source;
        asked = 0;
        answer = 0;
        stupdate_startup_query(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(said(c.says));
        EXPECT_EQ(pref("update_query_date"), today());
        stupdate_startup_query(nullptr);
        EXPECT_EQ(asked, 1) << "asked again at the next start";
    }
}

TEST_F(UpdateCheck, NeverInBatchModeWithMinusQOrInTheTerminalProgram) {
    {
        keep<u8> gui(dorir_console, u8{0});
        keep<int> batch(batchmode, 1);
        stupdate_startup_query(nullptr);
    }
    {
        keep<u8> gui(dorir_console, u8{0});
        keep<u8> quiet(updstate().suppress_query, u8{1});
        stupdate_startup_query(nullptr);
    }
    stupdate_startup_query(nullptr);   // dorir-wx
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(said("Checking"));
    // A failed last command: no check either.
    keep<u8> gui(dorir_console, u8{0});
    globalrc = 198;
    stupdate_startup_query(nullptr);
    EXPECT_EQ(asked, 0);
}

}  // namespace
