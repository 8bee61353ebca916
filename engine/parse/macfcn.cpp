// Extended macro functions: none is known yet, so every function is invalid syntax.
#include "engine/parse/macfcn.h"

#include "engine/kernel/errors.h"

namespace dorir {

int macexfcn(char* dst) {
    dst[0] = 0;
    return error(198);
}

}  // namespace dorir
