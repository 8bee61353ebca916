// The macro list functions, reached through "local r : list ...": the unary functions, posof,
// the two-operand operations as ordered multisets, operand forms and failures.
#include <gtest/gtest.h>

#include <string>

#include "datakit.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/parse/macro.h"

using namespace dorir;
using datakit::joined;

namespace {

// One row drives one command line. The same result column serves two outcomes: if the command
// prints anything, the printed lines joined by "|" are compared with it, otherwise the contents of
// local r are.
struct Case {
    const char* a;         // local A
    const char* b;         // local B
    const char* function;  // the text after "list"
    const char* result;    // local r afterwards, or the lines printed
};

}  // namespace

TEST(MacroListFunctions, TableOfFunctions) {
    testkit::boot();
    const Case cases[] = {
        {"a b a c b", "", "uniq A", "a b c"},
        {"a b a c b", "", "dups A", "a b"},
        {"a a a", "", "dups A", "a a"},
        {"b A a", "", "sort A", "A a b"},
        {"b \"x y\" a", "", "sort A", "a b \"x y\""},
        {"", "", "sizeof A", "0"},
        {"\"a b\" c", "", "sizeof A", "2"},
        {"  a   b  c ", "", "retokenize A", "a b c"},
        {"`\"x\"' \"y\"z", "", "retok A", "`\"x\"' \"y\" z"},
        {"\"a\" \"b c\" `\"d\"e\"'", "", "clean A", "a \"b c\" `\"d\"e\"'"},
        {"a b b", "", "posof \"b\" in A", "2"},
        {"a b b", "", "posof `\"c\"' in A", "0"},
        {"a b", "b c", "A | B", "a b c"},
        {"a", "a a", "A | B", "a a"},
        {"a  b", "\"c d\"", "A | B", "a  b \"c d\""},
        {"a a b", "a", "A & B", "a"},
        {"a b a", "a", "A - B", "a b"},
        {"a \"b\" c", "b", "A - B", "a c"},
        {"a a", "a", "A in B", "0"},
        {"a", "a a", "A in B", "1"},
        {"", "x", "A in B", "1"},
        {"a b", "b a", "A == B", "0"},
        {"a b", "b a", "A === B", "1"},
        {"a b", "a b", "A == B", "1"},
        {"a b", "a", "A === B", "0"},
        {"a", "", "local A | local(B)", "a"},
        {"a", "", "uniq A B", "invalid syntax|r(198);"},
        {"a", "", "A + B", "invalid syntax|r(198);"},
        {"a", "", "posof b in A", "invalid syntax|r(198);"},
        {"a", "", "posof \"a\" A", "invalid syntax|r(198);"},
        {"a", "", "uniq local(A", "invalid syntax|r(198);"},
        {"a", "", "uniq 1-x", "invalid syntax|r(198);"},
    };
    for (const Case& c : cases) {
        // The leading underscore selects the local store. An empty string stores nothing, so rows
        // with "" leave that local undefined, and "sizeof A" still has to give 0.
        macresave("_A", c.a);
        macresave("_B", c.b);
        // A preset value means a command that neither prints nor assigns r is caught, instead of
        // passing on the value left by the row before.
        macsave("_r", "unset");
        std::string out = joined(testkit::run(std::string("local r : list ") + c.function));
        if (!out.empty()) {
            EXPECT_EQ(out, c.result) << c.function;
            continue;
        }
        const char* r = macptr("_r");
        // macptr returns null for an undefined macro. Mapping that to "" keeps the comparison with
        // a std::string valid and turns it into an ordinary mismatch.
        EXPECT_EQ(r ? r : "", std::string(c.result)) << c.function << " on " << c.a;
    }
    macsave("G", "g h");
    testkit::run("local r : list uniq global(G)");
    EXPECT_STREQ(macptr("_r"), "g h");
    // A still holds "a" from the last table row, which is where the third element comes from.
    // Changing that row changes this result.
    testkit::run("local r : list global G | A");
    EXPECT_STREQ(macptr("_r"), "g h a");
    macerase("G");
}

TEST(MacroListFunctions, UnionBeyondTheMacroLength) {
    testkit::boot();
    // With one space and "bb" the union needs (macrolen - 3) + 1 + 2 = macrolen characters, which
    // leaves no place for the terminating null.
    std::string big(static_cast<size_t>(macrolen - 3), 'a');
    macresave("_A", big.c_str());
    macresave("_B", "bb");
    macsave("_r", "unset");
    EXPECT_EQ(joined(testkit::run("local r : list A | B")),
              "extended macro function list:  resulting macro too long|r(920);");
    // The failed union must not touch its target.
    EXPECT_STREQ(macptr("_r"), "unset");
    // The other operations end quietly with the elements that fit.
    macresave("_B", "b");
    EXPECT_TRUE(testkit::run("local r : list retokenize A").empty());
    EXPECT_EQ(std::string(macptr("_r")).size(), big.size());
    // Closing the quote of an unclosed element that fills the macro leaves no room.
    macresave("_A", ("\"" + big + "a").c_str());
    // The value is 1 + (macrolen - 3) + 1 = macrolen - 1 characters long, so a closing quote would
    // be one too many.
    EXPECT_TRUE(testkit::run("local r : list retokenize A").empty());
    // An empty result erases the local, so the pointer is null, not a pointer to "".
    EXPECT_EQ(macptr("_r"), nullptr);
    macerase("_A");
    macerase("_B");
}
