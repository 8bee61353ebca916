// The Results and Command windows of DorirWX (see mainwindows.h).
#include "shell/mainwindows.h"

#include <memory>

#include "engine/base/reset.h"
#include "engine/kernel/prefs.h"
#include "shell/kvutil.h"
#include "shell/prefswin.h"
#include "shell/variables.h"
#include "winsys/shellui.h"

namespace dorir::shell {

// The windows live as long as the application; the controllers and the view with them. They
// are made after the application (setup_main_windows), so that they go before it at exit.
struct mainwindowsdf {
    std::unique_ptr<ResultsWindowController> results;
    std::unique_ptr<CommandWindowController> command;
    std::unique_ptr<CommandView> cmdview;
};
static mainwindowsdf& mw() {
    static mainwindowsdf m;
    return m;
}

ResultsWindowController* results_controller() { return mw().results.get(); }
CommandWindowController* command_controller() { return mw().command.get(); }

// The Command view's font, kept for saving also while there is no view.
static fontdf command_font{WindowController::defaultFixedFontName(), WindowController::defaultFontSize()};
static void release_font() { command_font = {WindowController::defaultFixedFontName(), WindowController::defaultFontSize()}; }
static const resetter reset_here({}, release_font);

fontdf CommandWindowController::fontInstance() { return command_font; }

void CommandWindowController::setFontInstance(const fontdf& f) {
    command_font = f;
    if (CommandView* v = mw().cmdview.get()) v->view()->setFont(f.name, f.size);
}

void CommandWindowController::makeTextBigger() { setFontInstance({command_font.name, command_font.size + 1}); }

void CommandWindowController::makeTextSmaller() {
    if (command_font.size - 1 >= 5) setFontInstance({command_font.name, command_font.size - 1});
}

void CommandWindowController::readPreferences() {
    WindowController::readPreferences();
    char name[256];
    prefget(prefH, winName().c_str(), "cfontname", "", name, sizeof name);
    fontdf f{name[0] ? name : defaultCFixedFontName(),
             double(prefgetnint(winName().c_str(), "fontsize", static_cast<int>(defaultFontSize())))};
    // A name no installed font has gives the default fixed font at the stored size.
    if (!winsys::font_family_exists(f.name)) f.name = defaultFixedFontName();
    if (f.size < 5) f.size = defaultFontSize();
    setFontInstance(f);
}

void CommandWindowController::savePreferences() {
    WindowController::savePreferences();
    if (!hasPrefs()) return;
    prefsavenint(winName().c_str(), "fontsize", static_cast<int>(command_font.size));
    prefsave(prefH, winName().c_str(), "cfontname", command_font.name.substr(0, 255).c_str());
}

// Default frames are written from the top of the menu-bar screen (to the frame's bottom edge)
// and flipped into stored coordinates.
void CommandWindowController::setupDefaults() {
    Rect scr = menubar_screen();
    // Below the Results window and beside the Variables window, so that no window stands over
    // another's menu bar.
    location_ = flip_rect({264, 530 + 130, 571, 130}, scr.h);
    visibility_ = -1;
    setFontInstance({defaultFixedFontName(), defaultFontSize()});
    if (CommandView* v = mw().cmdview.get()) v->view()->setText("");
}

void setup_main_windows() {
    auto& [results, command, cmdview] = mw();
    winsys::App* a = winsys::app();
    if (!a || results) return;
    winsys::Window* rw = a->createWindow(RESULTS_TITLE, winsys::WindowKind::document, {264, 79, 571, 427});
    winsys::add_menubar_to(rw);
    results = std::make_unique<ResultsWindowController>(rw, a->createCanvas(rw));
    results->setupWindow();
    results->hideOnCloseBox();
    rw->setAlpha(0.9999);
    winsys::Window* cw = a->createWindow(COMMAND_TITLE, winsys::WindowKind::document, {264, 530, 571, 130});
    winsys::add_menubar_to(cw);
    command = std::make_unique<CommandWindowController>(cw);
    cmdview = std::make_unique<CommandView>(a->createTextView(cw));
    // The Preferences window reaches the Command window's font through its class settings.
    command_class().getFont = [] { return CommandWindowController::fontInstance(); };
    command_class().setFont = CommandWindowController::setFontInstance;
    command->setupWindow();
    command->hideOnCloseBox();
    // Back at the Command window, names clicked in the Variables window go to it again.
    cw->didBecomeKey = set_command_window_target;
}

void close_main_windows() {
    auto& [results, command, cmdview] = mw();
    cmdview.reset();
    command.reset();
    results.reset();
}

void ShowWindows() {
    auto& [results, command, cmdview] = mw();
    if (results) results->showWindow(true);
    if (command) {
        command->showWindow(true);
        cmdview->view()->focus();
    }
}

}  // namespace dorir::shell
