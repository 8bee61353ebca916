// The dataset in memory and the dataset file: loading (use, restore), saving (save,
// preserve), the value-label section shared by use, append and merge, describe using and the
// completion of postfiles at exit.
#pragma once
#include "engine/base/base.h"
#include "engine/files/dta/dtafile.h"

namespace dorir {

struct tokposdf;

// Rows are moved between the file and memory in blocks of about this many bytes (at least two
// rows).
constexpr int DTA_BLOCK = 24000;
// Rows per block for rows of width w.
inline int dta_rowsperblock(int w) { return w <= 0 ? 0 : (2 * w > DTA_BLOCK - 2 ? 2 : DTA_BLOCK / w); }
// save and append move the rows of a large dataset in blocks of about this many bytes, which
// stay in the processor's cache while they are gathered or converted.
constexpr int DTA_ROWBLOCK = 1 << 20;

// Opens the dataset file name for reading into r and reads its header; 0 or a return code after
// its message (the file is then closed).
int dta_open(dtareaderdf* r, const char* name);
void dta_close(dtareaderdf* r);

// Loads the whole dataset file named in filesp; clear loads over changed data, labels reads
// the value-label sets, selection tells that an if or in qualifier is on the command line
// (parsed again once the file's variables exist). 0 or a return code; a failure after the
// header leaves an empty dataset.
int sysuse(int clear, int labels, int selection);
// Loads the variables listed on the command line (before "using") of the file named there.
int lcluse_vl(int labels);
// Reads the value-label section: every set, or with onlyused the sets attached to variables in
// memory; a set that exists already is kept (with a note). 0 or a return code.
int loadlab(dtareaderdf* r, bool onlyused);

// Writes the dataset to the file named in filesp (completed with ".dta"): replace an existing
// file, write the value-label sets (all of them with orphans), release 113 with oldformat, the
// estimation-sample marker too with all. 0 or a return code.
int syssave(int replace, int labels, int orphans, int oldformat, int all);

// describe ... using: start is the tokenizer position after the command word.
int contfile(const tokposdf* start);

// Completes and drops every open postfile (exit).
void post_shutdown();

}  // namespace dorir
