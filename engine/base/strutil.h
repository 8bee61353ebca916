// Skipping and trimming blanks and white space (blank, tab, carriage return, line feed) in
// place: the skip functions return the first character kept, the trim functions also cut the
// trailing ones.
#pragma once

namespace dorir {

char* skipblnk(char* s);
const char* skipblnk(const char* s);
char* skipws(char* s);
char* trimblnk(char* s);
char* trimws(char* s);

}  // namespace dorir
