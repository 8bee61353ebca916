// The regular-expression functions regexm(), regexr() and regexs(): one worker that keeps the
// last compiled pattern and the last subject matched between calls.
#pragma once
#include <string>

namespace dorir {

// The worker's operations, chosen by the arguments given and by mode:
//   match:  s and re, repl null, mode -100 (expressions) or -1: 1 when re matches s, else 0;
//           s is kept for regexs();
//   replace: s, re and repl, mode the size of s's buffer: the first match of re in s replaced
//           by repl in place, cut to mode - 1 bytes; returns 1 when replaced;
//   subexpression: s the output buffer (246 bytes), re and repl null, mode -n (n 0 .. 9):
//           group n of the last match, after a message when there is none;
//   s, re and repl null: mode -101 the groups set (counting from group 0 up to the first
//           unset), mode -110 the longest of them.
int dregexfcn(char* s, const char* re, const char* repl, int mode);
// The first match of re in s replaced by repl, in place and without a length limit; 1 when
// replaced. The kept subject is dropped, as by every replacement.
int regex_replace_str(std::string* s, const char* re, const char* repl);
// Group n (0 .. 9) of the last match into out, with regexs()'s messages when there is none; 1
// when the group was there.
int regex_group(std::string* out, int n);
// Drops the kept pattern and subject.
void regexfcn_reset();
// Installs the routines of regexm(), regexr() and regexs() (start-up).
void regexfcn_register();

}  // namespace dorir
