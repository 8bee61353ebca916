// The engine-wide command-line and loop state: the command line being run, the running
// program, the control-flow and Break flags, and the parse controls every command starts from.
// The command loop (engine/kernel) sets them; every floor reads them.
#pragma once
#include <csignal>
#include <memory>
#include <vector>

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
// Breaks pressed since the command line at the top began. One Break inside a captured command
// is the command's own (capture forgets it); a second one stops everything that runs, captured
// or not, so that no loop around captured commands outlasts a user who insists.
extern volatile sig_atomic_t breakpresses;
// Presses Break: the flags take their armed values (setbreak) and the press is counted. Safe in
// a signal handler.
void pressbreak();
// The signal (SIGTERM, SIGHUP) that asked the program to end, 0 for none: the front end's
// handler sets it with a Break, and the command loop ends the session in order (termexit) as
// soon as the running command has stopped.
extern volatile sig_atomic_t termsignal;
// The signal a front end that asks its questions before it ends took note of (its handler sets
// it and nothing else; the front end answers it), 0 for none.
extern volatile sig_atomic_t termrequest;
extern u8 dorir_adobycontext;   // a byable(recall) program runs
extern int byvar;          // non-zero while a command runs under the by prefix
extern u8 lastby;          // the by prefix's last-group flag
extern u8 dorir_rmsg;      // set rmsg
extern u8 dorir_trace_flg; // set trace
extern u8 dorir_trace_exp; // set traceexpand
extern double rmsgtime;    // elapsed seconds of the last timed command line
extern const char* fe_mname;  // macro holding the list of the innermost foreach
extern int fe_loc;            // offset of the element after the current one
extern u8 doeof;           // the do-file reader reached its end

// ---- per-command parse controls -----------------------------------------------------------
// The dispatcher resets them before every command so that every handler starts from the same
// defaults; a handler raises what its syntax accepts before it parses.

// What a parse control (vable, oable, ifable, opable, byable, wable, uable, wgtable and
// parinfo.tsok) lets the parser accept. 0, 1 and 3 mean the same for every control (a control
// the parser tests only for ABLE_NOTALLOWED, as opable, byable and wgtable, takes ABLE_REQUIRED
// as allowed); 2 and 4 mean what the control in the name says.
enum parsectl : u8 {
    ABLE_OPTIONAL = 0,       // may be given or left out
    ABLE_REQUIRED = 1,       // must be given
    ABLE_NOTALLOWED = 3,     // refused ("... not allowed")
    OABLE_PASTEND = 2,       // oable: an in range may run past the last observation
    UABLE_NAMEOPTIONAL = 2,  // uable: using may come without its file name
    IFABLE_ASOPTIONAL = 2,   // ifable: read as ABLE_OPTIONAL (the parser puts it back to that)
    VABLE_ALLVARS = 2,       // vable: optional, all variables when none is typed
    IFABLE_UNCOMPILED = 4,   // ifable: the if's text is recorded, not compiled: the handler does that
};
// The controls of the variable list's operators.
struct parinfodf {
    parsectl tsok;    // time-series operators: ABLE_NOTALLOWED not allowed
    parsectl fvok;    // factor variables: ABLE_REQUIRED allowed, ABLE_NOTALLOWED not
    void* toc;        // table of contents of the last factor-variable list
};
extern parsectl ifable, oable, vable, opable, byable, wable, uable, wgtable;
extern u8 wprogtype;  // the kind of value the =exp clause's expression must give (an EXP_ kind)
extern parinfodf parinfo;

// The weight kinds. A weight code (wgttype, cmdline::wgttype) is one of them, NOWEIGHT when the
// line gave none; the kinds a command allows (wgtallowt, parsespec::wgtallowt) are a mask of
// them, DEFWEIGHTS unless the command says otherwise.
enum wgtkind : u8 {
    NOWEIGHT = 0,    // no weight given
    AWEIGHT = 1,     // aweight, analytic (also the old "cellsize")
    FWEIGHT = 2,     // fweight, frequency
    PWEIGHT = 4,     // pweight, sampling (probability)
    IWEIGHT = 8,     // iweight, importance
    DEFWEIGHTS = AWEIGHT | FWEIGHT,                      // the mask a command starts from
    ANYWEIGHT = AWEIGHT | FWEIGHT | PWEIGHT | IWEIGHT,   // the mask of every kind
};
extern u8 allowskip, lvxtra, v_or_o_req, vexists;
extern u8 wgtallowt;  // the weight kinds the parser accepts (a mask of wgtkind)
extern int dynmattype;
extern char filesp[500];  // the using file name; " " for using without a name; empty when absent

// ---- the parsed command line ----------------------------------------------------------------
// What the standard parser (engine/parse) leaves for the command it parsed; the services of
// every floor work on it.
struct rcpdf;  // a time-series operator recipe

// One entry of varlist_rcp.
struct rcpvardf {
    rcpdf* recipe;  // the recipe applied to the variable; null for a plain variable
    int var;        // the variable the recipe applies to
};

