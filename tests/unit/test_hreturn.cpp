// _return: holding, restoring and dropping sets of r() results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/dm.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/parse/hreturn.h"
#include "harness.h"

using namespace dorir;

namespace {

using lines = std::vector<std::string>;

// The steps share the one set h1 and each relies on what the step before left, so they can't be
// reordered. The rclear calls at both ends keep r() results from crossing between tests.
TEST(HeldResults, HoldRestoreAndDrop) {
    testkit::boot();
    testkit::run("_return drop _all");
    rclear();
    rmacsave("cmd", "first");
    EXPECT_EQ(testkit::run("_return hold h1"), lines{});
    // Holding moves the results away instead of copying them: r(cmd) is gone until a restore.
    EXPECT_EQ(rmacfind("cmd"), nullptr);
    EXPECT_EQ(testkit::run("_return hold h1"), (lines{"_return h1 already exists", "r(110);"}));
    rmacsave("cmd", "second");
    // With option hold the set outlives its restore, so r(cmd) can be overwritten with "third" and
    // h1 restored once more below. That second restore, without the option, uses the set up, and
    // the next one gets 111.
    EXPECT_EQ(testkit::run("_return restore h1, hold"), lines{});
    EXPECT_STREQ(rmacfind("cmd"), "first");
    rmacsave("cmd", "third");
    EXPECT_EQ(testkit::run("_return dir"), lines{"h1"});
    EXPECT_EQ(testkit::run("_return res h1"), lines{});
    EXPECT_STREQ(rmacfind("cmd"), "first");
    EXPECT_EQ(testkit::run("_return restore h1"), (lines{"_return h1 not found", "r(111);"}));
    EXPECT_EQ(testkit::run("_return drop h1"), (lines{"_return h1 not found", "r(111);"}));
    EXPECT_EQ(testkit::run("_return restore h1, foo"), (lines{"option foo not allowed", "r(198);"}));
    // restore reads only options after the name: no varlist, if or in.
    EXPECT_EQ(testkit::run("_return restore h1 x"), (lines{"varlist not allowed", "r(101);"}));
    EXPECT_EQ(testkit::run("_return restore h1 if 1"), (lines{"if not allowed", "r(101);"}));
    EXPECT_EQ(testkit::run("_return restore h1 in 1"), (lines{"in range not allowed", "r(101);"}));
    EXPECT_EQ(testkit::run("_return dir x"), (lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(testkit::run("_return foo"), (lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(testkit::run("_return hold 1x"), (lines{"1x invalid name", "r(198);"}));
    rclear();
}

TEST(HeldResults, TenSetsAtMostAndTheLowestFreeSlot) {
    testkit::boot();
    testkit::run("_return drop _all");
    for (int i = 0; i < 10; i++) EXPECT_EQ(testkit::run("_return hold s" + std::to_string(i)), lines{});
    EXPECT_EQ(testkit::run("_return hold s10"), (lines{"too many _returns held", "r(1000);"}));
    EXPECT_EQ(testkit::run("_return drop s3"), lines{});
    EXPECT_EQ(testkit::run("_return hold again"), lines{});
    // The object's length field carries the slot number, counted from 0: s0 to s9 took 0 to 9,
    // dropping s3 freed 3, and the new set lands there.
    EXPECT_EQ(dmheader(dmfind0("again", DM_HRETURN))->length, 3);
    EXPECT_EQ(testkit::run("_return drop _all"), lines{});
    EXPECT_EQ(testkit::run("_return dir"), lines{});
}

TEST(HeldResults, TemporaryNamesGoWithTheirLevel) {
    testkit::boot();
    testkit::run("_return drop _all");
    // The counter before the temporary name is made marks the level: cleanhret(mark) drops the set
    // held under the name made since, while "kept", an ordinary name, stays although it was held
    // later.
    int mark = tmpvctr;
    char tmp[16];
    mktmpvn(tmp);
    EXPECT_EQ(testkit::run(std::string("_return hold ") + tmp), lines{});
    EXPECT_EQ(testkit::run("_return hold kept"), lines{});
    cleanhret(mark);
    EXPECT_EQ(testkit::run("_return dir"), lines{"kept"});
    testkit::run("_return drop _all");
    tmpvctr = mark;
}

}  // namespace
