// The data editor's preferences (section "Data Editor"): its font and size, the colours of
// string values and of values shown through a value label, and the four option flags of the
// GUI preference record (autoPreserve, includeVarName, copyValueLabels, always_show_varprop).
// The font and colours live in the data editor's class record of the Preferences window
// (dataeditor_class), so that its Data Editor tab and the editor share them.
#pragma once
#include <string>

namespace dorir::shell {

struct dataedprefsdf {
    std::string font;        // the grid's font family
    double size = 12;        // its size in points
    unsigned colstr[3];      // string values, 0-255 each
    unsigned collab[3];      // values shown through a value label
};
// The current settings.
dataedprefsdf dataed_prefs();
// Factory settings: the default fixed font, the four flags on except always_show_varprop, red
// strings and blue labels.
void dataed_setup_defaults();
// Reads the section (factory settings first, so absent keys keep them); every colour component
// is kept inside 0-255.
void dataed_read_prefs();
void dataed_save_prefs();
// The font one point smaller (-1; never below 5) or larger (+1).
void dataed_font_step(int step);

}  // namespace dorir::shell
