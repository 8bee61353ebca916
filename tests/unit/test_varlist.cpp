// Variable lists: existing variables with abbreviations, ranges, wildcards and groups;
// operator elements; new-variable lists with types, ranges, labels and placeholders; lists in
// options; single-variable lookup; abbreviation of names for display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/chars.h"
#include "engine/kernel/settings.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/base/strutil.h"
#include "engine/output/textwidth.h"

using namespace dorir;
using datakit::Lines;
using datakit::parsednames;
using datakit::parsewith;

namespace {

// Exactly 32 characters. The first table also looks it up by a 40-character name and still finds
// it, so characters past the 32nd don't count in a lookup.
const char longname[] = "abcdefghijklmnopqrstuvwxyz123456";  // 32 characters

// The order of creation fixes the variable numbers that later checks use: a is 1, price is 9, prod
// is 10, s is 11, longname is 12 and the marker is 13. A variable added in the middle shifts the
// ranges, the wildcard results and the numbers expected from genfindvar.
void stddata() {
    datakit::cleardata();
    datakit::mkvars("a b c x1 x2 x3 income1990 income1991 price prod");
    datakit::mkvar("s", 5);
    datakit::mkvar(longname);
    // sysflag is up only while the marker variable is made. The marker stays out of the expected
    // lists, so a full list has 12 names while nvar is 13.
    sysflag = 1;
    datakit::mkvar(esamplename, ST_BYTE);
    sysflag = 0;
    datakit::setobs(5);
}

using Controls = void (*)();
// Controls for a row that parses under parsewith's own settings. The functions below set parser
// globals and do not put them back.
void none() {}
void required() { vable = ABLE_REQUIRED; }
void notallowed() { vable = ABLE_NOTALLOWED; }
void ts() { parinfo.tsok = ABLE_OPTIONAL; }
// With vexists at 0 the names typed are created instead of looked up, so a name that is already
// there fails with 110.
void newvars() { vexists = 0; }
// Placeholders need both settings: with vexists at 0 alone, _skip is refused with 101.
void skips() {
    vexists = 0;
    allowskip = 1;
}

// The rows hold bare pointers, so a string built at run time, such as all or toolong, must be
// declared before the table and outlive the runcases call.
struct Case {
    const char* line;
    Controls controls;
    int rc;
    const char* expect;  // the parsed names on success, else the first line printed
};

// Runs each row and checks it at once, because parsednames takes no argument and reads the
// parser's current list, which the next parse replaces. The checks are EXPECT, so one wrong row
// doesn't hide the rows after it.
void runcases(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const Case& c = cases[i];
        datakit::Parsed p = parsewith(c.line, c.controls);
        EXPECT_EQ(p.rc, c.rc) << c.line;
        // The expected code, not the actual one, picks the comparison. A row that should succeed
        // but fails is reported twice, by its code and by its names.
        if (c.rc == 0) {
            EXPECT_EQ(parsednames(), c.expect) << c.line;
        } else {
            EXPECT_EQ(datakit::firstline(p.out), c.expect) << c.line;
        }
    }
}

}  // namespace

