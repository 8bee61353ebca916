// The display command and di_g, which displays only while the di_g setting is on (the
// interpreter of the line: engine/kernel/display.h). With a buffer the text goes there, as the
// display macro function takes it; the command row passes none.
#include <span>

#include "engine/kernel/display.h"
#include "engine/kernel/handlers.h"

namespace dorir {

int displaycmd(std::span<char> buffer) { return displayto(buffer); }

int di_gcmd() { return dig_setting ? displaycmd({}) : 0; }

}  // namespace dorir
