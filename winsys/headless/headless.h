// The headless backend of the window-system layer: no display. Alerts are written to the
// results at error level ("alert: " and the title, then "  info: " and the informative text)
// and questions take the answers queued by the test command `_headless answer`; the `_headless`
// command stands where clicks and keys arrive on real windows. DorirWX runs over it when no
// display is there (or DORIRWX_BACKEND=headless), and every test of the window-system side
// drives it.
#pragma once
#include <string>

#include "winsys/headless/hlapp.h"
#include "winsys/winsys.h"

namespace dorir::winsys {

// Queues the answer of the next question: 0 Yes, 1 No.
void headless_queue_answer(int answer);
// Answers still waiting (for the tests).
int headless_answers_waiting();

// Queues the answer of the next open or save panel (see winsys/shellui.h).
struct PanelAnswer;
void headless_queue_panel(const PanelAnswer& answer);

// _headless popup TITLE: chooses the item of that title (depth first) in the menu that popped
// up last (a contextual menu, a toolbar button's menu); the menu closes. Each menu that pops
// up says so ("menu: " and its title, then one line per item, "(off)" after a disabled one).
int headless_popup_word();

// Installs the headless backend: the application object and the engine's front-end hooks (event
// pump, beep); install_headlesscmd adds the `_headless` command.
void install_headless();

// The `_headless` command (headlesscmd.cpp): its word is in cmd, the rest of the line in the
// tokenizer. Returns 1 with the command's code in *rc when the word is `_headless`. The engine
// and the shell's modal windows reach it through the front-end command hook (frontend.command).
int headless_command(int* rc);
// The words that higher floors add to `_headless` (the shell's windows): 1 with the code in *rc
// when the word is theirs.
extern int (*headless_words)(const char* word, int* rc);

}  // namespace dorir::winsys

namespace dorir {

// Fills the front-end command hook with the `_headless` command (headlesscmd.cpp); DorirWX calls
// it after install_headless, as the tests that run the headless backend do.
void install_headlesscmd();

}  // namespace dorir
