// What the debug command asks of the front end: the listing of the terminal description, which
// the terminal program fills when it is loaded (null where there is no terminal description).
#pragma once

namespace dorir {

// Lists the terminal description; 0 or the Break code.
extern int (*debug_term_hook)();

}  // namespace dorir
