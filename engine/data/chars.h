// Characteristics: named texts attached to the dataset ("_dta") or to a variable, each a named
// object of kind 17 under the owner's name whose payload is the characteristic's name
// (char[33]) followed by its text.
#pragma once

namespace dorir {

constexpr int CHARLEN = 67784;  // bytes of the longest characteristic text with its NUL

// Copies the text of owner[name] with its NUL into buf (CHARLEN bytes); "" when absent.
char* charload(const char* owner, const char* name, char* buf);

}  // namespace dorir
