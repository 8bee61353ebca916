// The regular-expression engine, wildcard matching of names, word pieces and the width of
// graph text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/estimation/tables/stringpiece.h"
#include "engine/expr/matchfcn.h"
#include "engine/expr/regexfcn.h"
#include "engine/expr/regexp.h"
#include "engine/graphics/pfont.h"
#include "engine/output/kdm.h"
#include "exprkit.h"
#include "harness.h"

using namespace dorir;

namespace {

using Lines = std::vector<std::string>;

struct MatchCase {
    const char* pattern;
    const char* subject;
    // Compared with the return value of stregexec itself, so a successful match must return
    // exactly 1 and not just something nonzero.
    int matches;            // 1 or 0
    const char* whole;      // the whole match when it matches
};

TEST(Regexp, MatchesTheLeftmostFirstSuccess) {
    testkit::boot();
    // The call is made for its side effect: it takes the lines printed so far, so that the check
    // after the loop sees only what the cases print.
    testkit::printed();
    // The earliest start wins, then the first alternative that lets the rest succeed.
    // "(a|ab)(c|bcd)" on "abcd" takes a, fails on c, then takes bcd, giving "abcd". "a*" on "baaa"
    // succeeds with an empty match before the b and never reaches the longer run of a.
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
        // ASSERT and not EXPECT, because r is dereferenced on the lines that follow and a null
        // pointer would bring down the whole test program.
        ASSERT_TRUE(r) << c.pattern;
        EXPECT_EQ(stregexec(r.get(), c.subject), c.matches) << c.pattern << " on " << c.subject;
        // The match pointers are read only after a success; in the rows with matches 0 the whole
        // field is a filler. Each pair is half open: match_end stands one past the last character.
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
    // Slot 0 is the whole match and the pattern has two groups, so slot 3 is the first unused one
    // and must be null.
    EXPECT_EQ(r->match_start[3], nullptr);

    // The group runs twice, over "aX" and then "bX", and each repetition overwrites the slot, so
    // "bX" remains.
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
    // The leading a* may match nothing, so only "bcd" is certain to occur in a match. The subject
    // "aaabc" lacks it and must fail.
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
    // Each row breaks one rule. "a**" puts two operators side by side, while "(a*)*" repeats a
    // group that can match the empty string; the two have separate messages. The last pattern has
    // ten groups.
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
        // Reading the output on each pass checks that a bad pattern prints exactly one line, and
        // empties the buffer for the next row.
        EXPECT_EQ(testkit::printed(), Lines{c.message}) << c.pattern;
    }
    // By the k + 11 rule for literals this pattern would need 32,771 bytes of program.
    std::string big(32760, 'x');
    EXPECT_FALSE(stregcomp(big.c_str()));
    EXPECT_EQ(testkit::printed(), Lines{"regexp: regexp too big"});
}

TEST(Regexp, BacktrackingHasABudget) {
    // Exponential backtracking and deep recursion end with a message and a failed match; a
    // match inside the budget is untouched.
    testkit::boot();
    testkit::printed();
    struct Case {
        std::string pattern;
        std::string subject;
        int matches;
        bool toocomplex;
    };
    // With no c to find, "^(a|aa)*c" would have to try every split of 60 letters into ones and
    // twos; with b at the end the first split succeeds. The 20,000-letter row would match if depth
    // were unlimited, so its 0 shows that the limit overrides a real match. In the last row the
    // subject does contain a y, so a search for that required letter alone can't reject it.
    const Case cases[] = {
        {"^(a|aa)*c", std::string(60, 'a') + "b", 0, true},
        {"^(a|aa)*b", std::string(60, 'a') + "b", 1, false},
        {"^(a|b)*$", std::string(20000, 'a'), 0, true},  // recursion bounded
        {"^(a|b)*$", std::string(2000, 'a'), 1, false},
        {"(x+x+)+y", std::string(40, 'x') + "zy", 0, true},
    };
    for (const Case& c : cases) {
        auto r = stregcomp(c.pattern.c_str());
        ASSERT_TRUE(r) << c.pattern;
        EXPECT_EQ(stregexec(r.get(), c.subject.c_str()), c.matches) << c.pattern;
        EXPECT_EQ(testkit::printed(), c.toocomplex ? Lines{"regexp: match too complex"} : Lines{}) << c.pattern;
    }
    // Refused at compile time, not matched.
    EXPECT_FALSE(stregcomp("(a*)*b"));
    EXPECT_EQ(testkit::printed(), Lines{"regexp: *+ operand could be empty"});
}

