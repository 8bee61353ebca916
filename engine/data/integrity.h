// The integrity checks of the data floor's structures, run after every command in the test and
// fuzz builds (engine/kernel/integrity.h) and by the unit tests that damage them on purpose.
// Each gives an empty string when the structure is sound, else what is wrong (the first fault
// found).
#pragma once
#include <string>

namespace dorir {

// The named-object store (engine/data/dm.cpp): every object on the chain of its name's bucket
// and on the list of its kind, each link matched by the next object's previous link, a name
// that ends, a size within the capacity.
std::string dm_check();

// The dataset in memory (engine/data/dataset.cpp): the shape within the partition (i_nvar <=
// nvar <= maxvar, nobs <= maxobs <= tmaxobs), each variable of a storage type with a name,
// packed at its offset behind the one before it inside the row, a sort order of distinct
// variables ended by 0, and the row map sending observations 1..nobs to distinct rows below
// maxobs.
std::string dataset_check();

}  // namespace dorir
