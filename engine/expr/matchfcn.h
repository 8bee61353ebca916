// Wildcard matching of names: "*" any run of characters, "?" any one character, a backslash
// before "*", "?" or a backslash makes it literal; case-sensitive.
#pragma once

namespace dorir {

// 1 when the whole name (nlen characters) matches the pattern (plen characters), else 0.
int matchfcn(const char* name, int nlen, const char* pattern, int plen);

}  // namespace dorir
