// The string functions: the engine's string routines, and the string functions of the
// expression language evaluated through the compiler, with the bad inputs they must survive
// (244-byte strings, bytes 128-255, positions and counts of any size or missing).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/strfns.h"
#include "engine/data/numfmt.h"
#include "exprkit.h"

using namespace exprkit;
using dorir::misval;

namespace {

std::string rep(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += s;
    return r;
}

// An expression and the string it gives.
struct StrCase {
    std::string text;
    std::string value;
};

void expect_strings(const std::vector<StrCase>& cases) {
    for (const StrCase& c : cases) {
        Result r = eval(c.text);
        ASSERT_EQ(r.rc, 0) << c.text;
        ASSERT_EQ(r.kind, 1) << c.text;
        EXPECT_EQ(r.str, c.value) << c.text;
    }
}

// Numeric cases whose texts are built at run time.
void expect_nums(const std::vector<std::pair<std::string, double>>& cases) {
    std::vector<NumCase> c;
    for (const auto& p : cases) c.push_back({p.first.c_str(), p.second});
    expect_values(c);
}

// A quoted literal of the text (the text holds no double quote).
std::string q(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

TEST(StringRoutines, ChangeOnlyWhatTheyShould) {
    using namespace dorir;
    struct Case {
        char* (*fn)(char*);
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {stupper, "abc XYZ 1\xe9\xff", "ABC XYZ 1\xe9\xff"},  // bytes above 127 stay
        {stlower, "ABC xyz \xc9", "abc xyz \xc9"},
        {stproper, "mcDONALD's x1y", "Mcdonald'S X1Y"},
        {stproper, "hello WORLD 2nd", "Hello World 2Nd"},
        {stproper, "\xe9t\xe9", "\xe9T\xe9"},  // a high byte is no letter
        {ltrim, "  a b  ", "a b  "},
        {rtrim, "  a b  ", "  a b"},
        {itrim, "  a   b  ", "  a b  "},
        {itrim, "a  b   c", "a b c"},
        {itrim, "   ", "   "},
        {itrim, "\ta\t\tb", "\ta\t\tb"},  // only blanks count
        {streverse, "abc", "cba"},
        {streverse, "", ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(c.fn(buf), c.out) << c.in;
    }
    // Positions of a text and of the first byte outside a set.
    EXPECT_EQ(kv_strindex("abcabc", "ca"), 3);
    EXPECT_EQ(kv_strindex("abc", ""), 1);
    EXPECT_EQ(kv_strindex("", ""), 0);
    EXPECT_EQ(kv_strindex("abc", "abcd"), 0);
    EXPECT_EQ(kv_strindexnot("aab", "a"), 3);
    EXPECT_EQ(kv_strindexnot("aa", "a"), 0);
    EXPECT_EQ(kv_strindexnot("ab", ""), 1);
}

TEST(StringFunctions, Table) {
    clear_data();
    const std::string a200 = rep("a", 200), b200 = rep("b", 200), x244 = rep("x", 244);
    expect_strings({
        {"substr(\"abcdef\",2,3)", "bcd"},
        {"substr(\"abcdef\",-2,.)", "ef"},
        {"substr(\"abcdef\",-6,2)", "ab"},
        {"substr(\"abcdef\",-7,2)", ""},
        {"substr(\"abcdef\",0,2)", ""},
        {"substr(\"abcdef\",3,1e10)", "cdef"},
        {"substr(\"abcdef\",2.9,2.9)", "bc"},
        {"substr(\"abcdef\",.,2)", ""},
        {"substr(\"abcdef\",7,1)", ""},
        {"substr(\"abcdef\",1,0)", ""},
        {"subinstr(\"aaa\",\"a\",\"bb\",2)", "bbbba"},
        {"subinstr(\"aaa\",\"a\",\"b\",0)", "aaa"},
        {"subinstr(\"aaa\",\"a\",\"b\",-1)", "aaa"},
        {"subinstr(\"aaa\",\"a\",\"b\",1.9)", "baa"},
        {"subinstr(\"aaa\",\"a\",\"aa\",.)", "aaaaaa"},  // inserted text is not matched again
        // an empty search text gives the empty string, whatever the other arguments are
        {"subinstr(\"abc\",\"\",\"x\",.)", ""},
        {"subinstr(\"abc\",\"\",\"\",0)", ""},
        {"subinword(\"a b\",\"\",\"x\",1)", ""},
        {"subinword(\"a ab a\",\"a\",\"x\",.)", "x ab x"},
        {"subinword(\"a a a\",\"a\",\"b c\",.)", "b c b c b c"},
        {"subinword(\"aa a\",\"a\",\"x\",.)", "aa x"},
        {"subinword(\"a a\",\"a\",\"\",.)", " "},
        {"word(\"  one two  three\",2)", "two"},
        {"word(\"one two three\",-1)", "three"},
        {"word(\"one two three\",-3)", "one"},
        {"word(\"one\",2)", ""},
        {"word(\"one\",0)", ""},
        {"word(\"one\",.)", ""},
        {"word(\"one two\",1.7)", "one"},
        {"upper(\"ab\xe9z\")", "AB\xe9Z"},
        {"lower(\"AB\xc9Z\")", "ab\xc9z"},
        {"strupper(\"a\")", "A"},
        {"proper(\"mcDONALD's x1y\")", "Mcdonald'S X1Y"},
        {"itrim(\"  a   b  \")", "  a b  "},
        {"trim(\"  a  \")", "a"},
        {"ltrim(\"  a  \")", "a  "},
        {"rtrim(\"  a  \")", "  a"},
        {"reverse(\"abc\")", "cba"},
        {"char(65)", "A"},
        {"char(0)", ""},
        {"char(256)", ""},
        {"abbrev(\"  abcdefghijkl  \",.)", "abcdefghijkl"},
        {"abbrev(\"abcdefghijkl\",8)", "abcdef~l"},
        {"abbrev(\"abcdefghijkl\",7.6)", "abcdef~l"},
        {"strsubdp(\"1.5\")", "1.5"},
        {"plural(1,\"car\")", "car"},
        {"plural(-1,\"car\")", "car"},
        {"plural(2,\"car\")", "cars"},
        {"plural(.,\"car\")", "cars"},
        {"plural(2,\"box\",\"+es\")", "boxes"},
        {"plural(2,\"boxes\",\"-es\")", "box"},
        {"plural(2,\"mouse\",\"mice\")", "mice"},
        // Joining two 200-byte strings keeps 244.
        {q(a200) + "+" + q(b200), a200 + rep("b", 44)},
    });
    EXPECT_EQ(atversion(1010, [] {
                  dorir::dorir_dpc = 1;
                  auto r = eval("strsubdp(\"1.5.\")").str;
                  dorir::dorir_dpc = 0;
                  return r;
              }),
              "1,5,");
    expect_nums({
        {"strpos(\"abc\",\"\")", 1},
        {"strpos(\"\",\"\")", 0},
        {"strpos(\"abcabc\",\"ca\")", 3},
        {"index(\"abc\",\"c\")", 3},
        {"indexnot(\"aab\",\"a\")", 3},
        {"indexnot(\"aa\",\"a\")", 0},
        {"wordcount(\"\")", 0},
        {"wordcount(\" a  b \")", 2},
        {"strmatch(\"abc\",\"a*\")", 1},
        {"strmatch(\"abc\",\"a?\")", 0},
        {"strmatch(\"a*c\",\"a\\*c\")", 1},
        {"strmatch(\"abc\",\"a\\*c\")", 0},
        {"strmatch(\"\",\"*\")", 1},
        {"strmatch(\"ab\",\"a?b\")", 0},
        {"strmatch(\"a?b\",\"a?b\")", 1},  // identical texts match whatever they hold
        {"match(\"Abc\",\"a*\")", 0},
        {"length(\"" + x244 + "\")", 244},
    });
}

TEST(StringFunctions, BadInput) {
    // 244-byte arguments in every position, and positions and counts far beyond an int: each
    // call gives a result without reading or writing outside its slots (AddressSanitizer).
    clear_data();
    const std::string s = q(rep("ab ", 81) + "a");  // 244 bytes
    const std::string x = q(rep("x", 244));
    expect_strings({
        {"substr(" + s + ",1e300,1)", ""},
        {"substr(" + s + ",-1e300,2)", ""},
        {"substr(" + s + ",1,-1e300)", ""},
        {"substr(" + s + ",244,1e300)", "a"},
        {"substr(" + s + ",-1,1)", "a"},
        {"word(" + s + ",1e300)", ""},
        {"word(" + s + ",-1e300)", ""},
        {"word(" + s + ",2147483620)", ""},
        {"word(" + s + ",-82)", "ab"},
        {"word(" + s + ",-1)", "a"},
        {"subinstr(" + q("aaa") + ",\"a\",\"b\",1e300)", "bbb"},
        {"subinstr(" + q("aaa") + ",\"a\",\"b\",-1e300)", "aaa"},
        {"subinstr(" + s + ",\"a\"," + x + ",.)", rep("x", 244)},
        // A replacement that passes 243 bytes is made, cut to 244, and ends the scan.
        {"subinstr(" + x + ",\"x\",\"yy\",.)", "yy" + rep("x", 242)},
        {"subinword(" + s + ",\"a\",\"bbb\",.)", rep("ab ", 81) + "b"},
        {"plural(2," + x + ",\"+s\")", rep("x", 244)},
        {"abbrev(" + x + ",1e300)", rep("x", 32)},
        {"abbrev(" + x + ",-1e300)", "xxx~x"},
        {"upper(" + x + ")", rep("X", 244)},
        {"reverse(" + x + ")", rep("x", 244)},
        {"itrim(" + s + ")", rep("ab ", 81) + "a"},
        {"char(1e300)", ""},
        {"char(-1e300)", ""},
        {"char(.)", ""},
    });
    expect_nums({
        {"strpos(" + x + "," + x + ")", 1},
        {"indexnot(" + x + ",\"x\")", 0},
        {"wordcount(" + s + ")", 82},
    });
    // Many stars cost time proportional to text times pattern, not exponential time.
    const std::string stars = rep("*a", 60) + "*b";
    auto t0 = std::chrono::steady_clock::now();
    expect_nums({{"strmatch(" + q(rep("a", 244)) + "," + q(stars) + ")", 0}});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0);
}

TEST(StringFunctions, GenerateWidensANewVariableWithoutOldBytes) {
    // The bytes a dropped variable left in the rows never show in the cells of a new string
    // variable that widens when its first text comes, before or after the observations given.
    using namespace dorir;
    clear_data();
    set_obs(5);
    struct Case {
        const char* line;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"generate late = cond(_n > 2, \"abc\", \"\") in 2/4", {"", "", "abc", "abc", ""}},
        {"generate late = \"x\" if _n == 5", {"", "", "", "", "x"}},
        {"generate late = string(_n)", {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        strvar("junk", 30, std::vector<std::string>(5, "left over"));
        nvar--;  // dropped, its bytes still in the rows
        i_nvar = nvar;
        testkit::run(c.line);
        ASSERT_EQ(std::string(varlist[nvar - 1]), "late") << c.line;
        for (int j = 1; j <= 5; j++) {
            char buf[EXP_STRLEN];
            EXPECT_EQ(std::string(skorvi_data(nvar, j, buf)), c.values[static_cast<size_t>(j) - 1]) << c.line << " in " << j;
        }
        nvar--;
        i_nvar = nvar;
    }
    clear_data();
}

TEST(StringFunctions, VariablesAndMissingArguments) {
    clear_data();
    set_obs(3);
    strvar("s", 10, {"abc def", "", "x"});
    numvar("n", {2, misval, -1});
    const std::vector<std::string> w = {"def", "", "x"};
    for (int j = 1; j <= 3; j++) EXPECT_EQ(eval("word(s,n)", j).str, j == 2 ? "" : w[static_cast<size_t>(j) - 1]) << j;
    EXPECT_EQ(eval("substr(s,n,2)", 1).str, "bc");
    EXPECT_EQ(eval("substr(s,n,2)", 2).str, "");
    clear_data();
}
