// The version in force (version x 100), the missing-value mode, and the messages about versions.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

extern int vernum;     // 100 .. 1010; set by the version command, saved per level
extern u8 mvmodern;    // the modern missing-value convention is in force
extern int caller_vernum;  // version of the caller of the running level (saved per level)

constexpr int DORIR_VERNUM = 1010;  // this interpreter's own version x 100

// A version x 100 as it is written: 1010 "10.1", 825 "8.25", 1000 "10.0", 50 ".5".
std::string prver(int v);
// Refuses version v ("this is version ... it cannot run version ..."); returns 9.
int badver(int v);
// The paragraph offering a free update (to version v unless v is 0).
void updatemsg(int v);

}  // namespace dorir
