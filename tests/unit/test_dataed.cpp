// The data editor's operations: cell edits with their storage types, echoes and refusals, and
// the replay of the echoed lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "harness.h"
#include "scratchprefs.h"
#include "shell/dataed.h"
#include "shell/dataedgrid.h"
#include "shell/dataedprefs.h"
#include "shell/dataedwin.h"
#include "shell/guiprefs.h"
#include "engine/kernel/prefs.h"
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
    // Runs an echoed line without its "- "; its code. (label is a program of the system
    // directory over _label, outside the unit tests' reach.)
    static int replay(const std::string& l) {
        std::string c = l.substr(2);
        if (c.compare(0, 6, "label ") == 0) c = "_" + c;
        return testkit::rcof(testkit::run(c));
    }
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

// A value typed past the last observation adds observations as set obs does: "" over the whole
// cell of each text, and the sort order kept only by the variables in which they sort where they
// stand (a "" after "b" breaks the order by s; a . after 2 keeps that by x).
TEST_F(DataEditor, ObservationsAddedKeepTheSortOrderOnlyWhereItHolds) {
    for (const char* l : {"sort x", "replace s = \"bcdef\" in 2", "replace s = \"b\" in 2"}) testkit::run(l);
    ASSERT_EQ(srtlist[0], 1);
    EXPECT_EQ(type(2, 4, "c"), CH_VALUE | CH_NOBS);
    EXPECT_EQ(srtlist[0], 1);  // x: . after 2
    EXPECT_EQ(edit_cell_text(2, 3), "");
    EXPECT_EQ(std::memcmp(dtaptr(2, 3), "\0\0\0\0\0", 5), 0);
    testkit::run("sort s x");
    EXPECT_EQ(type(1, 6, "7"), CH_VALUE | CH_NOBS);
    EXPECT_EQ(srtlist[0], 0);  // s: "" after "c"
    testkit::printed();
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
    edit_dropvar(1);
    EXPECT_EQ(edit_columns(), std::vector<int>{1});
    EXPECT_EQ(edit_restore(), 3);
    EXPECT_EQ(edit_columns(), (std::vector<int>{1, 2}));
    EXPECT_STREQ(var_name(1), "x");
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
    edit_rename(2, "t");
    edit_vlabel(2, "a \"label\"");
    edit_format(1, "%6.1f");
    int status;
    std::string p = "12";
    paste_edit_field(4, 3, &status, "", p);
    edit_dropobs(1);
    edit_dropvar(3);
    std::vector<std::string> echo = testkit::printed();
    const std::string names = " x t var4 var5";
    const std::vector<std::string> want = testkit::run("list" + names);
    const std::vector<std::string> wantd = testkit::run("describe" + names);
    edit_close();
    load_e();
    for (const std::string& l : echo) {
        ASSERT_EQ(l.compare(0, 2, "- "), 0) << l;
        EXPECT_EQ(replay(l), 0) << l;
    }
    EXPECT_EQ(testkit::run("list" + names), want);
    EXPECT_EQ(testkit::run("describe" + names), wantd);
}


