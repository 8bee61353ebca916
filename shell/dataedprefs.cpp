// The data editor's preferences: read with the GUI preferences and saved with them.
#include "shell/dataedprefs.h"

#include <algorithm>

#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"
#include "shell/guiprefs.h"
#include "shell/wincontroller.h"
#include "winsys/painter.h"

namespace dorir::shell {

namespace {

constexpr const char* SECTION = "Data Editor";
dataedprefsdf prefs;

void release() { dataed_setup_defaults(); }
const resetter reset_here({}, release);

// A colour component of the store, kept inside 0-255.
unsigned component(const char* key, unsigned dflt) {
    return static_cast<unsigned>(std::clamp(prefgetnint(SECTION, key, static_cast<int>(dflt)), 0, 255));
}

}  // namespace

const dataedprefsdf& dataed_prefs() {
    if (prefs.font.empty()) dataed_setup_defaults();
    return prefs;
}

void dataed_setup_defaults() {
    prefs.font = WindowController::defaultFixedFontName();
    prefs.size = WindowController::defaultFontSize();
    gPrefs.autoPreserve = 1;
    gPrefs.includeVarName = 1;
    gPrefs.copyValueLabels = 1;
    gPrefs.always_show_varprop = 0;
    prefs.colstr[0] = 255, prefs.colstr[1] = 0, prefs.colstr[2] = 0;
    prefs.collab[0] = 0, prefs.collab[1] = 0, prefs.collab[2] = 255;
}

void dataed_read_prefs() {
    dataed_setup_defaults();
    char b[256];
    prefget(prefH, SECTION, "cfontname", "", b, sizeof b);
    std::string name = b[0] ? b : defaultCFixedFontName();
    int size = prefgetnint(SECTION, "fontsize", static_cast<int>(WindowController::defaultFontSize()));
    // Only a stored family other than the default is looked up among the installed ones.
    if (size >= 5 && size <= 200 && (name == prefs.font || winsys::font_family_exists(name))) {
        prefs.font = name;
        prefs.size = size;
    }
    gPrefs.autoPreserve = prefgetnint(SECTION, "autoPreserve", gPrefs.autoPreserve) ? 1 : 0;
    gPrefs.includeVarName = prefgetnint(SECTION, "includeVarName", gPrefs.includeVarName) ? 1 : 0;
    gPrefs.copyValueLabels = prefgetnint(SECTION, "copyValueLabels", gPrefs.copyValueLabels) ? 1 : 0;
    gPrefs.always_show_varprop = prefgetnint(SECTION, "always_show_varprop", gPrefs.always_show_varprop) ? 1 : 0;
    const char* s[] = {"colstr_red", "colstr_green", "colstr_blue"};
    const char* l[] = {"collab_red", "collab_green", "collab_blue"};
    for (int i = 0; i < 3; i++) {
        prefs.colstr[i] = component(s[i], prefs.colstr[i]);
        prefs.collab[i] = component(l[i], prefs.collab[i]);
    }
}

void dataed_save_prefs() {
    const dataedprefsdf& p = dataed_prefs();
    prefsave(prefH, SECTION, "cfontname", p.font.c_str());
    prefsavenint(SECTION, "fontsize", static_cast<int>(p.size));
    prefsavenint(SECTION, "autoPreserve", gPrefs.autoPreserve);
    prefsavenint(SECTION, "includeVarName", gPrefs.includeVarName);
    prefsavenint(SECTION, "copyValueLabels", gPrefs.copyValueLabels);
    prefsavenint(SECTION, "always_show_varprop", gPrefs.always_show_varprop);
    const char* s[] = {"colstr_red", "colstr_green", "colstr_blue"};
    const char* l[] = {"collab_red", "collab_green", "collab_blue"};
    for (int i = 0; i < 3; i++) {
        prefsavenint(SECTION, s[i], static_cast<int>(p.colstr[i]));
        prefsavenint(SECTION, l[i], static_cast<int>(p.collab[i]));
    }
}

void dataed_font_step(int step) {
    dataed_prefs();
    if (step < 0 && prefs.size - 1 < 5) return;
    prefs.size += step < 0 ? -1 : 1;
}

}  // namespace dorir::shell
