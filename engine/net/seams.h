// The hooks of the net floor (engine/net): what it asks of the floors above, with the programs
// that need each filled (engine/base/seams.h): it declares none. install_net() fills the hooks and
// tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// Fills, once however often it is called:
//   engine/net/cksum.cpp: webclient.verify
//   engine/net/webget.cpp: webclient.get and webclient.rcofwc
void install_net();

}  // namespace dorir
