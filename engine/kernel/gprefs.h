// The graph preferences in the preference store: the custom pen schemes, the screen record of
// the graph windows and the printer, PostScript and EPS records, loaded after the defaults at
// start-up and saved at exit (the gprefs command, commands/graphics/gprefscmd.cpp, registers
// them as a group of settings and shows and sets them).
#pragma once

namespace dorir {

// The records from the store, and into it; nothing without a store.
void gprefs_load();
void gprefs_save();
// The keys of the symbol magnifications of a scheme, in the order of its mag[] fields.
extern const char* const magkeys[8];

}  // namespace dorir
