// c() system values.
#include "engine/kernel/creturn.h"

#include "engine/data/vartype.h"

namespace dorir {

double cfcn(const char*, int* found) {
    if (found) *found = 0;
    return misval;
}

void cfcnstr(const char*, char* dst, int size) {
    if (size > 0) dst[0] = 0;
}

}  // namespace dorir
