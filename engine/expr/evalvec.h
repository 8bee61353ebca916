// Block evaluation: running a compiled numeric expression over many observations at once,
// one opcode at a time over the whole block, with exactly the results of xeq observation by
// observation. Only programs whose opcodes read nothing but the current observation qualify.
#pragma once
#include "engine/expr/expr.h"

namespace dorir {

constexpr int XEQ_BLOCK = 256;  // observations evaluated together

// How a program can run in blocks.
struct vecplandf {
    bool ok;       // every opcode has a block form
    int depth;     // deepest value stack the program reaches
    int ndraws;    // random-number draws per observation
};

// Examines a program (empty programs qualify trivially).
vecplandf vecplan(const exppgmdf* pgm);
// The values xeq(pgm, obs[i]) for i < n (n at most XEQ_BLOCK), the observations in
// increasing order; the program must qualify. rows[i] is the start of observation obs[i]'s
// row: given when rowsknown, else found and stored there. The observation range is taken
// from the globals as xeq does. The values go to out, which is returned.
const double* xeq_block(exppgmdf* pgm, const int* obs, char** rows, bool rowsknown, int n, double* out);
// The row of each observation of a block.
void block_rows(const int* obs, int n, char** rows);

}  // namespace dorir
