// The delimited-text reader behind insheet and the data editor's paste: a character stream over
// a file or the pasteboard, separator detection, the cell reader, the storage type of each
// column chosen from its cells, the detection of a line of names, and the making of variable
// names from cell texts.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

constexpr int SH_END = 1000;      // the end of the data
constexpr int SH_READERR = 1001;  // a read error
constexpr int SH_CELLMAX = 244;   // characters a cell keeps

// Where a stream's bytes come from when it is not a file: the pasteboard.
struct sheetclipdf {
    long (*read)(char* buf, long n) = nullptr;  // up to n bytes; the count, 0 at the end, <0 an error
    void (*seek0)() = nullptr;                  // back to the start
};

// What one type pass learns of a column: a string column's code is its longest counted cell + 6,
// a numeric one's the largest code its numbers need.
struct sheetcoldf {
    u8 num = 1;        // largest numeric code
    u8 len = 0;        // longest counted cell
    bool str = false;  // some cell is no number
};

// The work record of one insheet or paste.
struct iostrdf {
    std::string cell;         // text of the cell just read (at most 244 characters)
    char delim = 0;           // character of the delimiter() option, or 0
    char sep = '\t';          // separator in use
    int names = 3;            // 0 no name line, 1 name line, 3 decide from the data
    bool eol = false;         // the cell just read ended its line
    bool eof = false;         // no cell was read: the end of the data
    bool tab = false, comma = false;  // options tab and comma
    bool dbl = false;         // non-integer numbers become double instead of float
    bool keepcase = false;    // keep the case of names from the file
    bool dropall = false;     // on failure, drop all data
    std::vector<u8> types;    // column type codes: 1 byte .. 5 double, 6 + n a string of n
    std::vector<u8> maxlen;   // longest counted cell of each column
    int ncols = 0;            // the most cells on any line
    int nlines = 0;           // lines (less the name line once it is known)
    // The column statistics of the counting pass (getnvars): the first line and the others.
    std::vector<sheetcoldf> firststat, reststat;
    // The stream: the whole source is read into block once, at the first rewind.
    int fd = -1;              // the file; -1 when reading the pasteboard
    sheetclipdf clip;         // the pasteboard reader (fd -1)
    bool loaded = false;      // block holds the whole source
    int loadrc = 0;           // 0, or 691 when reading the source failed
    size_t start = 0;         // where the data begin (a file: its first line holding something)
    int startline = 0;        // lines before start
    size_t bpos = 0, blen = 0;  // position in the block and bytes in it
    int last = '\n';          // last character delivered
    int line = 0;             // line counter
    std::vector<unsigned char> block;  // the source
    bool eofpending = false;  // the data ended right after the last cell of an unterminated line
    bool atlinestart = true;  // the previous cell ended its line
};

// Reads the whole source into s (a UTF-8 byte-order mark at the start of a file is left out) and
// finds where its data begin; 0, 691 when reading fails, or 612 for a file with no line holding
// anything other than blanks, tabs, commas and line ends. Done by the first rewind when not
// before.
int loadsheet(iostrdf* s);
// Goes back to the start of the data (a file: to its first line holding something other than
// blanks, tabs, commas and line ends); 0, or 612 for a file with no such line.
int rewindchar(iostrdf* s);
// Decides the separator from the first lines unless an option gave it; 0 or 615.
int findsep(iostrdf* s);
// Reads the next cell into s->cell with s->eol and s->eof; 0, 1 after Break, 691 on a read error.
int readcell(iostrdf* s);
// Counts the columns and lines (a restart first), gathering the column statistics of the type
// passes as it goes; 0 or a code.
int getnvars(iostrdf* s);
// The column types: from all lines, or from all but the first when skipfirst (from the
// statistics getnvars gathered); 0 or a code.
int readtypes(iostrdf* s, bool skipfirst);
// Decides whether the first line holds names (s->names 1 or 0) and leaves the types that go with
// it; 0 or a code.
int checkfornames(iostrdf* s);
// Reads a cell as a number (with the missing forms . and .a to .z when allowmissing): plain
// decimal numbers directly, anything else through the engine's number reader. 0, or 1 when the
// cell is no number.
int sheetnum(const std::string& cell, double* x, bool allowmissing);
// The storage type of a column type code.
int convtype(int code);
// The variable name made from a cell text: leading blanks and digits dropped, only letters,
// digits and underscores kept (lower case unless keepcase), cut to 32 characters; the default
// when that is no name a new variable may take or names a variable already; when the default
// is taken too, prefix followed by the first of 1, 2, ... that names no variable ("v" for
// insheet, "var" for paste). 0, or 9263 when no name is free.
int fixname(std::string* out, const char* text, const char* dflt, const char* prefix, bool keepcase);

}  // namespace dorir
