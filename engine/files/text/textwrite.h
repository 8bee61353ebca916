// What the text writers (outfile, outsheet, filefilter) share: a buffered output file written
// under a temporary name beside its target and renamed over it only once it is complete, so
// that Break or a failed write leaves the old file as it was; and the value-label set of each
// listed variable.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/kvnewfile.h"

namespace dorir {

struct cmdline;

struct txtoutdf {
    kvnewfiledf f;        // the file being written
    std::string pending;  // bytes not yet written
    bool failed = false;  // a write failed; nothing more is written
};

// Creates the file (flags as kv_create: 0x10 replace); 0 or the code after its message.
int txt_open(txtoutdf* o, const char* name, int flags);
// Adds bytes to the file (a writer may also append to pending and then put nothing).
void txt_put(txtoutdf* o, std::string_view s);
// Completes the file: 0; or, after a failed write, writerc after the file message of that code
// (the new file removed, an old one kept).
int txt_close(txtoutdf* o, int writerc);
// Drops the new file (Break); an old file stays.
void txt_discard(txtoutdf* o);

// The value-label set of each variable of the list of line when labels are written (null for
// strings, for variables without a set, and for all without labels).
std::vector<void*> txt_labelsets(const cmdline& line, bool labels);

// The width W of a portable format "%W.0g", or 0 for any other format.
int txt_gwidth(const char* pfmt);
// Appends to out an integer-valued x as the format "%W.0g" (w = W) shows it, without the blanks that
// justify it, when that is its plain digits (at most W - 2 of them); false otherwise, when the
// renderer must be asked.
bool txt_fastint(int w, double x, std::string* out);

// Appends to out x as "%W.0g" (w = W) shows it in its fixed form, without the blanks that justify it,
// by scaling and rounding in binary; false (ask the renderer) for the e form, for values near a
// rounding tie or a power of ten, and for more than 12 significant digits.
bool txt_fastg(int w, double x, std::string* out);

// Removes trailing blanks.
void txt_rtrim(std::string* s);

}  // namespace dorir
