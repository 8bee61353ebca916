// The commands layer's side of the command table: the dispatcher's rows and the old estimator
// words, generated from the command list (commands.def), and the handlers of lines that begin
// with "!" or "."; all handed to the dispatcher through `commandtable`. install_commands() (seams.h)
// installs the commands layer: the table and what the handler files fill in the floors below.
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/seams.h"

namespace dorir {

#define CMD(word, min, guard, programs, marks, fn, params, args) \
    {word, min, guard, programs, marks, []() -> int { return fn args; }},
#define OLD(word, min)
static const cmdentrydf rows[] = {
#include "engine/kernel/commands.def"
};
#undef CMD
#undef OLD

#define CMD(word, min, guard, programs, marks, fn, params, args)
#define OLD(word, min) {word, min},
static const oldworddf olds[] = {
#include "engine/kernel/commands.def"
};
#undef CMD
#undef OLD

// The install functions of the handler files, in the order of their paths.
void install_discardcmd();
void install_gedicmd();
void install_gprefscmd();
void install_errcmd();
void install_transmapcmd();
void install_updatecmd();
void install_viewnetcmds();
void install_splotcmd();
void install_vurocmd();
void install_vurohkcmds();

// Set once the layer is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_commands() {
    if (installed) return;
    installed = true;
    commandtable = {rows, olds, command, cls_clscmd};
    install_discardcmd();
    install_gedicmd();
    install_gprefscmd();
    install_errcmd();
    install_transmapcmd();
    install_updatecmd();
    install_viewnetcmds();
    install_splotcmd();
    install_vurocmd();
    install_vurohkcmds();
}

}  // namespace dorir
