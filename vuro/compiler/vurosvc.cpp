// What the engine asks of Vuro: start-up and shut-down, clearing what is not in use (vuro clear,
// clear all and the checks before the data area changes) and dropping the private functions an
// ado-file loaded (see vuro.h; the vuro command is commands/vuro/compiler/vurocmd.cpp, its
// housekeeping commands commands/vuro/compiler/vurohkcmds.cpp).
#include <cstdlib>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/rtf.h"
#include "vuro/compiler/vlib.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

void vuro_clear_u() {
    for (mmatdf* m = vo_nextmat(nullptr); m;) {
        mmatdf* next = vo_nextmat(m);
        if (m_notinuse(m) && m_rmobject(m)) {
            m = vo_nextmat(nullptr);
            continue;
        }
        m = next;
    }
    vo_freefcns([](const mfcndf* f) { return f->refcnt == 1 && f->flags != 1; });
    if (vuro_xeq_depth == 0) {
        vo_freeallmats();
        vo_freefcns([](const mfcndf* f) { return f->flags != 1; });
    }
    m_rtfidx_reset();
    vo_reinit();
}

void vuro_dropprivate(const char* owner) {
    for (bool again = true; again;) {
        again = false;
        for (void* p = dmfind(owner, DM_VUROFCN, nullptr); p; p = dmnamenext(p, DM_VUROFCN)) {
            mfcndf* f = static_cast<mfcndf*>(p);
            if (f->flags == 1) {
                vo_freefcn_forado(f);
                again = true;
                break;
            }
        }
    }
}

// ---- start-up and shut-down ----------------------------------------------------------------------

void vemoinit() {
    init_bis();
    init_reswords();
    vo_init();
    if (const char* v = std::getenv("VEMOLIB")) m_setlibpath(v);
    vemostakinit(1);
}

void vemoshutdown() {
    vemostakinit(0);
    free_reswords();
    free_bis();
}

int vuro_command_form() { return vuro_cmdtype; }

}  // namespace dorir
