// c() system values as seen by the rest of the engine.
#pragma once

namespace dorir {

// The value of c(name) as a number; found is set to 0 when c() has no numeric value of that name.
double cfcn(const char* name, int* found);
// The value of c(name) as text (numbers with "%18.0g") into dst of size bytes; an empty string
// for a name c() does not have.
void cfcnstr(const char* name, char* dst, int size);

}  // namespace dorir
