// The window controller base: every long-lived window of DorirWX keeps its frame and
// visibility in the preference store, in the section named after its title, from one run to the
// next. Subclasses set their default frame and visibility in setupDefaults and extend
// readPreferences and savePreferences.
#pragma once
#include <string>
#include <vector>

#include "shell/kvutil.h"
#include "winsys/winsys.h"

namespace dorir::shell {

class WindowController {
public:
    explicit WindowController(winsys::Window* w);
    virtual ~WindowController();
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    // The window, or null once it has been closed.
    winsys::Window* window() const;
    // Title taken, preferences read, move and resize followed, settings applied.
    void setupWindow();
    virtual void setupDefaults();
    virtual void readPreferences();
    virtual void savePreferences();
    virtual void applyWindowSettings();
    // Runs after the preference code applied a reset frame (a window that sizes itself to its
    // content does so here).
    virtual void windowSettingsApplied() {}
    // true: shown, key and front; false: ordered out (not closed).
    void showWindow(bool show);
    // The window's close box orders it out instead of closing it: a window the shell keeps for
    // the whole session comes back with showWindow (the Window menu).
    void hideOnCloseBox();
    // Closes the window as its close box does (the key and main window move on, a window the
    // shell keeps is ordered out); a window not shown is left as it is.
    void performClose();
    int visibility() const { return visibility_; }
    bool hasPrefs() const { return has_prefs_; }
    const Rect& location() const { return location_; }
    const std::string& winName() const { return win_name_; }

    // Removes "x", "y", "width", "height" and "visible" from a window's section.
    static void erasePreferencesForWindowName(const char* name);
    // The default fixed font (one every Linux system the program is built for has) and its size.
    static const char* defaultFixedFontName() { return "DejaVu Sans Mono"; }
    static double defaultFontSize() { return 12.0; }

    // Every live controller, in creation order (the preference code saves each at exit).
    static const std::vector<WindowController*>& all();

protected:
    // Runs after every move or resize of the window (the frame in layer coordinates).
    virtual void windowDidMoveOrResize(const winsys::Rect&) {}
    Rect location_{0, 0, -1, -1};   // the frame from the bottom of the menu-bar screen; width -1: none
    int visibility_ = 0;            // 1 shown at start-up, 0 hidden, -1 not stored
    Rect dflt_{0, 0, -1, -1};       // the default frame of setupDefaults (for damaged stored frames)

private:
    void followFrame(const winsys::Rect& layer);
    winsys::Window* win_;
    bool has_prefs_ = false;
    bool hides_ = false;   // the close box orders the window out
    std::string win_name_;
};

// The default fixed font's name as a C string (the default of the text windows' font names).
const char* defaultCFixedFontName();

}  // namespace dorir::shell
