// Opening and closing the file command's handles (engine/kernel/fhandles.cpp): a new handle on
// a file, and closing one handle, every handle, and those a program level opened under
// temporary names when it ends. The handle record and its transfers are engine/files/fhandle.h.
#pragma once
#include <string>

#include "engine/files/fhandle.h"

namespace dorir {

// How file open opens a file: for reading, writing or both, as text or binary; a file opened for
// writing alone replaces an old one or is appended to, and with all a new file is readable by all.
struct fhopendf {
    bool read = false, write = false, binary = false, replace = false, append = false, all = false;
};
// Opens file under the new handle name (a named object of kind 36, which the caller has checked
// is free); a name beginning "__" marks the running level as having opened a temporary handle.
// 0, or the code after its message (no handle is left behind).
int openhandle(const std::string& name, const std::string& file, const fhopendf& how);

// Flushes, closes and removes a handle; 1 when the flush failed.
int closehandle(fhandledf* h);
// Every open handle is written out and closed.
void closeallhandles();
// Closes the handles under temporary names issued from counter value mark on (the handles of
// an ending program level) and clears hastmp_fhopened.
void stfile_autoclose(int mark);

}  // namespace dorir
