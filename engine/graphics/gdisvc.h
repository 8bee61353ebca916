// The graphics engine's entries from other floors: the macro-function hook of : serset and the
// registration made once at start-up (the graph editor's property item, : _gedi, stands in
// commands/graphics/gedicmd.cpp, which fills macrohooks with it).
#pragma once
#include <span>

namespace dorir {

// The extended macro function ": serset" at the tokenizer into dst (cut to fit); 0 or a
// return code (printed).
int macserfcn(std::span<char> dst);

// Start-up: the serset store, the base graph record, the pen schemes and preference records
// when no preference group has set them, and the serset expression functions.
void graphics_register();
// Exit: ends an open drawing and drops the graph's display list and every serset.
void graphics_shutdown();

}  // namespace dorir
