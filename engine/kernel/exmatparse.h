// Reading an extended matrix name (a plain name, r(name), e(name) or return(name)) from the
// command line. It stands in the kernel, above the matrix floor's other pieces of extended
// names (engine/matrix/matcmd.h), because a form that may be written to depends on the return
// class of the running program.
#pragma once
#include <span>

namespace dorir {

// Reads one extended matrix name into out (kind letter 'm', 'r', 'e' or 'R' and the name).
// mode 0: plain names only; 1: any form; 2: a form that may be written to (e() in an e-class
// program, return() in an r-class one).
int parseexmatname(std::span<char> out, int mode);

}  // namespace dorir
