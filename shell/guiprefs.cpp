// The GUI preference record and named preference sets (see guiprefs.h).
//
// The proxy password is kept in the store only in the protected form of prefprotect.h; a named
// set never holds it (sets are files users copy and share), and loading a set keeps the
// password in memory as it was.
#include "shell/guiprefs.h"
#include "shell/prefswin.h"
#include "shell/dataedprefs.h"
#include "shell/doeditdoc.h"
#include "shell/graphview.h"
#include "shell/mainwindows.h"
#include "shell/recent.h"
#include "shell/resultswin.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/variables.h"
#include "shell/viewerwin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/reset.h"
#include "engine/kernel/prefprotect.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/net/webget.h"
#include "engine/output/kdm.h"
#include "shell/wincontroller.h"
#include "shell/wininfo.h"

namespace dorir::shell {

gprefsdf gPrefs = {};
int barflag = 1;

// Set while a named set is written: the engine's settings go into it, the GUI settings were
// written already (without the password).
static bool saving_set = false;
static const resetter reset_here({gPrefs, barflag, saving_set});

bool gprefs_saving_set() { return saving_set; }

std::string gui_prefs_path() { return get_prefs_path(); }

void gprefs_setup_defaults() {
    gPrefs.autoOverwrite = 0;
    gPrefs.helpSearchNoAsk = 0;
    gPrefs.bringToFront = 0;
    gPrefs.multiBounce = 0;
    gPrefs.showBrowser = 1;
    gPrefs.teTabsize = 4;
    gPrefs.teAutoIndent = 1;
    gPrefs.teAutosave = 0;
    update_query = 1;
    update_prompt = 1;
    update_interval = 7;
    // The notification settings are the set command's own, which query and c() report.
    notifyuser_flg = 1;
    playsnd_flg = 0;
}

// An integer key into a u8 field: an absent or non-numeric key keeps the field.
static void read_flag(const char* section, const char* key, u8& field) {
    field = prefgetnint(section, key, field) ? 1 : 0;
}

static std::string read_text(const char* section, const char* key, const char* dflt) {
    char b[256];
    prefget(prefH, section, key, dflt, b, sizeof b);
    return b;
}

static void read_all(bool with_secret) {
    gprefs_setup_defaults();
    int tc = prefgetnint("general", "tabcopy", barflag);
    if (tc >= 1 && tc <= 3) barflag = tc;
    read_flag("general", "autoOverwrite", gPrefs.autoOverwrite);
    read_flag("general", "bringToFront", gPrefs.bringToFront);
    read_flag("set_w", "notifyuser", notifyuser_flg);
    read_flag("set_w", "multiBounce", gPrefs.multiBounce);
    read_flag("set_w", "playsnd", playsnd_flg);
    // The update reminder's settings, as saved below: a user who turned it off is not asked.
    read_flag("set_w", "update_query", update_query);
    read_flag("set_w", "update_prompt", update_prompt);
    update_interval = prefgetnint("set_w", "update_interval", update_interval);
    if (static_cast<unsigned>(update_interval) > 180) update_interval = 7;

    std::string host = read_text("internet", "httpproxyhost", httpproxyhost);
    if (!host.empty()) sethttpproxyhost(host.c_str());
    usehttpproxy = prefgetnint("internet", "usehttpproxy", usehttpproxy) != 0 && httpproxyhost[0] ? 1 : 0;
    int port = prefgetnint("internet", "httpproxyport", httpproxyport);
    sethttpproxyport(port < 1 ? 0 : port);
    std::string user = read_text("internet", "httpproxyuser", httpproxyuser);
    sethttpproxyuser(user.c_str());
    if (with_secret) {
        char form[PREF_TEXT_MAX + 1];
        prefget(prefH, "internet", "httpproxy_pw", "", form, sizeof form);
        std::string clear;
        // A form that does not open (damaged, or another key's) gives an empty password.
        if (!form[0] || pref_unprotect(form, PROTECT_SECRET, &clear) != 0) clear.clear();
        sethttpproxypw(clear.c_str());
    }
    usehttpproxyauth =
        prefgetnint("internet", "usehttpproxyauth", usehttpproxyauth) != 0 && httpproxyuser[0] && httpproxypw[0] ? 1
                                                                                                             : 0;
    read_flag("Graph", "showBrowser", gPrefs.showBrowser);
    dataed_read_prefs();
    // The text windows' templates, the Results window's and the viewers': the line gap, the
    // scheme chosen and the custom schemes, whether or not such a window is open.
    for (int i = 0; i < 2; i++)
        if (wins[i].type == i && wins[i].prefname[0]) wi_open_colors(&wins[i]);
}

void gprefs_read() { read_all(true); }

void gprefs_save(bool with_secret) {
    // The text windows' line gaps and colour schemes, and the Results window's scroll-back size.
    for (int i = 0; i < 2; i++)
        if (wins[i].type == i) wi_save_colors(&wins[i]);
    wi_save_scrollbufsize("global");
    prefsavenint("general", "tabcopy", barflag);
    prefsavenint("general", "autoOverwrite", gPrefs.autoOverwrite);
    prefsavenint("general", "bringToFront", gPrefs.bringToFront);
    prefsavenint("set_w", "eolchar", std::strcmp(eolchar, "\r") == 0 ? 0 : 1);
    prefsavenint("set_w", "notifyuser", notifyuser_flg ? 1 : 0);
    prefsavenint("set_w", "multiBounce", gPrefs.multiBounce);
    prefsavenint("set_w", "playsnd", playsnd_flg ? 1 : 0);
    prefsavenint("internet", "usehttpproxy", usehttpproxy);
    prefsave(prefH, "internet", "httpproxyhost", httpproxyhost);
    prefsavenint("internet", "httpproxyport", httpproxyport);
    prefsavenint("internet", "usehttpproxyauth", usehttpproxyauth);
    prefsave(prefH, "internet", "httpproxyuser", httpproxyuser);
    if (with_secret) {
        std::string form;
        if (!httpproxypw[0])
            prefsave(prefH, "internet", "httpproxy_pw", nullptr);
        else if (pref_protect(httpproxypw, PROTECT_SECRET, &form) == 0)
            prefsave(prefH, "internet", "httpproxy_pw", form.c_str());
        // No protected form could be made: the stored one is left as it was.
    }
    for (WindowController* c : WindowController::all()) c->savePreferences();
    // The viewers' own settings, also while none is open.
    ViewerWindowController::saveClassPreferences();
    if (doedit_class().savePreferences) doedit_class().savePreferences();
    save_recentfiles(RECENT_SECTION);
    prefsavenint("Graph", "showBrowser", gPrefs.showBrowser);
    dataed_save_prefs();
    prefsavenint("set_w", "update_query", update_query);
    prefsavenint("set_w", "update_prompt", update_prompt);
    if (static_cast<unsigned>(update_interval) > 180) update_interval = 7;
    prefsavenint("set_w", "update_interval", update_interval);
}

void reset_windows_using_defaults(bool factory) {
    // The window that had the keyboard keeps it.
    winsys::App* a = winsys::app();
    winsys::Window* key = a ? a->keyWindow() : nullptr;
    for (WindowController* c : WindowController::all()) {
        if (factory) {
            c->setupDefaults();
        }
        c->applyWindowSettings();
        c->windowSettingsApplied();
    }
    GraphWindowController::resetUsingDefaults();
    if (factory) {
        // The settings of each kind of window besides its frames: the viewers' font, the text
        // windows' colour schemes and line gaps, the editors' fonts and the data editor's
        // options.
        ViewerWindowController::resetUsingDefaults(true);
        ResultsWindowController::resetUsingDefaults(true);
        // The shell's own windows come back as a first start shows them: each at its default
        // frame, shown and brought to the front, also when it was hidden.
        if (MainToolbarController* t = toolbar_controller()) t->resetUsingDefaults(true);
        if (ReviewWindowController* r = review_controller()) r->resetUsingDefaults(true);
        if (VariablesWindowController* v = variables_controller()) v->resetUsingDefaults(true);
        if (CommandWindowController* c = command_controller()) c->showWindow(true);
        dataed_setup_defaults();
        class_set_font(doedit_class(), {WindowController::defaultFixedFontName(), WindowController::defaultFontSize()});
    } else {
        class_set_font(doedit_class(), doedit_class().font);
    }
    if (key && key->visible())
        for (WindowController* c : WindowController::all())
            if (c->window() == key) a->makeKeyAndFront(key);
}

void restore_defaults() {
    sprefs_reinit();
    gprefs_setup_defaults();
    reset_windows_using_defaults(true);
}

// A set's name is one plain file name: no "/", no NUL, not starting with ".".
static bool set_name_ok(const char* name) {
    return name && name[0] && name[0] != '.' && !std::strchr(name, '/');
}

// Opens the store on folder + file in place of the main store; false (the main store back) when
// it cannot be opened.
static bool swap_in(const std::string& folder, const std::string& file) {
    close_prefs();
    prefH = prefopen(folder.c_str(), file.c_str());
    if (!prefH) {
        open_prefs();
        return false;
    }
    return true;
}

int save_prefs(const char* folder, const char* name) {
    if (!set_name_ok(name)) return 1;
    std::string dir = folder ? folder : gui_prefs_path();
    if (dir.empty()) return 1;
    // Whatever the main store holds that is not yet written must not be lost by the swap.
    write_prefs();
    if (!swap_in(dir, std::string(name) + ".rc")) return 1;
    gprefs_save(false);
    saving_set = true;
    sprefs_save();
    saving_set = false;
    int rc = write_prefs();
    close_prefs();
    open_prefs();
    return rc ? 1 : 0;
}

int load_prefs(const char* name) {
    if (!set_name_ok(name)) return 1;
    std::string dir = gui_prefs_path();
    if (dir.empty()) return 1;
    return load_prefs_file(dir, std::string(name) + ".rc");
}

int load_prefs_file(const std::string& dir, const std::string& file) {
    std::error_code ec;
    if (file.size() > 32 || !std::filesystem::is_regular_file(dir + file, ec)) return 1;
    write_prefs();
    if (!swap_in(dir, file)) return 1;
    sprefs_load();
    read_all(false);
    // The settings of the kinds of window, whether or not one is open.
    ViewerWindowController::readClassPreferences();
    de_read_preferences();
    for (WindowController* c : WindowController::all()) c->readPreferences();
    close_prefs();
    reset_windows_using_defaults(false);
    open_prefs();
    return 0;
}

std::vector<std::string> preference_sets() {
    std::vector<std::string> out;
    std::string dir = gui_prefs_path();
    if (dir.empty()) return out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string n = it->path().filename().string();
        if (n.size() > 3 && n.ends_with(".rc") && n != "dorir10.rc") out.push_back(n.substr(0, n.size() - 3));
    }
    // In the order of their names, whatever order the file system lists them in.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace dorir::shell
