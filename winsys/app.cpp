// The backend in use.
#include "winsys/winsys.h"

#include "engine/base/reset.h"

namespace dorir::winsys {

// Installed by the program before the engine starts, with the engine's front-end hooks;
// engine_reset() takes both away, and whoever starts the engine again installs them again.
static App* current = nullptr;

static const resetter reset_here({current});

App* app() { return current; }
void set_app(App* a) { current = a; }

}  // namespace dorir::winsys
