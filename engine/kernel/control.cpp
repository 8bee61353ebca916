// Control-flow commands. Lines of a false branch, of a skipped block, after a failure or after
// continue are passed over by clearing procflg: they still go through doreq, where only the
// control words are dispatched, so nested blocks keep their nesting. From version 8 an opening
// brace ends its line and a closing brace stands alone; below version 8 a body may begin on
// the brace's line and a closing brace may end a line.
#include "engine/kernel/control.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/parse/parse.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

u8 breakallowed = 0;
u8 breakdetail = 0;
int runwhilelevel = 0;
int blockpassing = 0;

static const resetter reset_here({breakallowed, breakdetail, runwhilelevel, blockpassing});

static const char* skipblanks(const char* p) {
    while (*p == ' ') p++;
    return p;
}

// procflg goes back to its saved value (the guard's, also when an error leaves the block) unless
// a continue inside set breakdetail while it was 0 on entry: the rest of the loop body is then
// still passed over.
static void settle_procflg(keep<u8>& proc, u8 detail_at_entry) {
    if (breakdetail != 0 && detail_at_entry == 0) proc.release();
}

// ---- braces ----------------------------------------------------------------------------------

char* findobrace(char* text, int report) {
    bool instr = false;
    int cdepth = 0, bdepth = 0;
    for (char* p = text; *p; p++) {
        if (instr) {
            if (*p == '"') instr = false;
            continue;
        }
        if (p[0] == '`' && p[1] == '"') {
            cdepth++;
            p++;
            continue;
        }
        if (cdepth > 0) {
            if (p[0] == '"' && p[1] == '\'') {
                cdepth--;
                p++;
            }
            continue;
        }
        if (*p == '"') {
            instr = true;
        } else if (*p == '(' || *p == '[') {
            bdepth++;
        } else if (*p == ')' || *p == ']') {
            if (bdepth > 0) bdepth--;
        } else if (*p == '{' && bdepth == 0) {
            return p;
        }
    }
    if (report) required("{");
    return nullptr;
}

int obrace_nf(const char* text) {
    if (std::strchr(text, '{')) return braceerror('{');
    return required("{");
}

int endsinbrace(const char* text) {
    const char* last = nullptr;
    for (const char* p = text; *p; p++)
        if (*p != ' ') last = p;
    return last && *last == '{' ? 1 : 0;
}

// The text after the last opening brace, where a block passed over begins.
static void settok_after_lastbrace(const char* text) {
    const char* b = std::strrchr(text, '{');
    settok(b ? b + 1 : "");
}

// Break in a block: the rest of the block is passed over and Break becomes its result. The lines
// up to the closing brace are still read (Break otherwise ends the reading of a do-file), so
// that none of them is left for whatever runs the block (under capture they would run as
// commands of their own).
struct blockbreak {
    bool passing = false;
    void check(int* result) {
        if (!stopflag) return;
        procflg = 0;
        *result = 1;
        if (!passing) {
            passing = true;
            blockpassing++;
        }
    }
    ~blockbreak() {
        if (passing) blockpassing--;
    }
};

// Executes one line of a block; a failure passes the rest of the block over and becomes its
// result. False when exit was asked (the block then returns at once).
static bool blockline(int* result) {
    if (!doreq()) return false;
    if (globalrc) {
        procflg = 0;
        *result = globalrc;
    }
    return true;
}

int opbrace8() {
    if (*peektok_chr()) return braceerror('{');
    keep proc(procflg);
    const u8 sdetail = breakdetail;
    keep selse(syselseflg);
    int result = 0;
    blockbreak brk;
    for (;;) {
        brk.check(&result);
        if (getreq(1, 0)) {
            if (result == 0) result = nomatchbrace();
            break;
        }
        const char* p = skipblanks(console);
        if (*p == '}') {
            if (*skipblanks(p + 1)) result = braceerror('}');
            break;
        }
        if (*p) {
            if (!blockline(&result)) {
                exitflg = 1;
                return 0;
            }
        }
    }
    settle_procflg(proc, sdetail);
    return result;
}

int opbrace7() {
    keep proc(procflg);
    const u8 sdetail = breakdetail;
    keep selse(syselseflg);
    if (char* b = std::strchr(console, '{')) *b = ' ';
    int result = 0;
    bool ended = false;
    blockbreak brk;
    for (;;) {
        brk.check(&result);
        bool instr = false;
        for (char* p = console; *p; p++) {
            if (*p == '"') {
                instr = !instr;
            } else if (!instr && *p == '{') {
                break;
            } else if (!instr && *p == '}') {
                *p = 0;
                ended = true;
                break;
            }
        }
        if (*skipblanks(console)) {
            if (!blockline(&result)) {
                exitflg = 1;
                return 0;
            }
        }
        if (ended || getreq(1, 0)) break;
    }
    settle_procflg(proc, sdetail);
    return result;
}

