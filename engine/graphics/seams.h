// The hooks of the graphics floor (engine/graphics): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h). install_graphics() fills the hooks and
// tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// gdl_labeltext (engine/graphics/gdl.h: the text of a label object's member (the classes)):
//   required in dorir-wx and DorirWX.
// gdiclshooks (engine/graphics/gdi.h: the class system's strings of the current graph): required
//   in dorir-wx and DorirWX.
// gedihooks (engine/graphics/gedi.h: the graph editor's window side (the shell)): required in
//   DorirWX.
// gedi_cmd_observer (engine/graphics/gedi.h: an observer of the editor's commands (tests)):
//   optional.
// gwinhooks (engine/graphics/gwin.h: graph windows and their drawing port (the shell)): required
//   in DorirWX.
#define DORIR_GRAPHICS_SEAMS(X) \
    X(gdl_labeltext, SEAM_BOTH, gdl_labeltext) \
    X(gdiclshooks, SEAM_BOTH, gdiclshooks.getstr && gdiclshooks.clearstr) \
    X(gedihooks, SEAM_WX, gedihooks.starteditor) \
    X(gedi_cmd_observer, SEAM_OPTIONAL, gedi_cmd_observer) \
    X(gwinhooks, SEAM_WX, gwinhooks.setup && gwinhooks.add_menu)

std::span<const seamdf> seams_graphics();

// Fills, once however often it is called:
//   engine/graphics/gdisvc.cpp: macrohooks' graph properties, the steps of discard for sersets and
//     the graph
void install_graphics();

}  // namespace dorir
