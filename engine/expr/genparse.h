// The syntax of generate and replace, until the standard command parser serves them.
#pragma once

namespace dorir {

// Parses "[type] newvar = exp [if] [in]" (newvar set; creates the variable) or "oldvar = exp
// [if] [in] [, options]", leaving the standard parser's results; 0 or a return code.
int genrep_parse(int newvar, int opable);
// 1 when the option was given, 0 when "no" and its name were, else dflt; marks it taken.
int genrep_option(const char* name, int minabbrev, int dflt);
// Reports the first option not taken ("option ... not allowed", 198); 0 when all were.
int genrep_chkopt();

}  // namespace dorir
