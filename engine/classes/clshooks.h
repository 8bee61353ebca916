// What the class system asks of the interpreter kernel, which stands above it: running a class
// program, loading a class file along the ado path, defining and dropping programs, reading the
// next line of the running program or do-file, dispatching a command, and the per-command parse
// state. The kernel fills the record (engine/kernel/clskernel.cpp, from its install function)
// when the program is loaded.
#pragma once
#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/classes/clspgm.h"

namespace dorir {

struct clshooksdf {
    // Runs the class program name (owned by sys_pgmclass) with the rest of the tokenizer's
    // line as its arguments; its return code.
    int (*runpgm)(const char* name);
    // Runs the file name.class found along the ado path as a do-file; 0, 199 when there is no
    // such file, or the file's code.
    int (*autoload)(const char* name);
    // The stored class program name owned by cls (found: the class's programs are loaded).
    void* (*pgmfind)(const char* name, const char* cls, int* found);
    // Defines the placeholder program of class cls: one line "_a_cls_msg cls".
    int (*dummypgm)(const char* cls);
    // Drops the program cls and every program it owns.
    void (*pgmdrop)(const char* cls);
    // Reads the next line of the running program or do-file into console; non-zero at the end.
    int (*nextline)();
    // Dispatches the command word in cmd with the rest of the line left in the tokenizer.
    int (*dispatch)();
    void (*savestate)(cmdstatedf* s);
    void (*restorestate)(const cmdstatedf* s);
    void (*cmdinit)();  // cmdinit_plus_byvar
    // Echoes the current program line under set trace.
    void (*trace)(int expanded);
    // True while a file runs under the autoloader.
    bool (*loading)();
    // The current graph scheme's key text (set curscm).
    const char* (*curscm)();
    // The built-in classes of the dialog language (engine/dialog), which stands above: makes
    // the class type of a built-in class name (0 no such class, -1 made, else a code) and
    // finds the C member program of such a class's own table. Unset: there are none.
    int (*internalclass)(const char* name);
    clsintfn (*internalmember)(const char* member, const char* cls);
};
extern clshooksdf clshooks;

}  // namespace dorir
