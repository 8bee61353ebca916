// The application's side of DorirWX that faces the engine: the event pump the engine calls from
// its loops, the Dorir-modal session, the choice of the next key and main window when one
// closes, opening files handed to the program, and quitting with the unsaved-data question.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/base.h"

#include "winsys/winsys.h"

namespace dorir::shell {

// The modal-editor state: 0 none, 1 the data editor, 3 the graph editor (the graph editor's
// trace level is the engine's ge_level).
extern int sstate;
// 1 while a modal editor runs (and the graph editor does not trace): the shell refuses actions.
int is_dorir_modal();

// Start-up: the application's first pass (dispatches until one pass of at most 10 ms brings
// nothing), with the close observer installed.
void run_application();
// The engine's pump: passes until one finds no event; a busy engine (not at --more--) takes
// only queued events, an idle one waits at most 10 ms per pass.
void EventLoop();
// Break is pressed at the N-th pump from now (0: never); the tests' stand-in for the Break key.
extern int break_after_pumps;
// Starts a Dorir-modal session for w, or ends the current one (null).
void make_dorir_modal_window(winsys::Window* w);
// The application's close observer: the next key and main window.
void window_will_close(winsys::Window* w);
// Asked when the main window closes and no window can take its place, and when the user closes
// the program's last window or its Results window; true ends the program (through the Quit
// request and its questions). Unset: the program stays.
extern bool (*should_terminate_after_last_window)();
// The close box of a window (App::closeBoxPressed): the Results window's, and that of the last
// window the program shows, are the Quit request when should_terminate_after_last_window
// answers yes (false: the window stays, to go with the program or to stay if the user
// cancelled); any other window goes its own way (true).
bool close_box_pressed(winsys::Window* w);

// A file handed over (the file manager, or the open request of a test): refused while the data
// editor is open, else turned into a command; the working directory follows the file.
bool open_file(const std::string& path);
// Files handed over before start-up finished wait here until open_startup_files.
void application_open_files(const std::vector<std::string>& paths);
void open_startup_files();

// The Quit request: the editor check, the question of each do-file editor with unsaved text,
// the unsaved-data question, Break, then "exit" ("exit, clear" when the changes are to be
// dropped) typed into the Command window; true once the exit command is typed. A cancelled
// question changes nothing.
bool quit_dorir();
// Data > Clear data: with changed data the question whether to save them first (Save saves and
// clears nothing; Cancel does nothing), then "drop _all" and "label drop _all" typed into the
// Command window.
void clear_data();
// The exit command is about to end the program (the kernel's wxhooks.confirm_exit): the
// question of each do-file editor with unsaved text, as the Quit request asks it; false when
// the user cancelled. The exit command that the Quit request typed asks nothing: its questions
// were answered. forget_quit_answers, before the engine reads a line from the keyboard,
// forgets those answers unless the line waiting first is one that the Quit request typed (its
// exit command did not run, or failed before it asked).
bool confirm_exit();
void forget_quit_answers();
// Saves the dataset in memory (the File menu's Save; as: ask for a name). false when nothing
// was saved (no name known, or the user cancelled).
extern bool (*save_dataset_hook)(bool as);
bool save_dataset(bool as);

// Exit of the window system: GUI preferences are saved once (not in batch mode).
void apple_exit();
// The user's attention at the end of a command while the program is in the background.
void NotifyUser();
extern u8 bInBackground;
// The reminder before the start-up update check: the row chosen (0 check now, 1 next time, 2
// in update_interval days, 3 never); update_prompt follows its box and is saved at once.
int cocoa_update_prompt_dialog();
// The operating system's version (from uname: major * 100 + minor).
int apple_sysver();
void get_username(char* buf, size_t size);

}  // namespace dorir::shell
