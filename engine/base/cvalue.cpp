// The reader of c() system values, empty until the kernel installs its own.
#include "engine/base/cvalue.h"

namespace dorir {

static char* novalue(const char*, char* dst, int size) {
    if (size > 0) dst[0] = 0;
    return dst;
}

char* (*cvalue)(const char* name, char* dst, int size) = novalue;

}  // namespace dorir
