// The macro store and macro expansion: the reference forms, escapes, counters, the
// substitution limits, the store functions and the helpers handlers call around parsing.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"

using namespace dorir;
using Lines = std::vector<std::string>;

namespace {

struct Expanded {
    int rc;              // macexp's return code
    std::string line;    // the line afterwards
    Lines out;           // what expansion printed
};

Expanded expand(const std::string& line) {
    testkit::boot();
    testkit::printed();
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    int rc = macexp();
    return {rc, console, testkit::printed()};
}

// Globals and locals used by the expansion table; every test starts from the same store.
void definemacros() {
    testkit::boot();
    for (dmkind k : {DM_GLOBAL, DM_LOCAL0}) dmzap(k);
    macsave("b", "hello");
    macsave("a", "$b");
    macsave("self", "$self");
    macsave("ax", "AX");
    macsave("_b", "x");
    macsave("_i", "3");
    macsave("_s", "abc");
    macsave("_x", "abc $b def");
    macsave("_n1", "b");
    macsave("_q", "`b'");
    macsave("_1", "one");
    macsave("_2", "two");
    macsave("_3", "three");
    macsave("_long_name_with_31_characters_x", "L31");
}

}  // namespace

TEST(MacroExpansion, TableOfReferences) {
    struct Case {
        const char* line;
        const char* expect;
    };
    const Case cases[] = {
        {"display $a", "display hello"},                 // a value is rescanned
        {"display $b!", "display hello!"},
        {"$b$b", "hellohello"},
        {"${b}x", "hellox"},
        {"${a`b'}", "AX"},                              // references inside braces first
        {"${}z", "z"},                                   // empty braces give nothing
        {"${1x}z", "z"},                                 // braces not starting with a name
        {"$_i", "3"},                                    // $_name reads the local
        {"$ 5 $1 $", "$ 5 $1 $"},                        // no name: not a reference
        {"$undefined.", "."},
        {"$$n1", "$"},                                   // global n1 is undefined: $$n1 leaves $
        {"$`n1'", "hello"},                              // the global named by a local
        {"`i' `s'", "3 abc"},
        {"`x'", "abc hello def"},
        {"`macval(x)'", "abc $b def"},                   // not rescanned at the outermost level
        {"`q'", "x"},                                   // the value `b' is the local b
        {"`nosuch'|", "|"},
        {"`'|", "|"},                                    // nothing between the quotes
        {"it`s", "it`s"},                                // a lone grave accent stays
        {"`\"a b\"'", "`\"a b\"'"},                      // compound quotes are no reference
        {"`i y z'", "3"},                                // the rest after the name is ignored
        {"`*'", "one two three"},
        {"$_*", "one two three"},
        {"``n1''", "x"},                                 // inner first: `n1' is b, then `b'
        {"`long_name_with_31_characters_x'", "L31"},
        {"`&'", ""},                                     // anything else: a local of that text
        {"`=5'", "5"},
        {"`=\"abc\"'", "abc"},
        {"`=this does not compile'|", "|"},
        {"`b[note1]'|", "|"},                            // an absent characteristic
        {"`r(nosuch)'|", "|"},
        {"`nosuchfcn(1)'|", "|"},
        {"`r(nosuch'|", "|"},                            // no closing parenthesis
        {"\\$b \\`i'", "$b `i'"},                        // escapes keep the character
        {"\\\\$b", "\\hello"},                           // two backslashes before a reference
        {"\\\\n", "\\\\n"},                              // two backslashes otherwise stay
        {"a\\b", "a\\b"},
    };
    for (const Case& c : cases) {
        definemacros();
        Expanded e = expand(c.line);
        EXPECT_EQ(e.rc, 0) << c.line;
        EXPECT_EQ(e.line, c.expect) << c.line;
    }
}

TEST(MacroExpansion, CountersChangeTheLocal) {
    struct Case {
        const char* line;
        const char* expect;
        const char* after;  // the value of local i afterwards
    };
    const Case cases[] = {
        {"`i++' `i'", "3 4", "4"},
        {"`++i' `i'", "4 4", "4"},
        {"`i--'", "3", "2"},
        {"`--i'", "2", "2"},
    };
    for (const Case& c : cases) {
        definemacros();
        Expanded e = expand(c.line);
        EXPECT_EQ(e.line, c.expect) << c.line;
        EXPECT_STREQ(macptr("_i"), c.after) << c.line;
    }
    definemacros();
    macresave("_i", "9");
    EXPECT_EQ(expand("`i++'").line, "9");
    EXPECT_STREQ(macptr("_i"), "10");  // a longer value is stored anew
}

