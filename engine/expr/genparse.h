// The variable lists of generate and replace, until the standard command parser reads them.
#pragma once

namespace dorir {

// Reads "[type] newvar" (newvar set; creates the variable) or "oldvar" and parses the rest of
// the line with the standard parser ("= exp [if] [in]", options when opable); leaves the
// standard parser's results. 0 or a return code after its message.
int genrep_parse(int newvar, int opable);

}  // namespace dorir
