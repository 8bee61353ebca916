// The data editor's operations on the dataset in memory. The editor's grid never changes the
// data itself: each change goes through one of these operations, which changes the dataset,
// echoes the change into the results as the command line that would have made it ("- replace
// x = 5 in 3"), and returns change flags telling the grid what to redraw. Columns and
// observations are 1-based positions; column k shows variable edit_columns()[k-1].
#pragma once
#include <string>
#include <vector>

namespace dorir::shell {

// Switch bits of what an editor run permits.
enum : int { ESW_ECHO = 1, ESW_EDIT = 2, ESW_DROP = 8, ESW_SORT = 16, ESW_EDITING = 31, ESW_SILENT = 30, ESW_BROWSE = 16 };
// Change flags returned by the operations.
enum : int { CH_VALUE = 1, CH_NAMES = 2, CH_NOBS = 4, CH_NEWVAR = 8, CH_FAILED = 128 };

// Starts an editor run over the variables cols (1-based numbers); esw is the switch.
void edit_init(int esw, std::vector<int> cols);
// Ends the run: the editor's preserved copy is discarded.
void edit_close();
// The editor's columns (variable numbers).
std::vector<int>& edit_columns();
int edit_switch();

// The text a cell shows for editing: the number with up to 17 significant digits ("" when
// missing), or the string.
std::string edit_cell_text(int var, int obs);

// Stores text into cell (col, obs); oldtext is what the cell shows. Returns change flags; text is
// changed in place (double quotes removed when it is a string).
int edit_field(int col, int obs, const std::string& oldtext, std::string& text);
// The same for a paste: a string into a numeric variable holding values raises no alert;
// *status 0 done, 2 that refusal, 1 another failure.
int paste_edit_field(int col, int obs, int* status, const std::string& oldtext, std::string& text);
// Sorts the data by the column's variable, the previous sort keys after it (ties keep their
// order). Flags 7, or 0.
int edit_sort(int col);
// Preserves the data for Restore; 0, or 1 when the copy could not be written (alert shown).
int edit_preserve();
// Brings the preserved data back (the copy is kept); flags 3, or 0 when nothing is preserved.
int edit_restore();
bool edit_preserved();

}  // namespace dorir::shell
