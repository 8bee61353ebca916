// The built-in command dispatcher: the command table and its lookups (the abbreviation test
// cmdcmp is in engine/parse/tokenizer.h). The table's rows come from the commands layer, which
// builds them from the command list (commands.def) and fills `commandtable` when the program
// installs it (install_commands, commands/seams.h); the kernel calls no handler file by name.
#pragma once
#include <functional>
#include <span>

#include "engine/base/base.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// ---- the command table -------------------------------------------------------------------

enum guarddf : u8 { G_ANY, G_FROM8, G_BEFORE8, G_FROM6, G_BEFORE6 };
enum : u8 { F_BOTH = 3, F_WX = 1, F_CONSOLE = 2 };
enum : u8 { M_NONE = 0, M_BY = 1, M_SKIP = 2 };

struct cmdentrydf {
    const char* word;  // the full word
    int minabbrev;     // its minimum abbreviation
    u8 guard;          // version guard
    u8 programs;       // which programs have the word (F_WX, F_CONSOLE or both)
    u8 marks;          // M_BY: the by prefix runs it; M_SKIP: dispatched while a block is passed over
    int (*handler)();  // the handler with its constant argument
};

// An estimator word of earlier releases that unabcmd still reports as a built-in.
struct oldworddf {
    const char* word;
    int minabbrev;
};

// What the dispatcher takes from the commands layer (commands/kernel/cmdtabcmds.cpp), filled by
// install_commands().
struct commandtabledf {
    std::span<const cmdentrydf> rows;  // the built-in words, in the order they are compared
    std::span<const oldworddf> olds;   // the old estimator words
    int (*shellline)();                // a line beginning with "!" (the shell command)
    int (*classline)();                // a line beginning with "." (a class-object command)
};
extern commandtabledf commandtable;

extern int sysclock;  // the command clock: advanced by every dispatch, never 0

int selreq();
// Dispatches the rest of a prefix's line (capture, quietly, noisily, version's colon, else) as
// selreq does, but for the integrity checks of a checking build: those run once, after the
// prefix's own command, since each reads the whole dataset and a chain of prefixes would pay
// for them once a level.
int selreq_rest();
// How many commands are being dispatched inside one another, the running one included.
int dispatchdepth();
// Runs one step of a command (its expansion, its dispatch) and returns its code; whatever the
// step throws becomes a return code (rc_caught) and frees the scratch buffers (allocchar) the
// step had taken.
int cmdguard(int (*step)());
// An entry into the engine from outside the command loop (a window's click, key, menu choice or
// timer): call runs under the same guard, and a failure it throws is shown with its return
// code as a failed command's is; the session goes on. The code (0 when nothing was thrown).
int callback_guard(const std::function<void()>& call);
const char* findbuiltin(const char* text);
const char* findbyablebuiltin(const char* text);

}  // namespace dorir
