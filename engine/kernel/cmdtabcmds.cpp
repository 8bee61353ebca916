// The commands layer's side of the command table: the dispatcher's rows and the old estimator
// words, generated from the command list (commands.def), and the handlers of lines that begin
// with "!" or "."; all handed to the dispatcher through `commandtable` when the program is loaded.
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"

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

static const bool installed = [] {
    commandtable = {rows, olds, command, cls_clscmd};
    return true;
}();
static const resetter reset_here({});

}  // namespace dorir
