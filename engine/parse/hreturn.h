// Held r() results: the _return command, which sets the r() results aside under a name and
// brings them back, and the clean-up of sets held under temporary names.
#pragma once

#include "engine/base/base.h"
#include "engine/data/dm.h"

namespace dorir {

extern u8 hastmp_hreturn;  // the running level held r() sets under temporary names

// The r() kinds and the first slot kind of each, in restore order: the results of slot s live
// in kind base + s.
struct hretslotkinddf {
    dmkind rkind;  // the r() kind
    dmkind base;   // its kind in slot 0
};
extern const hretslotkinddf hret_slotkinds[5];
int hret_slotof(void* holder);        // a holder's slot (its length value)
void hret_removeall(void* holder);    // drops a held set: its slot's objects and the holder

// Drops the sets held under temporary names made since counter (end of a program level).
void cleanhret(int counter);

}  // namespace dorir
