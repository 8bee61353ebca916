// The tokenizer: break sets, quoted strings, the token limit, push-back and saved positions,
// and the scanners of quoted and bracketed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"

using namespace dorir;

static std::vector<std::string> tokens(const char* line, const char* set) {
    settok(line);
    std::vector<std::string> out;
    for (;;) {
        std::string t = gettok(set);
        if (t.empty()) break;
        out.push_back(t);
    }
    return out;
}

TEST(Tokenizer, BreakSetsAndOperators) {
    struct Case {
        const char* line;
        const char* set;
        std::vector<std::string> toks;
    };
    const std::vector<Case> cases = {
        {"a<=b", prsestd, {"a", "<=", "b"}},
        {"x==1", prsestd, {"x", "==", "1"}},
        {"!x", prsestd, {"!", "x"}},
        {"=<", prsestd, {"=", "<"}},
        {"x~=y", prsestd, {"x", "~=", "y"}},
        {"-1", prsestd, {"-", "1"}},
        {"-1", prsenum, {"-1"}},
        {"a-b c+d", prsestd, {"a", "-", "b", "c", "+", "d"}},
        {"a-b", prseopt, {"a-b"}},
        {"x*y", prsestd2, {"x*y"}},
        {"my.file.dta,", prsefls, {"my.file.dta", ","}},
        {"\tword", prsestd, {"\tword"}},  // tabs are not skipped
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(c.line, c.set), c.toks) << c.line;
}

TEST(Tokenizer, BlankLineGivesEmptyTokenAtTheEnd) {
    const char* line = "   ";
    settok(line);
    EXPECT_STREQ(gettok(prsestd), "");
    EXPECT_EQ(lwheretok(), line + 3);
}

TEST(Tokenizer, QuotedStrings) {
    struct Case {
        const char* line;
        std::string tok;
        std::string rest;
    };
    const std::vector<Case> cases = {
        {"\"ab cd\" x", "\"ab cd", " x"},
        {"\"\"", "\"", ""},
        {"`\"a `\"b\"' c\"' d", "\"a `\"b\"' c", " d"},  // inner compound quotes kept
        {"\"unclosed text", "\"unclosed text", ""},
        {"`\"unclosed `\"x", "\"unclosed `\"x", ""},
    };
    for (const Case& c : cases) {
        settok(c.line);
        EXPECT_EQ(std::string(gettok(prsestd)), c.tok) << c.line;
        EXPECT_EQ(std::string(wheretok()), c.rest) << c.line;
    }
}

TEST(Tokenizer, LongWordIsCutAt503) {
    std::string word(600, 'w');
    settok(word.c_str());
    EXPECT_EQ(std::string(gettok(prsestd)).size(), 503u);
    EXPECT_EQ(std::string(gettok(prsestd)).size(), 97u);
    EXPECT_STREQ(gettok(prsestd), "");
}

TEST(Tokenizer, LongTokenKeepsQuotedAndBracketedGroupsUpToItsLimit) {
    // gettoklong keeps at most macrolen - 1 characters; a quoted or bracketed group that crosses
    // that limit is cut there and the reading goes on after the group.
    int savedlen = macrolen;
    macrolen = 9;
    struct Case {
        const char* line;
        int bind;
        const char* tok;
        const char* rest;
    };
    const Case cases[] = {
        {"ab\"cdef\" z", 0, "ab\"cdef\"", " z"},       // exactly 8 characters
        {"ab\"cdefgh\" z", 0, "ab\"cdefg", " z"},      // the quoted group cut
        {"ab`\"cd\"'efgh z", 0, "ab`\"cd\"'", "efgh z"},  // full after the group
        {"f(a b c d e) z", 1, "f(a b c ", " z"},
    };
    for (const Case& c : cases) {
        settok(c.line);
        char dst[9];
        gettoklong(dst, " ", c.bind);
        EXPECT_STREQ(dst, c.tok) << c.line;
        EXPECT_STREQ(wheretok(), c.rest) << c.line;
    }
    macrolen = savedlen;
}

