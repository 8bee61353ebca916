// Value-label sets.
#include "engine/data/vlabel.h"

#include "engine/data/vartype.h"

namespace dorir {

double vlsearch(void*, const char*) { return misval; }
int vladdcode_for_var(int, const char*) { return 0; }
void refresh_labelsets(void**) {}

}  // namespace dorir
