// Clean-up at the end of a program level (its local macros, temporary variables and objects,
// and an r-class program's pending results), and the cache of the parsed variable list that
// later by-groups reuse.
#pragma once

namespace dorir {

void rmtmpdyn(int counter, int pgmclass);
void killtemporaries(int counter, int kind);
void rmtmpvn(int counter);
int savevlist();
// Restores the cached parse; false (and an empty list) when there is none.
bool loadvlist();
void rmvlist();

}  // namespace dorir
