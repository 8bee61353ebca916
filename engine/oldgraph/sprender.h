// The graph types of the old graph command, each reading the parsed variable list, if/in,
// weights and options of the current command and drawing into the current graph; and the
// character plot and the layout of saved graph files. Each returns 0 or a return code.
#pragma once

namespace dorir {

int sp2();     // two-way
int sp1();     // one-way
int spm();     // matrix
int spbo();    // box
int spba();    // bar
int sppi();    // pie
int spst();    // star
int sphi();    // histogram
int plotng();  // the character plot
int spus();    // graph7 using: saved graph files in a grid

}  // namespace dorir
