// The graphics engine's entries from other floors (gdisvc.h).
#include "engine/graphics/gdisvc.h"

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/discard.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gps.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/serset.h"
#include "engine/parse/macro.h"

namespace dorir {

void serset_register_functions();

void graphics_register() {
    serset_init();
    gi_zap_wins();
    if (gsch[GSCH_MONO].name[0] == 0) gsch_init_all();
    init_tr_graph();
    serset_register_functions();
}

void graphics_shutdown() {
    gdiend();
    close_gio(&gwnds.gio);
    serset_discard();
}

// Macro expansion reaches graph properties through its hooks; discard drops the sersets, ends
// the graph's drawing, closes the front graph window and the base record's display list.
static const bool hooks_installed = [] {
    macrohooks.gdistring = gdi_get_string;
    register_discard(DISCARD_SERSETS, serset_discard);
    register_discard(DISCARD_GRAPH, [] {
        gdiend();
        // The front graph's window goes too (graphs have windows only in the window program).
        gi_closegraph("");
        close_gio(&gwnds.gio);
    });
    return true;
}();

// Nothing here resets: the hooks installed above while the program is loaded stay.
static const resetter reset_here({});

}  // namespace dorir