TEST(MacroExpansion, CounterErrorsPrintAndExpandToNothing) {
    definemacros();
    Expanded e = expand("x `s++' y");
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(e.line, "x  y");
    EXPECT_EQ(e.out, Lines{"type mismatch"});
    e = expand("`nosuch++'");
    EXPECT_EQ(e.out, Lines{"local macro `nosuch' not found"});
    EXPECT_EQ(e.line, "");
}

TEST(MacroExpansion, SelfReferenceIsTooManyMacros) {
    definemacros();
    Expanded e = expand("display $self");
    EXPECT_EQ(e.rc, 920);
    EXPECT_EQ(e.out, Lines{"too many macros"});
    // The same through the command loop: the command is not run.
    EXPECT_EQ(testkit::run("$self"), (Lines{"too many macros", "r(920);"}));
}

TEST(MacroExpansion, TwentySubstitutionsAtOnePositionAreAllowed) {
    definemacros();
    for (int i = 1; i <= 21; i++) {
        std::string name = "_c" + std::to_string(i);
        std::string value = i < 21 ? "`c" + std::to_string(i + 1) + "'" : "end";
        macsave(name.c_str(), value.c_str());
    }
    EXPECT_EQ(expand("`c2'").line, "end");  // 20 substitutions
    EXPECT_EQ(expand("`c1'").rc, 920);      // 21
}

TEST(MacroExpansion, LineThatWouldOutgrowTheBufferIsRefused) {
    definemacros();
    std::string big(static_cast<size_t>(conslen) - 10, 'x');
    macsave("big", big.c_str());
    Expanded e = expand("$big $big");
    EXPECT_EQ(e.rc, 920);
    EXPECT_EQ(e.out, Lines{"too many macros"});
    // The first substitution fitted and stays; the second did not happen.
    EXPECT_EQ(e.line, big + " $big");
    // A value that fits exactly below conslen is fine.
    std::string fits(static_cast<size_t>(conslen) - 1, 'y');
    macresave("big", fits.c_str());
    e = expand("$big");
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(e.line.size(), fits.size());
}

TEST(MacroExpansion, ArgumentsStopAtTheFirstUndefined) {
    definemacros();
    macerase("_2");
    EXPECT_EQ(expand("[`*']").line, "[one]");
}

TEST(MacroExpansion, DateAndTime) {
    definemacros();
    EXPECT_TRUE(std::regex_match(expand("$S_DATE").line,
                                 std::regex("[ 1-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)  *[0-9]{4}")));
    EXPECT_TRUE(std::regex_match(expand("$S_TIME").line, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
}

TEST(MacroExpansion, StoredResultsAndCharacteristics) {
    definemacros();
    retval_clear();
    retval_set_scalar("N", 74);
    retval_set_local("cmd", "summarize");
    EXPECT_EQ(expand("`r(N)' `r( cmd )'").line, "74 summarize");
    retval_clear();
    // A characteristic: kind 17 under the owner, payload name[33] then the text.
    char payload[33 + 6] = {};
    std::strcpy(payload, "note1");
    std::strcpy(payload + 33, "hi!");
    dmsave("_dta", DM_CHAR, 0, payload, sizeof payload);
    EXPECT_EQ(expand("`_dta[note1]'").line, "hi!");
    dmzap(DM_CHAR);
}

TEST(MacroExpansion, OldVersionsTakeShorterNames) {
    definemacros();
    macsave("abcdefghij", "long");
    macsave("abcdefgh", "eight");
    vernum = 600;
    EXPECT_EQ(expand("$abcdefghij").line, "eightij");
    vernum = 1010;
    EXPECT_EQ(expand("$abcdefghij").line, "long");
}

TEST(MacroExpansion, SkippedLinesAreNotExpanded) {
    definemacros();
    procflg = 0;
    EXPECT_EQ(expand("$b").line, "$b");
    procflg = 1;
}

TEST(MacroExpansion, CommandLoopExpandsBeforeDispatch) {
    definemacros();
    macsave("_cmd", "sortmapj");
    EXPECT_EQ(testkit::run("`cmd'"), Lines{"note: -sortmapj- is only available under Dorir/MQ"});
}

TEST(MacroStore, SaveReplaceEraseAndFind) {
    definemacros();
    EXPECT_EQ(macsave("g1", ""), 0);
    EXPECT_EQ(macptr("g1"), nullptr);  // an empty value stores nothing
    EXPECT_EQ(macsave0("g1"), 0);
    int len = -1;
    ASSERT_NE(macfind("g1", &len), nullptr);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(macresave("g1", "value"), 0);
    EXPECT_STREQ(macfind("g1", &len), "value");
    EXPECT_EQ(len, 6);
    EXPECT_EQ(macresave("g1", ""), 0);
    EXPECT_EQ(macfind("g1", &len), nullptr);
    EXPECT_EQ(len, 0);
    // Locals and globals of the same name are distinct.
    macsave("_g1", "local");
    macsave("g1", "global");
    EXPECT_STREQ(macptr("_g1"), "local");
    EXPECT_STREQ(macptr("g1"), "global");
    macerase("_g1");
    EXPECT_EQ(macptr("_g1"), nullptr);
    EXPECT_STREQ(macptr("g1"), "global");

    char buf[8];
    macuseshort("g1", buf, 4);
    EXPECT_STREQ(buf, "glo");
    macuseshort("nosuch", buf, 4);
    EXPECT_STREQ(buf, "");
}

TEST(MacroStore, ResaveOfTheCallingLevel) {
    definemacros();
    testkit::printed();
    EXPECT_EQ(macresave_c("_r", "v"), 198);  // the interactive level has no caller
    EXPECT_EQ(testkit::printed(), Lines{"invalid syntax"});
    typelmac++;
    EXPECT_EQ(macresave_c("_r", "v"), 0);
    typelmac--;
    EXPECT_STREQ(macptr("_r"), "v");
    macerase("_r");
}

TEST(MacroStore, QuotedResaveIsCutToTheLimit) {
    definemacros();
    EXPECT_EQ(macresaveq("q", "a b"), 0);
    EXPECT_STREQ(macptr("q"), "`\"a b\"'");
    EXPECT_EQ(macresaveq("q", ""), 0);
    EXPECT_STREQ(macptr("q"), "`\"\"'");
    std::string big(static_cast<size_t>(macrolen), 'z');
    EXPECT_EQ(macresaveq("q", big.c_str()), 0);
    std::string stored = macptr("q");
    EXPECT_EQ(stored.size(), static_cast<size_t>(macrolen - 1));
    EXPECT_EQ(stored.substr(0, 2), "`\"");
    EXPECT_EQ(stored.substr(stored.size() - 2), "\"'");
    macerase("q");
}

TEST(MacroStore, NextListsGlobalsBeforeLocals) {
    testkit::boot();
    for (dmkind k : {DM_GLOBAL, DM_LOCAL0}) dmzap(k);
    macsave("_l1", "1");
    macsave("g1", "1");
    macsave("_l2", "1");
    macsave("g2", "1");
    std::vector<std::string> names;
    char name[40];
    for (const char* p = macnext(nullptr, name); p; p = macnext(p, name)) names.push_back(name);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0][0] != '_' && names[1][0] != '_', true);
    EXPECT_EQ(names[2][0] == '_' && names[3][0] == '_', true);
}

