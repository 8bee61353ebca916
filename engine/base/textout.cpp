// The writers of the base floor's messages and the current output level.
#include "engine/base/textout.h"

#include "engine/base/reset.h"
#include "engine/base/seams.h"

namespace dorir {

u8 c_outlev = LEV_RESULT;

// textout is filled by the output family when the program is installed and stays so.
static const resetter reset_here({c_outlev});

static int droptext(const char*) { return 0; }
static int dropline() { return 0; }
static void dropnothing() {}
static void dropentry(int) {}

textoutdf textout = {droptext, droptext, dropline, dropnothing, dropnothing, dropentry, dropnothing};

bool textout_filled() { return textout.text != droptext && textout.markup != droptext && textout.newline != dropline; }

}  // namespace dorir
