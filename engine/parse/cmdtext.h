// The scans of the texts of compound commands that _parse splits and joins: units (quoted
// strings, compound-quoted strings and bracketed groups, each indivisible), the comma that
// starts the options, options with an argument and their names, words, quotes and dots. A
// failure leaves by throwing its code once its message has been written (the handler,
// commands/parse/usparsecmd.cpp, turns it back into the command's return code).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace dorir::cmdtext {

// A code thrown; thrown after its message; thrown after the message error() writes of it.
[[noreturn]] void fail(int rc);
[[noreturn]] void failmsg(const std::string& text, int rc);
[[noreturn]] void failerr(int rc);

// Blanks cut at the right, at both ends; whether a text is blank.
std::string trimright(std::string s);
std::string trim(const std::string& s);
bool blank(const std::string& s);

// The end of the unit that starts at i (a quoted string, a compound-quoted string when
// compound, or a bracketed group), i itself when none starts there; an unbalanced unit fails
// with its message.
size_t unitend(const std::string& s, size_t i, bool compound = true);
// First comma outside units, or the end.
size_t findstartops(const std::string& s);
// First comma outside double-quoted strings and brackets (no compound quotes); an unbalanced
// unit counts as no comma (npos).
size_t findcomma(const std::string& s);

// One option with an argument found in a text.
struct opargdf {
    size_t start = 0;   // start of its name
    size_t paren = 0;   // its "("
    size_t end = 0;     // after its ")"
    std::string name;   // the name as typed
};

// A character of a word (no blank, parenthesis, comma, bracket or quote).
bool wordchar(char c);
// The next word followed directly by "(" from position from; false when none.
bool findnextoparg(const std::string& s, size_t from, opargdf* out);
// The first option with an argument from from whose name abbreviates name (at least minabbrev
// characters).
bool findoparg(const std::string& s, size_t from, const std::string& name, int minabbrev, opargdf* out);
// The text between an option's parentheses.
std::string argof(const std::string& s, const opargdf& o);
// Deletes [start, end) and the blanks after it, keeping one blank between what stood before and
// what stands after.
void removeoption(std::string* s, size_t start, size_t end);
// Appends an item after a blank.
void appendopt(std::string* s, const std::string& item);

// An option name of option() or common(): lower-cased, with its minimum abbreviation (the
// leading capitals; the whole name without capitals).
struct opnamedf {
    std::string name;
    int min = 0;
};

// The name and minimum abbreviation of an option name as typed; 197 for a bad name.
opnamedf procopname(std::string w);

// The message "name(arg): invalid syntax", then 198 thrown.
[[noreturn]] void badop(const std::string& name, const std::string& arg);
// The words of a text: blank-separated, quoted strings whole (with their quotes).
std::vector<std::string> words(const std::string& s);
// A word in quotes; the word without them; the word in compound quotes.
bool isquoted(const std::string& w);
std::string unquote(const std::string& w);
std::string compound(const std::string& w);
// A word ending in ".." or "..." splits into the word and the dots; "..", "..." alone are dots.
bool isdots(const std::string& w);
std::vector<std::string> splitdots(const std::vector<std::string>& in);

}  // namespace dorir::cmdtext
