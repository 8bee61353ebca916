// The Preferences window: a modal window of four panes, General, Graph, Window and Internet.
// Each pane fills its controls from the current settings the first time it is shown and writes
// them back when the user presses OK; Cancel discards every change. The Window pane's tabs edit
// the Results window, the viewers, the data editor and the do-file editor.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shell/panelwin.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"

namespace dorir::shell {

// The settings of a window class that the Window pane edits (font, opacity, the data editor's
// colours). The owner of the class fills the functions; a null one keeps the value in this
// record, which is then the setting.
struct classprefsdf {
    fontdf font{"DejaVu Sans Mono", 12};
    double transparency = 1.0;
    unsigned stringColor[3] = {255, 0, 0};    // the data editor's string values
    unsigned labelColor[3] = {0, 0, 255};     // the data editor's value-labelled values
    std::function<fontdf()> getFont;
    std::function<void(const fontdf&)> setFont;
    std::function<double()> getTransparency;
    std::function<void(double)> setTransparency;
    std::function<void()> savePreferences;    // stores the class settings at once
};
// The classes: the viewers, the Command window, the data editor, the do-file editor.
classprefsdf& viewer_class();
classprefsdf& command_class();
classprefsdf& dataeditor_class();
classprefsdf& doedit_class();
fontdf class_font(classprefsdf& c);
void class_set_font(classprefsdf& c, const fontdf& f);
double class_transparency(classprefsdf& c);
void class_set_transparency(classprefsdf& c, double t);
// Every open viewer's record (filled by the viewers; null: none open).
extern void (*each_viewer)(const std::function<void(wininfodf*)>& fn);
// Every open do-file editor takes the tab width of the preferences (null: none open).
extern void (*reset_doedit_tab_widths)();

// Pane indexes of run_preferences.
enum : int { PREFS_GENERAL = 0, PREFS_GRAPH = 1, PREFS_WINDOW = 2, PREFS_INTERNET = 3 };

class PrefsWindow {
public:
    // Builds the window with the pane of index shown (not yet run).
    explicit PrefsWindow(int index);
    ~PrefsWindow();
    PanelWindow& panel() { return *panel_; }
    // Shows a pane: its controls are filled the first time; the title becomes its label.
    void showPane(int index);
    int currentPane() const { return current_; }
    // OK: every pane accepts in order (General, Graph, Window, Internet); the run ends.
    void ok();
    void cancel();
    // Runs modally; 1 after OK, 0 after Cancel or the close box.
    int run();
    // The General pane's Restore Warnings button (acts at once).
    void restoreWarnings();

    struct pane;

private:
    std::unique_ptr<PanelWindow> panel_;
    std::unique_ptr<pane> panes_[4];
    int current_ = -1;
};

// The application's Preferences item and the other ways in: a new window each time, run
// modally at the pane of index (PREFS_*).
void run_preferences(int index);
// The Window pane with its tab (0 Results, 1 Viewer, 2 Data Editor, 3 Do-file Editor) shown.
void run_window_preferences(int tab);
// The tab the Window pane shows next; it follows the user's choice for the rest of the run.
int last_window_index();
void set_last_window_index(int i);

// The integer a text field holds: its leading integer, 0 when it begins with none.
int field_int(const Control* c);
double field_double(const Control* c);

}  // namespace dorir::shell
