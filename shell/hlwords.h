// The words of the headless backend's test command `_headless` that act on the shell's
// windows, and the `DorirWX -q` session over the headless backend.
#pragma once

namespace dorir::shell {

// Runs the word (the rest of the line in the tokenizer); 1 with its code in *rc when the word is
// one of the shell's, else 0.
int headless_word(const char* word, int* rc);
// Installs the headless backend's idle source: answers to --more-- pauses and, when from_stdin,
// the lines of standard input typed into the key ring when the engine waits for a line.
void headless_session(bool from_stdin);
// Runs when standard input has ended (the program's end of input).
extern void (*on_end_of_input)();

}  // namespace dorir::shell
