// The regular-expression engine, wildcard matching of names, word pieces and the width of
// graph text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/estimation/tables/stringpiece.h"
#include "engine/expr/matchfcn.h"
#include "engine/expr/regexp.h"
#include "engine/graphics/pfont.h"
#include "engine/output/kdm.h"
#include "harness.h"

using namespace dorir;

namespace {

using Lines = std::vector<std::string>;

struct MatchCase {
    const char* pattern;
    const char* subject;
    int matches;            // 1 or 0
    const char* whole;      // the whole match when it matches
};

TEST(Regexp, MatchesTheLeftmostFirstSuccess) {
    testkit::boot();
    testkit::printed();
    const MatchCase cases[] = {
        {"b", "abc", 1, "b"},
        {"^b", "abc", 0, ""},
        {"^$", "", 1, ""},
        {"", "abc", 1, ""},
        {"c$", "abc", 1, "c"},
        {"a.c", "xabcx", 1, "abc"},
        {"[0-9]+", "ab123c", 1, "123"},
        {"[^a-c]+", "abcxyzc", 1, "xyz"},
        {"[]a]", "x]", 1, "]"},
        {"[a-]", "x-", 1, "-"},
        {"ab*c", "ac", 1, "ac"},
        {"ab+c", "ac", 0, ""},
        {"ab?c", "abbc", 0, ""},
        {"x(ab)*y", "xababy", 1, "xababy"},
        {"cat|dog", "hotdog", 1, "dog"},
        {"a\\.b", "a.b", 1, "a.b"},
        {"a\\.b", "axb", 0, ""},
        {"(a|ab)(c|bcd)", "abcd", 1, "abcd"},
        {"a*", "baaa", 1, ""},
        {"abc*", "xxabccc", 1, "abccc"},
    };
    for (const MatchCase& c : cases) {
        auto r = stregcomp(c.pattern);
        ASSERT_TRUE(r) << c.pattern;
        EXPECT_EQ(stregexec(r.get(), c.subject), c.matches) << c.pattern << " on " << c.subject;
        if (c.matches) {
            EXPECT_EQ(std::string(r->match_start[0], r->match_end[0]), c.whole) << c.pattern;
        }
    }
    EXPECT_EQ(testkit::printed(), Lines{});
}

TEST(Regexp, GroupsReportTheirLastRepetition) {
    testkit::boot();
    auto r = stregcomp("([a-z]+)([0-9]+)");
    ASSERT_TRUE(r);
    ASSERT_EQ(stregexec(r.get(), "ab12"), 1);
    EXPECT_EQ(std::string(r->match_start[1], r->match_end[1]), "ab");
    EXPECT_EQ(std::string(r->match_start[2], r->match_end[2]), "12");
    EXPECT_EQ(r->match_start[3], nullptr);

    auto rep = stregcomp("(.X)*c");
    ASSERT_EQ(stregexec(rep.get(), "aXbXc"), 1);
    EXPECT_EQ(std::string(rep->match_start[1], rep->match_end[1]), "bX");
}

TEST(Regexp, OptimisationFields) {
    auto lit = stregcomp("abc");
    EXPECT_EQ(lit->first_char, 'a');
    EXPECT_EQ(lit->program.size(), 3u + 11u);  // a literal of k characters takes k + 11 bytes
    auto anch = stregcomp("^x");
    EXPECT_EQ(anch->anchored, 1);
    auto must = stregcomp("a*bcd");
    ASSERT_NE(must->must_literal, nullptr);
    EXPECT_EQ(std::string(must->must_literal, static_cast<size_t>(must->must_length)), "bcd");
    EXPECT_EQ(stregexec(must.get(), "aaabc"), 0);
}

TEST(Regexp, CompileErrorsAreReported) {
    testkit::boot();
    testkit::printed();
    struct ErrCase {
        const char* pattern;
        const char* message;
    };
    const ErrCase cases[] = {
        {"a**", "regexp: nested *?+"},
        {"(a*)*", "regexp: *+ operand could be empty"},
        {"*a", "regexp: ?+* follows nothing"},
        {"(ab", "regexp: unterminated ()"},
        {"ab)", "regexp: unmatched ()"},
        {"[ab", "regexp: unmatched []"},
        {"[z-a]", "regexp: invalid [] range"},
        {"ab\\", "regexp: trailing \\"},
        {"(1)(2)(3)(4)(5)(6)(7)(8)(9)(10)", "regexp: too many ()"},
    };
    for (const ErrCase& c : cases) {
        EXPECT_FALSE(stregcomp(c.pattern)) << c.pattern;
        EXPECT_EQ(testkit::printed(), Lines{c.message}) << c.pattern;
    }
    std::string big(32760, 'x');
    EXPECT_FALSE(stregcomp(big.c_str()));
    EXPECT_EQ(testkit::printed(), Lines{"regexp: regexp too big"});
}

TEST(Wildcards, StarsQuestionMarksAndEscapes) {
    struct Case {
        const char* name;
        const char* pattern;
        int want;
    };
    const Case cases[] = {
        {"S_ADO", "S_*", 1}, {"SADO", "S_*", 0}, {"abc", "a?c", 1},   {"ac", "a?c", 0},
        {"a*c", "a\\*c", 1}, {"abc", "a\\*c", 0}, {"", "*", 1},        {"abc", "*b*", 1},
        {"abc", "*d*", 0},   {"abcabc", "*abc", 1}, {"a?", "a\\?", 1}, {"ab", "ab*", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchfcn(c.name, static_cast<int>(std::strlen(c.name)), c.pattern,
                           static_cast<int>(std::strlen(c.pattern))),
                  c.want)
            << c.name << " " << c.pattern;
}

TEST(StringPiece, WholeWordsAndLongWords) {
    EXPECT_EQ(stringpiece(1, 4, "ab cd ef", 1), "ab");
    EXPECT_EQ(stringpiece(2, 4, "ab cd ef", 1), "cd");
    EXPECT_EQ(stringpiece(4, 4, "ab cd ef", 1), "");
    EXPECT_EQ(stringpiece(1, 5, "ab cd ef", 1), "ab cd");
    EXPECT_EQ(stringpiece(1, 3, "abcdef gh", 1), "abc");
    EXPECT_EQ(stringpiece(2, 3, "abcdef gh", 1), "def");
    EXPECT_EQ(stringpiece(1, 3, "abcdef gh", 0), "abcdef");
    EXPECT_EQ(stringpiece(2, 3, "abcdef gh", 0), "gh");
    EXPECT_EQ(stringpiece(0, 3, "abc", 1), "");
}

TEST(GraphText, WidthsAndCodes) {
    u8 save = kdmcharset;
    EXPECT_EQ(pfont_len("Wi"), 118);
    EXPECT_EQ(pfont_len(""), 0);
    char out[505];
    for (u8 cs : {0, 1}) {
        kdmcharset = cs;
        EXPECT_EQ(pfont_len("{c e'}"), 53);
        pfont_sub(out, "{c a'g}");
        EXPECT_EQ(static_cast<unsigned char>(out[0]), cs ? 224 : 136);
    }
    for (const char* s : {"{c 0x41}", "{c 65}", "{c 065}", "x{c 65}y"}) {
        pfont_sub(out, s);
        EXPECT_STREQ(out, s[0] == 'x' ? "xAy" : "A") << s;
    }
    kdmcharset = 1;
    pfont_sub(out, "{c  e'  }");
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 233);
    EXPECT_EQ(out[1], 0);
    for (const char* s : {"{c 0x4}", "{c 0x414}", "{c 0x00}", "{c 256}", "{ca'}", "{c a'", "{c a{b}", "{c abcdefghijkl}",
                          "{c }"}) {
        pfont_sub(out, s);
        EXPECT_STREQ(out, s);
    }
    std::string longtext(600, 'x');
    EXPECT_EQ(pfont_sub(out, longtext.c_str()) - out, 504);
    kdmcharset = save;
}

}  // namespace