// Name, label and format of a column: the refusals quote what was typed; accepted changes echo.
TEST_F(DataEditor, PropertiesRenameLabelAndFormat) {
    struct row {
        const char* name;
        int flags;
        const char* alert;   // "" none
        const char* echo;    // "" none
    };
    const row names[] = {
        {"a b", 0, "alert: a b is not a valid name", ""},
        {"s", 0, "alert: Another variable is already named s", ""},
        {"abcdefghijabcdefghijabcdefghijabc", 0, "alert: The new name is too long.", ""},
        {"2x", 0, "alert: 2x is not a valid name", ""},
        {" x ", 0, "", ""},
        {"y", CH_NAMES, "", "- rename x y"},
    };
    for (const row& r : names) {
        SCOPED_TRACE(r.name);
        alerts.clear();
        EXPECT_EQ(edit_rename(1, r.name), r.flags);
        EXPECT_EQ(alerts.empty() ? "" : alerts.front().substr(0, std::strlen(r.alert)), r.alert);
        std::vector<std::string> out = testkit::printed();
        EXPECT_EQ(out.empty() ? "" : out.front(), r.echo);
    }
    EXPECT_STREQ(var_name(1), "y");
    alerts.clear();
    EXPECT_EQ(edit_rename(3, "z"), 0);
    EXPECT_EQ(alerts.front(), "alert: Variable does not exist yet.");
    alerts.clear();
    EXPECT_EQ(edit_format(2, "%9.2f"), 0);
    EXPECT_EQ(alerts, std::vector<std::string>{"alert: %9.2f is not a valid display format."});
    EXPECT_EQ(edit_format(1, " %9.2f "), CH_VALUE | CH_NAMES);
    EXPECT_EQ(edit_format(1, "%9.2f"), 0);
    EXPECT_EQ(edit_format(2, "%-5s"), CH_VALUE | CH_NAMES);
    // A label loses its double quotes and is cut to 80 characters.
    std::string label = "\"q\"" + std::string(100, 'a');
    EXPECT_EQ(edit_vlabel(1, label), 0);
    EXPECT_EQ(getvarlab("y"), "q" + std::string(79, 'a'));
    EXPECT_EQ(edit_vlabel(1, label), 0);
    // (the long echo line comes back wrapped: its pieces joined)
    std::vector<std::string> out = testkit::printed();
    for (size_t i = 1; i < out.size();)
        if (out[i].compare(0, 2, "> ") == 0) {
            out[i - 1] += out[i].substr(2);
            out.erase(out.begin() + static_cast<long>(i));
        } else {
            i++;
        }
    EXPECT_EQ(out, (std::vector<std::string>{"- format y %9.2f", "- format s %-5s",
                                                             "- label var y \"q" + std::string(79, 'a') + "\""}));
}

TEST_F(DataEditor, DropsOfVariablesAndObservations) {
    for (const char* l : {"drop _all", "set obs 5", "gen byte x = mod(_n, 2)", "gen str1 s = cond(_n < 3, \"a\", \"b\")",
                          "gen z = _n"})
        testkit::run(l);
    edit_columns() = {3, 1, 2};
    testkit::printed();
    EXPECT_EQ(edit_count_to_del(2, 1), 3);
    EXPECT_EQ(edit_count_to_del(3, 1), 2);
    EXPECT_EQ(edit_count_to_del(4, 1), 0);
    EXPECT_EQ(edit_dropall(3, 1, "a"), CH_VALUE | CH_NOBS);
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(edit_dropall(2, 2, "0"), CH_VALUE | CH_NOBS);
    EXPECT_EQ(nobs, 2);
    EXPECT_EQ(edit_dropobs(1), CH_VALUE | CH_NOBS);
    EXPECT_EQ(edit_dropobs(9), 0);
    EXPECT_EQ(nobs, 1);
    EXPECT_EQ(dorir_data(3, 1), 5);
    // The column list follows a dropped variable.
    EXPECT_EQ(edit_dropvar(2), CH_VALUE | CH_NAMES);
    EXPECT_EQ(edit_columns(), (std::vector<int>{2, 1}));
    EXPECT_EQ(nvar, 2);
    EXPECT_EQ(testkit::printed(), (std::vector<std::string>{"- drop if s == \"a\"", "- drop if x == 0", "- drop in 1", "- drop x"}));
    // No work variable is left behind.
    EXPECT_EQ(nvar, i_nvar);
}

