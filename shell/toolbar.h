// The main toolbar: a small floating window with twelve command buttons (by tag: 1 open, 2 save,
// 3 print, 4 log, 5 viewer, 6 results, 7 graph, 8 do-file editor, 9 data editor, 10 data
// browser, 11 more, 12 break), a status line that shows the working directory or the engine's
// progress messages, a progress bar for downloads, and a disclosure button that shows or hides
// the status row. The window draws itself from this model; the engine reaches it through
// drawstatus, getcurstat and enable_toolbar_button.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shell/usermenu.h"
#include "shell/wincontroller.h"

namespace dorir::shell {

constexpr const char* TOOLBAR_TITLE = "Toolbar";
constexpr int TOOLBAR_BUTTONS = 12;

// A button that runs its action on a click and opens its menu when held delay seconds (at
// once without an action).
struct MenuButton {
    int tag = 0;
    std::string icon;                 // the icon's name ("open" ...)
    bool enabled = true;
    double delay = 0.6;               // seconds
    std::function<void()> action;     // null: the menu opens at once
    std::function<winsys::MenuSpec()> menu;   // null: a plain button
    std::string tooltip, tmpTooltip;  // the tooltip is held aside while the menu is open
    // A press released after held seconds: the action, or the menu (returned) when held long
    // enough or when there is no action.
    bool press(double held, winsys::MenuSpec* opened);
};

class MainToolbarController : public WindowController {
public:
    MainToolbarController(winsys::Window* w);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void resetUsingDefaults(bool factory);
    void windowSettingsApplied() override { adjustSize(); }

    // Fits the window to the status flag: 55 points of content with the status row, 34
    // without; only the width can be changed; the top edge stays where it is.
    void adjustSize();
    void drawStatus(const char* text);   // null: the working directory with "/" at the end
    void showProgress(bool indeterminate);
    void hideProgress();
    void setProgressValue(double v);
    MenuButton* button(int tag);
    void setEnabled(int tag, bool on);
    // The button at a point of the canvas (its tag; 0 for none) and its rectangle.
    static int buttonAt(double x, double y);
    static winsys::Rect buttonRect(int tag);
    // The mouse over the canvas: a press on a button and its release on the same button run
    // its action; a button with a menu opens it below the button when held (at once without
    // an action or with no delay).
    void mouse(const winsys::MouseEvent& m);
    ~MainToolbarController() override;

    std::string status;        // what the status line shows
    std::string curstat;       // the last text the engine set (at most 498 bytes)
    bool disclosure = true;    // the status row is shown
    bool progressShown = false;
    bool progressIndeterminate = false;
    double progressValue = 0;  // 0 to 40
    winsys::Rect minSize, maxSize;   // content sizes the window allows
    MenuButton buttons[TOOLBAR_BUTTONS];
    winsys::Canvas* canvas = nullptr;

protected:
    // The floating panel keeps itself on a screen (toolbarwin.h).
    void windowDidMoveOrResize(const winsys::Rect& layer) override;

private:
    void openMenu(int tag);
    int pressed_ = 0;      // the button pressed and not yet released
    int hold_timer_ = 0;   // opens the pressed button's menu when it is held
};

MainToolbarController* toolbar_controller();
bool toolbar_visible();
// Builds the toolbar once: size and the status line; show_shell_windows shows it when its
// stored visibility says so.
void setupMainToolbar();
void close_toolbar();

// The engine's entry points.
void drawstatus(const char* text);
void getcurstat(char* buf);   // at least 499 bytes
void enable_toolbar_button(long tag, int on);
// The icon file name.png (16 or 24 points) on the ado path ("" when there is none).
std::string icon_path(const std::string& name, int size);

// The log button's menu (the Log items of the File menu).
winsys::MenuSpec log_menu();

}  // namespace dorir::shell
