// The table display engine behind tabdisp: a table whose cells already exist as observations
// (one per combination of the values of up to three stub variables and up to four by
// variables) is laid out in panels that fit the line and drawn. tabdisp.cpp holds the model
// (distinct values, texts, widths, panels), tabdispdraw.cpp the drawing.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace dorir {

struct cmdline;

enum : int { TR_ROW = 0, TR_COL = 1, TR_SUPER = 2, TR_BY = 3, TR_CELL = 7, TR_N = 12 };

// One role of the table: its variable and the distinct values (first observations, sorted).
struct tblvardf {
    std::vector<int> list;   // first sample observation of each distinct value, in order
    int var = 0;             // variable number, 0 when the role is empty
    void* labset = nullptr;  // value-label set of a numeric variable
    std::string fmt;         // display format of a numeric variable
    bool isstr = false;      // a string variable
};

// The text of one value.
struct tblvaluedf {
    double value = 0;      // the numeric value
    std::string text;      // its text
    bool textkind = true;  // a string value, a label or empty (not a formatted number)
    bool isstr = false;    // a string variable
    bool missing = true;   // no text: an empty role, a total marker, a missing cell
};

struct tblctxdf {
    std::vector<int> sample;  // observations of the sample, in data order
    int pool = 3000;          // distinct values all roles may still take
    int stubw = 9, cellw = 10, csep = 1, scsep = 2;  // widths
    int ncell = 0, nby = 0;   // cell and by variables
    int mincellw = 0, minstubw = 0, widest = 0;      // minimum widths, widest cell text
    int body = 0;             // body width of the panel being drawn
    bool center = false, totals = false, missing = false, concise = false, left = false, dotz = false;
    bool cellgiven = false, stubgiven = false, csepgiven = false, scsepgiven = false;
    std::string format;       // format() for numeric cell variables
    tblvardf role[TR_N];      // row, column, supercolumn, by 1-4, cell 1-5
    int linesize = 79;        // the output line width
    // The first sample observation of each combination of stub and by indices.
    std::map<std::vector<int>, int> cells;
};

// Index vector: row, column, supercolumn and by indices.
struct tblidx {
    int i[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Builds the model (sample, distinct values, widths) and draws the table: the stub variables
// are the list of line, the sample its range and if clause; 0 or a return code.
int tabdisp_run(tblctxdf* t, const cmdline& line);

// ---- shared by the model and the drawing (tabdisp.cpp) ------------------------------------
// The text of role k's value in obs: stub kind (stub 1) or cell kind.
tblvaluedf loadtvar(const tblctxdf& t, bool stub, int k, int obs);
// A stub-kind text with the total marker made visible.
void patchtotal(const tblctxdf& t, int k, tblvaluedf* v);
// The observation of the cell at the index vector, 0 when none.
int findcell(const tblctxdf& t, const tblidx& x);
// The header of a variable in at most n characters.
std::string getheader(int var, int n);
std::string getstubheader(const tblctxdf& t);
std::string getcolheader(const tblctxdf& t);
// text broken into lines of at most width characters.
std::vector<std::string> breakintolines(const std::string& text, int width);

// ---- drawing (tabdispdraw.cpp) ------------------------------------------------------------
int table1(tblctxdf* t, int perpanel);
int table2(tblctxdf* t, int perpanel);
int table3(tblctxdf* t, int perpanel);

}  // namespace dorir
