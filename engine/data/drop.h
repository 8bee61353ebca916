// Removing parts of the dataset and renaming a variable: dropping or keeping variables (also
// the temporary variables of a program level and the data editor's columns), clearing the
// dataset, dropping or keeping observations through a mark variable, and renaming.
#pragma once

namespace dorir {

struct cmdline;

// Drops (keep 0) or keeps (keep 1) the variables of the list of line. 0 or a return code
// (printed).
int drop2(const cmdline& line, int keepthem);
// Clears the dataset; with labels also every value-label set.
void drop_all(int labels);
// Drops (mode 0) or keeps (mode 1) the observations of the range of line that its if
// condition selects; mode 3 drops the observations of the range whose value of var equals the value in
// observation obs. Under by the marks accumulate over the groups and the data are compacted
// once, in the last group. Prints "(# observations deleted)" unless quietly. 0 or a code.
int stdelete(const cmdline& line, int mode, int var, int obs);
// Moves the observations whose mark in markvar (a byte or long variable) is 0 to the front, in
// their order, until nkeep of them are in place: their cells when few stay, else the map's
// entries.
void lclcmprs(int markvar, int nkeep);
// Removes every observation whose mark (byte or long) in markvar is not 0.
void dropobsifmarked(int markvar);
// Renames variable var: the name must pass the checks of a new variable (message printed);
// its label and characteristics follow. 0 or a return code.
int sysrenam(int var, const char* newname);

}  // namespace dorir
