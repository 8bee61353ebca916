// Path utilities of the package installer used across the engine.
#pragma once

namespace dorir {

// True when name begins with a protocol word (letters) followed by "://".
bool pathisurl(const char* name);

}  // namespace dorir
