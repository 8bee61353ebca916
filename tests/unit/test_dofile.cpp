// The do-file reader and the line runner: logical lines, arguments, levels and their limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/keyio.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/spout.h"
#include "harness.h"
#include "files.h"

using namespace dorir;

namespace {

// The logical lines rddofile reads from text in the given delimiter mode.
std::vector<std::string> logical(const std::string& text, int semicolon, int maxlen = 1000) {
    testkit::boot();
    std::string path = testkit::writefile("lines.do", text);
    int rc = 0;
    dofiledf* r = dofopen(path.c_str(), &rc);
    EXPECT_NE(r, nullptr);
    std::vector<std::string> out;
    if (!r) return out;
    std::vector<char> buf(static_cast<size_t>(maxlen));
    for (;;) {
        u8 eof = 0;
        int n = rddofile(buf.data(), r, maxlen, semicolon, &eof);
        if (eof) break;
        out.emplace_back(buf.data(), static_cast<size_t>(n));
    }
    dofclos(r);
    testkit::printed();
    return out;
}

struct linecase {
    const char* text;
    int semicolon;
    std::vector<std::string> lines;
};

TEST(RdDoFile, LogicalLines) {
    const linecase cases[] = {
        {"a\nb\n", 0, {"a", "b"}},
        {"a\r\nb\rc\n", 0, {"a", "b", "c"}},
        {"a\nlast line without a line end", 0, {"a"}},
        {"a ///\nb\n", 0, {"a b"}},
        {"a /// any text\nb\n", 0, {"a b"}},
        {"a///\nb\n", 0, {"a///", "b"}},
        {"a /* x\ny\nz */ b\n", 0, {"a  b"}},
        {"a /* x /* y */ z */ b\n", 0, {"a  b"}},
        {"x//y\nx //y\n//z\n", 0, {"x//y", "x ", ""}},
        {"\"a // b\" /* c */\n", 0, {"\"a // b\" "}},
        {"`\"a /* b\"' c\n", 0, {"`\"a /* b\"' c"}},
        {"abc\td\n\te\n", 0, {"abc     d", "        e"}},
        {"a\x01\x7f" "b\n", 0, {"a\x7f" "b"}},
        {"\n\n  a\nb;c;\n#delimit cr\n", 1, {"  a b", "c", "#delimit cr"}},
        {"\"a;b\";\n", 1, {"\"a;b\""}},
        {"a /// c\nb;\n", 1, {"a b"}},
    };
    for (const linecase& c : cases) EXPECT_EQ(logical(c.text, c.semicolon), c.lines) << c.text;
}

TEST(RdDoFile, OverlongLineEndsTheFile) {
    testkit::boot();
    std::string path = testkit::writefile("long.do", "abcdefghijklmnop\nnext\n");
    int rc = 0;
    dofiledf* r = dofopen(path.c_str(), &rc);
    ASSERT_NE(r, nullptr);
    char buf[8];
    u8 eof = 0;
    EXPECT_EQ(rddofile(buf, r, sizeof buf, 0, &eof), 0);
    EXPECT_EQ(eof, 1);
    EXPECT_EQ(r->toolong, 1);
    dofclos(r);
    EXPECT_TRUE(testkit::contains(testkit::printed(), "input too long"));
}

// A line longer than the command line makes the do command fail instead of ending quietly.
TEST(DoCommand, OverlongLineIsAFailure) {
    testkit::boot();
    std::string path = testkit::writefile("toolong.do", "error 0\n" + std::string(static_cast<size_t>(conslen) + 10, 'x') +
                                                            "\nerror 198\n");
    std::vector<std::string> out = testkit::run("do " + path);
    EXPECT_TRUE(testkit::contains(out, "input too long"));
    EXPECT_FALSE(testkit::contains(out, "invalid syntax"));
    EXPECT_EQ(out.back(), "r(1004);");
}

TEST(SaveArgs, SplitsWordsAndQuotedArguments) {
    testkit::boot();
    typelmac++;
    settok(" a \"b c\" `\"d \"e\" f\"' \"\" g");
    ASSERT_EQ(saveargs(), 0);
    EXPECT_STREQ(macfind("_0", nullptr), "a \"b c\" `\"d \"e\" f\"' \"\" g");
    EXPECT_STREQ(macfind("_1", nullptr), "a");
    EXPECT_STREQ(macfind("_2", nullptr), "b c");
    EXPECT_STREQ(macfind("_3", nullptr), "d \"e\" f");
    ASSERT_NE(macfind("_4", nullptr), nullptr);
    EXPECT_STREQ(macfind("_4", nullptr), "");
    EXPECT_STREQ(macfind("_5", nullptr), "g");
    EXPECT_EQ(macfind("_6", nullptr), nullptr);
    dmzap(typelmac);
    typelmac--;
}

TEST(DoCommand, NestingStopsAtSixtyFourLevels) {
    testkit::boot();
    std::string path = testkit::writefile("deep.do", "run \"" + testkit::scratchdir() + "/deep.do\"\n");
    std::vector<std::string> out = testkit::run("run " + path);
    EXPECT_EQ(out, (std::vector<std::string>{"system limit exceeded - see manual", "r(1000);"}));
    EXPECT_EQ(dorir_level, 0);
    EXPECT_EQ(typelmac, DM_LOCAL0);
    EXPECT_EQ(dofilep, nullptr);
    EXPECT_EQ(s_outlev, SHOW_ALL);
}

// Every way out of a level puts the enclosing state back.
TEST(DoCommand, LevelStateIsRestored) {
    testkit::boot();
    std::string inner = testkit::writefile("inner.do", "#delimit ;\nerror 198;\n");
    std::string outer = testkit::writefile("outer.do", "run \"" + inner + "\"\nerror 111\n");
    std::vector<std::string> out = testkit::run("do " + outer + ", nostop");
    EXPECT_TRUE(testkit::contains(out, "end of do-file"));
    EXPECT_EQ(dorir_level, 0);
    EXPECT_EQ(delimit, 0);
    EXPECT_EQ(typelmac, DM_LOCAL0);
    EXPECT_EQ(dofilep, nullptr);
    EXPECT_EQ(runprog, 0);
    EXPECT_EQ(s_outlev, SHOW_ALL);
    EXPECT_EQ(out.back(), "");
}

TEST(DoCommand, IncludeNeedsOneFileName) {
    EXPECT_EQ(testkit::run("include").back(), "r(198);");
    EXPECT_EQ(testkit::run("include a b").back(), "r(198);");
}

}  // namespace

