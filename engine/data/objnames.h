// Small services of the dataset store: default file prefixes and extensions, relative paths,
// byte order and character-set search.
#pragma once

#include <span>

namespace dorir {

// Prefixes the relative file name in name with the default prefix, the result cut to 498
// characters (and to fit name).
void dfltprfx(std::span<char> name);
// Completes filesp with the default prefix and, when it has none, the extension ext.
void dflttype(const char* ext);
// 1 when path is relative, else 0.
int isrel(const char* path);
// Reverses the n bytes at buf (n at most 88).
void revbytes(void* buf, int n);
// Position of the first character of text that is in set, or -1.
int indexc(const char* text, const char* set);

}  // namespace dorir
