// Handlers of the built-in commands, declared from the command list (commands.def): the one
// header that declares them (scripts/check-layers.sh fails on another engine header that does).
// Each parses the rest of the command line itself and returns a return code. The dispatcher
// reaches them through the rows of the commands layer (`commandtable`, dispatch.h); other
// handlers call them directly, and the kernel calls only those of the interpreter's own commands,
// which it defines (kernel_handlers in scripts/check-layers.sh: the prefixes, blocks, loops,
// programs, do-files and exit), as the dispatcher runs an ado-file with godo.
#pragma once
#include <span>

namespace dorir {

#define CMD(word, min, guard, programs, marks, fn, params, args) int fn params;
#define OLD(word, min)
#include "engine/kernel/commands.def"
#undef CMD
#undef OLD

// Runs the rest of the line (after ":") as a command under version v with missing-value mode m.
int versioncolon(int v, int m);
int opbrace();
int cls_clscmd();
// The translation subcommands of log and cmdlog (translate, texman, html, webhtml: which 0-3).
int logtrans(int cmdlog, int which);

}  // namespace dorir
