// The words of the headless backend's test command `_headless` that act on the shell's
// windows, and the `DorirWX -q` session over the headless backend.
#pragma once
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"

namespace dorir::shell {

// The engine as a window-system event finds it, for a word that stands for a user's click or
// key: idle, waiting for a command line.
struct hl_idle {
    keep<u8> busy{dorir_busy, u8{0}};
    keep<u8> real{realbusy, u8{0}};
};

// Runs the word (the rest of the line in the tokenizer); 1 with its code in *rc when the word is
// one of the shell's, else 0.
int headless_word(const char* word, int* rc);
// The next argument of a word as text: a quoted string (plain or compound quotes, taken off)
// or a word; false when the line has ended.
bool next_text(std::string* out);
// The words of the dialog windows, asked first (1 when the word was theirs; they leave the line
// as it was when it is not).
extern int (*headless_dialog_words)(const char* word, int* rc);
// Adds a table of words of a window's own (asked before the shell's words, in the order added;
// such a word answers 0, leaving the line as it was, when the line is not its).
void register_headless_words(int (*words)(const char* word, int* rc));
// Installs the headless backend's idle source: answers to --more-- pauses and, when from_stdin,
// the lines of standard input typed into the key ring when the engine waits for a line.
void headless_session(bool from_stdin);
// The next line of the -q session's standard input (line end removed) for a window's own loop;
// false when there is no such session or the input has ended.
bool headless_next_line(std::string& line);
// What a line of the -q session is to a window that runs modally and reads the session's lines
// (headless_next_line): a `_headless` line is the window's own input (what a user does there);
// a comment or an empty line is nothing to act on; any other line was typed for the Command
// window, which the window keeps from running it.
enum class modalline { word, nothing, command };
modalline modal_line_kind(const std::string& line);
// Gives back a line that headless_next_line read for the Command window: the session reads it
// next, once the window that read it has closed.
void headless_keep_line(const std::string& line);
// The rest of the tokenizer's line after one blank (the line is used up).
std::string rest_of_line();
// Runs when standard input has ended (the program's end of input).
extern void (*on_end_of_input)();

}  // namespace dorir::shell
