// generate and replace: the handlers, storage-type promotion, the two halves of an in-place
// type change, and their reports.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The storage type needed to hold value x, given the current numeric type.
int promoted_vartype(int type, double x);
// Promotes numeric variable var when value needs it; *newtype receives the type in force
// afterwards. 0 or the code of the type change.
int doupnum(int var, int* newtype, double value);
// Widens string variable var to str width (cut to 244); the change's code when non-zero,
// else -1 when the width was cut, else 0.
int doupstr(int var, int width, int n);
// True for byte, int and long.
bool chkint(int type);
// "(n word" and the plural ending, at the text level.
void countof(int n, const char* word);
// "(%d value" with the plural ending, and the closing ")" with the line end.
void nvalues(int n);
void lineends();

}  // namespace dorir
