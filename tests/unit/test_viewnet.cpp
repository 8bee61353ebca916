// The Viewer's forms of the net commands over local download sites: the ring of visited sites
// (a new site advances it, the same site does not, it wraps after twenty), going back to an
// older page's site, the endings of a failure, and what act 0 leaves undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/reset.h"
#include "engine/net/netsite.h"
#include "commands/net/viewnetcmds.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// A local download site: its folder holds a table of contents.
std::string site(int i) {
    const std::string name = "vnsite" + std::to_string(i);
    testkit::writefile(name + "/dorir.toc", "v 3\nd Site " + std::to_string(i) + "\np pk A package\n");
    testkit::writefile(name + "/pk.pkg", "v 3\nd pk\nf pk.ado\n");
    testkit::writefile(name + "/pk.ado", "program pk\nend\n");
    return testkit::scratchdir() + "/" + name;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class ViewNet : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        testkit::boot();
        testkit::printed();
    }
    void TearDown() override { engine_reset(); }
};

TEST_F(ViewNet, RingAdvancesOnNewSitesAndWrapsAfterTwenty) {
    EXPECT_EQ(fromdir_position(), -1);
    std::string again;
    EXPECT_EQ(stwnet(("from " + site(0)).c_str(), 1, &again), 2);
    EXPECT_EQ(stwnet("", 1, &again), 2);   // the same site: the same entry
    for (int i = 1; i < FROMDIR_RING; i++) EXPECT_EQ(stwnet(("from " + site(i)).c_str(), 1, &again), i + 2) << i;
    // The twenty-first site takes the first entry's place.
    EXPECT_EQ(stwnet(("from " + site(FROMDIR_RING)).c_str(), 1, &again), 2);
    EXPECT_EQ(fromdir_entry(0), site(FROMDIR_RING) + "/");
    EXPECT_EQ(fromdir_entry(1), site(1) + "/");
    // A page of site 5 shown again makes it current, to be read afresh.
    stwreset(5 + 2);
    EXPECT_EQ(fromdir, site(5) + "/");
    EXPECT_FALSE(fromdirverified);
    stwreset(1);   // no site: nothing changes
    EXPECT_EQ(fromdir, site(5) + "/");
    EXPECT_EQ(fromdir_position(), 5);
    testkit::printed();
}

TEST_F(ViewNet, CdKeepsTheRequestThatShowsThePageAgain) {
    std::string again;
    const std::string top = site(30);
    testkit::writefile("vnsite30/sub/dorir.toc", "v 3\nd Below\n");
    stwnet(("from " + top).c_str(), 1, &again);
    EXPECT_EQ(again, "");
    stwnet("cd sub", 1, &again);
    EXPECT_EQ(again, "from \"" + top + "/sub/\"");
    const std::vector<std::string> out = testkit::printed();
    EXPECT_TRUE(contains(out, "(click here to return to the previous screen)"));
}

TEST_F(ViewNet, FailuresEndWithTheirCodeAndActZeroOnlyDescribes) {
    std::string again;
    stwnet(("from " + site(31)).c_str(), 1, &again);
    testkit::printed();
    // an unknown word: no message, only the link that looks the code up
    stwnet("frob", 1, &again);
    std::vector<std::string> out = testkit::printed();
    EXPECT_FALSE(contains(out, "invalid syntax"));
    EXPECT_TRUE(contains(out, "r(198);"));
    // act 0: install describes the package and installs nothing
    stwnet("install pk", 0, &again);
    out = testkit::printed();
    EXPECT_TRUE(contains(out, "package pk from"));
    EXPECT_FALSE(contains(out, "installation complete"));
}

}  // namespace
