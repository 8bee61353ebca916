// The object lists and the descriptions of Vuro's housekeeping commands (the handlers,
// commands/vuro/compiler/vurohkcmds.cpp, read the lists and show the results): the list of the
// matrices and functions a command names, with every visible one whose name begins with a
// prefix, and the type and extent texts that vuro describe shows.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// A list of matrices and functions and what it may hold.
struct mparsedf {
    u8 namesreq;                // names required
    u8 nofcns;                  // functions not allowed
    u8 nomats;                  // matrices not allowed
    int capacity;               // objects plus 1000
    std::vector<mmatdf*> list;  // matrices and functions, in the order named
};

// An empty list under those rules.
void mparseinit(mparsedf* r, bool namesreq, bool nofcns, bool nomats);
// Adds m once; 0, or 1000 ("too many list elements" written).
int mparse_add(mparsedf* r, mmatdf* m);
// Adds every visible function (functions) or matrix whose name begins with prefix; 0 or 1000.
int mparse_expand(mparsedf* r, const std::string& prefix, bool functions);

// The type of a function: its result element type kind and organisation org.
std::string vo_fcntypetext(int kind, int org);
// The type of a matrix or function as vuro describe shows it ("local real scalar", "auto real
// matrix", ...).
std::string vo_typetext(const mmatdf* m);
// Its extent: "()" for a function, "" for a scalar, else "[n]" or "[r,c]".
std::string vo_extent(const mmatdf* m);

}  // namespace dorir
