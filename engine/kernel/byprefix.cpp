// The by prefix.
#include "engine/kernel/byprefix.h"

#include "engine/kernel/kernel.h"
#include "engine/parse/parse.h"

namespace dorir {

u8 dorir_adobycontext = 0;
i16* sysbylist = nullptr;
static int bysys_mode_value = 0;

int bysys_mode() { return bysys_mode_value; }

int bynvaronexit = 0;

int by_fcn() { return byvar ? 1 : 0; }
int by_lastcall() { return byvar ? lastby : 1; }
int by_call() { return 1; }
int by_fromto(int which) {
    if (!byvar) return 1;
    return which ? nobss1 : nobss2;
}

}  // namespace dorir
