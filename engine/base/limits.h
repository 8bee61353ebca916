// The engine-wide size limits every floor sizes its buffers and checks by. The memory settings
// (engine/data/memory.h) change them.
#pragma once
#include <climits>

#include "engine/base/base.h"

namespace dorir {

extern int maxmaxvar;    // maximum number of variables, 2048..32767
extern int matsize;      // largest matrix dimension, 10..11000
extern int macrolen;     // largest macro value in bytes (33 x maxmaxvar + 200)
extern int conslen;      // capacity of the command line (33 x maxmaxvar + 216)
extern int maxlrecl;     // largest row width (12 x maxmaxvar)

// Repeat counts multiply (_dup(#) before _dup(#)); the product of two counts stops at the
// largest long instead of overflowing, and a count below 1 repeats nothing.
constexpr long timesz(long a, long b) {
    if (a <= 0 || b <= 0) return 0;
    return a > LONG_MAX / b ? LONG_MAX : a * b;
}

}  // namespace dorir
