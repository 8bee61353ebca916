// The store of the locals the syntax matching sets, and a matching stage that knows no clause
// specifications yet (every text is invalid syntax).
#include <cstring>
#include <string>

#include "engine/kernel/errors.h"
#include "engine/kernel/version.h"
#include "engine/parse/macro.h"
#include "engine/parse/syntax.h"

namespace dorir {

int stdfmt(char*) { return error(198); }

int macset(const char* name, const char* value) {
    if (!value[0]) return 0;
    std::string stored = std::string("_") + std::string(name).substr(0, vernum < 700 ? 7 : 31);
    return macresave(stored.c_str(), value);
}

}  // namespace dorir
