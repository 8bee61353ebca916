// The logo of printed output: PostScript procedures that define the font Helvetica-Logo (Helvetica
// re-encoded with ISOLatin1Encoding) and Slogo, which takes x, y and a size and draws the logo
// with its registered mark there. The graph PostScript renderer writes them into a page with
// a logo; the text PostScript renderer uses the same procedures.
#pragma once
#include <string>

namespace dorir {

// The procedures as text, lines ended by a line feed.
std::string pslogo_procs();
// Writes the procedures to the file; the number of bytes written, or -1.
long logo(int fd);

}  // namespace dorir
