// c() system values as every floor reads them: the kernel (engine/kernel/creturn.cpp), which
// knows them all, installs the reader when the program is loaded.
#pragma once

namespace dorir {

// Writes the text of c(name) into dst (size bytes; "" for an unknown name) and returns dst.
extern char* (*cvalue)(const char* name, char* dst, int size);

}  // namespace dorir
