// What the file, path and directory built-ins share: the texts of their string arguments.
#pragma once
#include <string>

#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

// The text of a string 1 x 1 (array or view) up to its first NUL.
std::string bi_ctext(const mmatdf* m);
// Every byte of a string 1 x 1 array (NUL bytes included); a view's text up to its first NUL.
std::string bi_bytes(const mmatdf* m);
// Closes a built-in of n arguments with a 0 x 0 string matrix (nothing was read).
void bi_closenostr(int n);

}  // namespace dorir
