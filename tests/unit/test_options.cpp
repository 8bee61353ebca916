// The option finders: name matching with abbreviations and the "no" form, arguments of each
// kind, malformed options and what chkopt reports afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "datakit.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/parse/options.h"

using namespace dorir;

namespace {

std::string num(double x) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", x);
    return b;
}

// Writes the count first, then that many values: three numbers give "3: 1 2 3". A count of 0 gives
// "0:" without touching the array, so a finder that refuses its option may leave the caller's
// array unset.
std::string nums(const double* a, int n) {
    std::string s = std::to_string(n) + ":";
    for (int i = 0; i < n; i++) s += " " + num(a[i]);
    return s;
}

// One row of the table: the option text is parsed, the finder calls run, and then chkopt judges
// what they left untaken.
struct Case {
    const char* options;          // the text after the comma
    // A plain function pointer, so the lambdas in the table capture nothing and each declares its
    // own buffers.
    std::string (*find)();        // the finder calls; their results as text
    const char* result;
    const char* chkopt;           // chkopt's message ("" when every option was taken)
};

}  // namespace

TEST(OptionFinders, TableOfFinders) {
    datakit::cleardata();
    // The variables are numbered from 1 in this order; the vars() rows below depend on x being 1
    // and z being 3.
    datakit::mkvars("x y z");
    // The first rows pass findopt a name, its shortest abbreviation and a default. With a minimum
    // of 2, "nodet" yields 0, but "nod" leaves only "d" after the "no", so the default 7 comes
    // back and the option stays untaken. One call takes one option: in "a a" the second is left
    // for chkopt to report. For findopta, 3000000000 exceeds the int maximum 2147483647 and is
    // refused like 2.5, giving the default 16000.
    const Case cases[] = {
        {"de nodet", [] { return std::to_string(findopt("detail", 2, 0)); }, "1", "option nodet not allowed"},
        {"nodet", [] { return std::to_string(findopt("detail", 2, 7)); }, "0", ""},
        {"nod", [] { return std::to_string(findopt("detail", 2, 7)); }, "7", "option nod not allowed"},
        {"de", [] { return std::to_string(findopt("detail", 3, 5)); }, "5", "option de not allowed"},
        {"detail(2)", [] { return std::to_string(findopt("detail", 3, 5)); }, "5", "option detail() incorrectly specified"},
        {"nodetail(2)", [] { return std::to_string(findopt("detail", 3, 5)); }, "5",
         "option nodetail() incorrectly specified"},
        {"DETAIL", [] { return std::to_string(findopt_lc("detail", 3, 0)); }, "1", ""},
        {"DETAIL", [] { return std::to_string(findopt("detail", 3, 0)); }, "0", "option DETAIL not allowed"},
        {"a a", [] { return std::to_string(findopt("a", 1, 0)); }, "1", "option a not allowed"},
        {"iter(50)", [] { return std::to_string(findopta("iterate", 4, 16000)); }, "50", ""},
        {"iter(2.5)", [] { return std::to_string(findopta("iterate", 4, 16000)); }, "16000",
         "option iter() incorrectly specified"},
        {"iter(3000000000)", [] { return std::to_string(findopta("iterate", 4, 16000)); }, "16000",
         "option iter() incorrectly specified"},
        {"iter", [] { return std::to_string(findopta("iterate", 4, 16000)); }, "16000",
         "option iter incorrectly specified"},
        {"at(1 2 3)",
         [] {
             double a[3];
             // The finder call is an argument, so it has filled the array before the body of nums
             // reads it.
             return nums(a, findoptv("at", 2, a, 3, 0));
         },
         "3: 1 2 3", ""},
        {"at(1/5)",
         [] {
             double a[3];
             return nums(a, findoptv("at", 2, a, 3, 0));
         },
         "0:", "option at() incorrectly specified"},
        {"at(1 .)",
         [] {
             double a[3];
             int n = findoptv("at", 2, a, 3, 1);
             // A "." comes back as a value at or above misval, hence the comparison with >=.
             // Testing n first keeps an unset element from being read.
             return std::to_string(n) + (n == 2 && a[1] >= misval ? " missing" : "");
         },
         "2 missing", ""},
        {"at(1,2,.)",
         [] {
             double a[3];
             int n = old_findoptv("at", 2, a, 3, 1);
             return std::to_string(n) + (n == 3 && a[2] >= misval ? " missing" : "");
         },
         "3 missing", ""},
        {"at(1,2)",
         [] {
             double a[1];
             // There is room for one value and the list has two: the count is 0, not a list cut
             // down to its first number.
             return nums(a, findoptv("at", 2, a, 1, 0));
         },
         "0:", "option at() incorrectly specified"},
        {"Level(90)",
         [] {
             double a[1];
             return nums(a, findoptv_lc("level", 1, a, 1, 0));
         },
         "1: 90", ""},
        {"Level(90)",
         [] {
             // findlevel returns 0 whether or not it finds the option, so cilevel has to be
             // printed too: 95 here, where the capital L does not match, and 90 in the next row.
             int rc = findlevel(1);
             return std::to_string(rc) + " " + num(cilevel);
         },
         "0 95", "option Level() not allowed"},
        {"level(90)",
         [] {
             int rc = findlevel(1);
             return std::to_string(rc) + " " + num(cilevel);
         },
         "0 90", ""},
        {"vars(x z)",
         [] {
             int v[5];
             int n = findvlist("vars", 1, v, 5);
             // The indexes are joined without a blank, so x and z, variables 1 and 3, print as
             // "13".
             return std::to_string(n) + ":" + (n == 2 ? std::to_string(v[0]) + std::to_string(v[1]) : "");
         },
         "2:13", ""},
        {"vars(x-z)",
         [] {
             int v[2];
             // x-z expands to three variables, one more than the array holds, and the whole list
             // is refused.
             return std::to_string(findvlist("vars", 1, v, 2));
         },
         "0", "option vars() incorrectly specified"},
        {"words(a \"b c\")",
         [] {
             char d[40];
             // At most two words are accepted. The quoted "b c" counts as one and loses its
             // quotes; the next row adds a third word and gets an empty string.
             return std::string(findargn("words", 1, d, sizeof d, 2));
         },
         "a b c", ""},
        {"words(a \"b c\" d)",
         [] {
             char d[40];
             return std::string(findargn("words", 1, d, sizeof d, 2));
         },
         "", "option words() incorrectly specified"},
        {"words(abcdefghij)",
         [] {
             char d[10];
             // Ten characters plus the terminating null need 11 bytes, one more than the buffer
             // has.
             return std::string(findargn("words", 1, d, sizeof d, 2));
         },
         "", "option words() incorrectly specified"},
        {"words()",
         [] {
             char d[10];
             // An empty argument gives the same empty string as a refused one; only chkopt's
             // silence tells them apart.
             return "[" + std::string(findargn("words", 1, d, sizeof d, 2)) + "]";
         },
         "[]", ""},
        {"title(a (b) \"c)\"  d) x",
         [] {
             char d[40];
             // The text is kept as typed, with its quotes and double blank. The nested parentheses
             // are balanced and the one inside quotes does not close the option, so x is still
             // found as a separate option afterwards.
             std::string t = findargasis("title", 1, d, sizeof d);
             return t + "|" + std::to_string(findopt("x", 1, 0));
         },
         "a (b) \"c)\"  d|1", ""},
        {"title(abcdef)",
         [] {
             char d[6];
             return "[" + std::string(findargasis("title", 1, d, sizeof d)) + "]";
         },
         "[]", "option title() incorrectly specified"},
        {"saving(f.gph, replace)",
         [] {
             char d[500];
             // The result is 2 when replace is given and 1 for a name alone. The abbreviation
             // "rep", two rows down, is refused.
             int r = findusg(2, d, 1);
             return std::to_string(r) + " " + d;
         },
         "2 f.gph", ""},
        {"saving(\"my f\")",
         [] {
             char d[500];
             int r = findusg(2, d, 1);
             return std::to_string(r) + " " + d;
         },
         "1 my f", ""},
        {"saving(f, rep)",
         [] {
             char d[500];
             return std::to_string(findusg(2, d, 1));
         },
         "0", "option saving() incorrectly specified"},
        {"using(g.dta)",
         [] {
             char d[500];
             // With 0 as the last argument the finder reads using(); the saving() rows pass 1.
             int r = findusg(2, d, 0);
             return std::to_string(r) + " " + d;
         },
         "1 g.dta", ""},
    };
    for (const Case& c : cases) {
        datakit::Parsed p = datakit::parsewith(std::string(", ") + c.options, [] { opable = ABLE_OPTIONAL; });
        // A failed parse ends the whole test here, since the finders would have no valid option
        // list to search.
        ASSERT_EQ(p.rc, 0) << c.options;
        std::string r = c.find();
        EXPECT_EQ(r, c.result) << c.options;
        // Discards anything the finders printed, so that the lines compared below are chkopt's
        // alone.
        testkit::printed();
        int rc = chkopt();
        datakit::Lines out = testkit::printed();
        if (!*c.chkopt) {
            EXPECT_EQ(rc, 0) << c.options << ": " << datakit::firstline(out);
        } else {
            EXPECT_EQ(rc, 198) << c.options;
            EXPECT_EQ(out, datakit::Lines{c.chkopt}) << c.options;
        }
    }
}

