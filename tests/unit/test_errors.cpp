// Return codes and their messages: the message builders for recurring failures, the messages
// that differ between the two programs, and what the error command parses.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/output/spout.h"
#include "harness.h"

using testkit::printed;
using testkit::run;
using Lines = std::vector<std::string>;

// Calls each builder directly and checks both halves of its contract: the code it returns and the
// exact lines it prints. The two are independent, since noobsnoerr prints a line yet returns 0,
// while error2 with kind 7 returns 9202 and prints nothing.
TEST(ErrorMessages, Builders) {
    using namespace dorir;
    testkit::boot();
    // Discards whatever is already captured, so the first case is compared with its own output
    // only.
    printed();
    struct Case {
        const char* what;
        std::function<int()> call;
        int rc;
        Lines out;
    };
    // Quoted found text is shortened in the middle: the 25-letter input keeps its first 19 letters
    // and last 3 around the dots. The last argument of experr puts quotes around the expected
    // text, but a null expectation reads as an unquoted "nothing". In error2part the last argument
    // adds the colon, which disappears along with an empty subject. A leading underscore makes
    // macnotfound report a local macro and is dropped from the name shown.
    const Case cases[] = {
        {"long quoted found text", [] { return experr("abcdefghijklmnopqrstuvwxy", 1, "varname", 0); }, 198,
         {"'abcdefghijklmnopqrs...wxy' found where varname expected"}},
        {"short quoted found text is zazi", [] { return experr("{res}ab", 1, "a b", 1); }, 198,
         {"'ab' found where 'a b' expected"}},
        {"nothing found, nothing expected", [] { return experr("", 1, nullptr, 1); }, 198,
         {"nothing found where nothing expected"}},
        {"subject with colon", [] { return error2part("myvar", 198, 1); }, 198, {"myvar: invalid syntax"}},
        {"subject without colon", [] { return error2part("myvar", 109, 0); }, 109, {"myvar type mismatch"}},
        {"no subject", [] { return error2part("", 109, 1); }, 109, {"type mismatch"}},
        {"local macro", [] { return macnotfound("_loc"); }, 111, {"local macro `loc' not found"}},
        {"global macro", [] { return macnotfound("glob"); }, 111, {"global macro $glob not found"}},
        {"variable", [] { return varnotfound("v"); }, 111, {"variable v not found"}},
        {"equation", [] { return veqnonf("eq"); }, 303, {"equation eq not found"}},
        {"equation without name", [] { return veqnonf(nullptr); }, 303, {"equation not found"}},
        {"name", [] { return error2(1, "x y"); }, 198, {"x y invalid name"}},
        {"varname without name", [] { return error2(2, nullptr); }, 198, {"invalid varname"}},
        {"already defined", [] { return error2(3, "x"); }, 110, {"x already defined"}},
        {"ambiguous", [] { return error2(4, "x"); }, 111, {"x ambiguous abbreviation"}},
        {"not labeled", [] { return error2(6, "x"); }, 182, {"x not labeled"}},
        {"unknown kind", [] { return error2(7, "x"); }, 9202, {}},
        {"required", [] { return required("varlist"); }, 100, {"varlist required"}},
        {"not allowed", [] { return notalow("weights"); }, 101, {"weights not allowed"}},
        {"numlist as a number", [] { return errornumlist(125, 1); }, 125,
         {"invalid number, outside of allowed range"}},
        {"numlist", [] { return errornumlist(127, 0); }, 127, {"invalid numlist has missing values"}},
        {"not a numlist code", [] { return errornumlist(120, 0); }, 0, {}},
        {"short operator subject", [] { return rcpdtoobig("L.D21.x"); }, 198,
         {"L.D21.x:  operator invalid:  D20 is maximum allowed difference"}},
        {"long operator subject", [] { return rcptoolong("abcdefghijklmnopqrstuvwxyz01234"); }, 1000,
         {"abcdefghijklmnopqrstuvwxyz01234", "operator too long"}},
        {"brace", [] { return braceerror('}'); }, 198,
         {"program error:  code follows on the same line as close brace"}},
        {"no observations is a note", [] { return noobsnoerr(); }, 0, {"no observations"}},
    };
    for (const Case& c : cases) {
        // The call has to come before the printed() check below, because it produces the text
        // compared there. A mismatch is not fatal, so the remaining cases still run and the label
        // identifies the one that failed.
        EXPECT_EQ(c.call(), c.rc) << c.what;
        EXPECT_EQ(printed(), c.out) << c.what;
    }
    // A count of zero must stay silent; 1 and 12 then cover the singular and plural wording.
    missmsg(0, 1);
    EXPECT_EQ(printed(), Lines{});
    missmsg(1, 1);
    EXPECT_EQ(printed(), Lines{"(1 missing value generated)"});
    missmsg(12, 1);
    EXPECT_EQ(printed(), Lines{"(12 missing values generated)"});
}

// The same code, 914, gives five lines with dorir_console set as boot leaves it, but a single line
// without the final full stop when it is 0.
TEST(ErrorMessages, TemporaryFileMessageByProgram) {
    using namespace dorir;
    testkit::boot();
    printed();
    EXPECT_EQ(error(914), 914);
    Lines console = printed();
    // Fatal on purpose: console[0] below may only be read if lines were captured.
    ASSERT_EQ(console.size(), 5u);
    EXPECT_EQ(console[0], "op. sys. refused to allow Dorir to open temporary file.");
    // The flag is global, so it is put back right after the call to keep the change from reaching
    // later tests.
    u8 save = dorir_console;
    dorir_console = 0;
    EXPECT_EQ(error(914), 914);
    dorir_console = save;
    EXPECT_EQ(printed(), Lines{"op. sys. refused to allow Dorir to open temporary file"});
}

// Codes here come from the command line as parsed: 2*99 is evaluated to 198, which then supplies
// both message and code. Input the command rejects ends in 197 whatever the message, so "type
// mismatch" comes with 197 here, not the 109 used by error2part above. A missing value gives
// 100000 with no message text.
TEST(ErrorCommand, TheExpressionIsAnExpClause) {
    struct Case {
        const char* line;
        Lines out;
        int rc;
    };
    const Case cases[] = {
        {"error 2*99", {"invalid syntax", "r(198);"}, 198},
        {"error 198 if 1", {"if not allowed", "r(197);"}, 197},
        {"error 198 in 1", {"in range not allowed", "r(197);"}, 197},
        {"error 198, opt", {"options not allowed", "r(197);"}, 197},
        {"error \"a\"", {"type mismatch", "r(197);"}, 197},
        {"error .", {"r(100000);"}, 100000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.out) << c.line;
        // Read after run(), which executes the line that sets this global.
        EXPECT_EQ(dorir::globalrc, c.rc) << c.line;
    }
}
