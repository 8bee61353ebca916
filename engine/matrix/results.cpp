// Stored results r().
#include "engine/matrix/results.h"

#include <cstring>

#include "engine/data/dm.h"

namespace dorir {

void rclear() {
    // Clears by kind, so a kind numbered outside this range keeps its entries.
    for (dmkind k = DM_RSCALAR; k <= DM_RMATCOLS; k++) dmzap(k);
}

// Entries already under the name are removed first, so a failed save (950) leaves none.
int rmacsave(const char* name, const char* value) {
    while (void* p = dmfind0(name, DM_RMACRO)) dmrm(p);
    // Counts the terminating null: "abc" gives 4.
    size_t n = std::strlen(value) + 1;
    return dmsave(name, DM_RMACRO, static_cast<int>(n), value, n) ? 0 : 950;
}

const char* rmacfind(const char* name) { return static_cast<const char*>(dmfind(name, DM_RMACRO, nullptr)); }

}  // namespace dorir
