// Equality and symmetry of whole Vuro objects, shared by the comparison operators, the printing
// of results and the built-ins that test matrices.
#pragma once
#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// 1 when the two objects are equal: same shape and equal elements (real and complex compare by
// value, strings by bytes, pointers by target, structures member by member).
int matricesequal(const mmatdf* a, const mmatdf* b);
// 1 when two structure instances are equal (null equals only null).
int structmbrsequal(const mmatdf* a, const mmatdf* b);
// 1 when every element pair of two string matrices of one shape satisfies the relation of the
// comparison opcode (14 ==, 15 >=, 16 <=, 17 >, 18 <, 19 !=).
int scomp(const mmatdf* a, const mmatdf* b, int opcode);

// Symmetry: issym is X == X' for real, string, pointer and struct matrices and the Hermitian
// test for complex ones; issymonly compares without conjugation. Both give 0 for a matrix that
// is not square and 1 for 0 x 0; issymonly gives 1 for any square matrix of fewer than two rows.
int issym(const mmatdf* x);
int issymonly(const mmatdf* x);

}  // namespace dorir