TEST(Regexp, SetsAndRangesCompareBytesUnsigned) {
    testkit::boot();
    struct Case {
        const char* pattern;
        const char* subject;
        int matches;
    };
    // With signed bytes 0xff would be -1, below 'a', and "[a-\xff]" would be an invalid range. The
    // literal "a\xe9" "c" is split because c is a hexadecimal digit and would otherwise join the
    // escape. In the last row the dot takes one byte, not one character: the match starts at the
    // second byte, 0xa9.
    const Case cases[] = {
        {"^[\xe0-\xff]+$", "\xe9\xff", 1},
        {"^[a-\xff]$", "\x80", 1},
        {"^[^\x80-\xff]+$", "abc", 1},
        {"^[^\x80-\xff]+$", "a\xe9" "c", 0},
        {"\xe9+", "x\xe9\xe9", 1},
        {".\xc3\xa9", "\xc3\xa9\xc3\xa9", 1},
    };
    for (const Case& c : cases) {
        auto r = stregcomp(c.pattern);
        ASSERT_TRUE(r) << c.pattern;
        EXPECT_EQ(stregexec(r.get(), c.subject), c.matches) << c.pattern;
    }
}

TEST(RegexFunctions, MatchReplaceAndSubexpressions) {
    using namespace exprkit;
    testkit::boot();
    clear_data();
    testkit::printed();
    // The last match is kept between calls, so it must be cleared here for the first regexs() to
    // find none.
    regexfcn_reset();
    // regexs() before any match: the two-line message, and "".
    const std::string before = "a regular expression match function must be executed prior to retrieving a subexpression";
    // The lines printed, a line the log wrapped ("> " going on) joined again.
    auto joined = [] {
        Lines out;
        // rfind with position 0 tests for a prefix only. A continuation mark on the very first
        // line has nothing to join, so that line is kept as it is.
        for (const std::string& l : testkit::printed())
            if (l.rfind("> ", 0) == 0 && !out.empty())
                out.back() += l.substr(2);
            else
                out.push_back(l);
        return out;
    };
    Result r = eval("regexs(1)");
    EXPECT_EQ(r.str, "");
    EXPECT_EQ(joined(), (Lines{before, "regexm required"}));
    struct Case {
        const char* text;
        const char* str;  // the string result, or null for a number
        double num;
        const char* printed;  // the message it prints, or null
    };
    // The order of the rows matters: each regexs() reads the match left by the rows above it. The
    // argument is truncated, so 2.9 gives group 2. regexr() replaces only the first match ("a1b2"
    // becomes "a#b2") and leaves no groups for a later regexs(). An empty match counts, so "x*"
    // puts the dash before "abc"; a pattern that doesn't compile returns the text unchanged.
    const Case cases[] = {
        {"regexm(\"abc\",\"b\")", nullptr, 1, nullptr},
        {"regexm(\"abc\",\"^b\")", nullptr, 0, nullptr},
        {"regexm(\"\",\"^$\")", nullptr, 1, nullptr},
        {"regex(\"abc\",\"\")", nullptr, 1, nullptr},
        {"regexm(\"ab12\",\"([a-z]+)([0-9]+)\")", nullptr, 1, nullptr},
        {"regexs(1)", "ab", 0, nullptr},
        {"regexs(2)", "12", 0, nullptr},
        {"regexs(0)", "ab12", 0, nullptr},
        {"regexs(2.9)", "12", 0, nullptr},
        {"regexs(3)", "", 0, "invalid number, outside of allowed range"},
        {"regexs(-1)", "", 0, "invalid number, outside of allowed range"},
        {"regexs(1e300)", "", 0, "invalid number, outside of allowed range"},
        {"regexs(.)", "", 0, "invalid number, outside of allowed range"},
        {"regexm(\"aXbXc\",\"(.X)*c\")", nullptr, 1, nullptr},
        {"regexs(1)", "bX", 0, nullptr},
        {"regexr(\"a1b2\",\"[0-9]\",\"#\")", "a#b2", 0, nullptr},
        {"regexs(1)", "", 0, before.c_str()},
        {"regexr(\"abc\",\"x\",\"y\")", "abc", 0, nullptr},
        {"regexr(\"abc\",\"x*\",\"-\")", "-abc", 0, nullptr},
        {"regexr(\"abc\",\"(\",\"-\")", "abc", 0, "regexp: unterminated ()"},
        {"regexm(\"aaa\",\"a**\")", nullptr, 0, "regexp: nested *?+"},
        {"regexm(\"x\",\"(a*)*\")", nullptr, 0, "regexp: *+ operand could be empty"},
        {"regexm(\"ABC\",\"b\")", nullptr, 0, nullptr},
        {"regexm(\"a.c\",\"a\\.c\")", nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        r = eval(c.text);
        // The return code is 0 even in the rows that print a message: a bad pattern or group
        // number doesn't fail the expression.
        ASSERT_EQ(r.rc, 0) << c.text;
        if (c.str)
            EXPECT_EQ(r.str, c.str) << c.text;
        else
            EXPECT_EQ(r.num, c.num) << c.text;
        Lines p = joined();
        if (c.printed) {
            ASSERT_FALSE(p.empty()) << c.text;
            // Only the first line is compared, since the message for a missing match has a second
            // one, "regexm required".
            EXPECT_EQ(p[0], c.printed) << c.text;
        } else {
            EXPECT_EQ(p, Lines{}) << c.text;
        }
    }
    // The state the Vuro built-ins read: the groups set and the longest of them.
    eval("regexm(\"ab12\",\"([a-z]+)([0-9]+)\")");
    // Three are set: the whole match and two groups. The longest is the whole match "ab12", hence
    // 4 on the next line.
    EXPECT_EQ(dregexfcn(nullptr, nullptr, nullptr, -101), 3);
    EXPECT_EQ(dregexfcn(nullptr, nullptr, nullptr, -110), 4);
    // A replacement is cut to 245 bytes; a match beginning 244 bytes in is left alone.
    const std::string a200(200, 'a'), b44(44, 'b');
    r = eval("regexr(\"" + a200 + "x" + b44 + "\",\"x\",\"yy\")");
    // 200 + 2 + 44 is 246 bytes, one too many, so the last b is lost and 43 remain.
    EXPECT_EQ(r.str, a200 + "yy" + b44.substr(1));
    r = eval("regexr(\"" + std::string(244, 'a') + "x\",\"x\",\"y\")");
    // The result would have been 245 bytes and would have fitted; it is the match's offset of 244
    // that stops the replacement.
    EXPECT_EQ(r.str, std::string(244, 'a') + "x");
    // The macro functions share the matcher's budget.
    testkit::printed();
    std::vector<std::string> out = testkit::run("local r : regexmatch \"" + std::string(40, 'a') + "b\" \"^(a|aa)*c\"");
    EXPECT_EQ(out, Lines{"regexp: match too complex"});
    // Leaves no match behind for tests that run later in the same process.
    regexfcn_reset();
}

TEST(Wildcards, StarsQuestionMarksAndEscapes) {
    struct Case {
        const char* name;
        const char* pattern;
        int want;
    };
    // A star may stand for nothing, as "ab" against "ab*" shows. For "*abc" on "abcabc" it must
    // take the first abc, because the pattern has to cover the whole name. The doubled backslashes
    // reach the function as one, which makes the next character literal.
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
    // "ab cd" needs five columns, so at width 4 each word is a piece of its own, and at width 5
    // the first two share one. A piece number past the end, or 0, gives an empty string.
    EXPECT_EQ(stringpiece(1, 4, "ab cd ef", 1), "ab");
    EXPECT_EQ(stringpiece(2, 4, "ab cd ef", 1), "cd");
    EXPECT_EQ(stringpiece(4, 4, "ab cd ef", 1), "");
    EXPECT_EQ(stringpiece(1, 5, "ab cd ef", 1), "ab cd");
    // The last argument decides what happens to a word wider than the piece: 1 cuts "abcdef" into
    // "abc" and "def", 0 keeps it whole although it exceeds the width.
    EXPECT_EQ(stringpiece(1, 3, "abcdef gh", 1), "abc");
    EXPECT_EQ(stringpiece(2, 3, "abcdef gh", 1), "def");
    EXPECT_EQ(stringpiece(1, 3, "abcdef gh", 0), "abcdef");
    EXPECT_EQ(stringpiece(2, 3, "abcdef gh", 0), "gh");
    EXPECT_EQ(stringpiece(0, 3, "abc", 1), "");
}

TEST(GraphText, WidthsAndCodes) {
    // kdmcharset is global and is put back by hand on the last line. The checks here are all
    // EXPECT, which carry on after a failure; an ASSERT would return before the restore.
    u8 save = kdmcharset;
    EXPECT_EQ(pfont_len("Wi"), 118);
    EXPECT_EQ(pfont_len(""), 0);
    char out[505];
    for (u8 cs : {0, 1}) {
        kdmcharset = cs;
        // The width is the same in both character sets, although the byte written for a code
        // differs between them, as the a'g check shows.
        EXPECT_EQ(pfont_len("{c e'}"), 53);
        pfont_sub(out, "{c a'g}");
        EXPECT_EQ(static_cast<unsigned char>(out[0]), cs ? 224 : 136);
    }
    // 0x41 is 65, the letter A. The leading zero of 065 doesn't make it octal, which would be 53,
    // and text around the braces is kept.
    for (const char* s : {"{c 0x41}", "{c 65}", "{c 065}", "x{c 65}y"}) {
        pfont_sub(out, s);
        EXPECT_STREQ(out, s[0] == 'x' ? "xAy" : "A") << s;
    }
    kdmcharset = 1;
    pfont_sub(out, "{c  e'  }");
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 233);
    EXPECT_EQ(out[1], 0);
    // Codes that can't be read are copied through unchanged, braces included: hexadecimal with one
    // or three digits, a zero byte, a number above 255, no blank after the c, a missing closing
    // brace, an unknown or empty name.
    for (const char* s : {"{c 0x4}", "{c 0x414}", "{c 0x00}", "{c 256}", "{ca'}", "{c a'", "{c a{b}", "{c abcdefghijkl}",
                          "{c }"}) {
        pfont_sub(out, s);
        EXPECT_STREQ(out, s);
    }
    std::string longtext(600, 'x');
    // The returned pointer marks the end of the output. 600 characters are cut to 504, which
    // leaves the last of the 505 bytes for the terminator.
    EXPECT_EQ(pfont_sub(out, longtext.c_str()) - out, 504);
    kdmcharset = save;
}

}  // namespace
