// Telling URLs from file names.
#pragma once

namespace dorir {

// True when name begins with a protocol word (letters) followed by "://".
bool pathisurl(const char* name);

}  // namespace dorir
