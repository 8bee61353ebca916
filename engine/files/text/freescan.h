// The free-format text scanner of infile: a buffered byte reader with one character of
// push-back, and the value reader that splits the text into values separated by blanks, tabs,
// line ends or commas, with quoted strings.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

constexpr int SC_EOF = 256;        // the end of the file, distinct from every byte
constexpr int SC_BLOCK = 65536;    // bytes read from the file at a time
constexpr int SC_VALUEMAX = 244;   // characters kept after a value's first stored byte

// One infile run's scanner. The file is closed when the record goes.
struct scbufdf {
    scbufdf() = default;
    scbufdf(const scbufdf&) = delete;
    scbufdf& operator=(const scbufdf&) = delete;
    ~scbufdf();
    int fd = -1;                  // the open file, -1 once closed
    bool dropcr = true;           // carriage returns are dropped (terminal program), else read as line feeds
    bool cmode = false;           // comma mode: a comma has separated values; line ends then end values
    int pushed = -1;              // a character pushed back, -1 when none
    size_t pos = 0;               // next unread byte of buf
    size_t have = 0;              // bytes held in buf
    bool atstart = true;          // nothing of the file read yet (a byte-order mark is skipped)
    std::vector<unsigned char> buf;  // the current block of the file
};

// Opens the file for reading (the open routine's message on failure) and prepares the scanner;
// 0 or the open routine's code.
int scopen(scbufdf* sc, const char* name);
// The next byte (0-255) with the line-end rule applied, or SC_EOF.
int scgetnr(scbufdf* sc);
// Pushes one character (or SC_EOF) back.
inline void scunget(scbufdf* sc, int c) { sc->pushed = c; }
// Closes the file once.
void scclose(scbufdf* sc);

// One value read by infile0: its text (a quoted value begins with a '"' marker).
struct scvaluedf {
    std::string text;  // the value, at most 245 bytes
    bool quoted;       // it was quoted (text begins with the marker)
};
// Reads the next value; false at the end of the file. A value longer than the limit is cut
// with the notice "Data over 244 characters truncated".
bool infile0(scbufdf* sc, scvaluedf* v);

}  // namespace dorir
