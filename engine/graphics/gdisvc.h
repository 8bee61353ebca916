// Properties of the current graph and of the graph editor, read as text by macro expansion.
#pragma once

namespace dorir {

// Writes the property item of the current graph as text into dst (macrolen bytes).
void gdi_get_string(const char* item, char* dst);
// The extended macro function ": serset" at the tokenizer into dst (macrolen bytes); 0 or a
// return code (printed). No serset is in use in this build.
int macserfcn(char* dst);
// Writes the property item of the graph editor as text into dst; dorir-wx has no editor.
void _gedi_get_string(const char* item, char* dst);

}  // namespace dorir
