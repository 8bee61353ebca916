// The parsed variable list.
#include "engine/parse/varlist.h"

namespace dorir {

int* varlist_vr = nullptr;
rcpvardf* varlist_rcp = nullptr;
int lnvar = 0;
int maxvrl = 0;
int nblist = 0;
int blist[6];
u8 vrange = 0;

}  // namespace dorir
