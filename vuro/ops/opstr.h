// The string elements of the operators: the text of one element of an array or a view, and the
// element made by joining two texts or by repeating one.
#pragma once
#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"
#include "vuro/compiler/voview.h"

namespace dorir {

// The text of string element k of m: an array element's stored bytes and length (NUL bytes
// included), a view element's dataset text read into buf (VW_SBUF bytes) up to its NUL, the
// empty text for an empty element.
void op_eltext(const mmatdf* m, i64 k, char* buf, const char** bytes, i64* n);

// String element k of m as a block that exstrcmp compares: an array's own element, or a view's
// text read into block (4 + VW_SBUF bytes).
const char* op_strblock(const mmatdf* m, i64 k, char* block);

// Makes element k of slots the n1 bytes of x followed by the n2 bytes of y (empty when both
// are empty). 0, or 1 with m_xrc 3492 when the result would pass 2147483647 bytes, 3900 when
// memory is refused.
int op_strjoin(char** slots, i64 k, const char* x, i64 n1, const char* y, i64 n2);

// Makes element k of slots count copies of the n bytes of x (count >= 0, a whole number);
// 0, or 1 with m_xrc 3492 or 3900 as op_strjoin.
int op_strrepeat(char** slots, i64 k, const char* x, i64 n, double count);

}  // namespace dorir
