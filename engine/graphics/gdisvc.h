// Properties of the current graph and of the graph editor, read as text by macro expansion.
#pragma once
#include <span>

namespace dorir {

// Writes the property item of the current graph as text into dst (cut to fit).
void gdi_get_string(const char* item, std::span<char> dst);
// The extended macro function ": serset" at the tokenizer into dst (cut to fit); 0 or a return
// code (printed). No serset is in use in this build.
int macserfcn(std::span<char> dst);
// Writes the property item of the graph editor as text into dst; dorir-wx has no editor.
void _gedi_get_string(const char* item, std::span<char> dst);
// The graph-editor command: there is no graph editor in this build, so it does nothing and
// returns 0 whatever its arguments.
int _gedi();

}  // namespace dorir