TEST(OptionFinders, ResetAndMessagesOfFinders) {
    datakit::cleardata();
    datakit::mkvars("x");
    datakit::Parsed p = datakit::parsewith(", a b", [] { opable = ABLE_OPTIONAL; });
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(findopt("a", 1, 0), 1);
    EXPECT_EQ(findopt("b", 1, 0), 1);
    EXPECT_EQ(chkopt(), 0);
    // Marks the options as untaken again. Only b is then looked up a second time, so chkopt now
    // complains about a.
    resetopt();
    EXPECT_EQ(findopt("b", 1, 0), 1);
    testkit::printed();
    EXPECT_EQ(chkopt(), 198);
    EXPECT_EQ(testkit::printed(), datakit::Lines{"option a not allowed"});

    // The variable list of an option prints its own message.
    p = datakit::parsewith(", vars(x nonesuch)", [] { opable = ABLE_OPTIONAL; });
    int v[4];
    // The 0 is the same as for a list that does not fit, but here the message is printed during
    // the call itself.
    EXPECT_EQ(findvlist("vars", 1, v, 4), 0);
    EXPECT_EQ(testkit::printed(), datakit::Lines{"variable nonesuch not found"});
    p = datakit::parsewith(", level(9)", [] { opable = ABLE_OPTIONAL; });
    // Unlike an absent option, which gives 0, a level out of range gives the error code directly.
    EXPECT_EQ(findlevel(1), 198);
    EXPECT_EQ(testkit::printed(), datakit::Lines{"level() must be between 10 and 99.99 inclusive"});

    // The kind of an old-style weight follows [no]scale; a plain weight takes the default kind.
    int saved = vernum;
    // The "= 2" form is read as a weight only under an old version number, so the current one is
    // saved and put back before the bracketed weight is parsed.
    vernum = 250;
    auto oldweight = [] {
        opable = ABLE_OPTIONAL;
        wable = ABLE_OPTIONAL;
        wgtable = ABLE_OPTIONAL;
    };
    ASSERT_EQ(datakit::parsewith("= 2, noscale", oldweight).rc, 0);
    // noscale overrides the AWEIGHT passed as default: the result is 0 and the type becomes
    // FWEIGHT. Without the option, the next parse gives 1 and AWEIGHT.
    EXPECT_EQ(findscal(AWEIGHT), 0);
    EXPECT_EQ(wgttype, FWEIGHT);
    ASSERT_EQ(datakit::parsewith("= 2", oldweight).rc, 0);
    EXPECT_EQ(findscal(AWEIGHT), 1);
    EXPECT_EQ(wgttype, AWEIGHT);
    vernum = static_cast<i16>(saved);
    ASSERT_EQ(datakit::parsewith("[w=2]", oldweight).rc, 0);
    EXPECT_EQ(findscal(FWEIGHT), 0);
    EXPECT_EQ(wgttype, FWEIGHT);
    // Clears what the weight parses printed, which would otherwise show up in the chkrange
    // comparison.
    testkit::printed();

    EXPECT_EQ(chkrange("k", 0, 1, 10), 198);
    EXPECT_EQ(testkit::printed(), datakit::Lines{"k must be between 1 and 10"});
    // The bounds are printed with three decimals here, while chkrange prints whole numbers.
    EXPECT_EQ(dchkrange("p", 1.5, 0, 1), 198);
    EXPECT_EQ(testkit::printed(), datakit::Lines{"p must be between 0.000 and 1.000"});
    EXPECT_EQ(dchkrange("p", std::nan(""), 0, 1), 0);  // a value that is not ordered passes
    EXPECT_EQ(dchkrange("p", 0.5, 0, 1), 0);
    EXPECT_TRUE(testkit::printed().empty());
    // strhit asks whether the first string is a prefix of the second. The empty string always
    // qualifies, and "abd" fails at its third character.
    EXPECT_EQ(strhit("", "abc"), 1);
    EXPECT_EQ(strhit("ab", "abc"), 1);
    EXPECT_EQ(strhit("abd", "abc"), 0);
}
