// How the base floor writes its messages: through the output family, which lies above it and
// installs its writers in textout when the program is loaded (engine/output/spout.cpp). The
// output level of the text being written lives here so that every floor can set it.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The output levels: what a piece of text is, which decides whether it is shown (text below the
// threshold s_outlev is dropped) and its colour.
enum outlevel : u8 {
    LEV_RESULT = 0,  // a result (result colour)
    LEV_TEXT = 1,    // text: headings, labels, messages (text colour)
    LEV_NOTE = 2,    // text of lesser weight: notes, the command loop's return-code report
    LEV_ERROR = 3,   // an error message (error colour)
    LEV_INPUT = 4,   // an echoed command line (input colour)
};
extern u8 c_outlev;  // output level of the text being written (an outlevel)

// The writers of the output family (engine/output/spout.h names them in parentheses). Until
// they are installed text is dropped.
struct textoutdf {
    int (*text)(const char* s);    // plain text (spout21)
    int (*markup)(const char* s);  // text with zazi directives (spoutkdm)
    int (*newline)();              // ends the line (newline)
    void (*weak)();                // directives in weak mode for the next text (spoutsetkdmlweak)
    void (*levelcolor)();          // the colour of the current output level (spout_setcoloroflev)
    void (*strtab)(int n);         // entry n of the string table (spoutstr)
    void (*flush)();               // sends what the results stream holds (kdmflush)
};
extern textoutdf textout;

}  // namespace dorir
