// The syntax command: the translation of a pattern into clause descriptions and the
// matching of a caller's text, with the locals it sets and the messages it gives.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/parse/macro.h"
#include "engine/parse/syntax.h"

using namespace dorir;
using namespace datakit;

namespace {

// Returned by local() for a local that does not exist, so that a test can tell an unset local from
// one set to empty text.
const char* UNDEF = "<undefined>";

// Locals are macros whose name carries one leading underscore: local("varlist") reads the macro
// "_varlist". The same rule makes "_0" below the local 0.
std::string local(const std::string& name) {
    const char* v = macptr(("_" + name).c_str());
    return v ? v : UNDEF;
}

// Translates a pattern and returns the seven clause-description locals.
std::map<std::string, std::string> translate(const std::string& spec, int* rc) {
    testkit::boot();
    // parsesyntax() takes no argument and reads the tokens that settok() sets up on the console
    // buffer, so the pattern has to be copied there first. A pattern longer than conslen - 1
    // characters would be cut.
    std::snprintf(console, static_cast<size_t>(conslen), "%s", spec.c_str());
    settok(console);
    *rc = parsesyntax();
    std::map<std::string, std::string> out;
    // All seven names are entered, set or not, so a clause absent from the pattern reads as UNDEF.
    // A name outside this list would read as empty text, because the map's [] makes a new entry.
    for (const char* n : {"varlist", "in", "if", "exp", "weight", "using", "options"}) out[n] = local(n);
    return out;
}

TEST(Syntax, TranslationIntoClauseDescriptions) {
    int rc;
    // A clause in brackets becomes "opt" and a bare one "required". The slash after fweight turns
    // into "noprefix", and the weight clause alone gives no description in exp, which belongs to
    // =exp.
    auto t = translate("varlist(min=2 numeric) [if] [in] [aweight fweight/] [, Detail Level(integer 95) *]", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(t["varlist"], "required ex min(2) numeric");
    EXPECT_EQ(t["in"], "opt");
    EXPECT_EQ(t["if"], "opt");
    EXPECT_EQ(t["weight"], "opt aw fw noprefix");
    EXPECT_EQ(t["options"], "Detail Level(integer 95) * ");
    EXPECT_EQ(t["exp"], UNDEF);
    EXPECT_EQ(t["using"], UNDEF);

    // Options without brackets around them are required, marked by a plus: after the name for a
    // plain option (Detail+), inside the parentheses for one with an argument (Level(+integer)).
    t = translate(", Detail Level(integer)", &rc);
    EXPECT_EQ(t["options"], "Detail+ Level(+integer) ");
    t = translate("[newvarname(default=none)] using/ =exp", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(t["varlist"], "opt new max(1) none");
    EXPECT_EQ(t["using"], "required noprefix");
    EXPECT_EQ(t["exp"], "required");

    // Refused patterns: a clause given twice, clauses out of order (varlist after in, a weight
    // after =exp), a min that is no number, parentheses or brackets that do not pair, a weight
    // type repeated, an unknown word and an unknown suboption.
    const char* bad[] = {"varlist varlist",  "[if] [if]",         "[=exp] [fweight]", "[fweight] [aweight]",
                         "[in] varlist",     "varlist(min=x)",    "[, a(b]",          "[, [a] ]",
                         "[, a] ]",          "[aweight aweight]", "bogus",            "[anything(equalok local)]"};
    for (const char* spec : bad) {
        translate(spec, &rc);
        EXPECT_EQ(rc, 197) << spec;
        EXPECT_EQ(testkit::printed(), Lines{"invalid syntax"}) << spec;
    }
    // The order decides: =exp before the weight is in the refused list above, while this order
    // translates. Matching a text against it still ends with r(198), as a case of the next test
    // shows.
    translate("[fweight] [=exp]", &rc);
    EXPECT_EQ(rc, 0);
}

// One run of syntax: spec is the pattern, text what the caller typed, and locals the names,
// without the underscore, with their wanted values. Only the locals listed are compared, so an
// empty list checks the output alone.
struct MatchCase {
    const char* spec;
    const char* text;
    const char* output;  // printed lines joined by "|"
    std::vector<std::pair<const char*, const char*>> locals;
};

TEST(Syntax, MatchingTheCallersText) {
    cleardata();
    mkvar("a", {1, 2, 3});
    mkvar("b", {1, 2, 3});
    // The cases rest on this dataset. Three variables make the default of [varname] one too many,
    // hence r(103) on empty text; s is the string variable that varlist(numeric) refuses; three
    // observations turn "in 2/l" into "in 2/3".
    mkvar("s", 3);
    // An option starting with a lowercase "no" is stored under the rest of its name: noLOG sets
    // log to "nolog", and normal sets rmal to "normal". Capitals give the shortest abbreviation,
    // so "nol" is refused for noLOG, while "d" is enough for Detail.
    const MatchCase cases[] = {
        {"", "", "", {{"varlist", UNDEF}, {"options", UNDEF}, {"if", UNDEF}}},
        {"[varname]", "", "too many variables specified|r(103);", {}},
        {"[varname(default=none)]", "", "", {{"varlist", UNDEF}}},
        {"varlist(min=2)", "a", "too few variables specified|r(102);", {}},
        {"varlist(numeric)", "a s", "varlist:  s:  string variable not allowed|r(109);", {}},
        {"[, noLOG]", "", "", {{"log", UNDEF}}},
        {"[, noLOG]", ", log", "", {{"log", UNDEF}}},
        {"[, noLOG]", ", nolog", "", {{"log", "nolog"}}},
        {"[, noLOG]", ", nol", "option nol not allowed|r(198);", {}},
        {"[, Detail]", ", nodetail", "", {{"detail", UNDEF}}},
        {"[, Detail]", ", d", "", {{"detail", "detail"}}},
        {"[, normal]", ", normal", "", {{"rmal", "normal"}}},
        {"[, normal]", ", rmal", "", {{"rmal", UNDEF}}},
        {"[, Level(integer 5)]", "", "", {{"level", "5"}}},
        {", Level(integer)", "", "option level() required|r(198);", {}},
        {", Level(integer)", ", level(abc)", "option level() invalid|r(198);", {}},
        {", Sw", "", "option sw required|r(198);", {}},
        {"[, Real(real 1.5)]", ", r(2.25)", "", {{"real", "2.25"}}},
        {"[, Title(passthru)]", ", ti(x y)", "", {{"title", "title(x y)"}}},
        {"[, *]", ", a(1) b", "", {{"options", "a(1) b"}}},
        {"[, Detail *]", ", detail(3)", "", {{"detail", UNDEF}, {"options", "detail(3)"}}},
        {"[, Detail]", ", detail(3)", "option detail() incorrectly specified|r(198);", {}},
        {"[anything] [if]", "a (b, c) [d] if 1", "", {{"anything", "a (b, c) [d]"}, {"if", "if 1"}}},
        {"[anything]", "(a]", "invalid something: ( closed by ]|r(198);", {}},
        {"[anything]", "[a)", "invalid something: [ closed by )|r(198);", {}},
        {"[anything]", "a)", "invalid something: unmatched close parenthesis or bracket|r(198);", {}},
        {"[anything]", "(a", "invalid something: unmatched open parenthesis or bracket|r(198);", {}},
        {"[anything]", "\"a", "invalid something: quotes do not match|r(198);", {}},
        {"anything(id=\"the thing\")", "", "the thing required|r(100);", {}},
        {"[anything(everything equalok)]", "a = b if c", "", {{"anything", "a = b if c"}}},
        {"namelist(min=2)", "x", "namelist:  too few specified|r(102);", {}},
        {"name [, *]", "x, y", "", {{"namelist", "x"}, {"options", "y"}}},
        {"[fweight] [=exp]", "", "invalid syntax|r(198);", {}},
        {"[aweight fweight]", "[w=a]", "(analytic weights assumed)", {{"weight", "aweight"}, {"exp", "= a"}}},
        {"[if/] [in]", "if a > 1 in 2/l", "", {{"if", "a > 1"}, {"in", "in 2/3"}}},
        {"[if]", "", "", {{"if", UNDEF}}},
        {"if", "", "if exp required|r(100);", {}},
        {"[using]", "using x.dta", "", {{"using", "using `\"x.dta\"'"}}},
        {"newvarlist", "n1 double n2", "", {{"varlist", "n1 n2"}, {"typlist", "float double"}}},
        {"[, Names(namelist local max=2)]", ", n(_x 1y)", "", {{"names", "_x 1y"}}},
        {"[, Num(numlist >0 integer)]", ", n(1 2.5)", "num() invalid -- invalid numlist has noninteger elements|r(126);",
         {}},
        {"[, V(varname)]", ", v(a b)", "v():  too many variables specified|r(103);", {}},
        {"[, V(varlist)]", ", v(a b)", "", {{"v", "a b"}}},
        {"[, Level(cilevel)]", ", level(90)", "", {{"level", "90"}}},
        {"[, Level(cilevel)]", "", "", {{"level", "95"}}},
    };
    for (const MatchCase& c : cases) {
        // Locals can outlast the command that set them, and a value left by an earlier case could
        // pass for a result of this one or spoil an UNDEF check. A new case that checks another
        // local needs its name added here.
        for (const char* n : {"log", "detail", "rmal", "level", "real", "title", "options", "anything", "namelist",
                              "weight", "exp", "if", "in", "using", "varlist", "typlist", "names", "v"})
            macerase(("_" + std::string(n)).c_str());
        // syntax takes the caller's text from the local 0, so it is set directly instead of
        // running a program with arguments.
        macresave("_0", c.text);
        // On an error the return code is the last joined piece, as in "too few variables
        // specified|r(102);", so comparing the output checks message and code together.
        std::string out = joined(testkit::run(std::string("syntax ") + c.spec));
        EXPECT_EQ(out, c.output) << "syntax " << c.spec << " on " << c.text;
        for (const auto& [name, want] : c.locals) EXPECT_EQ(local(name), want) << c.spec << " " << name;
        EXPECT_EQ(nvar, 3) << c.spec;  // new variables are not kept
    }
}

TEST(Syntax, NewVariablesAndHiddenIndexVariables) {
    cleardata();
    mkvar("a", {1, 2});
    macresave("_0", "g1");
    // With the generate suboption the new variable is really made, unlike newvarlist in the cases
    // above: the count goes from 1 to 2 and g1 starts out missing.
    EXPECT_EQ(joined(testkit::run("syntax newvarname(generate)")), "");
    EXPECT_EQ(nvar, 2);
    EXPECT_EQ(i_nvar, 2);
    EXPECT_EQ(dorir_data(2, 1), misval);

    // A variable named by the local _sortindex is hidden from the default varlist: the dataset now
    // holds a, g1 and __000009, but only the first two come back.
    mkvar("__000009", {1, 1});
    macresave("__sortindex", "__000009");
    macresave("_0", "");
    EXPECT_EQ(joined(testkit::run("syntax [varlist]")), "");
    EXPECT_EQ(local("varlist"), "a g1");
    // Erased so that the hiding does not reach commands run later.
    macerase("__sortindex");

    // The name of 33 characters is refused while the pattern is translated, which gives 197 and
    // not the 198 of a bad caller's option.
    std::string longname(33, 'a');
    macresave("_0", "");
    EXPECT_EQ(joined(testkit::run("syntax [, " + longname + "]")), "invalid syntax|r(197);");
}

}  // namespace