int opbrace() { return vernum >= 800 ? opbrace8() : opbrace7(); }

// ---- if, while and else ------------------------------------------------------------------------

// Reads the condition that follows on the line; its value at the first observation.
static int readcond(u8* value) {
    pushtok("if");
    vable = ABLE_NOTALLOWED;
    ifable = ABLE_REQUIRED;
    lvxtra = 1;
    if (int rc = parse()) return rc;
    *value = selobs(nobs1) ? 1 : 0;
    return 0;
}

int doonecmd() {
    keep proc(procflg), selse(syselseflg);
    const u8 sdetail = breakdetail;
    if (!doreq()) {
        exitflg = 1;
        selse.release();  // the session ends: the else flag stays as the command left it
        return 0;
    }
    int rc = globalrc;
    if (rc) procflg = 0;
    settle_procflg(proc, sdetail);
    return rc;
}

// The one-line if: the command after the condition runs when the condition holds.
static int ifcmd8nb(u8 cond, const char* rest) {
    settok(rest);
    if (cmdcmp(gettok(prsestd), "else", 4)) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("if may not be immedately followed by else\n");
        return RC_SYNTAX;
    }
    if (!cond && !endsinbrace(rest)) {
        syselseflg = 0;
        return 0;
    }
    keep proc(procflg);
    const u8 sdetail = breakdetail;
    procflg = syselseflg = cond;
    if (rest >= console && rest < console + conslen) {
        std::memset(console, ' ', static_cast<size_t>(rest - console));
    } else {
        std::string copy = rest;
        std::snprintf(console, static_cast<size_t>(conslen), "%s", copy.c_str());
    }
    int rc = doonecmd();
    settle_procflg(proc, sdetail);
    return rc;
}

// The end of an if or while block: a true while goes round again (its line is fetched anew)
// unless the body failed or continue, break left the loop; a failing body must not restart
// the loop (under capture it would never end). The guards put the saved loop state back (also
// when an error leaves the block); after an if block the loop state stays as the body left it
// (a continue in it ends the pass of the loop around it).
static int endblock(int iswhile, u8 cond, int whileline, int r, keep<u8>& proc, keep<u8>& allowed, keep<u8>& detail) {
    if (!iswhile) {
        allowed.release();
        detail.release();
        settle_procflg(proc, detail.old());
        return r;
    }
    if (proc.old() && cond && breakdetail != 2 && r == 0) sys_upline = whileline;
    return r;
}

int ifcmd8(int iswhile) {
    if (iswhile && !runprog) return runwhile(1);
    const int whileline = sys_upline - 1;
    if (!procflg) {
        const char* rest = wheretok();
        if (!endsinbrace(rest)) return 0;
        keep proc(procflg);
        const u8 sdetail = breakdetail;
        settok_after_lastbrace(rest);
        int r = opbrace8();
        settle_procflg(proc, sdetail);
        return r;
    }
    u8 cond = 0;
    const std::string line = wheretok();
    if (int rc = readcond(&cond)) {
        // A block whose condition cannot be read is passed over, so that under capture its
        // lines do not run as ordinary commands.
        if (endsinbrace(line.c_str())) {
            keep proc(procflg, u8{0});
            const u8 sdetail = breakdetail;
            settok_after_lastbrace(line.c_str());
            opbrace8();
            settle_procflg(proc, sdetail);
        }
        return rc;
    }
    const char* rest = skipblanks(lwheretok() ? lwheretok() : "");
    if (!*rest) return obrace_nf(rest);
    if (*rest != '{') {
        if (iswhile) return obrace_nf(rest);
        return ifcmd8nb(cond, rest);
    }
    keep proc(procflg), allowed(breakallowed), detail(breakdetail);
    if (iswhile) {
        breakallowed = 1;
        breakdetail = 0;
    }
    procflg = cond;
    if (!iswhile) syselseflg = cond;
    settok(rest + 1);
    int r = opbrace8();
    return endblock(iswhile, cond, whileline, r, proc, allowed, detail);
}

