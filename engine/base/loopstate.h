// The engine-wide command-line and loop state: the command line being run, the running
// program, the control-flow and Break flags, and the parse controls every command starts from.
// The command loop (engine/kernel) sets them; every floor reads them.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// ---- loop state ------------------------------------------------------------------------
extern char* console;      // the current command line (conslen bytes)
extern char cmd[33];       // the command word being dispatched
extern int globalrc;       // return code of the last line executed by doreq
extern int captrc;         // return code kept by capture (read as _rc)
extern u8 dorir_busy;      // 1 while the engine executes a command line
extern u8 realbusy;        // 0 only while the main loop waits in getreq
extern u8 runprog;         // the current level runs a stored program
extern char sys_pgmname[33];   // the running program
extern char sys_pgmclass[33];  // its owner
extern u8 sys_is_cls;          // a class program
extern void* sys_pgmloc;       // payload of the running program, null until found
extern int sys_upline;         // index of the program's next line
extern int my_nlines;          // the program's line count
extern u8 procflg;         // 0 while lines are passed over (false branch, skipped block)
extern u8 mac_expanded;    // doreq expanded the macros of the current interactive line
extern u8 exitflg;         // exit asked the current level to end
extern u8 gexitflg;        // exit ends the program
extern u8 syselseflg;      // the else state of the control-flow commands
extern int stopflag;       // the Break request
extern int altstopflag;    // a Break parked while Break checking is off
extern int stopflag_val;   // values a Break stores into the two flags (armed by setbreak)
extern int altstopflag_val;
extern u8 dorir_adobycontext;   // a byable(recall) program runs
extern int byvar;          // non-zero while a command runs under the by prefix
extern u8 lastby;          // the by prefix's last-group flag
extern u8 dorir_rmsg;      // set rmsg
extern u8 dorir_trace_flg; // set trace
extern u8 dorir_trace_exp; // set traceexpand
extern double rmsgtime;    // elapsed seconds of the last timed command line
extern u8 doeof;           // the do-file reader reached its end

// ---- per-command parse controls -----------------------------------------------------------
// The dispatcher resets them before every command so that every handler starts from the same
// defaults; a handler raises what its syntax accepts before it parses.
struct parinfodf {
    u8 tsok;          // time-series operators: 3 not allowed
    u8 fvok;          // factor variables: 1 allowed, 3 not allowed
    void* toc;        // table of contents of the last factor-variable list
};
extern u8 wprogtype, ifable, oable, vable, opable, byable, wable, uable, wgtable;
extern parinfodf parinfo;
extern u8 allowskip, lvxtra, v_or_o_req, vexists, wgtallowt;
extern int dynmattype;

// Puts the parse controls back to the defaults every command starts from.
void resetparse();

// Break checking (set by nobreak and break): on 1 a Break stops the running command, on 0 it is
// parked until checking is on again; returns the setting that was in force.
int setbreak(int on);

// The parse state of one command, saved around a nested command.
struct cmdstatedf {
    i32 i_nvar;
    u8 wprogtype, vable, oable, ifable, parinfo_ts, wgtable, uable, wable, byable, opable, v_or_o_req,
        lvxtra, allowskip, vexists, wgtallowt;
    i32 dynmattype;
    u8 c_outlev;
    i32 byvar;
};

}  // namespace dorir
