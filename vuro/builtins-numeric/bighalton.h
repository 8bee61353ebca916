// The successor rule of the radical-inverse sequences, shared by ghalton() and the Halton
// draws of the GHK simulator.
#pragma once

namespace dorir {

// The element after y in the radical-inverse sequence of base (an integer, at least 2).
double ghalton_next(double y, double base);

}  // namespace dorir
