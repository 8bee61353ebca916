// The dataset in memory.
#include "engine/data/dataset.h"

namespace dorir {

int nvar = 0;
int i_nvar = 0;
int nobs = 0;
int updata = 0;

const char* var_name(int) { return ""; }

}  // namespace dorir