// A cell's text for editing is the number as the display rule of its type shows it ("%9.0g" for
// byte, int and float, "%15.0g" for long and double): 70 is "70", not the "7e+01" of the
// shortest text that reads back. Typed back, that text (or the same number written otherwise)
// changes nothing: no echo, the value and the sort order kept, the data not counted as changed.
// The conditional delete's echo names the value exactly, so that it replays.
TEST_F(DataEditor, CellTextsAreTheNumbersAsShownAndTypedBackChangeNothing) {
    struct row {
        const char* gen;      // the variable's type and value
        const char* shown;    // its text in the entry field
        const char* retyped;  // the same number written otherwise ("" none)
        const char* exact;    // the value as the delete's echo names it
    };
    const row rows[] = {
        {"byte v = 70", "70", "70.0", "70"},
        {"int v = 60", "60", " 6e1 ", "60"},
        {"long v = 123456789", "123456789", "", "123456789"},
        {"long v = -2147483647", "-2147483647", "", "-2147483647"},
        {"float v = 21.4", "21.4", "21.40000", "21.4"},
        {"float v = 16777215", "1.68e+07", "16777215", "16777215"},
        {"float v = -0.000012345", "-.0000123", "", "-1.2345e-05"},
        {"double v = 1/3", ".3333333333333", "", "0.3333333333333333"},
        {"double v = 1e300", "1.0000000e+300", "1e300", "1e+300"},
        {"double v = 1e9", "1000000000", "1e9", "1000000000"},
        {"double v = .", ".", "", "."},
        {"byte v = .", ".", "", "."},
        {"double v = .a", ".a", "", ".a"},
        {"float v = mdy(1, 1, 2020)", "21915", "", "21915"},
        {"str3 v = \"70\"", "70", "", "70"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.gen);
        testkit::run("capture drop v");
        testkit::run(std::string("gen ") + r.gen);
        testkit::run("capture format v %td");
        testkit::run("sort v x");
        const int v = sysfindvar("v");
        edit_columns() = {1, 2, v};
        testkit::printed();
        EXPECT_EQ(edit_cell_text(v, 1), r.shown);
        EXPECT_EQ(edit_value_text(v, 1), r.exact);
        const double before = is_strtype(typlist[v - 1]) ? 0 : dorir_data(v, 1);
        for (const char* t : {r.shown, r.retyped}) {
            if (t != r.shown && !*t) continue;
            updata = 0;
            EXPECT_EQ(type(3, 1, t), 0) << t;
            EXPECT_EQ(updata, 0) << t;
            EXPECT_TRUE(testkit::printed().empty()) << t;
            if (!is_strtype(typlist[v - 1])) {
                const double now = dorir_data(v, 1);
                EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0) << t;
            }
            EXPECT_EQ(srtlist[0], v) << t;
        }
    }
}

// Attaching a set counts as a change of the data and echoes the command that makes it.
TEST_F(DataEditor, AssigningAValueLabelSet) {
    testkit::run("_label define yn 1 yes 2 no");
    testkit::printed();
    const int before = updata;
    EXPECT_EQ(edit_label_values(1, "yn"), CH_VALUE);
    EXPECT_NE(updata, before);
    EXPECT_STREQ(lbllist[0], "yn");
    EXPECT_EQ(edit_label_values(2, "yn"), 0);   // a string variable takes no set
    EXPECT_EQ(edit_label_values(1, ""), CH_VALUE);
    EXPECT_EQ(testkit::printed(), (std::vector<std::string>{"- label values x yn", "- label values x"}));
}

// A paste's cells echo as typing does, so that a log of the session replays it.
TEST_F(DataEditor, PastedCellsAreEchoed) {
    int status = -1;
    std::string t = "300";
    paste_edit_field(1, 3, &status, "", t);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testkit::printed(), (std::vector<std::string>{"- set obs 3", "- replace x = 300 in 3"}));
}

// Grid arithmetic over data E: widths, cells as drawn, hit tests and the copy text.
class DataGrid : public DataEditor {
protected:
    editprojdf g;
    void SetUp() override {
        DataEditor::SetUp();
        g.editable = true;
        g.charw = 7;
        g.lineh = 14;
        g.width = 500;
        g.height = 300;
        edrecount(g);
        edupwidths(g);
        edupproj(g, 0);
    }
};

