// The work of the programmer's macro commands (the handlers, commands/parse/maccmds.cpp, read
// the names and options): the macros macro dir, list and drop walk, the removals of macro drop,
// the renaming of macro shift, and gettoken's split of a source macro into its targets.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace dorir {

// The stored names of the globals and the current level's locals.
std::vector<std::string> allmacros();
// Removes the macros of macro drop: each stored name, a prefix ending in "*" (the system
// macros of the engine spared under S_*), or _all (every one but those beginning S_).
void macdrop_names(const std::vector<std::string>& args);
// Removes local 1 and renames 2 to 1, 3 to 2, ... up to the first number that is undefined.
void macshiftu();

// The work record of one gettoken.
struct gettokdf {
    char parse[504];  // the parse characters
    char match[34];   // stored name of the match macro ("" when none)
    char t1[36];      // stored name of the first target
    char t2[36];      // stored name of the second target ("" when none)
    char src[36];     // stored name of the source
    char qed[36];     // stored name of the qed macro ("" when none)
};
// Splits the source macro of g (copied into src) at its first token (read into tok under the
// parse characters, quotes and bind) into the targets, setting the match and qed macros; 0 or a
// code (132 for a match group left open, its message written).
int gettoken_split(const gettokdf& g, int quotes, int bind, std::span<char> src, std::span<char> tok);

}  // namespace dorir
