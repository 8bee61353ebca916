// The interpreter of the display command (its handler: commands/kernel/displaycmd.cpp): quoted
// strings, expressions, formats and layout directives written to the screen, or collected into
// a macro value by the display macro function.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

extern u8 dig_setting;  // the di_g setting: di_g displays only while it is on
extern int dispmarkup;  // 0 plain text, 1 zazi with the level's colour, 2 zazi as it is

// The display command's line (not under by, over every observation); with a buffer the text is
// collected there instead (below macrolen characters and cut to fit), with an empty one it goes
// to the screen. 0, the Break flag, or a return code.
int displayto(std::span<char> buffer);
// The interpreter behind it; 0, the Break flag, or a return code.
int dispu(std::span<char> buffer);

// Reads an optional "(#)" argument (an integer of at most 400); 0 or 198.
int getarg(int* n, int dflt);
// Reads the next blank-delimited token as a format ("%" and the token) into buf (a fmt_t holds
// every valid one); 2 for a string format, 1 for any other valid format of that chkfmt kind,
// -1 when invalid or when it does not fit.
int getfmt(std::span<char> buf, int kind);

}  // namespace dorir
