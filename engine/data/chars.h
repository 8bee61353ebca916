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


}  // namespace dorir
