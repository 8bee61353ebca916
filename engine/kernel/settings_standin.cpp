// Minimal stand-ins for the services of other subsystems that the settings commands call
// (see settings_standin.h). Each group does the least its callers here need, under the name
// the owning subsystem gives it, and is to be deleted when that subsystem lands.
#include "engine/kernel/settings_standin.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/kernel/wxhooks.h"
#include "engine/data/results.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// ======== dataset ================================================================================

u8 virtualflg = 0;

// ======== help ==================================================================================


// ======== dialogs ===============================================================================

// Filled when the program is loaded; never reset.
int (*ndialogs_exist_hook)() = nullptr;


// ======== window-system front end ===========================================================

static int linegap_value = 1;
void set_maxreview(int n) {
    if (wxhooks.set_maxreview) wxhooks.set_maxreview(n);
}
linegaphooksdf linegap_hooks;
void setlinegap(int n) {
    if (linegap_hooks.set)
        linegap_hooks.set(n);
    else
        linegap_value = n;
}
int getlinegap() { return linegap_hooks.get ? linegap_hooks.get() : linegap_value; }

// The globals of every stand-in above; a stand-in's names leave this list with it.
static const resetter reset_here({virtualflg, linegap_value});

}  // namespace dorir
