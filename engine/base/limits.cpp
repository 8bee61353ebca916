// The engine-wide size limits and their defaults.
#include "engine/base/limits.h"

#include "engine/base/reset.h"

namespace dorir {

int maxmaxvar = 5000;
int matsize = 400;
int macrolen = 33 * 5000 + 200;
int conslen = 33 * 5000 + 216;
int maxlrecl = 12 * 5000;

static const resetter reset_here({maxmaxvar, matsize, macrolen, conslen, maxlrecl});

}  // namespace dorir
