// The one-at-a-time hash: a 32-bit state mixed byte by byte over runs of bytes, then a final
// mixing that gives the hash or maps it onto 0 .. n - 1. Vuro's hash1() and the enumerations
// that hash rows of doubles share it.
#pragma once
#include <cstddef>

#include "engine/base/base.h"

namespace dorir {

// Mixes the len bytes at bytes into state h and returns the new state. With order other than
// 2 the bytes are taken in reverse (the bytes of one number, len at most 8); 2 takes them as
// they lie (text, or numbers least significant byte first on this platform).
u32 hashcode(u32 h, int order, const void* bytes, size_t len);

// The final mixing of state h: the mixed value when n is 0, else a value from 0 to n - 1.
double hashcode_epilog(u32 h, double n);

}  // namespace dorir