TEST_F(DataGrid, ColumnWidthsAndCellsAsDrawn) {
    testkit::run("gen a2345678901234567890 = 1");
    testkit::run("gen byte l = 1");
    testkit::run("format l %5.0g");
    testkit::run("_label define yn 1 yes");
    testkit::run("_label values l yn");
    testkit::run("gen str30 t30 = \"" + std::string(30, 'x') + "\"");
    testkit::run("format x %9.0g");
    EXPECT_EQ(edfmtlen(1), 11);
    EXPECT_EQ(edfmtlen(3), 14);
    EXPECT_EQ(edfmtlen(4), 10);
    struct row {
        const char* fmt;
        const char* shown;
    };
    for (const row& r : {row{"%10s", "xxxxxxx..."}, row{"%3s", "xxx..."}, row{"%6s", "xxxxx..."}, row{"%30s", ""}}) {
        testkit::run(std::string("format t30 ") + r.fmt);
        EXPECT_EQ(edcelltext(g, 5, 1, nullptr), *r.shown ? r.shown : std::string(30, 'x')) << r.fmt;
    }
    // A text of letters of two bytes: its width counted in letters, a long one cut between them.
    std::string e7, e30;
    for (int i = 0; i < 30; i++) (i < 7 ? e7 : e30) += "\u00e9";
    e30 = e7 + e30;
    testkit::run("gen str60 e30 = \"" + e30 + "\"");
    for (const row& r : {row{"%10s", ""}, row{"%3s", "\u00e9\u00e9\u00e9..."}, row{"%30s", nullptr}}) {
        testkit::run(std::string("format e30 ") + r.fmt);
        EXPECT_EQ(edcelltext(g, 6, 1, nullptr), !r.shown ? e30 : *r.shown ? r.shown : e7 + "...") << r.fmt;
    }
    // A name of eleven letters in thirteen bytes is shown whole: a column of eleven and its margins.
    testkit::run("gen H\u00f6henlagen\u00fc = 1");
    EXPECT_EQ(edfmtlen(7), 13);
    cellcolor c;
    EXPECT_EQ(edcelltext(g, 4, 1, &c), "yes");
    EXPECT_EQ(c, cellcolor::label);
    g.showlabels = false;
    EXPECT_EQ(edcelltext(g, 4, 1, &c), "1");
    EXPECT_EQ(edcelltext(g, 2, 1, &c), "a");
    EXPECT_EQ(c, cellcolor::string);
    EXPECT_EQ(edcelltext(g, 1, 3, &c), "");
}

TEST_F(DataGrid, ClicksSelectCellsColumnsAndRows) {
    auto mid = [&](int row, int col) {
        return std::pair<double, double>{col ? (g.colx[col - 1] + g.colx[col]) / 2.0 : 5.0, g.top + row * g.rowh + g.rowh / 2.0};
    };
    auto [x, y] = mid(2, 2);
    EXPECT_TRUE(edmappoint(g, x, y));
    EXPECT_EQ(g.selected, SEL_NONE);
    EXPECT_EQ(edcurrow(g), 2);
    EXPECT_EQ(edcurcol(g), 2);
    std::tie(x, y) = mid(0, 1);
    EXPECT_TRUE(edmappoint(g, x, y));
    EXPECT_EQ(g.selected, SEL_COLS);
    EXPECT_EQ(std::vector<int>({g.sel1obs, g.sel2obs, g.sel1var, g.sel2var}), (std::vector<int>{1, 2, 1, 1}));
    // A drag across the header widens to whole columns.
    std::tie(x, y) = mid(0, 2);
    EXPECT_TRUE(eddragstep(g, x, y));
    EXPECT_EQ(std::vector<int>({g.sel1obs, g.sel2obs, g.sel1var, g.sel2var}), (std::vector<int>{1, 2, 1, 2}));
    edclearsel(g);
    std::tie(x, y) = mid(2, 0);
    EXPECT_TRUE(edmappoint(g, x, y));
    EXPECT_EQ(g.selected, SEL_ROWS);
    EXPECT_EQ(std::vector<int>({g.sel1obs, g.sel2obs, g.sel1var, g.sel2var}), (std::vector<int>{2, 2, 1, 2}));
    edclearsel(g);
    // A cell drag selects the rectangle; below the grid it scrolls.
    std::tie(x, y) = mid(1, 1);
    EXPECT_TRUE(edmappoint(g, x, y));
    std::tie(x, y) = mid(2, 2);
    EXPECT_TRUE(eddragstep(g, x, y));
    EXPECT_EQ(g.selected, SEL_CELLS);
    EXPECT_EQ(std::vector<int>({g.sel1obs, g.sel2obs, g.sel1var, g.sel2var}), (std::vector<int>{1, 2, 1, 2}));
    // Outside the grid: ignored.
    EXPECT_FALSE(edmappoint(g, -1, 10));
    EXPECT_FALSE(edmappoint(g, 50, g.top + (g.nrows + 1) * g.rowh + 1));
}

