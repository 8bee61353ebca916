// Programs: lookup by name and owner, removal, the program cache, body parsing helpers and
// plug-in programs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dm.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// A program object with the given owner, load stamp and last use, padded to size bytes.
pgmdf* fakeprogram(const char* name, const char* owner, int loadstamp = 0, int lastuse = 0, size_t size = sizeof(pgmdf)) {
    void* p = dmadd(name, DM_PROGRAM, 0, size);
    std::memset(p, 0, size);
    pgmdf* g = static_cast<pgmdf*>(p);
    std::snprintf(g->owner, sizeof g->owner, "%s", owner);
    g->loadstamp = loadstamp;
    g->lastuse = lastuse;
    return g;
}

void dropall() {
    dmzap(DM_PROGRAM);
    dmzap(DM_PLUGIN);
}

TEST(PgmFind, OwnerFirstThenGlobal) {
    testkit::boot();
    dropall();
    pgmdf* global = fakeprogram("b", "");
    pgmdf* sub = fakeprogram("b", "a");
    EXPECT_EQ(pgmfind("b", "a", 1), sub);
    EXPECT_EQ(pgmfind("b", "", 1), global);
    EXPECT_EQ(pgmfind("b", "other", 1), global);
    EXPECT_EQ(pgmfind("b", "a", 2), nullptr);
    EXPECT_EQ(pgmfind("nosuch", "", 3), nullptr);
    dmrm(global);
    EXPECT_EQ(pgmfind("b", "other", 1), nullptr);
    dropall();
}

TEST(PgmKill, DropsMainWithSubprogramsUnlessInUse) {
    testkit::boot();
    dropall();
    pgmdf* main = fakeprogram("m", "");
    fakeprogram("s", "m");
    fakeprogram("other", "");
    main->inuse = 1;
    EXPECT_EQ(pgmkill("m"), 0);
    EXPECT_NE(pgmfind("s", "m", 1), nullptr);
    main->inuse = 0;
    EXPECT_EQ(pgmkill("m"), 1);
    EXPECT_EQ(pgmfind("m", "", 1), nullptr);
    EXPECT_EQ(pgmfind("s", "m", 1), nullptr);
    EXPECT_NE(pgmfind("other", "", 1), nullptr);
    EXPECT_EQ(pgmkill("nosuch"), 0);
    dropall();
}

// After an autoload the least recently used main programs go until the cache is below the
// limit; the programs of the ending autoload stay.
TEST(ProgramCache, TrimsLeastRecentlyUsed) {
    testkit::boot();
    dropall();
    int saved = adosize, savedclock = sysclock;
    adosize = 1;  // 1000 bytes
    sysclock = 100;
    fakeprogram("old", "", 5, 10, 400);
    fakeprogram("oldsub", "old", 5, 10, 400);
    fakeprogram("mid", "", 6, 20, 400);
    fakeprogram("kept", "", 0, 1, 400);  // not autoloaded: never trimmed
    fakeprogram("new", "", 7, 30, 400);
    pgmdf* busy = fakeprogram("busy", "", 4, 2, 400);
    busy->inuse = 1;
    rmoldal(7);
    EXPECT_EQ(pgmfind("old", "", 1), nullptr);
    EXPECT_EQ(pgmfind("oldsub", "old", 1), nullptr);
    EXPECT_EQ(pgmfind("mid", "", 1), nullptr);
    EXPECT_NE(pgmfind("kept", "", 1), nullptr);
    EXPECT_NE(pgmfind("new", "", 1), nullptr);
    EXPECT_NE(pgmfind("busy", "", 1), nullptr);
    adosize = saved;
    sysclock = savedclock;
    dropall();
}

TEST(ProgramBody, BraceCount) {
    EXPECT_EQ(bracecount("foreach x in a {"), 1);
    EXPECT_EQ(bracecount("}"), -1);
    EXPECT_EQ(bracecount("di \"{\" {"), 1);
    EXPECT_EQ(bracecount("di `\"a \"{\" }\"' {"), 1);
    EXPECT_EQ(bracecount("{ { }"), 1);
}

TEST(ProgramOptions, Byable) {
    testkit::boot();
    struct bycase {
        const char* arg;
        int mode;
    };
    const bycase cases[] = {{"", 0},          {"onecall", 1},         {"o", 1},          {"recall", 2},
                            {"r", 2},         {"recall, header", 2},  {"recall, hea", 2}, {"recall, noheader", 3},
                            {"recall, n", 3}, {"recall, foo", 9},     {"recall, he", 9}, {"onecall x", 9},
                            {"foo", 9}};
    for (const bycase& c : cases) EXPECT_EQ(byableopt_u(c.arg), c.mode) << c.arg;
    testkit::printed();
}

TEST(ProgramCommand, ByabilityAndProperties) {
    testkit::boot();
    dropall();
    std::string path = testkit::writefile("byp.do", "program define byp, byable(onecall) properties(  x y)\nexit\nend\n");
    testkit::run("run " + path);
    pgmdf* p = static_cast<pgmdf*>(pgmfind("byp", "", 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(byability("byp"), 1);
    EXPECT_EQ(byability("nosuch"), 9);
    EXPECT_STREQ(p->properties, "x y");
    EXPECT_EQ(pgm_nlines(p), 1);
    EXPECT_STREQ(pgm_line(p, 0) + 1, "exit");
    dropall();
}

// The plug-ins' paths lie in the build, wherever the tree is: quoted in using(), for a blank.
TEST(Plugin, LoadsAndCallsAPlugin) {
    testkit::boot();
    dropall();
    EXPECT_EQ(testkit::run(std::string("program define pv2, plugin using(\"") + TEST_PLUGIN2 + "\")"),
              std::vector<std::string>{});
    void* p = pgmfind("pv2", "", 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<plugindf*>(p)->major, 2);
    // The plug-in's line holds its path, which breaks at the line width when the tree is deep.
    EXPECT_TRUE(testkit::contains(testkit::unwrapped(testkit::run("program dir")), std::string("|") + TEST_PLUGIN2 + "|"));
    // Calling it runs its entry point, whose result is the return code.
    EXPECT_EQ(testkit::run("pv2").back(), "r(7);");
    EXPECT_EQ(testkit::run(std::string("program define pv2, plugin using(\"") + TEST_PLUGIN2 + "\")").back(), "r(110);");
    EXPECT_EQ(testkit::run("program drop pv2"), std::vector<std::string>{});
    EXPECT_EQ(pgmfind("pv2", "", 2), nullptr);
    dropall();
}

TEST(Plugin, NewerInterfaceIsRefused) {
    testkit::boot();
    dropall();
    std::vector<std::string> out = testkit::run(std::string("program define pv3, plugin using(\"") + TEST_PLUGIN3 + "\")");
    EXPECT_EQ(out, (std::vector<std::string>{"plugin interface version is 3.0.",
                                             "This Dorir only understands plugin interfaces up to 2.0.", "r(9997);"}));
    EXPECT_EQ(pgmfind("pv3", "", 3), nullptr);
}

}  // namespace
