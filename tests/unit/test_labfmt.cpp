// Labelled values and derived formats: values shown by their value labels, the formats of
// statistics of a variable, and widening labelled variables' formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datakit.h"
#include "engine/data/dm.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/output/spout.h"

using namespace dorir;

namespace {

// A value-label set of the given values and labels (values ascending).
void mklabels(const char* name, const std::vector<std::pair<int, std::string>>& labels) {
    // The set is one block: the label count, the text length, the offsets, the values, then the
    // texts, each ended by a zero byte. For the three labels of labels() the offsets are 0, 21 and
    // 29, the text takes 330 bytes and the block 8 + 24 + 330 = 362.
    std::string txt;
    std::vector<i32> offs, vals;
    for (const auto& l : labels) {
        offs.push_back(static_cast<i32>(txt.size()));
        vals.push_back(l.first);
        txt += l.second;
        txt += '\0';
    }
    const i32 n = static_cast<i32>(labels.size()), len = static_cast<i32>(txt.size());
    std::vector<char> set(8 + 8 * labels.size() + txt.size());
    std::memcpy(set.data(), &n, 4);
    std::memcpy(set.data() + 4, &len, 4);
    std::memcpy(set.data() + 8, offs.data(), 4 * offs.size());
    std::memcpy(set.data() + 8 + 4 * offs.size(), vals.data(), 4 * vals.size());
    std::memcpy(set.data() + 8 + 8 * labels.size(), txt.data(), txt.size());
    dmzap(DM_VLABEL);
    // A failed ASSERT leaves mklabels but not its caller, so LabelsInTheFormatsField also checks
    // the pointer that labels() returns.
    ASSERT_NE(dmsave(name, DM_VLABEL, static_cast<int>(set.size()), set.data(), set.size()), nullptr);
}

// The third label has 300 characters to go past the 244 that the tests expect as the cap, both for
// shown text and for a widened format.
void* labels() {
    mklabels("lab", {{1, "very long label text"}, {2, "married"}, {3, std::string(300, 'L')}});
    return vlfind("lab");
}

}  // namespace

TEST(LabelledValues, LabelsInTheFormatsField) {
    testkit::boot();
    void* set = labels();
    ASSERT_NE(set, nullptr);
    struct Case {
        const char* fmt;
        double x;
        std::string text;
    };
    const Case cases[] = {
        {"%9.0g", 1, "very long"},                 // cut to the width of a right-justified format
        {"%-9.0g", 1, "very long label text"},     // a left-justified one shows it whole
        {"%-12.0g", 2, "married     "},
        {"%12.0g", 2, "     married"},
        {"%td", 2, "  married"},
        {"%9.0g", 4, "        4"},                 // no label: the value by the format
        {"%9.0g", misval, "        ."},            // missing values carry no label
        {"%9.0g", extmisval(1), "       .a"},
        {"%-9.0g", 3, std::string(244, 'L')},      // every label cut to 244 characters
        {"%~9s", 2, "married"},
    };
    for (const Case& c : cases) {
        // Both functions must give the same text. The 512 bytes of buf leave room for the longest
        // expected result, 244 characters and a terminator.
        EXPECT_EQ(sreforml(c.fmt, set, c.x), c.text) << c.fmt << " " << c.x;
        char buf[512];
        EXPECT_EQ(std::string(safereforml(buf, c.fmt, set, c.x)), c.text) << c.fmt;
    }
    EXPECT_EQ(sreforml("%9.2f", nullptr, 1.5), "     1.50");
}

TEST(LabelledValues, FieldsAndWrites) {
    testkit::boot();
    void* set = labels();
    // The result is dropped here because the comparison below expects just the one line written
    // after this call.
    testkit::printed();
    // The width 5 cuts the label of 2 to "marri", but 7 has no label and takes the 9 columns of
    // its format. With "very long" the line comes to 5 + 9 + 9 = 23 characters.
    reformld("%9.0g", set, 5, 2);
    reformld("%9.0g", set, 5, 7);
    reforml("%9.0g", set, 1);
    newline();
    EXPECT_EQ(testkit::printed(), std::vector<std::string>{"marri        7very long"});
    // rjust pads a field of any width and never cuts the text.
    std::string t = "abc";
    rjust(t, 100);
    EXPECT_EQ(t, std::string(97, ' ') + "abc");
    t = "abcdef";
    rjust(t, 3);
    EXPECT_EQ(t, "abcdef");
}

