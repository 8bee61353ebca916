// The engine-wide command-line and loop state and its defaults.
#include "engine/base/loopstate.h"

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
int stopflag_val = 1;
int altstopflag_val = 0;
u8 dorir_adobycontext = 0;
int byvar = 0;
u8 lastby = 1;
u8 dorir_rmsg = 0;
u8 dorir_trace_flg = 0;
u8 dorir_trace_exp = 1;
double rmsgtime = 0;
u8 doeof = 0;

u8 wprogtype, ifable, oable, vable, opable = 3, byable = 3, wable = 3, uable = 3, wgtable = 3;
parinfodf parinfo = {3, 3, nullptr};
u8 allowskip, lvxtra, v_or_o_req, vexists = 1, wgtallowt = 3;
int dynmattype = 5;


void resetparse() {
    wprogtype = 0;
    ifable = oable = vable = 0;
    opable = byable = wable = uable = wgtable = 3;
    parinfo.tsok = 3;
    allowskip = lvxtra = v_or_o_req = 0;
    vexists = 1;
    wgtallowt = 3;
}

int setbreak(int on) {
    int cur = stopflag_val ? 1 : 0;
    if (on == cur) return cur;
    if (on) {
        stopflag_val = 1;
        altstopflag_val = 0;
        stopflag = altstopflag;
        altstopflag = 0;
    } else {
        stopflag_val = 0;
        altstopflag_val = 1;
        altstopflag = stopflag;
        stopflag = 0;
    }
    return cur;
}

}  // namespace dorir