TEST_F(DataGrid, DraggingBelowTheGridScrollsByDistance) {
    testkit::run("set obs 200");
    edrecount(g);
    edupproj(g, 0);
    ASSERT_TRUE(edmappoint(g, g.colx[0] + 10, g.top + g.rowh + 5));
    const struct {
        double below;
        int rows;
    } steps[] = {{10, 1}, {50, 2}, {100, 8}};
    for (const auto& s : steps) {
        const int t = g.tobs;
        g.clamp = true;
        eddragstep(g, g.colx[0] + 10, g.height + s.below);
        EXPECT_EQ(g.tobs - t, s.rows) << s.below;
    }
    EXPECT_EQ(g.selected, SEL_CELLS);
    EXPECT_EQ(g.sel1obs, 1);
    EXPECT_EQ(g.sel2obs, edcurrow(g));
}

TEST_F(DataGrid, ScrollBarsAndTheFilter) {
    EXPECT_TRUE(edvbar(g).enabled);   // two rows
    edit_columns() = {1};
    EXPECT_FALSE(edhbar(g).enabled);
    edit_columns() = {1, 2};
    // A filter showing observation 2 only; a new observation joins it.
    g.filtered = true;
    g.rows = {2};
    edrecount(g);
    EXPECT_EQ(g.nrowsdata, 1);
    EXPECT_FALSE(edvbar(g).enabled);
    EXPECT_EQ(edobsof(g, 1), 2);
    EXPECT_EQ(edobsof(g, 2), 3);
    type(1, 3, "7");
    edaddnew(g, 2);
    EXPECT_EQ(g.rows, (std::vector<int>{2, 3}));
    // A drop renumbers the map.
    edremap(g, {0, 0, 1, 2}, 2);
    EXPECT_EQ(g.rows, (std::vector<int>{1, 2}));
}

TEST_F(DataGrid, CopiesTheSelectionAsTabSeparatedText) {
    testkit::run("gen z = cond(_n == 1, ., 2.5)");
    testkit::run("_label define yn 1 yes");
    testkit::run("_label values x yn");
    edit_columns() = {1, 2, 3};
    edupwidths(g);
    g.selected = SEL_CELLS;
    g.sel1obs = 1, g.sel2obs = 2, g.sel1var = 1, g.sel2var = 3;
    EXPECT_EQ(edcopytext(g, true, true, "\n"), "x\ts\tz\nyes\ta\t\n2\tb\t2.5\n");
    EXPECT_EQ(edcopytext(g, false, false, "\r"), "1\ta\t\r2\tb\t2.5\r");
    g.sel2var = 4;
    g.sel2obs = 3;
    EXPECT_EQ(edcopytext(g, false, false, "\n"), "1\ta\t\t\n2\tb\t2.5\t\n\t\t\t\n");
}


// Twenty columns of 11 characters in a 500-pixel grid: only those that fit are displayed, and the
// scroll operations keep the cursor on its cell.
TEST_F(DataGrid, ScrollingKeepsTheCursorOnItsCell) {
    testkit::run("set obs 60");
    std::vector<int> cols;
    for (int i = 1; i <= 20; i++) {
        testkit::run("gen v" + std::to_string(i) + " = _n");
        cols.push_back(sysfindvar(("v" + std::to_string(i)).c_str()));
    }
    edit_columns() = cols;
    edrecount(g);
    edupwidths(g);
    edupproj(g, 0);
    // colx[0] = 70; each column 1 + 9 * 7 + 14 = 78 pixels: the left edges of 6 columns fit.
    EXPECT_EQ(g.ncols, 6);
    edmoveto(g, 30, 12);
    EXPECT_EQ(edcurrow(g), 30);
    EXPECT_EQ(edcurcol(g), 12);
    EXPECT_LT(g.colx[g.cur.col], g.width) << "the cursor's column shows fully";
    const struct {
        scrollpart part;
        bool vertical;
    } steps[] = {{scrollpart::linedown, true},  {scrollpart::pagedown, true}, {scrollpart::lineup, true},
                 {scrollpart::pageup, true},    {scrollpart::linedown, false}, {scrollpart::lineup, false}};
    for (const auto& st : steps) {
        const int r = edcurrow(g), c = edcurcol(g), t = g.tobs, l = g.lvar;
        if (st.vertical) edvscroll(g, st.part, 0);
        else edhscroll(g, st.part, 0);
        EXPECT_TRUE(g.tobs != t || g.lvar != l) << static_cast<int>(st.part);
        if (g.cur.row > 1 && g.cur.row < g.nrows) {
            EXPECT_EQ(edcurrow(g), r);
        }
        if (g.cur.col > 1 && g.cur.col < g.ncols) {
            EXPECT_EQ(edcurcol(g), c);
        }
    }
    edwheel(g, 0, 1000);
    EXPECT_EQ(g.tobs, 60);
    edwheel(g, 0, -0.2);
    EXPECT_EQ(g.tobs, 59) << "a part of a row moves a whole row";
    edvscroll(g, scrollpart::knob, 0);
    EXPECT_EQ(g.tobs, 1);
    EXPECT_EQ(edhbar(g).enabled, true);
    EXPECT_DOUBLE_EQ(edvbar(g).value, 0);
}