TEST(Tokenizer, PushBack) {
    settok("a b");
    gettok(prsestd);
    ungettok();
    ungettok();  // a second ungettok in a row does nothing
    EXPECT_STREQ(gettok(prsestd), "a");
    EXPECT_STREQ(gettok(prsestd), "b");

    settok("x");
    ungettok();  // after settok: nothing to give back
    EXPECT_STREQ(gettok(prsestd), "x");

    settok("y z");
    pushtok("if");
    EXPECT_STREQ(gettok(prsefls), "if");
    ungettok();
    EXPECT_STREQ(gettok(prsestd), "if");
    EXPECT_STREQ(gettok(prsestd), "y");

    settok("p q");
    tokposdf pos;
    stattok(&pos);
    pushtok("zz");
    resettok(&pos);  // forgets the pushed token
    EXPECT_STREQ(gettok(prsestd), "p");
}

TEST(Tokenizer, SavedStateRoundTrip) {
    settok("one two");
    gettok(prsestd);
    tokstatedf st;
    borrow_gettok(&st);
    settok("other line");
    gettok(prsestd);
    return_gettok(&st);
    EXPECT_STREQ(token, "one");
    EXPECT_STREQ(gettok(prsestd), "two");
}

TEST(Tokenizer, GtokisAndFileNames) {
    testkit::boot();
    settok(",");
    EXPECT_EQ(gtokis(','), 0);
    settok("xy");
    EXPECT_EQ(gtokis(','), 198);
    char fn[500];
    settok(") rest");
    EXPECT_EQ(gettokfn(fn), 7197);
    settok("\"\"");
    EXPECT_EQ(gettokfn(fn), 7197);
    settok("\"my file.dta\" x");
    EXPECT_EQ(gettokfn(fn), 0);
    EXPECT_STREQ(fn, "my file.dta");
    settok("dir/sub.x/f.dta");
    EXPECT_EQ(gettokfn(fn), 0);
    EXPECT_STREQ(fn, "dir/sub.x/f.dta");
    // A longer name is cut to 498 characters, quoted or not; a smaller buffer cuts it further.
    std::string longname(600, 'f');
    for (const std::string& line : {longname, "\"" + longname + "\""}) {
        settok(line.c_str());
        EXPECT_EQ(gettokfn(fn), 0);
        EXPECT_EQ(std::string(fn), std::string(498, 'f'));
    }
    char small[4];
    settok("abcdef");
    EXPECT_EQ(gettokfn(small), 0);
    EXPECT_STREQ(small, "abc");
}

TEST(Tokenizer, Scanners) {
    int flag = -1;
    const char* s = "(a[b)c] rest";
    EXPECT_EQ(pbrackets(s, &flag), s + 7);
    EXPECT_EQ(flag, 0);
    const char* u = "(a";
    pbrackets(u, &flag);
    EXPECT_EQ(flag, 1);
    const char* q = "(\")\" x) y";
    EXPECT_EQ(pbrackets(q, &flag), q + 7);

    const char* start;
    const char* end;
    const char* rest;
    const char* line = "  `\"a `\"b\"' c\"' tail";
    ASSERT_EQ(parse_quoted_string(line, &start, &end, &rest), 0);
    EXPECT_EQ(std::string(start, end), "a `\"b\"' c");
    EXPECT_STREQ(rest, " tail");
    EXPECT_EQ(parse_quoted_string("noquote", &start, &end, &rest), 1);
    EXPECT_EQ(start, nullptr);

    // With a null position the last token is re-read and the tokenizer continues after it.
    settok("\"x y\" after");
    gettok(prsestd);
    ASSERT_EQ(parse_quoted_string(nullptr, &start, &end, nullptr), 0);
    EXPECT_EQ(std::string(start, end), "x y");
    EXPECT_STREQ(gettok(prsestd), "after");
}
