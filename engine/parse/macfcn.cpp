// Extended macro functions: of the functions only "list" (the macro list functions) is known
// yet; every other function is invalid syntax.
#include "engine/parse/macfcn.h"

#include <cstring>

#include "engine/kernel/errors.h"
#include "engine/parse/maclist.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int macexfcn(char* dst) {
    dst[0] = 0;
    if (std::strcmp(gettok(prsestd), "list") == 0) return maclistfcn(dst);
    return error(198);
}

}  // namespace dorir
