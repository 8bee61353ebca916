// The Results and Command windows of DorirWX (see mainwindows.h).
#include "shell/mainwindows.h"

#include <memory>

#include "shell/kvutil.h"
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

// Default frames are written from the top of the menu-bar screen (to the frame's bottom edge)
// and flipped into stored coordinates.
void CommandWindowController::setupDefaults() {
    Rect scr = menubar_screen();
    location_ = flip_rect({10, 530 + 130, 720, 130}, scr.h);
    visibility_ = -1;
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
    winsys::Window* cw = a->createWindow(COMMAND_TITLE, winsys::WindowKind::document, {10, 530, 720, 130});
    winsys::add_menubar_to(cw);
    command = std::make_unique<CommandWindowController>(cw);
    cmdview = std::make_unique<CommandView>(a->createTextView(cw));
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
