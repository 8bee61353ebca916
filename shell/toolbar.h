// The main toolbar: a small floating window with twelve command buttons (by tag: 1 open, 2 save,
// 3 print, 4 log, 5 viewer, 6 results, 7 graph, 8 do-file editor, 9 data editor, 10 data
// browser, 11 more, 12 break), a status line that shows the working directory or the engine's
// progress messages, a progress bar for downloads, and a disclosure button that shows or hides
// the status row. The window is a borderless floating panel that draws its own decorations
// (toolbarwin.h): a title strip down its left side with a close widget, a resize corner at the
// lower right; it moves by its background and resizes in width from the corner. The buttons
// stand in a toolbar box that scrolls with an arrow at each end when the panel is too narrow
// for the row. Each button shows the picture iconNAME24.png found on the ado path (its name
// without one) and its tooltip. The engine reaches the model through drawstatus, getcurstat
// and enable_toolbar_button.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shell/toolbarwin.h"
#include "shell/usermenu.h"
#include "shell/wincontroller.h"
#include "winsys/painter.h"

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
    winsys::Image image;              // the icon file's picture (empty: none found)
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
    // The button's menu opened below it, as holding the button opens it (log_dlg: the log
    // button's); over the Results window when the toolbar is hidden.
    void popUpMenu(int tag);
    // A button's rectangle on the canvas while the row is not scrolled.
    static winsys::Rect buttonRect(int tag);
    // The panel's regions on the canvas (y down): the close widget at the top of the title
    // strip, the resize corner, the disclosure button, the toolbar box, its arrows (shown only
    // while the row does not fit), the part of the box that shows the row, and a button where
    // the scrolled row puts it.
    winsys::Rect closeRect() const;
    winsys::Rect resizeRect() const;
    winsys::Rect disclosureRect() const;
    winsys::Rect boxRect() const;
    winsys::Rect arrowRect(bool left) const;
    winsys::Rect clipRect() const;
    winsys::Rect shownButtonRect(int tag) const;
    // The button at a point of the canvas (its tag; 0 for none, also outside the clip).
    int buttonAt(double x, double y) const;
    // The mouse over the canvas: a press on a button and its release on the same button run
    // its action; a button with a menu opens it below the button when held (at once without
    // an action or with no delay). A press on the close widget hides the panel, one on the
    // disclosure button shows or hides the status row, one on an arrow scrolls the row (and
    // repeats while held); a press anywhere else moves the panel, or resizes it from the corner.
    void mouse(const winsys::MouseEvent& m);
    // The tooltip of what lies under a point of the canvas ("" for none).
    std::string toolTipAt(double x, double y) const;
    // The status row shown or hidden as the disclosure button does it (the status flag kept).
    void setStatusRowShown(bool shown);
    // The box laid out for the canvas's width: whether the arrows show, what part of the row
    // is visible.
    void tileBox();
    // An arrow pressed: the row scrolls in a short animation to the next button cut off on that
    // side; pressed while an animation runs, that animation takes one more step.
    void arrowScroll(bool left);
    bool animating() const { return anim_timer_ != 0; }
    int pressedButton() const { return pressed_; }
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
    ToolbarBoxModel box;       // the row of buttons in the box
    ToolbarTracker tracker;    // the move or resize under way

protected:
    // The floating panel keeps itself on a screen (toolbarwin.h).
    void windowDidMoveOrResize(const winsys::Rect& layer) override;

private:
    void openMenu(int tag);
    void animateStep(bool extra);
    void stopAnimation();
    void trackDrag(const winsys::MouseEvent& m);
    int pressed_ = 0;      // the button pressed and not yet released
    int hold_timer_ = 0;   // opens the pressed button's menu when it is held
    // What else a press began: 1 the close widget, 2 the disclosure button, 3 the left arrow,
    // 4 the right arrow, 5 a move or resize of the panel; 0 nothing.
    int pressedPart_ = 0;
    int repeat_timer_ = 0;   // an arrow held repeats its scroll
    // The running scroll animation: its timer, where it started, how far it goes, its speed
    // (points a second, signed) and when it started (milliseconds of the layer's clock).
    int anim_timer_ = 0;
    float animInitial_ = 0, animAmount_ = 0, animSpeed_ = 0;
    long long animStart_ = 0, animLast_ = 0;   // and when its last step ran
};

MainToolbarController* toolbar_controller();
bool toolbar_visible();
// Builds the toolbar once: size and the status line; show_shell_windows shows it when its
// stored visibility says so.
void setupMainToolbar();
void close_toolbar();

// The engine's entry points.
void drawstatus(const char* text);
std::string getcurstat();   // the status text (at most 498 bytes)
void enable_toolbar_button(long tag, int on);
// The icon file NAME16.png or NAME24.png on the ado path ("" when there is none).
std::string icon_path(const std::string& name, int size);
// The picture of an image file (empty when it cannot be read).
winsys::Image load_image(const std::string& path);

// The log button's menu (the Log items of the File menu).
winsys::MenuSpec log_menu();

}  // namespace dorir::shell
