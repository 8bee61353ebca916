// Value-label sets and variable labels.
#include "engine/data/vlabel.h"

#include <cstring>

#include "engine/data/dm.h"
#include "engine/data/vartype.h"

namespace dorir {

void* vlfind(const char*) { return nullptr; }
double vlsearch(void*, const char*) { return misval; }
int vladdcode_for_var(int, const char*) { return 0; }
void refresh_labelsets(void**) {}

int putvarlab(const char* varname, const char* label) {
    while (void* p = dmfind0(varname, DM_VARLABEL)) dmrm(p);
    size_t n = std::strlen(label);
    if (n == 0) return 0;
    return dmsave(varname, DM_VARLABEL, static_cast<int>(n + 1), label, n + 1) ? 0 : 950;
}

const char* getvarlab(const char* varname) {
    const char* p = static_cast<const char*>(dmfind(varname, DM_VARLABEL, nullptr));
    return p ? p : "";
}

}  // namespace dorir
