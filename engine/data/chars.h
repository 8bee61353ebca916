// Characteristics: named texts attached to the dataset ("_dta") or to a variable, each a named
// object of kind 17 under the owner's name whose payload is the characteristic's name
// (char[33]) followed by its text.
#pragma once

#include <span>

namespace dorir {

constexpr int CHARLEN = 67784;  // bytes of the longest characteristic text with its NUL

// Copies the text of owner[name] into buf (cut to fit; CHARLEN bytes hold every text); ""
// when absent.
char* charload(const char* owner, const char* name, std::span<char> buf);
// Copies the text of owner[name] cut to size - 1 characters into buf; "" when absent.
char* charloadshort(const char* owner, const char* name, char* buf, int size);
// The object of owner[name], or null.
void* charfind(const char* owner, const char* name);
// Sets owner[name] to text, cut to 67,783 characters (an empty or null text removes it); 0, or
// 950 when the store has no memory (its message printed; the old text is kept). The
// characteristics are saved with the data: a text other than the one stored marks the data
// changed, unless owner is an internal variable (a name beginning with "_" or "(", as
// s_updata has it; "_dta" is the dataset's).
int charsave(const char* owner, const char* name, const char* text);
// The same without marking the data changed: the loaders storing what a file holds, and the
// system's own bookkeeping.
int charput(const char* owner, const char* name, const char* text);
// Removes every characteristic and the variable label of owner; with null those of the whole
// dataset.
void charrm(const char* owner);
// Moves every characteristic of variable from to variable to (the data changed when any
// moved). A name to already has is 110 (message written, nothing moved) unless replace, which
// drops to's.
int charrename(const char* from, const char* to, int replace);

// Steps through the characteristics: with owner, those of that owner after cursor (the first
// when cursor is null); with a null owner, every characteristic of the dataset. Copies the
// owner into ownerbuf and the name into namebuf (33 bytes hold either) and, unless textbuf is
// empty, the text (CHARLEN bytes hold it), each cut to fit. Returns the next cursor, or null
// at the end.
void* charnext(void* cursor, const char* owner, std::span<char> ownerbuf, std::span<char> namebuf,
               std::span<char> textbuf);

// Append and merge: a characteristic of the dataset being added is held aside (notes when
// keepnotes is set, others when the dataset in memory has none of that name; owners other than
// "_dta" must be variables in memory) until charspostproc settles them: with discard every held
// one is dropped; otherwise the held characteristics are stored and, with keepnotes, the held
// notes are appended to the notes in memory without duplicates. 0 or 950.
int charpreproc(const char* owner, const char* name, const char* text, int keepnotes);
void charspostproc(int discard, int keepnotes);


}  // namespace dorir
