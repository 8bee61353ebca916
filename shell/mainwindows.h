// The long-lived windows of DorirWX's first start-up: the Results window (its drawing belongs
// to the text windows) and the Command window with its view, each with a controller that keeps
// its frame in the preference store; and the start-up and exit steps that show and save them.
#pragma once
#include "shell/cmdview.h"
#include "shell/resultswin.h"
#include "shell/wiview.h"
#include "shell/wincontroller.h"

namespace dorir::shell {

constexpr const char* RESULTS_TITLE = "Results";
constexpr const char* COMMAND_TITLE = "Command";

// The Command window's controller: below the Results window by default.
class CommandWindowController : public WindowController {
public:
    using WindowController::WindowController;
    // The defaults also give the Command view the default fixed font and empty it.
    void setupDefaults() override;
    // The font under "cfontname" and "fontsize" of the window's section (a name no installed
    // font has gives the default fixed font at the stored size).
    void readPreferences() override;
    void savePreferences() override;
    // The Command view's font; setting it applies it to the view and keeps it for saving.
    static fontdf fontInstance();
    static void setFontInstance(const fontdf& f);
    // One point larger; one point smaller unless that goes below 5.
    static void makeTextBigger();
    static void makeTextSmaller();
};

// Makes both windows and the Command view (once; again after close_main_windows).
void setup_main_windows();
void close_main_windows();
ResultsWindowController* results_controller();
CommandWindowController* command_controller();
// Start-up, interactive only: the Results and the Command window shown, the Command window key.
void ShowWindows();

}  // namespace dorir::shell
