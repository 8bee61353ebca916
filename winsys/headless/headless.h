// The headless backend of the window-system layer: no display. Alerts are written to the
// results at error level and questions take the answers queued by the test command
// `_headless answer`; the `_headless` command stands where clicks arrive once windows exist.
// DorirWX runs over it until a toolkit backend exists, and every test of the window-system
// side drives it.
#pragma once
#include <string>

#include "winsys/winsys.h"

namespace dorir::winsys {

class HeadlessApp : public App {
public:
    void pump(int wait_ms) override;
    void beep() override;
    int alert(AlertKind kind, const std::string& message, const std::string& informative) override;
};

// Queues the answer of the next question: 0 Yes, 1 No.
void headless_queue_answer(int answer);
// Questions answered from the queue so far and answers still waiting (for the tests).
int headless_answers_waiting();

// Installs the headless backend: the application object, the engine's front-end hooks (event
// pump, beep, the `_headless` command) and the window-system side of the dialogs.
void install_headless();

// The dialog language's window-system seam filled with headless windows and alerts.
void install_headless_dialogs();

// The `_headless` command: its word is in cmd, the rest of the line in the tokenizer. Returns
// 1 with the command's code in *rc when the word is `_headless`.
int headless_command(int* rc);

}  // namespace dorir::winsys
