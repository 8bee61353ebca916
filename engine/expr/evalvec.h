// Block evaluation: running a compiled numeric expression over many observations at once,
// one opcode at a time over the whole block, with exactly the results of xeq observation by
// observation. Programs qualify whose values at one observation do not hang on what the command
// stores at the observations before it in the same block: they read the current observation,
// running sums (which add up in observation order) and other observations of variables the
// command does not store into, or of the one it stores into only at the frame's last
// observation (v[_N]), which no observation before it in the frame changes.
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

// Examines a program (empty programs qualify trivially); target is the variable the command
// stores into while the program runs (0 none).
vecplandf vecplan(const exppgmdf* pgm, int target = 0);
// The values xeq(pgm, obs[i]) for i < n (n at most XEQ_BLOCK), the observations in
// increasing order; the program must qualify. rows[i] is observation obs[i]'s physical row
// (maprow): given when rowsknown, else found and stored there (rows null: not wanted, found
// only where the program reads a variable). The observation range is taken
// from the globals as xeq does. The values go to out, which is returned.
const double* xeq_block(exppgmdf* pgm, const int* obs, i32* rows, bool rowsknown, int n, double* out);
// The physical row of each observation of a block.
void block_rows(const int* obs, int n, i32* rows);
// Lifts the numeric variables the program reads into columns of their own where the rows lie far
// apart (liftvar, engine/data/memory.h), for a pass over many observations.
void vec_liftreads(const exppgmdf* pgm);

}  // namespace dorir
