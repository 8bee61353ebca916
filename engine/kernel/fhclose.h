// Closing the file command's handles (engine/kernel/fhclose.cpp): one handle, every handle, and
// those a program level opened under temporary names when it ends. The handle record and its
// transfers are engine/files/fhandle.h.
#pragma once
#include "engine/files/fhandle.h"

namespace dorir {

// Flushes, closes and removes a handle; 1 when the flush failed.
int closehandle(fhandledf* h);
// Every open handle is written out and closed.
void closeallhandles();
// Closes the handles under temporary names issued from counter value mark on (the handles of
// an ending program level) and clears hastmp_fhopened.
void stfile_autoclose(int mark);

}  // namespace dorir
