// Graph properties: no graph is drawn yet, so every property is empty.
#include "engine/graphics/gdisvc.h"

namespace dorir {

void gdi_get_string(const char*, char* dst) { dst[0] = 0; }
void _gedi_get_string(const char*, char* dst) { dst[0] = 0; }

}  // namespace dorir
