// The GUI preference record of DorirWX, the settings of other subsystems that the front end
// keeps in the preference store beside it (table copies, line ends, the HTTP proxy, update
// reminders), and named preference sets: whole copies of the store saved under a name in the
// user's preference folder.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir::shell {

// The record; u8 fields hold 0 or 1.
struct gprefsdf {
    u8 status;               // the main toolbar window is expanded
    u8 autoOverwrite;        // saving the dataset replaces an existing file without asking
    u8 bringToFront;         // activating the application brings every window forward
    u8 revwindow;            // the Review window floats (written by the kernel's set command)
    u8 revkeyboard;          // the Review window keeps its navigation keys
    u8 varwindow;            // the Variables window floats (the kernel's set command)
    u8 varkeyboard;          // the Variables window keeps its navigation keys
    u8 multiBounce;          // the notification's attention request keeps running
    u8 helpSearchNoAsk;      // the Viewer searches keywords without asking (this run only)
    u8 autoPreserve;         // the data editor preserves the dataset when it opens
    u8 includeVarName;       // data editor copies include variable names
    u8 copyValueLabels;      // data editor copies value labels instead of values
    u8 always_show_varprop;  // the data editor shows its variable-properties panel
    i32 teTabsize;           // do-file editor tab width (4 outside 1-80)
    u8 teAutoIndent;         // do-file editor indents new lines like the previous one
    u8 teAutosave;           // do-file editor saves before running
    u8 showBrowser;          // the graph editor's object browser is open
};
extern gprefsdf gPrefs;
// How result tables are copied (1-3); the Results window's copy reads it.
extern int barflag;

// Factory values of the settings this record's owner sets.
void gprefs_setup_defaults();
// Reads them from the current store (factory values first, so absent keys keep them).
void gprefs_read();
// Writes them into the current store, each window controller's frame too. with_secret false
// leaves the proxy password out (a named set never holds it).
void gprefs_save(bool with_secret = true);
// True while a named set is being written (the exit's save then does nothing).
bool gprefs_saving_set();

// Named sets "<folder><name>.rc" in the preference folder. The name must be one file name (no
// "/", not starting with "."); 0 on success, 1 on failure.
[[nodiscard]] int save_prefs(const char* folder, const char* name);
int load_prefs(const char* name);
// A set loaded from a folder of the user's choosing ("/" at the end) and the name of its file.
int load_prefs_file(const std::string& folder, const std::string& file);
// The named sets of the preference folder, in the order of their names, without ".rc".
std::vector<std::string> preference_sets();
// Factory settings for everything: the engine's stored settings, this record, every window.
void restore_defaults();
// Puts each window controller back to its default frame (true) or reapplies what was read.
void reset_windows_using_defaults(bool factory);

// The preference folder of DorirWX ("" when it cannot be made).
std::string gui_prefs_path();

}  // namespace dorir::shell
