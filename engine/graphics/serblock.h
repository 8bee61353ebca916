// The serset block: the binary form in which the file command writes the current serset into
// an open file (file sersetwrite) and reads one back (file sersetread).
//
// Version 2, as written (numbers in the byte order of the byte-order field; the writer writes
// 2, least significant byte first):
//   16 bytes "sersetreadwrite" and a NUL; version u8 (2); byte order u8 (2); nv i32 (1-100);
//   N i32; nv type codes; nv names in 54-byte slots; nv formats in 49-byte slots; nv f64
//   minima; nv f64 maxima; then N records of the store's layout (variables back to back at
//   their widths; strings in fields as wide as their type).
// Version 1 is read, never written: 12-byte format slots, and it may begin directly with the
// byte-order field.
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct fhandledf;

// Writes the current serset; 0, 1 when none is current (nothing written), 691 after a failed
// write.
int serset_stwrite(fhandledf* h);
// Reads a block into a new serset, which becomes current; 0 or a return code (printed).
int serset_stread(fhandledf* h);

}  // namespace dorir
