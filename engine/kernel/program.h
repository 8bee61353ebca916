// Stored programs as seen by the command loop and the dispatcher.
#pragma once
#include "engine/base.h"

namespace dorir {

// Copies the running program's next line into console; 1 when the program has ended or
// cannot be found.
int pgm_nextline();
// Shows a program line under set trace (expanded: the line after macro expansion).
void tracepgm(int expanded);
// Runs the program or plug-in in memory named word for the running program's owner; 1 when
// one was found (its return code stored in rc), 0 when there is none.
int pgm_dispatch(const char* word, int* rc);

// Writes the rest of the current foreach list into dst ("" outside a foreach loop).
void foreachrest(char* dst);

}  // namespace dorir