int ifcmd7(int iswhile) {
    if (iswhile && !runprog) return runwhile(1);
    const int whileline = sys_upline - 1;
    keep proc(procflg), allowed(breakallowed), detail(breakdetail);
    u8 cond = 0;
    char* brace;
    if (procflg) {
        brace = findobrace(const_cast<char*>(wheretok()), 1);
        if (!brace) return RC_REQUIRED;
        *brace = 0;
        int rc = readcond(&cond);
        *brace = '{';
        if (rc) {
            // The block of a condition that cannot be read is passed over.
            if (brace >= console && brace < console + conslen) {
                std::memset(console, ' ', static_cast<size_t>(brace - console));
                procflg = 0;
                opbrace7();
            }
            allowed.release();
            detail.release();
            settle_procflg(proc, detail.old());
            return rc;
        }
        procflg = syselseflg = cond;
    } else {
        brace = std::strrchr(console, '{');
        if (!brace) return 0;
    }
    if (brace >= console && brace < console + conslen) std::memset(console, ' ', static_cast<size_t>(brace - console));
    if (iswhile) {
        breakallowed = 1;
        breakdetail = 0;
    }
    int r = opbrace7();
    return endblock(iswhile, cond, whileline, r, proc, allowed, detail);
}

int ifcmd(int iswhile) {
    // One counted poll before the block or the command runs (the Break flag is left to the block).
    pollbreak();
    return vernum >= 800 ? ifcmd8(iswhile) : ifcmd7(iswhile);
}

int elsecmd() {
    keep proc(procflg);
    const u8 sdetail = breakdetail;
    if (syselseflg) procflg = 0;
    gettok(prsestd);
    copyz(cmd, token);
    int rc = selreq_rest();
    nvar = i_nvar;
    settle_procflg(proc, sdetail);
    return rc;
}

// continue [, break]
int continuecmd() {
    if (!breakallowed) return error(RC_OUTOFCONTEXT);
    vable = ifable = oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    int brk = findopt("break", 2, 0);
    if (int rc = chkopt()) return rc;
    breakdetail = brk ? 2 : 1;
    procflg = 0;
    return 0;
}

// ---- loops outside stored programs ---------------------------------------------------------

// The line from its first word that is not one of the prefixes capture, noisily and quietly
// (as is_while reads them); the tokenizer is left where it was.
static std::string unprefixed(const char* line) {
    tokguard saved;
    std::string copy = line;
    settok(copy.data());
    const char* start = copy.c_str();
    for (;;) {
        const char* here = wheretok();
        const char* t = gettok(prsestd);
        if (*t && (cmdcmp(t, "capture", 3) || cmdcmp(t, "noisily", 1) || cmdcmp(t, "quietly", 1))) continue;
        start = here;
        break;
    }
    std::string out = skipblanks(start);
    return out;
}

int runwhile(int) {
    if (mac_expanded) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21((std::string(token) + " command may not result from a macro expansion interactively or in do files\n").c_str());
        return RC_SYNTAX;
    }
    if (runwhilelevel >= 1000) return error(RC_SYNTAX);
    char name[33];
    std::snprintf(name, sizeof name, "%dwhile", runwhilelevel);
    char* brace = findobrace(console, 1);
    if (!brace) return RC_REQUIRED;
    if (vernum >= 800 && *skipblanks(brace + 1)) return braceerror('{');

    // The loop program belongs to no owner. Its first line is the loop line without the prefixes
    // that ran it (capture, noisily, quietly): they are in force around the whole loop already,
    // and a capture run again inside would keep the loop's code where the outer one then sets
    // _rc to the 0 of the loop program.
    char owner[33];
    std::memcpy(owner, sys_pgmclass, sizeof owner);
    sys_pgmclass[0] = 0;
    std::string firstline = unprefixed(console);
    int rc = pgmdefine(name, 0, 0, 0, "", firstline.c_str());
    std::memcpy(sys_pgmclass, owner, sizeof owner);
    if (rc) return rc;

    pgmdf* prog = static_cast<pgmdf*>(pgmfind(name, "", 1));
    if (!prog) return 9611;
    prog->inuse = 1;
    prog->lastuse = sysclock;
    bool exited = false;
    {
        // The loop runs as the program of its own level; the running program's state comes back
        // after it.
        keep run(runprog, u8{1});
        char spgmname[sizeof sys_pgmname];
        std::memcpy(spgmname, sys_pgmname, sizeof spgmname);
        onexit pgmname([&] { std::memcpy(sys_pgmname, spgmname, sizeof sys_pgmname); });
        std::memcpy(sys_pgmname, name, sizeof sys_pgmname);
        keep cls(sys_is_cls, u8{0});
        keep upline(sys_upline, 0);
        sys_pgmloc = nullptr;
        keep level(runwhilelevel, runwhilelevel + 1);
        for (;;) {
            if (getreq(1, 0)) {
                globalrc = 0;
                break;
            }
            if (stopflag) {
                globalrc = 1;
                break;
            }
            if (!doreq()) {
                exited = true;
                break;
            }
            if (globalrc) break;
        }
    }
    sys_pgmloc = nullptr;
    if (void* p = pgmfind(name, "", 1)) dmrm(p);
    // An exit inside the loop ends the level that read the loop.
    if (exited) exitflg = 1;
    return globalrc;
}

}  // namespace dorir
