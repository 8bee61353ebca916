// discard: drops what the engine loaded or kept automatically.
#pragma once

namespace dorir {

// Drops cached variable lists, the last command and postfile handles (and, with their
// subsystems, loaded programs, class objects, sersets and estimation results).
void discard_action();

}  // namespace dorir
