// The operators beside the product (opdiv.cpp): the Kronecker product #, string repetition,
// division / and power ^; and the colon division that / hands a matrix over to (opcolon.cpp).
#pragma once
#include "vuro/compiler/vomat.h"

namespace dorir {

// String repetition of *: n the real operand (the count), s the string operand, whichever
// side of * each stood on; closes the operator in place of both operands.
void opstrmult(const mmatdf* n, const mmatdf* s);

// The colon division a :/ b on the two operands on top of the stack.
void opcdiv();

}  // namespace dorir
