// The integrity checks of the data floor's structures, run after every command in the test and
// fuzz builds (engine/kernel/integrity.h) and by the unit tests that damage them on purpose.
// Each gives an empty string when the structure is sound, else what is wrong (the first fault
// found).
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

// The named-object store (engine/data/dm.cpp): every object on the chain of its name's bucket
// and on the list of its kind, each link matched by the next object's previous link, a name
// that ends, a size within the capacity.
std::string dm_check();

// The dataset in memory (engine/data/dataset.cpp): the shape within the partition (i_nvar <=
// nvar <= maxvar, nobs <= maxobs <= tmaxobs), each variable of a storage type with a name,
// packed at its offset behind the one before it inside the row, a sort order of distinct
// variables ended by 0, the row map sending observations 1..nobs to distinct rows below
// maxobs, each variable's cells in exactly one place (the rows, a column after them or a
// lifted column; no column inside the data block or over another), and a sample of cells
// reading the same through every reader (the cell's address, the number or text read, and a
// whole observation taken as a row).
std::string dataset_check();

// The moves of the rows and columns that promise to keep every value (packing, folding columns
// into the rows, spreading and ordering rows, re-partitioning, closing up after a drop of
// variables) check that they did when movechecks is set, as a checking build sets it at
// start-up: a keptvalues made before the move hashes each variable's cells in observation order
// (those of the variables gone marks as going left out), and when it goes it hashes them again
// and compares them. A difference is written to standard error with the move and the variable,
// and the program stops at once (abort), as a failed integrity check does. Nothing is allocated,
// as moves run inside commands that tests make run out of memory on purpose. Moves inside a
// checked move are not checked again.
extern bool movechecks;

class keptvalues {
public:
    // gone, when given, holds a flag for each variable 1..nvar: 1 when the move takes it away.
    explicit keptvalues(const char* move, const u8* gone = nullptr);
    ~keptvalues();
    keptvalues(const keptvalues&) = delete;
    keptvalues& operator=(const keptvalues&) = delete;

private:
    static constexpr int NAMED = 256;  // variables whose hash is kept apart, to name the one that changed
    const char* move_;
    bool outer_;
    int unwinding_;     // exceptions on their way when it was made
    int count_ = 0;     // variables hashed
    u64 all_ = 0;       // the hash of them all
    u64 each_[NAMED];   // the first ones' hashes, in order
};

}  // namespace dorir
