// The command loop: getreq fetches a command line, doreq expands and dispatches it, present
// reports its return code; the prefixes capture, quietly, noisily, break and nobreak run the
// rest of a line as a nested command; the window system runs commands through kv_exec_cmd.
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/data/dataset.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/kernel/control.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/logs.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/kernel/program.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/trace.h"
#include "engine/kernel/startup.h"
#include "engine/base/version.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

static u8 blocking_running = 0;

static const resetter reset_here({blocking_running});

// ---- parse controls ---------------------------------------------------------------------

void cmdinit() {
    i_nvar = nvar;
    resetparse();
    parinfo.fvok = ABLE_NOTALLOWED;
    parinfo.toc = nullptr;
    dynmattype = 5;
    c_outlev = LEV_RESULT;
}

void cmdinit_plus_byvar() {
    cmdinit();
    byvar = 0;
}

// Each field has its variable's type: a copy through the record loses nothing.
#define DORIR_CMDSTATE_TYPE(type, field, variable) \
    static_assert(std::is_same_v<type, std::remove_cvref_t<decltype(variable)>>, #variable " is not " #type);
DORIR_CMDSTATE(DORIR_CMDSTATE_TYPE)
#undef DORIR_CMDSTATE_TYPE

void save_cmd_state(cmdstatedf* s) {
#define DORIR_CMDSTATE_SAVE(type, field, variable) s->field = variable;
    DORIR_CMDSTATE(DORIR_CMDSTATE_SAVE)
#undef DORIR_CMDSTATE_SAVE
}

void restore_cmd_state(const cmdstatedf* s) {
#define DORIR_CMDSTATE_RESTORE(type, field, variable) variable = s->field;
    DORIR_CMDSTATE(DORIR_CMDSTATE_RESTORE)
#undef DORIR_CMDSTATE_RESTORE
}

u32 cmdhash(const char* text) {
    u32 h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) h = h * 31 + *p;
    return h % 1997333137u;
}

void take_cmd_word() {
    gettok(prsestd);
    copyz(cmd, token);
}

// ---- fetching --------------------------------------------------------------------------

int getreq(int fromprogram, int promptnewline) {
    for (;;) {
        if (fromprogram && runprog) {
            if (pgm_nextline()) return 1;
        } else {
            if (dofilep && stopflag && !blockpassing) return 1;
            readcons(conslen, 1, 0, promptnewline);
            if (doeof) return 1;
            // A line refused as too long (readcons said so) fails as a command would: at the
            // prompt with r(1004), the next line read after it; in a block or program being
            // typed it ends the input there, so that none of it runs without the line.
            if (linetoolong) {
                linetoolong = 0;
                globalrc = RC_CMDTOOLONG;
                if (!promptnewline) return 1;
                keep outlev(c_outlev, LEV_NOTE);
                show_rc(globalrc);
                newline();
                newline();  // the line before the next prompt, as after a command
                continue;
            }
        }
        char* p = console;
        while (*p == ' ') p++;
        if (*p == 0 || *p == '*') continue;
        settok(console);
        return 0;
    }
}

// ---- executing -------------------------------------------------------------------------

u8 is_while() {
    tokposdf pos;
    stattok(&pos);
    u8 result = 0;
    for (;;) {
        char* t = gettok(prsestd);
        if (cmdcmp(t, "capture", 3) || cmdcmp(t, "noisily", 1) || cmdcmp(t, "quietly", 1)) continue;
        result = (cmdcmp(t, "forvalues", 4) || cmdcmp(t, "foreach", 7) || cmdcmp(t, "while", 2)) ? 1 : 0;
        break;
    }
    resettok(&pos);
    return result;
}

// Expands the macros of the command line; a throw ends the command like a failed expansion.
static int expandline() { return cmdguard(macexp); }

int doreq() {
    termexit();
    // A Break pending from before is forgotten when a command line starts at the top. Lines
    // that run inside a command (a do-file's, a loop's, a program's) keep it: a Break that came
    // between two of them, when no command was there to see it, still stops what runs them.
    if (!dorir_busy) {
        altstopflag = stopflag = 0;
        breakpresses = 0;
    }
    keep busy(dorir_busy, 1);
    byvar = 0;
    exitflg = 0;
    lastby = 1;
    timerecdf start{};
    if (dorir_rmsg)
        gettime(&start, 0);
    else
        start.hour = -1;

    if (!runprog) {
        settok(console);
        if (is_while()) {
            mac_expanded = 0;
            globalrc = 0;
        } else {
            mac_expanded = 1;
            globalrc = expandline();
        }
    } else if (!procflg) {
        globalrc = 0;
    } else if (dorir_trace_flg && dorir_trace_exp) {
        u32 before = cmdhash(console);
        globalrc = expandline();
        if (cmdhash(console) != before) tracepgm(1);
    } else {
        globalrc = expandline();
    }

    if (globalrc == 0) {
        settok(console);
        take_cmd_word();
        globalrc = selreq();
        nvar = i_nvar;
        // Resident memory follows the data held: the pages of data that shrank go back.
        givebackrows();
        if (exitflg) {
            if (gexitflg) sexit(0);
            exitflg = 0;
            return 0;
        }
    }
    present(start);
    // A log that could not take what the command wrote is closed here with a note, once; the
    // line, a capture around it and the do-file that runs it go on as they would.
    log_droplost();
    termexit();
    return 1;
}

