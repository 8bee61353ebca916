// Characteristics: named texts attached to the dataset ("_dta") or to a variable, each a named
// object of kind 17 under the owner's name whose payload is the characteristic's name
// (char[33]) followed by its text.
#pragma once

namespace dorir {

constexpr int CHARLEN = 67784;  // bytes of the longest characteristic text with its NUL

// Copies the text of owner[name] with its NUL into buf (CHARLEN bytes); "" when absent.
char* charload(const char* owner, const char* name, char* buf);
// Copies the text of owner[name] cut to size - 1 characters into buf; "" when absent.
char* charloadshort(const char* owner, const char* name, char* buf, int size);
// Sets owner[name] to text (an empty or null text removes it); 0, or 950 when the store has
// no memory (the characteristic is then absent).
int charsave(const char* owner, const char* name, const char* text);

// Reads a reference owner[name] from the tokenizer: owner "_dta" or a variable (its full name),
// name a valid name; with allow_none nothing at all is accepted, with allow_empty "owner[]".
// 0 or a return code (printed).
int getcharspec(char* owner, char* name, int allow_none, int allow_empty);
// The extended macro function ": char owner[name]" (the text) or ": char owner[]" (the names,
// most recently stored first) into dst (macrolen bytes); 0 or a return code.
int charfcn(char* dst);

}  // namespace dorir
