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
// "(%d value" with the plural ending, and the closing ")" with the line end.
void nvalues(int n);
void lineends();
// Adds the twin of var (a variable of that name and type at the end), keeping var's label.
int c_addvar(int var, const char* name, int type);
// Retires var in favour of the twin at the end (value labels, format and sort entries pass
// to the twin) and removes var.
void c_vdrop(int var);

}  // namespace dorir
