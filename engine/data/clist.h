// The pieces of the compact listing that input shares: the header of the parsed variable list.
#pragma once

namespace dorir {

// Prints the header of the parsed list (one or two lines: operator texts, then names, each in
// its variable's format width), with the blank observation column when numbered; puts the
// output level back. 1 when Break stopped it.
int pr_hdr2(int numbered);

}  // namespace dorir
