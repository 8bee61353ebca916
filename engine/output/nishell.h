// Running a program without a terminal and copying what it writes (standard output and standard
// error) to the Results stream. The program and its arguments are passed as they are, without a
// shell, so no text in them is taken as shell syntax.
#pragma once
#include <string>
#include <vector>

namespace dorir {

// Runs argv[0] (found along PATH) with the arguments that follow; 0 when it ran (whatever its
// exit status), 703 when no pipe could be made, 702 when no process could be started (both with
// their messages).
int nishellv(const std::vector<std::string>& argv);

}  // namespace dorir
