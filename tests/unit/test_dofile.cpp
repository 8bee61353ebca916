// The do-file reader and the line runner: logical lines, arguments, levels and their limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(s_outlev, 0);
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
    EXPECT_EQ(s_outlev, 0);
    EXPECT_EQ(out.back(), "");
}

TEST(DoCommand, IncludeNeedsOneFileName) {
    EXPECT_EQ(testkit::run("include").back(), "r(198);");
    EXPECT_EQ(testkit::run("include a b").back(), "r(198);");
}

}  // namespace
