// Closing the file command's handles: one handle, every handle (file close _all, and the engine's
// reset), and those a program level opened under temporary names when it ends (see
// fhclose.h; the file command is commands/files/filecmd.cpp). Handles are named
// objects, and the level's flags are the kernel's.
#include "engine/kernel/fhclose.h"

#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dm.h"
#include "engine/files/fileio.h"
#include "engine/kernel/dofile.h"

namespace dorir {

// Flushes, closes and removes a handle; 1 when the flush failed.
int closehandle(fhandledf* h) {
    int bad = bufflush(h);
    kv_close(h->fd);
    dmrm(h);
    return bad;
}

// Every open handle is written out and closed (file close _all, and the engine's reset).
void closeallhandles() {
    while (void* p = dmnext(nullptr, {}, DM_FILEHANDLE, nullptr)) closehandle(static_cast<fhandledf*>(p));
}

static const resetter reset_here({}, closeallhandles);

void stfile_autoclose(int mark) {
    for (;;) {
        char name[40];
        void* hit = nullptr;
        for (void* p = dmnext(nullptr, name, DM_FILEHANDLE, nullptr); p && !hit;
             p = dmnext(p, name, DM_FILEHANDLE, nullptr))
            if (istmpvn(name, mark)) hit = p;
        if (!hit) break;
        closehandle(static_cast<fhandledf*>(hit));
    }
    hastmp_fhopened = 0;
}

}  // namespace dorir
