// The by prefix: by varlist [, sort rc0]: command and bysort varlist: command run a command
// once per group of observations that share the by variables' values; sort preservation for
// programs defined with sortpreserve; the by(varname) grouping of the legacy graph commands.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

// The by-prefix state as a program sees it: pbs_sys for the running program (saved per level
// by the line runner), pbs_msg for the program the prefix is about to call.
struct bysysdf {
    i32 call;      // number of the current group, from 1
    i32 first;     // first observation of the group
    i32 last;      // last observation of the group
    u8 mode;       // 0 no by, 1 byable(onecall), 2 byable(recall), 3 byable(recall, noheader)
    u8 lastcall;   // 1 on the last group
    u8 spare[2];   // 0
};

// The group table of the running byable(recall) call.
struct bsddf {
    int current = 0;          // the group being run
    int ngroups = 0;          // number of groups
    std::vector<int> first;   // first observation of each group (index 0 is group 1)
    std::vector<int> last;    // last observation of each group
    std::string marker;       // name of the group-marker variable
};

extern bysysdf pbs_sys;
extern bysysdf pbs_msg;
extern i16* sysbylist;          // the by variables (a table of maxmaxvar + 1)
extern int nby;                 // their count
extern int bylevel;             // nesting depth of byable program calls (at most 100)
extern u8 by_is_locked;         // the prefix is autoloading the command's ado-file
extern u8 bydprogram;           // syntax parses the arguments of a program called by the prefix
extern int bynvaronexit;        // -1, or the variable count a command asks for at the end
extern int sortcounter;         // depth of sort preservations
extern u8 resort_on_exit;       // the running program restores the sort order at its end
extern bsddf curbsd;

// The mode of the running program's by state (pbs_sys).
int bysys_mode();

// By functions of expressions.
int by_fcn();              // 1 when the running program was called by the prefix
int by_lastcall();         // the last-call flag (1 outside modes 2 and 3)
int by_call();             // the call number (1 outside modes 2 and 3)
int by_fromto(int which);  // first (which 1) or last (which 0) observation of the group

// by (sortdefault 0) and bysort (1).
int byprefix(int sortdefault);
// Parses the part before the colon and leaves the tokenizer after it.
int parseby(int sortdefault, int* rc0);
int byxeq_bi(int rc0);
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
// among the selected observations from..to into starts and ends (at most max), their count or
// minus a return code.
int byoptp();
int byoptc(int var, int from, int to, int* starts, int* ends, int max);

}  // namespace dorir
