// The dispatcher: compares the command word with the built-in words and their minimum
// abbreviations in a fixed order (grouped by first character); a word that is no built-in is
// a class-object command, a program or plug-in in memory, or an ado-file on the ado path.
#include "engine/kernel/dispatch.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/integrity.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/plugincalls.h"
#include "engine/kernel/program.h"
#include "engine/output/spout.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

int sysclock = 0;

// Commands run inside commands (prefixes, blocks, loops, do-files, programs) nest at most this
// deep: each level takes stack, and a line of thousands of prefixes or a do-file of thousands of
// nested blocks would otherwise run out of it.
constexpr int MAXNESTEDCMDS = 1000;
static int nestedcmds = 0;  // commands being dispatched inside one another

static const resetter reset_here({sysclock, nestedcmds});

int dispatchdepth() { return nestedcmds; }

// ---- the command table -------------------------------------------------------------------

commandtabledf commandtable;

static bool guard_holds(u8 g) {
    switch (g) {
    case G_FROM8: return vernum >= 800;
    case G_BEFORE8: return vernum <= 799;
    case G_FROM6: return vernum >= 600;
    case G_BEFORE6: return vernum <= 599;
    default: return true;
    }
}

static bool in_this_program(const cmdentrydf& e) { return e.programs & (dorir_console ? F_CONSOLE : F_WX); }

// The table's entries grouped by first character, in table order; built again when the table
// is another (a test's table).
static const std::vector<int>& group(unsigned char c) {
    static std::vector<int> groups[256];
    static std::span<const cmdentrydf> builtfor;  // the rows the groups index
    if (builtfor.data() != commandtable.rows.data() || builtfor.size() != commandtable.rows.size()) {
        for (std::vector<int>& g : groups) g.clear();
        for (int i = 0; i < static_cast<int>(commandtable.rows.size()); i++)
            groups[static_cast<unsigned char>(commandtable.rows[i].word[0])].push_back(i);
        builtfor = commandtable.rows;
    }
    return groups[c];
}

static const cmdentrydf* lookup(const char* word) {
    for (int i : group(static_cast<unsigned char>(word[0]))) {
        const cmdentrydf& e = commandtable.rows[i];
        if (!in_this_program(e) || !guard_holds(e.guard)) continue;
        if (cmdcmp(word, e.word, e.minabbrev)) return &e;
    }
    return nullptr;
}

const char* findbuiltin(const char* text) {
    if (!text || text[0] < '_' || text[0] > 'z') return nullptr;
    const cmdentrydf* e = lookup(text);
    return e ? e->word : nullptr;
}

const char* findbyablebuiltin(const char* text) {
    // graph is marked for its rows below version 8, the only ones the guard lets in.
    for (const cmdentrydf& b : commandtable.rows) {
        if (!(b.marks & M_BY) || !guard_holds(b.guard)) continue;
        if (cmdcmp(text, b.word, b.minabbrev)) return b.word;
    }
    return nullptr;
}

// ---- dispatch -----------------------------------------------------------------------------

// The words compared while a block is being skipped.
static int skipdispatch() {
    if (cmd[0] == '{') return opbrace();
    for (const cmdentrydf& s : commandtable.rows) {
        if (!(s.marks & M_SKIP)) continue;
        int min = s.minabbrev;
        if (std::strcmp(s.word, "quietly") == 0 && vernum >= 800) min = 1;
        if (cmdcmp(cmd, s.word, min)) return s.handler();
    }
    return 0;
}

// Runs the command named by cmd: a built-in, a class-object command, a program or plug-in in
// memory, or an ado-file.
static int dispatch() {
    if (cmd[0] == 0 || cmd[0] == '*') return 0;
    if (!procflg) return skipdispatch();
    if (cmd[0] == '!') return commandtable.shellline();
    if (cmd[0] == '{') return opbrace();
    if (const cmdentrydf* e = lookup(cmd)) return e->handler();
    if (int rc = 0; frontend.command && frontend.command(&rc)) return rc;
    if (cmd[0] == '.') return commandtable.classline();
    if (void* obj = pgmfind(cmd, sys_pgmclass, 3)) {
        if (dmheader(obj)->kind == DM_PLUGIN) {
            plugindf copy = *static_cast<plugindf*>(obj);
            return pluginxeq_wrk(&copy, 1, 0, nullptr);
        }
        return godo(3, 0);
    }
    if (int rc = autoload("ado", 1)) return rc;
    return godo(3, 0);
}

int cmdguard(int (*step)()) {
    char* scratch = allocchar_s;
    try {
        return step();
    } catch (...) {
        freechar(scratch);
        return rc_caught();
    }
}

int callback_guard(const std::function<void()>& call) {
    char* scratch = allocchar_s;
    int rc = 0;
    try {
        call();
    } catch (...) {
        freechar(scratch);
        rc = rc_caught();
    }
    if (rc) {
        keep lev(c_outlev, c_outlev);
        c_outlev = LEV_NOTE;
        show_rc(rc);
        newline();
    }
    return rc;
}

// The dispatch of the command word in cmd; checked says whether the integrity checks follow it.
static int selreq_u(bool checked) {
    cmdinit();
    sysclock = sysclock >= 2147483646 ? 1 : sysclock + 1;
    keep nest(nestedcmds, nestedcmds + 1);
    // Blocks passed over still nest; only the first refusal, where commands run, is reported.
    if (nestedcmds > MAXNESTEDCMDS) return procflg ? error(RC_SYSLIMIT) : RC_SYSLIMIT;
    if (!dorir_console) search_event();
    // Whatever a command throws ends that command with a return code; the session and the data
    // in memory go on.
    // The word as dispatched: a prefix's command dispatches its own (the by prefix's groups).
    char word[sizeof cmd];
    std::memcpy(word, cmd, sizeof word);
    int rc = cmdguard(dispatch);
    if (checked) integrity_after_command(word);
    return rc;
}

int selreq() { return selreq_u(true); }

int selreq_rest() { return selreq_u(false); }

}  // namespace dorir
