// preserve and restore: one level of saved dataset per program level. The data go to a
// temporary dataset file in the process's private temporary directory; a record in the
// named-object store (kind 16, named by the temporary-file counter at preserve time) keeps the
// file name S_FN, its date S_FNDATE and the changed counter that come back with them.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern int psvfctr;  // temporary-file counter of the current preservation; -1 when none

// Preserves the dataset (with save) or only its name, date and changed state; 0, 621, 950 or
// the writer's code.
int syspreserve(int save);
// Restores (1), discards only (1 + 2) or restores keeping the preservation (1 + 4); 0, 622 or
// the loading code. A preserved copy that is gone or cannot be read leaves the data in memory as
// they are and ends the preservation; a load that fails for want of memory keeps it, so that it
// can be tried again.
int restore(int flags);

}  // namespace dorir
