// What the rest of the engine reaches of Vuro: start-up and shut-down, the state the memory
// settings test, clearing, and the private functions of ado-file programs.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern int vuro_xeq_depth;  // nesting depth of vuro commands; 0 outside Vuro

void vemoinit();
void vemoshutdown();
// 1 when Vuro holds a matrix or a function not private to an ado-file.
int vuro_has_any_memory();
// Drops the matrices and functions that nothing uses (the work of vuro_clear).
void vuro_clear_u();
// Bytes of Vuro's data and code blocks (they lie outside the named-object store's entries).
i64 vuro_extra();
// Frees the autoloaded functions that nothing else uses.
void vuro_discard();
// Frees the functions private to the ado-file program owner.
void vuro_dropprivate(const char* owner);
// The form of the running vuro command: 1 one statement that may continue, 2 a block that goes
// on after errors, 3 one statement on one line, 4 a block that ends at the first error; 0 none
// has run yet.
int vuro_command_form();

}  // namespace dorir
