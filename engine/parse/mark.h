// Marker variables and ranges for programs: the parts of mark, markout, marksample and markin
// that other code and tests reach (the commands themselves are handlers).
#pragma once

#include <span>

namespace dorir {

// The by-group restriction of a byable program: the variable named by the local _byindex and
// the current group's number; 0 or a return code (printed).
int getbyinfo(int* var, int* group);
// Whether a variable of the parsed list after the first is missing in obs (hasmisval reads
// strings as missing; ghasmisval only empty strings).
bool hasmisval(int obs);
bool ghasmisval(int obs);
// The mark and markout command lines that marksample runs, built from the current level's
// locals weight, exp, if, in and varlist, stored at dst; 0, or 198 (printed) when
// a line does not fit.
int loadmac1(std::span<char> dst, const char* tmpname, int zeroweight, int by);
int loadmac2(std::span<char> dst, const char* tmpname, int strok);

}  // namespace dorir
