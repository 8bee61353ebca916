// The --more-- paging setting. The prompt, the line counting and the answer belong to the
// output stream; this keeps the engine-wide setting and applies it to the current stream.
#include "engine/expr/more.h"

#include "engine/base/platform.h"
#include "engine/output/kdm.h"
#include "engine/base/reset.h"

namespace dorir {

int moretime = 0;

static const resetter reset_here({moretime});

void sysinitmore(int n) {
    moretime = n;
    if (kdm_cur) kdm_cur->moreon = n != 1 ? 1 : 0;
}

void syssetmore(int n) {
    if (n != moretime) sysinitmore(n);
}

int sysmore() {
    if (dorir_console && (nokbrd || moretime == 1)) return 0;
    return kdm_cur ? kdmmore(kdm_cur) : 0;
}

}  // namespace dorir
