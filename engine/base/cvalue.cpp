// The reader of c() system values, empty until the kernel installs its own.
#include "engine/base/cvalue.h"
#include "engine/base/reset.h"

namespace dorir {

static char* novalue(const char*, char* dst, int size) {
    if (size > 0) dst[0] = 0;
    return dst;
}

char* (*cvalue)(const char* name, char* dst, int size) = novalue;

// The kernel installs its reader while the program is loaded; it stays.
static const resetter reset_here({});

}  // namespace dorir
