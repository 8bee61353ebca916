// What reading parts of a matrix (opsubscr.cpp) and storing into them (opstore.cpp) share: the
// index list of a list subscript, the test of one scalar position and the decoding of a range
// matrix. Positions count from 1 in Vuro and from 0 here.
#pragma once
#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"
#include "vuro/ops/opframe.h"

namespace dorir {

// The 0-based indices of one list subscript. Up to 100 live in the record; longer lists in
// working memory.
class idxlist {
  public:
    i32* at = fixed_;  // the indices
    bool all = false;  // the subscript was a missing scalar: every row, column or element

    // Room for n indices; false after 3900.
    bool room(i64 n) {
        if (n <= FIXED) {
            at = fixed_;
            return true;
        }
        at = heap_.get(n);
        return at != nullptr;
    }

  private:
    static constexpr i64 FIXED = 100;
    i32 fixed_[FIXED];
    opwork<i32> heap_;
};

// Fills list from the real subscript s (array or view, one row or one column) against a
// dimension of extent positions: every position when s is a missing scalar, else each value
// v of s, which must satisfy 1 <= v <= extent, as trunc(v) - 1. Returns the number of indices,
// or -1 with m_xrc 3301 (3900 when the list has no room).
i64 fillinidx(idxlist& list, const mmatdf* s, int extent);

// A scalar position v against extent: -2 for a missing value (every position), -1 with m_xrc
// 3301 unless 1 <= v <= extent, else trunc(v) - 1.
i64 subposition(double v, int extent);

// A block between two corners, 0-based, r1 <= r2 and c1 <= c2.
struct subrange {
    int r1, c1, r2, c2;
};

// Decodes the range matrix r (real, not a view) against a's shape; 0, or -1 with m_xrc 3301.
int setsub(subrange* range, const mmatdf* a, const mmatdf* r);

// Whether m is one row or one column (a 1 x 1 is both).
inline bool isvector(const mmatdf* m) { return m->rows == 1 || m->cols == 1; }

}  // namespace dorir