TEST(DerivedFormats, StatisticsAndWidening) {
    struct Case {
        const char* base;
        const char* var;
        const char* suform;
        const char* suformd;
    };
    // The width comes from base, the decimals and the trailing c from var: %9.0g with %6.2f gives
    // %9.2f. Left justification and a decimal comma are dropped, date formats replace base whole,
    // and an e, string or invalid var leaves base as it is. The two functions differ for %tc
    // formats: with a base 9 wide suformd gives %tc09, with one 25 wide it keeps the long format.
    const Case cases[] = {
        {"%9.0g", "%6.2f", "%9.2f", "%9.2f"},
        {"%9.0g", "%12.0gc", "%9.0gc", "%9.0gc"},
        {"%9.0g", "%td", "%td", "%td"},
        {"%9.0g", "%10.3e", "%9.0g", "%9.0g"},
        {"%9.0g", "%9s", "%9.0g", "%9.0g"},
        {"%9.0g", "%tc", "%tc", "%tc09"},
        {"%9.0g", "%tcDDmonCCYY_HH:MM:SS.sss", "%tcDDmonCCYY_HH:MM:SS.sss", "%tc09"},
        {"%25.0g", "%tcDDmonCCYY_HH:MM:SS.sss", "%tcDDmonCCYY_HH:MM:SS.sss", "%tcDDmonCCYY_HH:MM:SS.sss"},
        {"%-12.0g", "%8,3f", "%12.3f", "%12.3f"},
        {"%9.0g", "%bad", "%9.0g", "%9.0g"},
        {"%bad", "%6.2f", "%bad", "%bad"},
    };
    for (const Case& c : cases) {
        char dst[49];
        EXPECT_STREQ(suform(c.base, c.var, dst), c.suform) << c.base << " " << c.var;
        EXPECT_STREQ(suformd(c.base, c.var, dst), c.suformd) << c.base << " " << c.var;
    }
    struct Fix {
        const char* fmt;
        int n;
        const char* out;
    };
    // Widening never narrows, so %15.0g stays at n = 12, and it stops at 244 for n = 1000. It
    // drops the minus sign and the leading zero but keeps the comma and the trailing c; date and
    // string formats stay unchanged.
    const Fix fixes[] = {
        {"%9.0g", 12, "%12.0g"},   {"%-9.2fc", 12, "%12.2fc"}, {"%9,2f", 12, "%12,2f"},
        {"%td", 12, "%td"},        {"%9s", 12, "%9s"},         {"%15.0g", 12, "%15.0g"},
        {"%010.2f", 12, "%12.2f"}, {"%30.0g", 28, "%30.0g"},   {"%9.0g", 1000, "%244.0g"},
    };
    for (const Fix& f : fixes) {
        // fixfmt edits its argument in place, so it needs a writable copy and not the literal.
        char fmt[49];
        std::strcpy(fmt, f.fmt);
        fixfmt(fmt, f.n);
        EXPECT_STREQ(fmt, f.out) << f.fmt << " " << f.n;
    }
}

TEST(DerivedFormats, WideningLabelledVariables) {
    datakit::cleardata();
    datakit::setobs(1);
    labels();
    int a = datakit::mkvar("a"), b = datakit::mkvar("b"), c = datakit::mkvar("c");
    ASSERT_EQ(addvar("s", 5), 0);
    // The new variable is the last one, so nvar is its number. Numbers start at 1 and the lists at
    // 0, hence the - 1 in each index.
    int s = nvar;
    std::strcpy(lbllist[a - 1], "lab");
    std::strcpy(lbllist[b - 1], "nosuchset");
    std::strcpy(lbllist[s - 1], "lab");
    std::strcpy(fmtlist[s - 1], "%9s");
    // Of the four variables just a should change: b names a set that does not exist, c names none,
    // and s has a string format.
    fixfmts(1, s);
    EXPECT_STREQ(fmtlist[a - 1], "%244.0g");  // the 300-character label, capped
    EXPECT_STREQ(fmtlist[b - 1], "%9.0g");
    EXPECT_STREQ(fmtlist[c - 1], "%9.0g");
    EXPECT_STREQ(fmtlist[s - 1], "%9s");
    // Variables and labels are global state that would otherwise reach later tests in the same
    // process.
    datakit::cleardata();
    dmzap(DM_VLABEL);
}
