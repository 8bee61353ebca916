// The data editor's operations: cell edits with their storage types, echoes and refusals, and
// the replay of the echoed lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "harness.h"
#include "shell/dataed.h"
#include "winsys/headless/hlapp.h"

using namespace dorir;
using namespace dorir::shell;

namespace {

class DataEditor : public ::testing::Test {
protected:
    std::unique_ptr<winsys::HeadlessApp> app;
    std::vector<std::string> alerts;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<winsys::HeadlessApp>();
        app->print = [this](const std::string& l) { alerts.push_back(l); };
        winsys::set_app(app.get());
        load_e();
    }
    void TearDown() override {
        edit_close();
        winsys::set_app(nullptr);
        app.reset();
    }
    // Data E: x = 1, 2 (byte), s = "a", "b" (str1); the editor over both.
    void load_e() {
        for (const char* l : {"drop _all", "set obs 2", "gen byte x = _n", "gen str1 s = cond(_n == 1, \"a\", \"b\")"})
            testkit::run(l);
        edit_init(ESW_EDITING, {1, 2});
        testkit::printed();
    }
    // Types text into the cell as the grid does; the change flags.
    int type(int col, int obs, const std::string& text) {
        int v = col <= static_cast<int>(edit_columns().size()) ? edit_columns()[static_cast<size_t>(col - 1)] : 0;
        std::string t = text;
        return edit_field(col, obs, edit_cell_text(v, obs), t);
    }
    std::string typeof_(const char* name) { return exvtype(typlist[sysfindvar(name) - 1]); }
};

TEST_F(DataEditor, ValuesIntoEmptyColumnsMakeObservationsAndVariables) {
    EXPECT_EQ(type(4, 3, "5"), CH_VALUE | CH_NOBS | CH_NEWVAR);
    EXPECT_EQ(testkit::printed(),
              (std::vector<std::string>{"- set obs 3", "- gen byte var3 = .", "- gen byte var4 = 5 in 3"}));
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(dorir_data(4, 3), 5);
    EXPECT_TRUE(ismissing(dorir_data(3, 3)));
    EXPECT_EQ(edit_cell_text(2, 3), "");
}

TEST_F(DataEditor, NumbersPromoteIntegerTypesOnly) {
    struct row {
        const char* type;
        const char* text;
        const char* after;
    };
    const row rows[] = {
        {"byte", "300", "int"},          {"byte", "2.5", "float"},   {"int", "2.5", "float"},
        {"long", "2.5", "double"},       {"int", "40000", "long"},   {"long", "3000000000", "double"},
        {"float", "3000000000", "float"}, {"byte", "100", "byte"},   {"double", "1e300", "double"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.text);
        testkit::run("drop x");
        testkit::run(std::string("gen ") + r.type + " x = _n");
        testkit::run("order x");
        edit_columns() = {1, 2};
        testkit::printed();
        EXPECT_EQ(type(1, 2, r.text), CH_VALUE | (std::string(r.type) == r.after ? 0 : CH_NAMES));
        EXPECT_EQ(typeof_("x"), r.after);
        EXPECT_EQ(sysfindvar("x"), 1);
        EXPECT_EQ(dorir_data(1, 1), 1);
        EXPECT_EQ(testkit::printed(), std::vector<std::string>{std::string("- replace x = ") + r.text + " in 2"});
    }
}

