// The graph types of the old graph command, each drawing the variable list, range, if and
// weight of the command's line with the options of the current command into the current
// graph; and the character plot and the layout of saved graph files. Each returns 0 or a
// return code.
#pragma once

namespace dorir {

struct cmdline;

int sp2(const cmdline& line);     // two-way
int sp1(const cmdline& line);     // one-way
int spm(const cmdline& line);     // matrix
int spbo(const cmdline& line);    // box
int spba(const cmdline& line);    // bar
int sppi(const cmdline& line);    // pie
int spst(const cmdline& line);    // star
int sphi(const cmdline& line);    // histogram
int plotng(const cmdline& line);  // the character plot
int spus();    // graph7 using: saved graph files in a grid

}  // namespace dorir