// Awkward clipboard tables: whatever part of each is stored is echoed, and the echoed lines
// replay it on the data as they were.
TEST_F(DataEditor, AwkwardPastesReplay) {
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"ragged rows", "7\t8\t9\n4\n5\t6\n"},
        {"line-end mix", "1\t2\r\n3\t4\r5\t6\n"},
        {"open quote", "\"abc\t1\n2\t3\n"},
        {"NUL bytes", std::string("1\t\0x\t2\n3\t4\n", 12)},
        {"invalid UTF-8", "\xff\xfe\t1\nq\t\xc3\n"},
        {"strings into numbers", "a\tb\n1\t2\n"},
        {"wide", "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        edit_close();
        load_e();
        editprojdf g;
        g.editable = true;
        edrecount(g);
        app->setClipboardText(r.text);
        dataed_paste_table(g, 1, 2, nullptr);
        std::vector<std::string> echo;
        for (const std::string& l : testkit::printed())
            if (l.compare(0, 2, "- ") == 0) echo.push_back(l);
        const std::vector<std::string> want = testkit::run("list");
        edit_close();
        load_e();
        for (const std::string& l : echo) EXPECT_EQ(replay(l), 0) << l;
        EXPECT_EQ(testkit::run("list"), want);
    }
}

// The "Data Editor" preferences: every colour component read stays inside 0-255, a font that
// cannot be made falls back to the default, and what is saved reads back.
TEST(DataEditorPrefs, ReadClampedAndSavedBack) {
    testkit::boot();
    testkit::scratch_prefs prefs("dorirdataed");
    const struct {
        const char* key;
        const char* stored;
        unsigned read;
    } rows[] = {{"colstr_red", "300", 255},  {"colstr_green", "-4", 0}, {"colstr_blue", "256", 255},
                {"collab_red", "12", 12},    {"collab_green", "999", 255}, {"collab_blue", "1000", 255}};
    for (const auto& r : rows) prefsave(prefH, "Data Editor", r.key, r.stored);
    prefsave(prefH, "Data Editor", "cfontname", "No Such Font Family Here");
    prefsave(prefH, "Data Editor", "fontsize", "30");
    prefsave(prefH, "Data Editor", "autoPreserve", "0");
    dataed_read_prefs();
    const dataedprefsdf p = dataed_prefs();
    const unsigned got[] = {p.colstr[0], p.colstr[1], p.colstr[2], p.collab[0], p.collab[1], p.collab[2]};
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(got[i], rows[i].read) << rows[i].key;
    EXPECT_EQ(gPrefs.autoPreserve, 0);
    EXPECT_EQ(gPrefs.includeVarName, 1);
    EXPECT_EQ(p.size, 12) << "the font of a family that does not exist is not taken";
    for (int i = 0; i < 8; i++) dataed_font_step(-1);
    EXPECT_EQ(dataed_prefs().size, 5) << "never below 5 points";
    dataed_save_prefs();
    dataed_setup_defaults();
    dataed_read_prefs();
    EXPECT_EQ(dataed_prefs().size, 5);
    EXPECT_EQ(dataed_prefs().collab[1], 255u);
    dataed_setup_defaults();
}

}  // namespace
