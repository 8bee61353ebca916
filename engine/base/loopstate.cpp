// The engine-wide command-line and loop state and its defaults.
#include "engine/base/loopstate.h"

#include "engine/base/reset.h"

namespace dorir {

char* console = nullptr;
char cmd[33];
int globalrc = 0;
int captrc = 0;
u8 dorir_busy = 0;
u8 realbusy = 0;
u8 runprog = 0;
char sys_pgmname[33];
char sys_pgmclass[33];
u8 sys_is_cls = 0;
void* sys_pgmloc = nullptr;
int sys_upline = 0;
int my_nlines = 0;
u8 procflg = 1;
u8 mac_expanded = 1;
u8 exitflg = 0;
u8 gexitflg = 0;
u8 syselseflg = 0;
int stopflag = 0;
int altstopflag = 0;
// Exactly one of the two armed values is 1: here a Break goes to stopflag, and after setbreak(0)
// to altstopflag.
int stopflag_val = 1;
int altstopflag_val = 0;
volatile sig_atomic_t termsignal = 0;
volatile sig_atomic_t termrequest = 0;
volatile sig_atomic_t breakpresses = 0;

void pressbreak() {
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
    // Written out as an assignment because C++20 deprecates ++ on a volatile variable.
    breakpresses = breakpresses + 1;
}
u8 dorir_adobycontext = 0;
int byvar = 0;
u8 lastby = 1;
u8 dorir_rmsg = 0;
u8 dorir_trace_flg = 0;
u8 dorir_trace_exp = 1;
double rmsgtime = 0;
u8 doeof = 0;
const char* fe_mname = nullptr;
int fe_loc = 0;

u8 wprogtype;
// These starting values match what resetparse() assigns, so a parse before the first reset sees
// the same defaults; change both together.
parsectl ifable = ABLE_OPTIONAL, oable = ABLE_OPTIONAL, vable = ABLE_OPTIONAL, opable = ABLE_NOTALLOWED, byable = ABLE_NOTALLOWED, wable = ABLE_NOTALLOWED, uable = ABLE_NOTALLOWED, wgtable = ABLE_NOTALLOWED;
parinfodf parinfo = {ABLE_NOTALLOWED, ABLE_NOTALLOWED, nullptr};
u8 allowskip, lvxtra, v_or_o_req, vexists = 1, wgtallowt = DEFWEIGHTS;
int dynmattype = 5;
char filesp[500];

int* varlist_vr = nullptr;
rcpvardf* varlist_rcp = nullptr;
int lnvar = 0;
int maxvrl = 0;
// First 1 with last 0 is an empty range, which holds until a real one is set.
int nobs1 = 1, nobs2 = 0;
int nobss1 = 1, nobss2 = 0;

bysysdf pbs_sys{};
bysysdf pbs_msg{};
i16* sysbylist = nullptr;
int nby = 0;
int bylevel = 0;
u8 by_is_locked = 0;
u8 bydprogram = 0;
int bynvaronexit = -1;
int sortcounter = 0;
u8 resort_on_exit = 0;

static const resetter reset_here({console, cmd, globalrc, captrc, dorir_busy, realbusy, runprog, sys_pgmname,
                                  sys_pgmclass, sys_is_cls, sys_pgmloc, sys_upline, my_nlines, procflg,
                                  mac_expanded, exitflg, gexitflg, syselseflg, stopflag, altstopflag,
                                  stopflag_val, altstopflag_val, dorir_adobycontext, byvar, lastby, dorir_rmsg,
                                  dorir_trace_flg, dorir_trace_exp, rmsgtime, doeof, fe_mname, fe_loc, wprogtype,
                                  ifable, oable, vable, opable, byable, wable, uable, wgtable, parinfo, allowskip,
                                  lvxtra, v_or_o_req, vexists, wgtallowt, dynmattype, filesp, varlist_vr,
                                  varlist_rcp, lnvar, maxvrl, nobs1, nobs2, nobss1, nobss2, pbs_sys, pbs_msg,
                                  sysbylist, nby, bylevel, by_is_locked, bydprogram, bynvaronexit, sortcounter,
                                  resort_on_exit, termsignal, termrequest, breakpresses});

int bysys_mode() { return pbs_sys.mode; }

// Mode 1 counts as being under by (by_fcn gives 1) but not as recall, so the functions below
// ignore the group fields of pbs_sys for it.
static bool recallmode() { return pbs_sys.mode == 2 || pbs_sys.mode == 3; }

int by_fcn() { return pbs_sys.mode != 0 ? 1 : 0; }
int by_lastcall() { return recallmode() ? pbs_sys.lastcall : 1; }
int by_call() { return recallmode() ? pbs_sys.call : 1; }
int by_fromto(int which) {
    // Outside recall both ends come back as 1, whatever which asks for.
    if (!recallmode()) return 1;
    return which ? pbs_sys.first : pbs_sys.last;
}


// parinfo.fvok, parinfo.toc and dynmattype are not touched here and carry over from one command to
// the next.
void resetparse() {
    wprogtype = 0;
    ifable = oable = vable = ABLE_OPTIONAL;
    opable = byable = wable = uable = wgtable = ABLE_NOTALLOWED;
    parinfo.tsok = ABLE_NOTALLOWED;
    allowskip = lvxtra = v_or_o_req = 0;
    vexists = 1;
    wgtallowt = DEFWEIGHTS;
}

int setbreak(int on) {
    int cur = stopflag_val ? 1 : 0;
    // Without this return a repeated setbreak(1) would overwrite a waiting stopflag with the empty
    // altstopflag and lose the Break.
    if (on == cur) return cur;
    if (on) {
        stopflag_val = 1;
        altstopflag_val = 0;
        // A Break parked while checking was off becomes live here: altstopflag 1 turns into
        // stopflag 1, and the parked copy is cleared so that it counts once.
        stopflag = altstopflag;
        altstopflag = 0;
    } else {
        stopflag_val = 0;
        altstopflag_val = 1;
        // The reverse move: a Break already requested but not yet acted on is parked, not dropped.
        altstopflag = stopflag;
        stopflag = 0;
    }
    // The earlier setting lets a caller nest: keep the result of setbreak(0) and pass it back to
    // setbreak afterwards.
    return cur;
}

// ---- edits of a record's list ---------------------------------------------------------------

// The record's own list, copied from what it shows unless it holds one no other record shares;
// vars and rcps follow it after the caller's edit (sync).
static cmdlistdf& ownlist(cmdline* line) {
    // Copy on write: a null own means vars still shows a list the record does not own, and a use
    // count above 1 means a copy of the record shows the same list, which an edit in place would
    // change too.
    if (!line->own || line->own.use_count() > 1) {
        auto l = std::make_shared<cmdlistdf>();
        l->vars.assign(line->vars, line->vars + line->nvars);
        // Kept as a flag because an rcps vector emptied by erasures looks the same as a list that
        // never had recipes.
        l->recipes = line->rcps != nullptr;
        if (l->recipes) l->rcps.assign(line->rcps, line->rcps + line->nvars);
        // Replaced only after the copying, since vars and rcps may point into the list that the
        // old own keeps alive. Until sync() runs they do not show the new list.
        line->own = std::move(l);
    }
    return *line->own;
}

// Needed after every edit: erase and insert change the size and may move the storage, which leaves
// the record's raw pointers and nvars stale.
static void sync(cmdline* line) {
    cmdlistdf& l = *line->own;
    line->vars = l.vars.data();
    line->nvars = static_cast<int>(l.vars.size());
    line->rcps = l.recipes ? l.rcps.data() : nullptr;
}

// i must be from 0 to nvars - 1. Erasing entry 1 of {4, 7, 9} leaves {4, 9} and nvars 2, and the
// recipes shift alike so that both lists stay aligned.
void cmdline_erase(cmdline* line, int i) {
    cmdlistdf& l = ownlist(line);
    l.vars.erase(l.vars.begin() + i);
    if (l.recipes) l.rcps.erase(l.rcps.begin() + i);
    sync(line);
}

// The old entry i and those after it move up one; i equal to nvars appends. When the list has no
// recipes rcp is ignored, and the list does not gain any.
void cmdline_insert(cmdline* line, int i, int var, const rcpvardf& rcp) {
    cmdlistdf& l = ownlist(line);
    l.vars.insert(l.vars.begin() + i, var);
    if (l.recipes) l.rcps.insert(l.rcps.begin() + i, rcp);
    sync(line);
}

void cmdline_setvar(cmdline* line, int i, int var) {
    ownlist(line).vars[static_cast<size_t>(i)] = var;
    // Needed although the size stays the same, because ownlist() may just have given the record a
    // new list.
    sync(line);
}

void cmdline_set(cmdline* line, int i, int var, const rcpvardf& rcp) {
    cmdlistdf& l = ownlist(line);
    l.vars[static_cast<size_t>(i)] = var;
    // As with insertion, a list without recipes takes var alone and rcp is dropped.
    if (l.recipes) l.rcps[static_cast<size_t>(i)] = rcp;
    sync(line);
}

}  // namespace dorir