TEST(VariableLists, TableOfExistingVariables) {
    stddata();
    std::string all = std::string("a b c x1 x2 x3 income1990 income1991 price prod s ") + longname;
    std::string toolong = std::string(longname) + "7890ABCD";
    // Ranges and wildcards follow the order of the variables in the data: c-a fails because c is 3
    // and a is 1, and *1 gives x1 before income1991. An abbreviation must fit one variable: pri
    // finds price, while pr fits price and prod and ends with 111. Six groups are refused; the
    // next test shows that five are accepted.
    const Case cases[] = {
        {"", none, 0, all.c_str()},
        {"_all", none, 0, all.c_str()},
        {"*", none, 0, all.c_str()},
        {"a c", none, 0, "a c"},
        {"a-c x3", none, 0, "a b c x3"},
        {"a - c", none, 0, "a b c"},
        {"a-a", none, 0, "a"},
        {"prod-" , none, 198, "nothing found where name expected"},
        {"c-a", none, 111, "Variables out of order"},
        {"x*", none, 0, "x1 x2 x3"},
        {"?", none, 0, "a b c s"},
        {"x? pr*", none, 0, "x1 x2 x3 price prod"},
        {"*1", none, 0, "x1 income1991"},
        {"p~ce", none, 0, "price"},
        {"income~1", none, 0, "income1991"},
        {"x~", none, 111, "x~ ambiguous abbreviation"},
        {"x~*", none, 198, "x~*:  may not combine ~ and *-or-? notation"},
        {"q*", none, 111, "variable q* not found"},
        {"pri a", none, 0, "price a"},
        {"pr", none, 111, "pr ambiguous abbreviation"},
        {"nonesuch", none, 111, "variable nonesuch not found"},
        {"1x", none, 198, "1x invalid name"},
        {toolong.c_str(), none, 0, longname},
        {"float", none, 101, "float not allowed"},
        {"_skip", none, 101, "_skip not allowed"},
        {"(a b) (c)", none, 0, "a b c"},
        {"(a (b))", none, 101, "( not allowed"},
        {"a )", none, 101, ") not allowed"},
        {"(a b", none, 198, "invalid syntax"},
        {"(a)(b)(c)(x1)(x2)(x3)", none, 198, "invalid syntax"},
        {"L.price", none, 101, "time-series operators not allowed"},
        {"", required, 100, "varlist required"},
        {"a", notallowed, 101, "varlist not allowed"},
        {"a b if 1", required, 0, "a b"},
        {"a, opt", none, 101, "options not allowed"},
    };
    runcases(cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableLists, GroupsAndTheDefaultList) {
    stddata();
    ASSERT_EQ(parsewith("a (b c) (x1 x2)").rc, 0);
    EXPECT_EQ(nblist, 2);
    // blist holds running ends, counted in entries. The 1 is the ungrouped a before the first
    // group, 3 is the end of (b c) and 5 the end of (x1 x2). Group k therefore covers entries
    // blist[k-1] up to but not including blist[k], counting from 0.
    EXPECT_EQ((std::vector<int>(blist, blist + 3)), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(vrange, 1);
    ASSERT_EQ(parsewith("(a)(b)(c)(x1)(x2)").rc, 0);
    EXPECT_EQ(nblist, 5);
    // Five groups fill six elements of blist, one more than nblist; the leading 0 says that no
    // entry stands before the first group.
    EXPECT_EQ((std::vector<int>(blist, blist + 6)), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(parsewith("a b").rc, 0);
    EXPECT_EQ(nblist, 0);
    // Without groups, blist[0] is the length of the whole list.
    EXPECT_EQ(blist[0], 2);
    // No list typed: every variable but the hidden marker, and vrange stays 0.
    ASSERT_EQ(parsewith("if 1").rc, 0);
    EXPECT_EQ(lnvar, nvar - 1);
    EXPECT_EQ(vrange, 0);
    datakit::Parsed p = parsewith("", required);
    EXPECT_EQ(lnvar, nvar - 1);
}

TEST(VariableLists, TableOfOperatorElements) {
    datakit::cleardata();
    datakit::mkvar("t", {1, 2, 3, 4, 5});
    datakit::mkvars("x y");
    datakit::mkvar("s", 5);
    // This characteristic of _dta names t as the time variable. Operator lists are refused without
    // it, as the end of this test shows.
    ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
    // Sort order by variable 1, which is t because it was made first; the 0 in the next element
    // ends the list.
    srtlist[0] = 1;
    srtlist[1] = 0;
    // Lags 1 to 100 and one lead make 101 different operators, more than one list may hold, though
    // each element is valid by itself.
    std::string many = "L(1/100).x F.x";
    // The expected names show how operators are reduced: a lag of -1 is written F, and L with F
    // cancels to the plain variable. A range over a group runs through all lags of x before it
    // goes on to y. An operator of 16 characters passes, and the one of 19 characters ends with
    // 1000.
    const Case cases[] = {
        {"L.x", ts, 0, "L.x"},
        {"l2.x y", ts, 0, "L2.x y"},
        {"L(1/2).(x y)", ts, 0, "L.x L2.x L.y L2.y"},
        {"L(-1/1).x", ts, 0, "F.x x L.x"},
        {"L.(D.x)", ts, 0, "LD.x"},
        {"DS12.x LF.y", ts, 0, "DS12.x y"},
        {"(L.x y) D.y", ts, 0, "L.x y D.y"},
        {"L. x", ts, 0, "x"},
        {"L.(D.S.x)", ts, 198, "S.x invalid name"},
        {"L.(x", ts, 198, "invalid varlist"},
        {"Lx.x", ts, 198, "Lx:  operator invalid"},
        {"L(1/101).x", ts, 198, "L(1/101)"},
        {"L(a).x", ts, 198, "L(a)"},
        {"D21.x", ts, 198, "D21:  operator invalid:  D20 is maximum allowed difference"},
        {"D20.x", ts, 0, "D20.x"},
        {"S2S3S4S5S6S7S8S9.x", ts, 0, "S2S3S4S5S6S7S8S9.x"},
        {"S2S3S4S5S6S7S8S9S10.x", ts, 1000, "S2S3S4S5S6S7S8S9S10:  operator too long"},
        {"L.s", ts, 109, "s:  may not use time-series operators on string variables"},
        {"L.nonesuch", ts, 111, "variable nonesuch not found"},
        {many.c_str(), ts, 1000, "too many time-series operators"},
    };
    runcases(cases, sizeof cases / sizeof cases[0]);

    // Two entries with the same operator share one recipe.
    ASSERT_EQ(parsewith("L.x L.y D.x", ts).rc, 0);
    // Three entries need two recipes, L and D. The table above made many more, so the count also
    // shows that recipes don't pile up from one parse to the next.
    EXPECT_EQ(recipeheap_next, 2);
    EXPECT_EQ(varlist_rcp[0].recipe, varlist_rcp[1].recipe);
    // The operator of a lag of 0 leaves a plain entry.
    ASSERT_EQ(parsewith("L(0/1).x", ts).rc, 0);
    // A plain entry has a null recipe even in a list with operators, so readers of varlist_rcp
    // must test for null.
    EXPECT_EQ(varlist_rcp[0].recipe, nullptr);

    // Operator lists need the time variable and the sort order.
    srtlist[0] = 0;
    datakit::Parsed p = parsewith("L.x", ts);
    EXPECT_EQ(p.rc, 5);
    EXPECT_EQ(p.out, Lines{"not sorted"});
    // The sort order is still missing here, yet the message changes from "not sorted" to "time
    // variable not set": the time variable is checked before the sort order.
    charsave("_dta", "_TStvar", nullptr);
    p = parsewith("L.x", ts);
    EXPECT_EQ(p.rc, 111);
    EXPECT_EQ(p.out, Lines{"time variable not set"});
}

TEST(VariableLists, TableOfNewVariables) {
    struct NewCase {
        const char* line;
        Controls controls;
        int rc;
        const char* expect;  // "name:type:label ..." of the variables made, or the message
    };
    // The middle number is the storage type: 251 byte, 252 int, 253 long, 254 float, 255 double,
    // and for a string its length. A type covers the next name or the parenthesised group and then
    // lapses, so in the second row r and t are 254 again. A range keeps its first name as typed
    // and builds the rest from the number, which turns x01-x03 into x01, x2 and x3.
    const NewCase cases[] = {
        {"n1 n2", newvars, 0, "n1:254: n2:254:"},
        {"byte(p q) r int s t", newvars, 0, "p:251: q:251: r:254: s:252: t:254:"},
        {"str5 sv double(d)", newvars, 0, "sv:5: d:255:"},
        {"x1-x3", newvars, 0, "x1:254: x2:254: x3:254:"},
        {"x01-x03", newvars, 0, "x01:254: x2:254: x3:254:"},
        {"long k1 - k2", newvars, 0, "k1:253: k2:253:"},
        {"v:lab w", newvars, 0, "v:254:lab w:254:"},
        {"w1-w3:lab", newvars, 0, "w1:254:lab w2:254:lab w3:254:lab"},
        {"str5 sv:lab", newvars, 181, "may not label strings"},
        {"x3-x1", newvars, 198, "invalid syntax"},
        {"x1-x1", newvars, 198, "invalid syntax"},
        {"x1-y3", newvars, 198, "invalid syntax"},
        {"x-x3", newvars, 198, "invalid syntax"},
        {"x1-", newvars, 198, "invalid syntax"},
        {"- a", newvars, 198, "invalid syntax"},
        {"_all", newvars, 101, "_all not allowed"},
        {"byte(int a)", newvars, 101, "int not allowed"},
        {"a )", newvars, 101, ") not allowed"},
        {"byte(a", newvars, 198, "invalid syntax"},
        {"_skip", newvars, 101, "_skip not allowed"},
        {"_skip(0)", skips, 198, "invalid syntax"},
        {"a a", newvars, 110, "a already defined"},
    };
    for (const NewCase& c : cases) {
        // Names such as a and x1 come back in several rows; without a fresh start they would fail
        // with 110.
        datakit::cleardata();
        datakit::Parsed p = parsewith(c.line, c.controls);
        EXPECT_EQ(p.rc, c.rc) << c.line;
        if (c.rc) {
            EXPECT_EQ(datakit::firstline(p.out), c.expect) << c.line;
            continue;
        }
        std::string made;
        for (int i = 0; i < lnvar; i++) {
            // Entries are variable numbers that start at 1, while varlist, typlist and lbllist are
            // indexed from 0.
            int v = varlist_vr[i];
            if (i) made += ' ';
            made += std::string(varlist[v - 1]) + ":" + std::to_string(typlist[v - 1]) + ":" + lbllist[v - 1];
        }
        EXPECT_EQ(made, c.expect) << c.line;
    }
    datakit::cleardata();
    ASSERT_EQ(parsewith("_skip(3) a _skip", skips).rc, 0);
    EXPECT_EQ(parsednames(), "_skip _skip _skip a _skip");
    // A failure later in the list leaves the variables made before it.
    datakit::cleardata();
    EXPECT_EQ(parsewith("m1 m2 m1", newvars).rc, 110);
    EXPECT_EQ(nvar, 2);
    // deftype is the type of a name typed without one. It is global, so it must go back to
    // ST_FLOAT below, or the rows expecting 254 would depend on the order in which the tests run.
    deftype = ST_DOUBLE;
    EXPECT_EQ(parsewith("dd", newvars).rc, 0);
    EXPECT_EQ(typlist[nvar - 1], ST_DOUBLE);
    deftype = ST_FLOAT;
}

TEST(VariableLists, ListsInOptionsAndSingleVariables) {
    stddata();
    struct OptCase {
        const char* text;
        int max;
        int rc;
        const char* expect;  // names, or the first line printed
    };
    const OptCase cases[] = {
        {"a x*)", 10, 0, "a x1 x2 x3"},
        {"_all", 20, 0, "a b c x1 x2 x3 income1990 income1991 price prod s abcdefghijklmnopqrstuvwxyz123456"},
        {"a-c)", 2, 103, "too many variables specified"},
        {"a if)", 10, 198, "if is invalid variable name"},
        {"L.a)", 10, 101, "time-series operators not allowed"},
        {"int)", 10, 101, "int not allowed"},
    };
    for (const OptCase& c : cases) {
        // Drops what came before, so that out below holds only the messages of this row.
        testkit::printed();
        settok(c.text);
        // dst has 20 elements, the largest max in the table; a row with a larger max needs a
        // larger array.
        int dst[20], n = 0;
        int rc = varlistoption(dst, &n, c.max, ")");
        Lines out = testkit::printed();
        EXPECT_EQ(rc, c.rc) << c.text;
        if (rc) {
            EXPECT_EQ(datakit::firstline(out), c.expect) << c.text;
            continue;
        }
        std::string names;
        for (int i = 0; i < n; i++) names += (i ? " " : "") + std::string(varlist[dst[i] - 1]);
        EXPECT_EQ(names, c.expect) << c.text;
    }

    struct FindCase {
        const char* name;
        int expect;  // the variable's number, or minus the code
    };
    // An ambiguous pattern (x~) and one that fits nothing (q~) both give -111, so the code alone
    // doesn't tell them apart. A name that cannot be valid, such as 1a, gives -198.
    const FindCase finds[] = {
        {"p~ce", 9}, {"pri", 9}, {"a", 1}, {"x~", -111}, {"q~", -111}, {"*~", -111}, {"pr", -111}, {"1a", -198},
    };
    for (const FindCase& f : finds) EXPECT_EQ(genfindvar(f.name), f.expect) << f.name;
    // 33 characters, one more than the longest name: the pattern finds nothing, although its first
    // 32 characters are the name of a variable.
    std::string longpat = std::string(longname) + "~";
    EXPECT_EQ(genfindvar(longpat.c_str()), -111);
    testkit::printed();
}

TEST(VariableLists, AbbreviatedNames) {
    datakit::cleardata();
    datakit::mkvars("income1990 income1991 abcdefghijkl abcdefzzzzzl short averyveryverylongname1 averyveryverylongname2");
    datakit::mkvars("population populace");
    // Hides the Case at the top of the file inside this test; here a row is a name, a width and
    // the expected abbreviation.
    struct Case {
        const char* name;
        int width;
        const char* expect;
    };
    // The tail grows until the result is unique. At width 8, abcdef~l would also fit abcdefzzzzzl,
    // so the tail becomes kl and the head gives up a letter: abcde~kl. The final digits stay
    // together where they fit: i~1990 is one letter, the tilde and four digits in 6 columns. A
    // name not in the data gets a tail of one letter, and short comes back whole although it is
    // wider than 3.
    const Case cases[] = {
        {"income1990", 8, "inc~1990"}, {"income1990", 6, "i~1990"},  {"income1990", 10, "income1990"},
        {"short", 3, "short"},         {"abcdefghijkl", 8, "abcde~kl"}, {"nosuchvariable", 8, "nosuch~e"},
        {"abcdefghijkl", 40, "abcdefghijkl"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(abvar(c.name, c.width)), c.expect) << c.name << " " << c.width;
    // Every abbreviation fits its width, and one with a tilde names its variable alone.
    for (int v = 1; v <= nvar; v++)
        for (int w = 5; w <= 12; w++) {
            std::string r = abvar(varlist[v - 1], w);
            EXPECT_LE(static_cast<int>(r.size()), w) << varlist[v - 1];
            if (r.find('~') != std::string::npos) {
                EXPECT_EQ(genfindvar(r.c_str()), v) << varlist[v - 1] << " " << r;
            }
        }
}

// Names with letters of several bytes are abbreviated in the columns they take, cut only between
// letters: each abbreviation fits its width in columns, is whole UTF-8, and one with a tilde still
// names its variable alone.
TEST(VariableLists, AbbreviatedNamesCountColumns) {
    datakit::cleardata();
    datakit::mkvars("Gr\u00f6\u00dfenverh\u00e4ltnis_\u00fcber Gr\u00f6\u00dfenverh\u00e4ltnis_unter caf\u00e9 "
                    "H\u00f6he1990 H\u00f6he1991 D\u00e9p\u00e8ches_t\u00e9l\u00e9graphiques");
    struct Case {
        const char* name;
        int width;
        const char* expect;
    } const cases[] = {
        {"caf\u00e9", 5, "caf\u00e9"},                                         // four columns in five bytes: whole
        {"Gr\u00f6\u00dfenverh\u00e4ltnis_\u00fcber", 8, "Gr\u00f6\u00df~ber"},   // the first four and last three letters
        {"H\u00f6he1990", 5, "H\u00f6h~0"},                                     // as ar1990 beside ar1991
        {"D\u00e9p\u00e8ches_t\u00e9l\u00e9graphiques", 10, "D\u00e9p\u00e8ches~s"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(abvar(c.name, c.width)), c.expect) << c.name << " " << c.width;
    for (int v = 1; v <= nvar; v++)
        for (int w = 5; w <= 12; w++) {
            const std::string r = abvar(varlist[v - 1], w);
            EXPECT_LE(tw_width(r), w) << varlist[v - 1] << " " << w;
            // Equality holds because each letter in these names takes one column, so no column is
            // left over. The minimum covers names shorter than the width, such as the four columns
            // of café.
            EXPECT_EQ(tw_width(r), std::min(w, tw_width(varlist[v - 1]))) << "the width is filled: " << r;
            for (size_t i = 0; i < r.size();) {
                const size_t k = utf8_char_length(reinterpret_cast<const unsigned char*>(r.data()) + i, r.size() - i);
                // ASSERT, not EXPECT: with a length of 0, i would never advance and the loop would
                // not end.
                ASSERT_GT(k, 0u) << "a letter cut: " << r;
                i += k;
            }
            if (r.find('~') != std::string::npos) {
                EXPECT_EQ(genfindvar(r.c_str()), v) << varlist[v - 1] << " " << r;
            }
        }
}
