// The by prefix.
#include "engine/kernel/byprefix.h"

namespace dorir {

u8 dorir_adobycontext = 0;
i16* sysbylist = nullptr;
static int bysys_mode_value = 0;

int bysys_mode() { return bysys_mode_value; }

int by_call() { return 1; }

}  // namespace dorir