TEST_F(DataEditor, StringsAndNumericVariables) {
    // Into a numeric variable with values: refused, nothing changes, the paste reports 2.
    EXPECT_EQ(type(1, 1, "abc"), CH_FAILED);
    EXPECT_EQ(alerts, std::vector<std::string>{"alert: No; x is a numeric variable"});
    EXPECT_EQ(typeof_("x"), "byte");
    EXPECT_TRUE(testkit::printed().empty());
    int status = -1;
    std::string t = "abc";
    paste_edit_field(1, 1, &status, "1", t);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(alerts.size(), 1u);
    // Quotes go, digits stay text.
    EXPECT_EQ(type(2, 2, "2\"3"), CH_VALUE | CH_NAMES);
    EXPECT_EQ(edit_cell_text(2, 2), "23");
    EXPECT_EQ(typeof_("s"), "str2");
    // Into an all-missing numeric variable: a string variable of the same name and place.
    testkit::run("gen v = .");
    edit_columns().push_back(3);
    testkit::printed();
    type(3, 1, "abc");
    EXPECT_EQ(testkit::printed(), (std::vector<std::string>{"- drop v", "- gen str3 v = \"abc\" in 1"}));
    EXPECT_EQ(sysfindvar("v"), 3);
    EXPECT_EQ(typeof_("v"), "str3");
    // Clearing a numeric cell stores missing; the same text again does nothing.
    EXPECT_EQ(type(1, 2, ""), CH_VALUE);
    EXPECT_EQ(testkit::printed(), std::vector<std::string>{"- replace x = . in 2"});
    EXPECT_EQ(type(1, 2, ""), 0);
    EXPECT_TRUE(testkit::printed().empty());
    // A string of only quotes in an empty column: str1.
    type(4, 1, "\"\"");
    EXPECT_EQ(typeof_("var4"), "str1");
}

TEST_F(DataEditor, BrowsingChangesNothing) {
    edit_init(ESW_BROWSE, {1, 2});
    EXPECT_EQ(type(1, 1, "7"), 0);
    EXPECT_EQ(dorir_data(1, 1), 1);
    EXPECT_TRUE(testkit::printed().empty());
}

TEST_F(DataEditor, SortKeepsTiesInThePreviousOrder) {
    for (const char* l : {"drop _all", "set obs 4", "gen byte k = 5 - _n", "gen byte g = mod(_n, 2)", "sort k"})
        testkit::run(l);
    edit_columns() = {1, 2};
    testkit::printed();
    EXPECT_EQ(edit_sort(2), 7);
    EXPECT_EQ(testkit::printed(), std::vector<std::string>{"- sort g"});
    std::vector<double> k;
    for (int j = 1; j <= 4; j++) k.push_back(dorir_data(1, j));
    EXPECT_EQ(k, (std::vector<double>{1, 3, 2, 4}));
    EXPECT_EQ(srtlist[0], 2);
    EXPECT_EQ(srtlist[1], 1);
    EXPECT_EQ(srtlist[2], 0);
}

TEST_F(DataEditor, RestoreBringsThePreservedDataBackAgain) {
    EXPECT_EQ(edit_preserve(), 0);
    type(1, 1, "300");
    type(4, 3, "9");
    EXPECT_EQ(edit_restore(), 3);
    EXPECT_EQ(nobs, 2);
    EXPECT_EQ(nvar, 2);
    EXPECT_EQ(typeof_("x"), "byte");
    EXPECT_EQ(edit_columns(), (std::vector<int>{1, 2}));
    type(1, 1, "7");
    EXPECT_EQ(edit_restore(), 3);
    EXPECT_EQ(dorir_data(1, 1), 1);
    EXPECT_EQ(testkit::printed(),
              (std::vector<std::string>{"- preserve", "- replace x = 300 in 1", "- set obs 3", "- gen byte var3 = .",
                                        "- gen byte var4 = 9 in 3", "- restore", "- replace x = 7 in 1", "- restore"}));
}

// The echoed lines, run without "- " on the data as they were, make the same data (a numeric
// column turned string comes back last in the variable order, so the data are compared by name).
TEST_F(DataEditor, EchoedLinesReplayTheEdits) {
    type(1, 1, "300");
    type(2, 2, "longer text");
    type(5, 4, "2.5");
    type(3, 1, "word");
    type(1, 2, "");
    edit_sort(1);
    std::vector<std::string> echo = testkit::printed();
    const std::string names = " x s var3 var4 var5";
    const std::vector<std::string> want = testkit::run("list" + names);
    const std::vector<std::string> wantd = testkit::run("describe" + names);
    edit_close();
    load_e();
    for (const std::string& l : echo) {
        ASSERT_EQ(l.compare(0, 2, "- "), 0) << l;
        EXPECT_EQ(testkit::rcof(testkit::run(l.substr(2))), 0) << l;
    }
    EXPECT_EQ(testkit::run("list" + names), want);
    EXPECT_EQ(testkit::run("describe" + names), wantd);
}

}  // namespace
