// The by prefix: state read by the rest of the engine.
#pragma once
#include "engine/base.h"

namespace dorir {

extern u8 dorir_adobycontext;
extern i16* sysbylist;  // the by variables, ended by 0 (a fixed table of maxmaxvar + 1)  // an ado-program runs under by
// The mode of the by-prefix state: 2 or 3 while a byable program is called once per group.
int bysys_mode();
// The number of the current by-group call (1 outside by).
int by_call();

}  // namespace dorir
