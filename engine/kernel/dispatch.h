// The built-in command dispatcher: the abbreviation test, the command table and its lookups.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern int sysclock;  // the command clock: advanced by every dispatch, never 0

int cmdcmp(const char* text, const char* word, int minlength);
int cmdcmp_lc(const char* text, const char* word, int minlength);
int selreq();
const char* findbuiltin(const char* text);
const char* findbyablebuiltin(const char* text);
int unabcmd();

}  // namespace dorir
