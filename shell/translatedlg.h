// The Translate dialog: an input file, an output file and a line width; accepted, it submits the
// translate command that turns a zazi log into a plain-text log, as if it had been typed.
#pragma once
#include <string>

namespace dorir::shell {

// The line width last used (79 at first).
extern int transwid;
// Runs the dialog: 1 when accepted with both names given (they are in *input and *output).
int translate_dialog(std::string* input, std::string* output);
// Runs the dialog and, when it was accepted, submits the command.
void get_translate_command();

}  // namespace dorir::shell
