// The data editor's operations on the dataset in memory. The editor's grid never changes the
// data itself: each change goes through one of these operations, which changes the dataset,
// echoes the change into the results as the command line that would have made it ("- replace
// x = 5 in 3"), and returns change flags telling the grid what to redraw. Columns and
// observations are 1-based positions; column k shows variable edit_columns()[k-1].
#pragma once
#include <string>
#include <vector>

namespace dorir::shell {

// Switch bits of what an editor run permits (browsing sorts only, and echoes the sort as the
// editor does).
enum : int { ESW_ECHO = 1, ESW_EDIT = 2, ESW_DROP = 8, ESW_SORT = 16, ESW_EDITING = 31, ESW_SILENT = 30, ESW_BROWSE = 17 };
// Change flags returned by the operations.
enum : int { CH_VALUE = 1, CH_NAMES = 2, CH_NOBS = 4, CH_NEWVAR = 8, CH_FAILED = 128 };

// Starts an editor run over the variables cols (1-based numbers); esw is the switch.
void edit_init(int esw, std::vector<int> cols);
// Ends the run: the editor's preserved copy is discarded.
void edit_close();
// The editor's columns (variable numbers).
std::vector<int>& edit_columns();
// Puts the dataset's variables in the order of the columns (when every variable is a column).
void edit_order();
int edit_switch();

// The text a cell shows for editing, in the entry field, and that a typed or pasted text is
// compared with: the string as stored, or the number as "%15.0g" (long, double) or "%9.0g"
// (byte, int, float) shows it without its leading blanks ("." and ".a" for missing values);
// "" outside the data.
std::string edit_cell_text(int var, int obs);
// The cell's value as a command names it, reading back as the same value: the string, a whole
// number's digits, the shortest text of another number (of a float, the same float), or the
// missing value's text.
std::string edit_value_text(int var, int obs);

// Stores text into cell (col, obs); oldtext is what the cell shows. Returns change flags; text is
// changed in place (double quotes removed when it is a string).
int edit_field(int col, int obs, const std::string& oldtext, std::string& text);
// The same for a paste: a string into a numeric variable holding values raises no alert;
// *status 0 done, 2 that refusal, 1 another failure.
int paste_edit_field(int col, int obs, int* status, const std::string& oldtext, std::string& text);
// Sorts the data by the column's variable, the previous sort keys after it (ties keep their
// order). Flags 7, or 0.
// With order, order[j] receives the observation that now stands at j was before the sort.
int edit_sort(int col, std::vector<int>* order = nullptr);
// The variable of column col, 0 for a column without one.
int column_var(int col);
// The column's display format (flags 3), variable label (0) and name (2); a rejected name or
// format fails with its alert.
int edit_format(int col, const std::string& fmt);
int edit_vlabel(int col, const std::string& label);
int edit_rename(int col, const std::string& name);
// Drops the column's variable (flags 3, 7 when the number of observations changed), one
// observation, or every observation whose value of the column's variable equals that in obs
// (valuetext is the value as echoed); the drops of observations return 5.
int edit_dropvar(int col);
int edit_dropobs(int obs);
int edit_dropall(int col, int obs, const std::string& valuetext);
// The number of observations whose value of the column's variable equals that in obs; the marks
// themselves (index j for observation j).
int edit_count_to_del(int col, int obs);
std::vector<char> edit_equal_marks(int col, int obs);
// Attaches the value-label set ("" none) to the column's numeric variable: echoed as
// "- label values v L" and counted as a change of the data. Flags 1, or 0.
int edit_label_values(int col, const std::string& set);
// Preserves the data for Restore; 0, or 1 when the copy could not be written (alert shown).
int edit_preserve();
// Brings the preserved data back (the copy is kept); flags 3, or 0 when nothing is preserved.
int edit_restore();
bool edit_preserved();

}  // namespace dorir::shell
