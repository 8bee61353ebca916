// The layout of a listing of list and flist (the handler, commands/data/listcmd.cpp, reads the
// options and writes the rows): the text of each cell, the columns' widths measured from the
// data, the choice between the table and the display layout, the compiled display program, the
// sepby() breaks, the constant variables pulled out of the list and the summary rows' sums.
//
// The display layout is computed once per listing: template lines of plain characters are
// joined so that rules meet bars in the right junctions, each is compiled into a short byte
// program, and the program is run once per observation (and per header box and summary row).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir::listing {

constexpr u8 SUM_MEAN = 1, SUM_SUM = 2, SUM_N = 4;  // summary codes of a column
constexpr int MAXSEPBY = 10;                       // sepby() variables

// The settings of one listing.
struct listoptsdf {
    cmdline line;        // the parsed command line: the list and the observation range
    int separator = 5;   // a separator line every # observations; 0 none
    int strlimit = 0;    // longest string column; 0 no limit
    int abbrev = 8;      // names are abbreviated to no fewer characters
    int hdrrep = 0;      // -1 header or noheader given as a word; # of header(#); 0 not given
    int linesize = 79;   // width used for layout decisions
    int alloc2 = 0;      // display-program area; 0 computed
    int labvar = -1;     // column (in the main set) that carries the summary-row names, or -1
    bool label = true, obs = true, dotz = true, header = true, divider = false, clean = false;
    bool compress = true, subvarname = false, absolute = false, debug = false;
    bool anysum = false;
    int layout = -1;     // 0 table, 1 display, -1 automatic
    int nsepby = 0;      // sepby() variables
    int sepby[MAXSEPBY] = {};
};

// One column.
struct listcoldf {
    int var = 0;                 // the variable
    const rcpdf* rcp = nullptr;  // its time-series operator, or null
    int width = 1;               // 1..255
    bool trunc = false;          // cut to the string limit: header (and string cells) left-justified
    void* set = nullptr;         // the value-label set shown, or null
    u8 sumcode = 0;              // SUM_MEAN | SUM_SUM | SUM_N
    double sum = 0;              // accumulated sum of the shown values
    int count = 0;               // non-missing values accumulated
    std::string hdr;             // the header text
};

// One set of columns: the main list or the constant variables.
struct listsetdf {
    std::vector<listcoldf> cols;
    int obswidth = 4;   // width of the observation column
    bool single = false;    // only the first selected observation (the constant set)
    bool numbered = true;   // observation numbers shown
    char obsfmt[8] = "%3d.";
};

// The settings of the listing being printed (set by the handler before it lays out a set).
extern const listoptsdf* O;

// The first selected observation of the range; past its end when none is.
int firstobs();
// The column is of a string variable.
bool isstr(const listcoldf& c);
// t padded with blanks to w, on the right when left.
std::string justify(const std::string& t, int w, bool left);
// t cut (with "..") and justified to the column's width.
std::string fitcell(const listcoldf& c, std::string t);
// The cell of column c at observation j, and the column's header, as shown.
std::string getvalue(const listcoldf& c, int j);
std::string getname(const listcoldf& c);
// Summary row k (1 Mean, 2 Sum, 3 N) of column index i: its text (raw, untrimmed).
std::string rawsum(const listsetdf& s, int i, int k);
// The name of summary row k.
const char* sumname(int k);
// The observation column's width and format for observation numbers up to last.
void getobsfmt(listsetdf* s, int last, bool sums);
// Column widths, headers and label sets; with compress measured from the data. 0 or 1 after Break.
int setdesc(listsetdf* s);
// 1 the table layout, 2 the display layout.
int selmethod(const listsetdf& s);
// The observation number of j as shown.
int shownobs(int j);
// Whether a sepby variable changes between observations a and b.
bool sepby_ch(int a, int b);

// A display program: one-byte operations, two of which take a count byte. The handler runs it
// once per observation, header box and summary row: '#' the observation column and a blank,
// '%' the observation column blank, 'c' a blank, 'e' n blanks and 'd' a rule of n (n the next
// byte), the corners '(' ')' '[' ']', the junctions '<' '>' 'T' '=' '+', '|' a bar, 'V' the next
// column's name, 'D' the next column's cell, 'a' a new line, 'b' the end.
struct dipgmdf {
    std::vector<u8> code;  // the operations
    size_t cap = 0;        // the area's capacity
    bool over = false;     // the program grew beyond the area
};


// Compiles the display layout of s into p; 0, or 91001/91002 for a template it cannot read.
int distrategy(const listsetdf& s, dipgmdf* p);

// Automatic constants: the plain columns of main without summaries that hold one value over the
// listed observations move to cons, and labvar follows its column; 0 or 1 after Break.
int moveconstants(listsetdf* main, listsetdf* cons, listoptsdf* o);
// The columns of cons named by constant() hold one value from observation first on; 0, 1 after
// Break, or 459 naming the first that does not.
int checkconstants(const listsetdf& cons, int first, const listoptsdf& o);
// The sums and counts of the summary columns of main over the selected observations; 0 or 1
// after Break.
int sumcolumns(listsetdf* main, const listoptsdf& o);

}  // namespace dorir::listing