namespace {

// The test's front end has one word of its own, _breakhere: a line that finishes its work while
// Break is pressed.
int breakword(int* rc) {
    if (std::strcmp(cmd, "_breakhere") != 0) return 0;
    pressbreak();
    *rc = 0;
    return 1;
}

}  // namespace

// A Break pressed during the last line of a program comes too late to stop any of its work
// (an ado-file that hands its line to a built-in ends so): the program ends with 0 and the
// Break is left for what runs it. Pressed with a line still to run, it stops the program there
// with 1, and a do-file whose next line is due stops too.
TEST(Levels, BreakDuringTheLastLineOfAProgram) {
    testkit::boot();
    const std::string defs = testkit::writefile("breakdefs.do",
                                                "capture program drop brklast\n"
                                                "program define brklast\n_breakhere\nend\n"
                                                "capture program drop brkmore\n"
                                                "program define brkmore\n_breakhere\ndisplay \"more\" \"ran\"\nend\n"
                                                "capture program drop brkouter\n"
                                                "program define brkouter\nbrklast\nend\n"
                                                "capture program drop brkoutermore\n"
                                                "program define brkoutermore\nbrklast\ndisplay \"outer\" \"ran\"\nend\n");
    ASSERT_EQ(testkit::rcof(testkit::run("run " + defs)), 0);
    const std::string dofile = testkit::writefile("breaklast.do", "brklast\ndisplay \"do\" \"ran\"\n");
    keep front(frontend);
    frontend.command = breakword;
    struct casedf {
        std::string line;
        int rc;
        const char* ran;  // a line the Break must stop (empty when none follows)
    };
    const casedf cases[] = {
        {"brklast", 0, ""},
        {"brkouter", 0, ""},
        {"brkmore", 1, "moreran"},
        {"brkoutermore", 1, "outerran"},
        {"do " + dofile, 1, "doran"},
    };
    for (const casedf& c : cases) {
        const std::vector<std::string> out = testkit::run(c.line);
        stopflag = altstopflag = 0;
        EXPECT_EQ(testkit::rcof(out), c.rc) << c.line;
        if (*c.ran) {
            EXPECT_FALSE(testkit::contains(out, c.ran)) << c.line;
        }
    }
    testkit::run("capture brklast");
    stopflag = altstopflag = 0;
    EXPECT_EQ(testkit::run("display _rc"), std::vector<std::string>{"0"}) << "capture brklast";
    testkit::run("program drop brklast brkmore brkouter brkoutermore");
}
