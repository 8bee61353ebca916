// The --more-- paging setting and the routines that switch paging and ask for a pause.
#pragma once

namespace dorir {

extern int moretime;  // 0 paging on, 1 paging off (the old "set more #" stores # 0-30000)

// Sets moretime and the current stream's paging switch (on unless n is 1).
void sysinitmore(int n);
// sysinitmore(n) only when n differs from moretime.
void syssetmore(int n);
// Shows the --more-- prompt of the current stream now; the key code of the answer (113 when
// the user asked to stop, which also sets the Break flag), 0 when no prompt was shown.
int sysmore();

}  // namespace dorir
