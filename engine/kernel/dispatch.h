// The built-in command dispatcher: the command table and its lookups (the abbreviation test
// cmdcmp is in engine/parse/tokenizer.h).
#pragma once
#include <functional>

#include "engine/base/base.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

extern int sysclock;  // the command clock: advanced by every dispatch, never 0

int selreq();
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
int unabcmd();

}  // namespace dorir
