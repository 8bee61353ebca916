// The long-lived windows of DorirWX's first start-up: the Results window (its drawing belongs
// to the text windows) and the Command window with its view, each with a controller that keeps
// its frame in the preference store; and the start-up and exit steps that show and save them.
#pragma once
#include "shell/cmdview.h"
#include "shell/resultswin.h"
#include "shell/wincontroller.h"

namespace dorir::shell {

constexpr const char* RESULTS_TITLE = "Results";
constexpr const char* COMMAND_TITLE = "Command";

// The Command window's controller: below the Results window by default.
class CommandWindowController : public WindowController {
public:
    using WindowController::WindowController;
    void setupDefaults() override;
};

// Makes both windows and the Command view (once; again after close_main_windows).
void setup_main_windows();
void close_main_windows();
ResultsWindowController* results_controller();
CommandWindowController* command_controller();
// Start-up, interactive only: the Results and the Command window shown, the Command window key.
void ShowWindows();

}  // namespace dorir::shell
