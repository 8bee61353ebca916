// The data editor's preferences: read with the GUI preferences and saved with them, kept in the
// data editor's class record of the Preferences window.
#include "shell/dataedprefs.h"

#include <algorithm>

#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"
#include "shell/guiprefs.h"
#include "shell/prefswin.h"
#include "shell/wincontroller.h"
#include "winsys/painter.h"

namespace dorir::shell {

namespace {

// Moves the data editor's font, colours and switches between three places: the preference store,
// the editor's class record and gPrefs. Reading sets the defaults first and lays stored values
// over them, so a key that is absent or refused leaves its default standing. Saving goes through
// dataed_prefs, which returns the settings with its fallbacks applied, so those effective values
// are what is stored.
constexpr const char* SECTION = "Data Editor";
const char* const strkeys[] = {"colstr_red", "colstr_green", "colstr_blue"};
const char* const labkeys[] = {"collab_red", "collab_green", "collab_blue"};

// Handed to the resetter below as its function; it puts the defaults back.
void release() { dataed_setup_defaults(); }
const resetter reset_here({}, release);

// A colour component of the store, kept inside 0-255.
unsigned component(const char* key, unsigned dflt) {
    // Clamped while still signed: a stored -5 becomes 0, where casting first would make it a huge
    // number.
    return static_cast<unsigned>(std::clamp(prefgetnint(SECTION, key, static_cast<int>(dflt)), 0, 255));
}

}  // namespace

dataedprefsdf dataed_prefs() {
    classprefsdf& c = dataeditor_class();
    dataedprefsdf p;
    const fontdf f = class_font(c);
    // An empty family or a size under 5 in the record falls back to the default, each on its own.
    p.font = f.name.empty() ? WindowController::defaultFixedFontName() : f.name;
    p.size = f.size >= 5 ? f.size : WindowController::defaultFontSize();
    for (int i = 0; i < 3; i++) {
        p.colstr[i] = std::min(c.stringColor[i], 255u);
        p.collab[i] = std::min(c.labelColor[i], 255u);
    }
    return p;
}

void dataed_setup_defaults() {
    classprefsdf& c = dataeditor_class();
    c.font = {WindowController::defaultFixedFontName(), WindowController::defaultFontSize()};
    gPrefs.autoPreserve = 1;
    gPrefs.includeVarName = 1;
    gPrefs.copyValueLabels = 1;
    gPrefs.always_show_varprop = 0;
    c.stringColor[0] = 255, c.stringColor[1] = 0, c.stringColor[2] = 0;
    c.labelColor[0] = 0, c.labelColor[1] = 0, c.labelColor[2] = 255;
}

void dataed_read_prefs() {
    // Must come first, since each read below passes the current value as its default.
    dataed_setup_defaults();
    classprefsdf& c = dataeditor_class();
    char b[256];
    prefget(prefH, SECTION, "cfontname", "", b, sizeof b);
    std::string name = b[0] ? b : defaultCFixedFontName();
    // Family and size are accepted together or not at all: a size of 300 with an installed family
    // leaves the whole default font.
    int size = prefgetnint(SECTION, "fontsize", static_cast<int>(WindowController::defaultFontSize()));
    // Only a stored family other than the default is looked up among the installed ones.
    if (size >= 5 && size <= 200 && (name == c.font.name || winsys::font_family_exists(name))) c.font = {name, double(size)};
    // Any nonzero number in the store counts as on and is kept as 1.
    gPrefs.autoPreserve = prefgetnint(SECTION, "autoPreserve", gPrefs.autoPreserve) ? 1 : 0;
    gPrefs.includeVarName = prefgetnint(SECTION, "includeVarName", gPrefs.includeVarName) ? 1 : 0;
    gPrefs.copyValueLabels = prefgetnint(SECTION, "copyValueLabels", gPrefs.copyValueLabels) ? 1 : 0;
    gPrefs.always_show_varprop = prefgetnint(SECTION, "always_show_varprop", gPrefs.always_show_varprop) ? 1 : 0;
    for (int i = 0; i < 3; i++) {
        c.stringColor[i] = component(strkeys[i], c.stringColor[i]);
        c.labelColor[i] = component(labkeys[i], c.labelColor[i]);
    }
}

void dataed_save_prefs() {
    const dataedprefsdf p = dataed_prefs();
    prefsave(prefH, SECTION, "cfontname", p.font.c_str());
    // The store holds whole sizes, so 12.5 is saved as 12.
    prefsavenint(SECTION, "fontsize", static_cast<int>(p.size));
    prefsavenint(SECTION, "autoPreserve", gPrefs.autoPreserve);
    prefsavenint(SECTION, "includeVarName", gPrefs.includeVarName);
    prefsavenint(SECTION, "copyValueLabels", gPrefs.copyValueLabels);
    prefsavenint(SECTION, "always_show_varprop", gPrefs.always_show_varprop);
    for (int i = 0; i < 3; i++) {
        prefsavenint(SECTION, strkeys[i], static_cast<int>(p.colstr[i]));
        prefsavenint(SECTION, labkeys[i], static_cast<int>(p.collab[i]));
    }
}

void dataed_font_step(int step) {
    classprefsdf& c = dataeditor_class();
    fontdf f = class_font(c);
    // Only the sign of step matters, and the size moves by one. Going down stops at 5, the
    // smallest size dataed_prefs accepts: 6 becomes 5, while 5.5 stays.
    if (step < 0 && f.size - 1 < 5) return;
    f.size += step < 0 ? -1 : 1;
    class_set_font(c, f);
}

}  // namespace dorir::shell
