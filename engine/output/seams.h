// The hooks of the output floor (engine/output): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h). install_output() fills the hooks and
// tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// viewerhooks (engine/output/viewroute.h: the Viewer windows and the Results window's renderer
//   (the shell fills it when DorirWX starts)): required in DorirWX.
#define DORIR_OUTPUT_SEAMS(X) \
    X(viewerhooks, SEAM_WX, viewerhooks.wi_renderer)

std::span<const seamdf> seams_output();

// Fills, once however often it is called:
//   engine/output/spout.cpp: textout, the base floor's writers
void install_output();

}  // namespace dorir
