// The printer table of dorir-wx (printer.cpp): the named printer definitions that the printer
// command (printercmd.cpp) defines and lists and the translators look up.
#pragma once

#include "engine/base/base.h"

namespace dorir {

constexpr int NPRINTERS = 100;

// One printer definition.
struct printerdf {
    u8 inuse;           // 1 when the entry holds a definition
    char name[33];      // the printer's name
    char format[33];    // "ps" or "txt"
    char command[246];  // the print command; holds "@" after its first character
};
extern printerdf printer[NPRINTERS];

// The entry in use with that name, or -1.
int findprinter(const char* name);

}  // namespace dorir
