// The writers of the base floor's messages and the current output level.
#include "engine/base/textout.h"

namespace dorir {

u8 c_outlev = 0;

static int droptext(const char*) { return 0; }
static int dropline() { return 0; }
static void dropnothing() {}
static void dropentry(int) {}

textoutdf textout = {droptext, droptext, dropline, dropnothing, dropnothing, dropentry, dropnothing};

}  // namespace dorir