void show_rc(int rc) {
    if (rc == 1) {
        c_outlev = LEV_ERROR;
        spout_setcoloroflev();
        spout20("");
        spoutkdm("{hline 2}Break{hline 2}\n");
        c_outlev = LEV_NOTE;
    }
    spout_setcoloroflev();
    char buf[64];
    std::snprintf(buf, sizeof buf, "{search r(%d):r(%d);}", rc, rc);
    spoutkdm(buf);
}

void present(const timerecdf& start) {
    timerecdf now{};
    int elapsed[2] = {0, 0};
    if (dorir_rmsg) {
        gettime(&now, 1);
        if (start.hour != -1) timediff(&start, &now, elapsed);
    }
    c_outlev = LEV_NOTE;
    if (runprog) return;
    if (globalrc != 0) {
        show_rc(globalrc);
        if (!dorir_rmsg) {
            newline();
            return;
        }
    } else {
        if (!dorir_rmsg) return;
        spout21("r;");
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " t=%d.%02d %d:%02d:%02d\n", elapsed[0], elapsed[1], now.hour, now.minute,
                  now.second);
    spout21(buf);
    rmsgtime = (elapsed[0] * 100 + elapsed[1]) / 100.0;
}

// ---- prefixes --------------------------------------------------------------------------

// Reads the next word as the command word (skipping one ":" when allowed) and dispatches the
// rest of the line.
int nested(bool colonok) {
    gettok(prsestd);
    if (colonok && token[0] == ':' && token[1] == 0) gettok(prsestd);
    copyz(cmd, token);
    int rc = selreq_rest();
    nvar = i_nvar;
    return rc;
}

int capture() {
    int rc;
    {
        keep hide(s_outlev, SHOW_NONE);
        rc = nested(true);
    }
    if (procflg) {
        captrc = rc;
        // A Break pressed once stopped the captured command only; pressed again it stops what
        // runs the capture too.
        if (breakpresses < 2) {
            stopflag = 0;
            altstopflag = 0;
        }
    }
    return 0;
}

int quietly(int quiet) {
    keep level(s_outlev);
    if (procflg) {
        if (quiet) {
            if (s_outlev != SHOW_NONE) s_outlev = SHOW_ERRORS;
        } else {
            s_outlev = vernum >= 220 ? ls_outlev : u8{SHOW_ALL};
        }
    }
    u8 set = s_outlev;
    int rc = nested(true);
    // A command that set the output level itself (set output) keeps what it set.
    if (s_outlev != set) level.release();
    return rc;
}

int breakon(int on) {
    int prev = setbreak(on);
    int rc = nested(false);
    setbreak(prev);
    return rc;
}

// ---- commands from the window system -------------------------------------------------------

void kv_exec_cmd(const char* text, int echo) {
    if (!echo) pk(255);
    pktype(text);
    pk(13);
}

void kv_exec_cmd_secret(const char* text) {
    pk(254);
    pktype(text);
    pk(13);
}

int kv_exec_cmd_blocking(const char* text, int* rcout, int echo) {
    if (dorir_busy || realbusy || blocking_running) return 0;
    if (echo) {
        keep outlev(c_outlev, LEV_INPUT);
        spout21(text);
        newline();
        spoutflush();
    }
    {
        keep rate(poll_rate, 100000000);
        keep rarely(poll_rate_rarely, 100000000);
        keep interval(poll_time, 100000000);
        disable_poll = 1;
        blocking_running = 1;
        tokguard ts;
        copyz(console, static_cast<size_t>(conslen), text);
        settok(console);
        take_cmd_word();
        if (kdm_reswin) kdm_reswin->dropnl = 0;
        int rc = selreq();
        if (rcout) *rcout = rc;
        nvar = i_nvar;
        spoutflush();
        ts.restore();
        blocking_running = 0;
    }
    disable_poll = 0;
    search_event_now();
    return 1;
}

}  // namespace dorir
