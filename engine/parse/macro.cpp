// The macro store.
#include "engine/parse/macro.h"

#include <cstring>

#include "engine/data/dm.h"
#include "engine/kernel/errors.h"

namespace dorir {

int typelmac = DM_LOCAL0;

// A name beginning with '_' is a local of the current level.
static dmkind kindof(const char* name) { return name[0] == '_' ? typelmac : DM_GLOBAL; }

int macsave(const char* name, const char* value) {
    size_t n = std::strlen(value);
    if (n == 0) return 0;
    if (!dmsave(name, kindof(name), static_cast<int>(n + 1), value, n + 1)) return 950;
    return 0;
}

int macresave(const char* name, const char* value) {
    macerase(name);
    return macsave(name, value);
}

void macerase(const char* name) {
    dmkind k = kindof(name);
    while (void* p = dmfind0(name, k)) dmrm(p);
}

const char* macfind(const char* name, int* length) {
    return static_cast<const char*>(dmfind(name, kindof(name), length));
}

const char* macptr(const char* name) { return static_cast<const char*>(dmfind(name, DM_GLOBAL, nullptr)); }

int macexp() { return 0; }

}  // namespace dorir
