// The output layer: levels against the threshold, repeated characters and the writers built
// on spout21 and spoutkdm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/output/spout.h"
#include "harness.h"

using namespace dorir;
using Lines = std::vector<std::string>;

namespace {
// Flushes first so that pending text reaches the capture, then takes the finished lines plus any
// unterminated text as a last element. Both stores are cleared, so each call returns only what was
// written since the previous one.
Lines flushed() {
    kdmflush(kdm_reswin);
    Lines out = testkit::capture().lines;
    if (!testkit::capture().partial.empty()) out.push_back(testkit::capture().partial);
    testkit::capture().lines.clear();
    testkit::capture().partial.clear();
    return out;
}

struct OutputTest : ::testing::Test {
    void SetUp() override {
        testkit::boot();
        // Discards whatever start-up printed, so that it can't appear in a test's first
        // comparison.
        flushed();
        s_outlev = SHOW_ALL;
        c_outlev = LEV_RESULT;
    }
    // Both levels are globals that outlive the fixture, so a threshold left raised would silence
    // later tests.
    void TearDown() override {
        s_outlev = SHOW_ALL;
        c_outlev = LEV_RESULT;
    }
};
}  // namespace

TEST_F(OutputTest, ThresholdDropsLowerLevels) {
    s_outlev = SHOW_ERRORS;  // quietly
    for (u8 lev : {0, 1, 2, 3, 4}) {
        c_outlev = lev;
        spout21(("level " + std::to_string(lev) + "\n").c_str());
    }
    EXPECT_EQ(flushed(), (Lines{"level 3", "level 4"}));
    s_outlev = SHOW_NONE;  // capture
    c_outlev = LEV_INPUT;
    spout21("echo\n");
    EXPECT_EQ(flushed(), Lines{});
    s_outlev = SHOW_NOTES;  // set output inform
    c_outlev = LEV_RESULT;
    spout21("result\n");
    c_outlev = LEV_NOTE;
    spout21("note\n");
    // The result is dropped and the note passes, so notes rank above results.
    EXPECT_EQ(flushed(), Lines{"note"});
}

TEST_F(OutputTest, EchoIsDecidedByTheCallersLevel) {
    s_outlev = SHOW_ERRORS;
    c_outlev = LEV_RESULT;
    EXPECT_EQ(spoutfordo("shown?\n"), 0);
    EXPECT_EQ(flushed(), Lines{});
    s_outlev = SHOW_ALL;
    spoutfordo("typed\n");
    // The echo must leave the caller's level as it found it.
    EXPECT_EQ(c_outlev, LEV_RESULT);
    EXPECT_EQ(flushed(), Lines{"typed"});
}

TEST_F(OutputTest, RepeatedCharactersAndBlanks) {
    dupch('-', 0);
    dupch('-', -3);
    EXPECT_EQ(flushed(), Lines{});
    dupch('-', 600);
    newline();
    // Lines wrap at 79 columns, and each continuation spends two of them on "> ", leaving 77
    // dashes. 600 dashes fill 79 + 6 * 77 = 541, so the last line holds 59.
    EXPECT_EQ(flushed(), (Lines{std::string(79, '-'), "> " + std::string(77, '-'), "> " + std::string(77, '-'),
                                "> " + std::string(77, '-'), "> " + std::string(77, '-'),
                                "> " + std::string(77, '-'), "> " + std::string(77, '-'),
                                "> " + std::string(600 - 79 - 6 * 77, '-')}));
    spout21("a");
    blnk();
    dupblnk(3);
    spout21("b\n");
    // One blank from blnk and three from dupblnk make four.
    EXPECT_EQ(flushed(), Lines{"a    b"});
}

TEST_F(OutputTest, LiteralAndMarkupWriters) {
    spout21("{res}braces show\n");
    spoutkdm("{res}braces vanish\n");
    spouthi(1, "x");
    spouthi(2, "y");
    newline();
    EXPECT_EQ(flushed(), (Lines{"{res}braces show", "braces vanish", "^x^y"}));
    spoutvbar();
    spoutdiv(0);
    Lines l = flushed();
    // Stops the test here on a wrong count, since the lines are indexed below.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "|");
    EXPECT_EQ(l[1], std::string(79, '-'));
}

TEST_F(OutputTest, ErrorWriterKeepsErrorLevel) {
    spouterr("bad\n");
    // Unlike spoutfordo, spouterr leaves its own level set; TearDown puts it back.
    EXPECT_EQ(c_outlev, LEV_ERROR);
    EXPECT_EQ(flushed(), Lines{"bad"});
}