TEST(MacroStore, IncrementStoresInPlaceOrAnew) {
    definemacros();
    char dst[40];
    EXPECT_EQ(macincr("_i", "+", dst, 1), 0);
    EXPECT_STREQ(dst, "4");
    macresave("cnt", " 41 ");
    EXPECT_EQ(macincr("cnt", "+", dst, -1), 0);
    EXPECT_STREQ(dst, "41");
    EXPECT_STREQ(macptr("cnt"), "42");
    macresave("cnt", "-1");
    EXPECT_EQ(macincr("cnt", "+", {}, 0), 0);
    EXPECT_STREQ(macptr("cnt"), "0");
    macresave("cnt", "1.5");
    EXPECT_EQ(macincr("cnt", "+", {}, 0), 0);
    EXPECT_STREQ(macptr("cnt"), "2.5");
    testkit::printed();
    EXPECT_EQ(macincr("nosuch", "+", dst, 1), 111);
    EXPECT_EQ(testkit::printed(), Lines{"global macro $nosuch not found"});
}

TEST(ParseHelpers, LookForClear) {
    struct Case {
        const char* rest;
        int found;
    };
    const Case cases[] = {
        {"a, clear", 1},        {"a, x(1) clear", 1}, {"a (clear)", 0},   {"clear", 0},
        {"a, x(clear)", 0},     {"a, x, clear", 0},   {"a, x [clear]", 0}, {"a, x) clear", 0},
        {"a, \"clear\"", 0},
    };
    testkit::boot();
    for (const Case& c : cases) {
        settok(c.rest);
        EXPECT_EQ(lookforclear(), c.found) << c.rest;
    }
}

TEST(ParseHelpers, ImpliedEquals) {
    testkit::boot();
    const char* cases[][3] = {{"2", "=", "2"}, {"= 2", "=", "2"}, {", x", ",", "x"}, {"", "", ""}};
    for (auto& c : cases) {
        settok(c[0]);
        pfixeq();
        EXPECT_STREQ(gettok(prsestd), c[1]) << c[0];
        EXPECT_STREQ(gettok(prsestd), c[2]) << c[0];
    }
}

TEST(ParseHelpers, KillusClearsResults) {
    testkit::boot();
    retval_set_scalar("N", 1);
    usresult[3] = 5;
    killus();
    EXPECT_EQ(retval_find("N"), 0);
    EXPECT_GE(usresult[3], 8.9e307);
}
