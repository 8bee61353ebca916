// The by prefix: by varlist [, sort rc0]: command and bysort varlist: command run a command
// once per group of observations that share the by variables' values; sort preservation for
// programs defined with sortpreserve; the by(varname) grouping of the legacy graph commands.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

// The group table of the running byable(recall) call.
struct bsddf {
    int current = 0;          // the group being run
    int ngroups = 0;          // number of groups
    std::vector<int> first;   // first observation of each group (index 0 is group 1)
    std::vector<int> last;    // last observation of each group
    std::string marker;       // name of the group-marker variable
};

extern bsddf curbsd;

// Parses the part before the colon and leaves the tokenizer after it.
int parseby(int sortdefault, int* rc0);
int byxeq_bi(int rc0);
// For a built-in the prefix runs on its groups that can go on with the following groups itself,
// without a dispatch for each: called when it is done with the current group, it makes the next
// group current (its range, frame, lastby and byvar as a dispatch of that group would find
// them), puts its first and last observation into *first and *last and returns true; false
// when the current group is the last, on Break, for a built-in that shows group headers, and
// for any command but the one the prefix dispatched. The prefix then goes on after the group
// the built-in ended with.
bool bytakenext(int* first, int* last);
// For a built-in the prefix runs on its groups: undo, given while the first group runs, is run
// when the run ends with a code other than 0 (Break, or a failure under a later group), to put
// back what the groups done changed, so that such a run leaves the data as they were. Outside
// such a run, and for any command but the one the prefix dispatched, nothing is kept.
void byonfailure(std::function<void()> undo);
int byxeq_ado1(int rc0);
int byxeq_ado2(int mode, int rc0);
// At the start of a program level called by the prefix: the locals _byvars, _byrc0 and
// _byindex and the program's by state.
void set_by_env();
// Saves the sort order (an index variable, a record of kind 34 and the local _sortindex) and
// puts it back; 0 or a return code.
int sort_preserve();
int sort_restore(int restore);
// The hidden macro names "!BY" (kind 1) and "!BYc" (kind 2) followed by bylevel.
std::string bysysname(int kind);

// The by(varname) option of the legacy graph commands: the variable or 0; the groups of var
// among the selected observations from..*to into starts and ends (at most max), their count or
// minus a return code; missing values of var end the grouping, and *to then ends before them.
int byoptp();
int byoptc(int var, int from, int* to, int* starts, int* ends, int max);

}  // namespace dorir
