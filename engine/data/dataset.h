// The dataset in memory: its shape and the change counter.
#pragma once
#include "engine/base.h"

namespace dorir {

extern int nvar;    // variables the dataset holds, trailing work variables included
extern int i_nvar;  // variables the user sees
extern int nobs;    // observations
extern int updata;  // changed since loaded or saved (0 unchanged)

// The name of variable var (1-based).
const char* var_name(int var);

}  // namespace dorir
