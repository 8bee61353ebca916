// The built-in command dispatcher: the command table and its lookups (the abbreviation test
// cmdcmp is in engine/parse/tokenizer.h).
#pragma once
#include "engine/base/base.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

extern int sysclock;  // the command clock: advanced by every dispatch, never 0

int selreq();
// Runs one step of a command (its expansion, its dispatch) and returns its code; whatever the
// step throws becomes a return code (rc_caught) and frees the scratch buffers (allocchar) the
// step had taken.
int cmdguard(int (*step)());
const char* findbuiltin(const char* text);
const char* findbyablebuiltin(const char* text);
int unabcmd();

}  // namespace dorir
