// The set command: set alone is query; set word [value] [, permanently] runs the setting the
// word names (the settings table, engine/kernel/settings.cpp). Not under by.
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int set() {
    if (byvar) return error(RC_NOTWITHBY);
    std::string t = gettok(prsestd);
    if (t.empty()) return query();
    return setword(t);
}

}  // namespace dorir
