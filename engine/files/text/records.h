// The record reader and column loader behind infix and infile with a dictionary: a file read
// record by record (lines, or records of a fixed length), the token reader that lets the
// dictionary compilers read a dictionary from a file, the column map that says where each
// variable's field lies, and the loader that reads the observations field by field.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/data/vlabel.h"

namespace dorir {

constexpr int REC_BUFLEN = 0x7FFFF;        // bytes of the record buffer (524,287)
constexpr int REC_MAXLINE = REC_BUFLEN - 10;  // characters a line record may hold (524,277)
constexpr int REC_FIELDMAX = 262;          // bytes a free field keeps, its quote marker included
constexpr int REC_END = 0xFFFF;            // the end of the data

// A file read record by record. The file is closed when the record goes.
struct recbufdf {
    recbufdf();
    recbufdf(const recbufdf&) = delete;
    recbufdf& operator=(const recbufdf&) = delete;
    ~recbufdf();
    int fd = -1;                 // the open file
    int size = 0;                // bytes held in readbuf
    int pos = 0;                 // next byte of readbuf
    int pushback = -2;           // a character read ahead by the line-end rule; -2 none
    bool closed = false;         // the file reached its end (and was closed)
    bool atstart = false;        // nothing of the file read yet (a byte-order mark is skipped)
    bool ungot = false;          // one dictionary token was pushed back
    bool inlinedict = false;     // the dictionary stands on the command line
    bool echo = false;           // dictionary lines are written as they are read
    int reclen = 0;              // characters of the current record
    std::string failedname;      // a data file the dictionary named that did not open
    std::vector<char> record;    // the current record, NUL-terminated
    std::vector<char> readbuf;   // bytes read from the file
};

// Opens name (default extension ext) for reading into the buffer, closing its current file; a
// leading ~ is expanded. Quietly: no message for a missing file. 0, or the open code with the
// name kept in failedname.
int substfile(recbufdf* b, const char* name, const char* ext, bool quiet);
void closefi(recbufdf* b);
// Before a reader drops the data in memory: the file named after the first "using" of the rest
// of the command line (completed with ext when it has no extension) must open for reading. 0, or
// the open code after its message; the tokenizer and filesp are left as they were. A URL is not
// fetched twice: it is taken as it is.
int checkusingfile(const char* ext);

// Reads the next record (lrecl characters, or a line when lrecl is 0) into b->record and points
// the tokenizer at it; 0, or 1 at the end of the data. A line over 524,277 characters writes
// the message of 611 and ends the data. A last line without a line end is a record.
int getrec(recbufdf* b, int lrecl);

// The dictionary's token reader: the next token (a pushed-back one first), reading further
// records while the current one has none; "" at the end of the file. vgtok reads the command
// line when the dictionary stands there.
const char* gtok(recbufdf* b);
const char* vgtok(recbufdf* b);
void ugtok(recbufdf* b);
void vugtok(recbufdf* b);
// Drops the rest of the current record (a comment).
void skiprecord(recbufdf* b);

// The column map: one entry per field, in the order the loader reads them.
struct sreadentdf {
    char fmt = 'f';    // 'f' number, 's' string with blanks trimmed, 'S' string as it stands
    int width = 0;     // field width in columns; 0 a free field
    int decimals = 0;  // implied decimal places
    int line = 1;      // line of the observation that holds the field (from 1)
    int col = -1;      // start column from 0, or -1 where the previous field ended
    int skip = 0;      // columns skipped before the field
    int var = 0;       // the variable that receives it (1-based)
};
struct sreaddf {
    std::vector<sreadentdf> ent;  // the fields, sorted by line at the end of compiling
    bool automatic = false;       // unknown texts become new value labels
    int lrecl = 0;                // fixed record length; 0 for line records
    int lines = 0;                // declared lines per observation; 0 when not declared
    int firstline = 0;            // records skipped at the start of the data
    int nlines = 0;               // lines per observation (the declared or the highest used)
    std::vector<void*> vlsets;    // value-label set of each variable
    vltxtindex bytext;            // the texts of those sets, for the lookups of every value
};

// Reads the observations of the range of line into the empty dataset through the map; 0 or a
// code (1 after Break; 611 for a field beyond the record buffer; a failure to make room).
// Observations read stay.
int loaddata(recbufdf* b, sreaddf* m, const cmdline& line);

}  // namespace dorir
