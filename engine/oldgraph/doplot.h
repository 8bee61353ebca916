// The replay of a graph file: every opcode of the stream is read and issued again through the
// display-list encoder on the current graph, its coordinates mapped from the file's space into
// the target panel (or, for the as-is replay of a release-33 file, taken unscaled into a graph
// the replay starts itself).
#pragma once
#include "engine/graphics/gphfile.h"

namespace dorir {

// Replays the open file of ctx (positioned after its head): 0, the Break code, 691 for a read
// error (the stream ended early, or a count no stream of ours holds), or 1 for an unknown
// opcode of a release-1 stream.
int doplot(gphreplaydf* ctx);

}  // namespace dorir
