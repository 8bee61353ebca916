// The two dictionary languages compiled into the column map of the record loader: the infix
// dictionary (column ranges, on the command line or in a file) and the infile dictionary
// (directives placing fields, formats, value-label names and variable labels). The compilers
// make the variables as they go; they return a code without writing its standard message
// (the commands write it), after any more specific message.
#pragma once
#include <string>

#include "engine/files/text/records.h"

namespace dorir {

// Compiles an infix dictionary: from the command line when b->inlinedict (the entries end at the
// first keyword token, which is given back), else from the file open in b, which must begin
// "infix dictionary [using file] {". 0, or 612, 613, 614.
int compdirecs(recbufdf* b, sreaddf* m);
// Compiles an infile dictionary from the file open in b: "[infile] dictionary [using file] {",
// entries, "}". 0, or 612, 613, 614, 120.
int lclparse(recbufdf* b, sreaddf* m);

// After a dictionary was compiled and the rest of the command line parsed (the options still
// to be read): the data file of using(), else the dictionary's own, else the lines after the
// dictionary; the data are loaded (with automatic value labels for infile) and the count
// written; line gives the range of observations read. 0 or the code (its message written); a
// failure before loading drops the data.
int dictload(recbufdf* b, sreaddf* m, const cmdline& line, bool infile);

}  // namespace dorir
