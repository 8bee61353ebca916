// The hooks of the net floor (engine/net): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h). install_net() fills the hooks and tables of lower
// floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// viewforms (engine/net/viewnet.h: the Viewer's forms of net, ado, update and view (the commands
//   layer)): required in DorirWX.
// stupdate_startup_hook (engine/net/update.h: the update check at start-up (the commands layer)):
//   required in dorir-wx and DorirWX.
#define DORIR_NET_SEAMS(X) \
    X(viewforms, SEAM_WX, viewforms.net && viewforms.ado && viewforms.nethelp && viewforms.view && viewforms.update && viewforms.reset) \
    X(stupdate_startup_hook, SEAM_BOTH, stupdate_startup_hook)

std::span<const seamdf> seams_net();

// Fills, once however often it is called:
//   engine/net/cksum.cpp: webclient.verify
//   engine/net/webget.cpp: webclient.get and webclient.rcofwc
void install_net();

}  // namespace dorir