extern int* varlist_vr;         // parsed variable numbers, 1-based; -1 a "_skip" placeholder
extern rcpvardf* varlist_rcp;   // their recipes (a fixed table of maxmaxvar + 1)
extern int lnvar;               // entries of the parsed list
extern int maxvrl;              // limit: a list holds at most maxvrl - 1 entries
extern int nobs1, nobs2;    // first and last observation of the in range
extern int nobss1, nobss2;  // frame of _n and _N in expressions (the by-group under by)

// The parsed command line as a value, for a handler to hand to the services it calls: the
// variable list, the if clause, the in range (the observation range), the weight; the options
// stay in the option table the finders of engine/parse/options.h read. The parser gives it
// (parse(spec, &line), current_cmdline()); it stands here so that the services of the floors
// below the parser take it too. vars points into the parser's list and stays valid for the
// command. A service that edits the list edits the caller's record (cmdline_erase,
// cmdline_insert, cmdline_setvar, cmdline_set): the record then holds a list of its own, which
// vars and rcps show while the record or a copy of it lives; the parser's list is left as it
// was until publish_cmdline (engine/parse) writes the record's list back.
struct cmdlistdf;
struct cmdline {
    const int* vars = nullptr;  // the variable numbers, 1-based; -1 a "_skip" placeholder
    int nvars = 0;              // entries of vars
    const rcpvardf* rcps = nullptr;  // their recipes, entry for entry; null when there are none
    int first = 1;              // the observation range: the in range, or 1..nobs (the
    int last = 0;               //   by-group's under by)
    bool ifgiven = false;       // an if clause was given (selobs applies it)
    bool inrange = false;       // an in range was given
    bool weighted = false;      // a weight or =exp clause was given (wepgm holds it)
    int wgttype = NOWEIGHT;     // weight code (a wgtkind)
    int origwgttype = 0;        // the weight code as typed
    std::shared_ptr<cmdlistdf> own;  // the edited list vars and rcps show; null until an edit
    int var(int i) const { return vars[i]; }  // entry i (0-based)
};

// An edited list, kept by the records that show it.
struct cmdlistdf {
    std::vector<int> vars;
    std::vector<rcpvardf> rcps;  // entry for entry when recipes is set
    bool recipes = false;        // the list came with recipes
};

// Edits of a record's list. The first edit copies the list into the record (a copy of the
// record keeps showing the list it was made from); i is 0-based.
void cmdline_erase(cmdline* line, int i);  // removes entry i and its recipe
void cmdline_insert(cmdline* line, int i, int var, const rcpvardf& rcp);  // var (with rcp) at i
void cmdline_setvar(cmdline* line, int i, int var);  // entry i becomes var, its recipe kept
void cmdline_set(cmdline* line, int i, int var, const rcpvardf& rcp);  // entry i becomes var with rcp

// ---- by-prefix state ------------------------------------------------------------------------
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

// The mode of the running program's by state (pbs_sys).
int bysys_mode();

// By functions of expressions.
int by_fcn();              // 1 when the running program was called by the prefix
int by_lastcall();         // the last-call flag (1 outside modes 2 and 3)
int by_call();             // the call number (1 outside modes 2 and 3)
int by_fromto(int which);  // first (which 1) or last (which 0) observation of the group

// Puts the parse controls back to the defaults every command starts from.
void resetparse();

// Break checking (set by nobreak and break): on 1 a Break stops the running command, on 0 it is
// parked until checking is on again; returns the setting that was in force.
int setbreak(int on);

// The parse state of one command, saved around a nested command (save_cmd_state and
// restore_cmd_state of engine/kernel/kernel.h): one row X(type, field, variable) a variable of the
// running command, held in the record's field of that name and type. A variable added here is
// saved and restored with the rest.
#define DORIR_CMDSTATE(X)                 \
    X(i32, i_nvar, i_nvar)                \
    X(u8, wprogtype, wprogtype)           \
    X(parsectl, vable, vable)             \
    X(parsectl, oable, oable)             \
    X(parsectl, ifable, ifable)           \
    X(parsectl, parinfo_ts, parinfo.tsok) \
    X(parsectl, wgtable, wgtable)         \
    X(parsectl, uable, uable)             \
    X(parsectl, wable, wable)             \
    X(parsectl, byable, byable)           \
    X(parsectl, opable, opable)           \
    X(u8, v_or_o_req, v_or_o_req)         \
    X(u8, lvxtra, lvxtra)                 \
    X(u8, allowskip, allowskip)           \
    X(u8, vexists, vexists)               \
    X(u8, wgtallowt, wgtallowt)           \
    X(i32, dynmattype, dynmattype)        \
    X(u8, c_outlev, c_outlev)             \
    X(i32, byvar, byvar)

struct cmdstatedf {
#define DORIR_CMDSTATE_FIELD(type, field, variable) type field;
    DORIR_CMDSTATE(DORIR_CMDSTATE_FIELD)
#undef DORIR_CMDSTATE_FIELD
};

}  // namespace dorir
