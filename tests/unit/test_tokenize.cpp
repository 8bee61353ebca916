// The tokenize and parse commands: selecting the text, the parse characters, quoted words and
// the numbered locals they replace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "datakit.h"
#include "engine/data/dm.h"
#include "engine/base/version.h"
#include "engine/parse/macro.h"

using namespace dorir;
using datakit::joined;

namespace {

// Locals 1 to 7 as "a|b|<>|c" ("<>" for an undefined one), up to the last defined.
std::string numbered() {
    std::string s;
    // Tracking the last defined local lets a hole in the middle show while undefined ones after it
    // are dropped: with only _1 and _3 set the result is "a|<>|c", and with none set it is "".
    int last = 0;
    for (int k = 1; k <= 7; k++) {
        char n[16];
        std::snprintf(n, sizeof n, "_%d", k);
        if (macptr(n)) last = k;
    }
    for (int k = 1; k <= last; k++) {
        char n[16];
        std::snprintf(n, sizeof n, "_%d", k);
        const char* v = macptr(n);
        // Wrapping the right side in std::string makes + a string concatenation, and a null v has
        // to be replaced first because a string cannot be built from a null pointer.
        s += (k > 1 ? "|" : "") + std::string(v ? v : "<>");
    }
    return s;
}

}  // namespace

TEST(Tokenize, TableOfTexts) {
    testkit::boot();
    std::string longparse = "tokenize a, parse(" + std::string(79, ',') + ")";
    struct Case {
        const char* line;
        const char* locals;  // numbered() afterwards, or the lines printed
    };
    const Case cases[] = {
        {"tokenize", ""},
        {"tokenize a b c", "a|b|c"},
        {"tokenize  a   b ", "a|b"},
        {"tokenize a b, parse(,)", "a b"},
        {"tokenize \"a,b,,c\", parse(\",\")", "a|,|b|,|,|c"},
        {"tokenize \"a b,c\", parse(\",\")", "a b|,|c"},
        {"tokenize \"x<=y\", parse(\"<=\")", "x|<=|y"},
        {"tokenize a \"\" b", "a|<>|b"},
        {"tokenize a \"b c\" d", "a|b c|d"},
        {"tokenize `\"a `\"b\"' c\"'", "a|b|c"},
        {"tokenize \"a b\", parse(\"\")", "a|b"},
        {"tokenize \"a", "invalid syntax|r(198);"},
        {"tokenize `\"a", "invalid syntax|r(198);"},
        {"tokenize a, bogus", "option bogus not allowed|r(198);"},
        {longparse.c_str(), "option parse() incorrectly specified|r(198);"},
        {"tokenize \"a\" b", "varlist not allowed|r(101);"},
    };
    for (const Case& c : cases) {
        // Leftovers are planted anew for each row: a successful command has to clear _1 and _12
        // even if it makes fewer pieces, while _0 and _01 are not numbered pieces and have to
        // survive, also after an error.
        macsave("_1", "old1");
        macsave("_12", "old12");
        macsave("_0", "zero");
        macsave("_01", "lead");
        std::string out = joined(testkit::run(c.line));
        // Silence means success, so the row's second text is then compared with the locals;
        // otherwise it is the message and return code joined by "|".
        if (out.empty()) {
            EXPECT_EQ(numbered(), c.locals) << c.line;
            EXPECT_EQ(macptr("_12"), nullptr) << c.line;
        } else {
            EXPECT_EQ(out, c.locals) << c.line;
        }
        EXPECT_STREQ(macptr("_0"), "zero");
        EXPECT_STREQ(macptr("_01"), "lead");
    }
    // The row splitting "a,b,,c" makes the most pieces, six, so _1 to _6 cover what the table can
    // leave behind.
    for (const char* n : {"_0", "_01", "_1", "_2", "_3", "_4", "_5", "_6", "_12"}) macerase(n);
}

TEST(Tokenize, TheParseCommandSplitsQuotedTextOrLocalZero) {
    testkit::boot();
    EXPECT_TRUE(testkit::run("parse \"a,b\", parse(\",\")").empty());
    EXPECT_EQ(numbered(), "a|,|b");
    // With no quoted text the command reads _0. A blank given as parse character separates without
    // becoming a piece, unlike the comma above.
    macsave("_0", "p q");
    EXPECT_TRUE(testkit::run("parse, parse(\" \")").empty());
    EXPECT_EQ(numbered(), "p|q");
    int saved = vernum;
    // The form that has just worked is refused under version 500. vernum is global, so it is put
    // back before the next check.
    vernum = 500;
    EXPECT_EQ(joined(testkit::run("parse, parse(\" \")")), "invalid syntax|r(198);");
    vernum = static_cast<i16>(saved);
    EXPECT_EQ(joined(testkit::run("parse \"a, parse(x)")), "invalid syntax|r(198);");
    for (const char* n : {"_0", "_1", "_2", "_3"}) macerase(n);
}
