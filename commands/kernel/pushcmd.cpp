// The push command: push TEXT adds the text to the review of DorirWX as a line typed, with its
// secrets masked (a line that sets the proxy password is not kept at all: secret_mask); in
// dorir-wx it does nothing.
#include <string>

#include "engine/base/platform.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/settings.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int kv_push() {
    if (dorir_console) return 0;
    const char* p = wheretok();
    while (*p == ' ') p++;
    std::string masked;
    const int secret = *p ? secret_mask(p, &masked) : 1;
    if (secret != 1) rollin(secret ? masked.c_str() : p, 0);
    return 0;
}

}  // namespace dorir
