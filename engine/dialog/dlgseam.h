// What the dialog language asks of the window system: alerts, the Command window, dialog
// windows, the cursor and the command buttons. The window-system program's backend fills the
// record when it starts (winsys/headless for now); an unset hook does the least its callers
// need (alerts written at error level and answered No, no windows). The routines below it
// (bigalert, kv_dialog_stopbox) are built on the record and are the same for every backend.
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;

// Alert kinds of bigalert: 0 and 4 critical, 1 and 2 informational, 3 and 5 Yes/No questions.
enum : int { ALERT_STOP = 0, ALERT_NOTE = 1, ALERT_INFO = 2, ALERT_ASK = 3, ALERT_ABORT = 4, ALERT_ASK2 = 5 };

struct dlgseamdf {
    // Shows an alert of kind (0 critical, 1 informational, 3 question) with its message and
    // informative text; returns 0, or for a question 0 for Yes and 1 for No.
    int (*alert)(int kind, const char* message, const char* informative);
    // Places text in the Command window as if typed.
    void (*write_to_cwindow)(const char* text);
    // Submits the Command window's text as the Return key does (echo and history included).
    void (*execute_dorir_command)();
    // Creates the window of the dialog object: the window's record, null when it could not be
    // made. parent is the window the dialog belongs to (or null), attach asks for a sheet.
    void* (*create_window)(clskey dialog, void* parent, int attach);
    // Closes a dialog's window and releases its controls.
    void (*destroy_window)(void* window);
    // Brings the window to the front as the key window.
    void (*front_window)(void* window);
    // True when the window is the key window.
    int (*is_key_window)(void* window);
    // The watch cursor (on) or the arrow (off).
    void (*busy_cursor)(int on);
    // The command buttons of the main window enabled or disabled around a dialog's creation.
    void (*command_buttons)(int enabled);
    // The member program of a dialog class that the window system implements (the buttons,
    // titles and tabs of dialogs, the members of the controls), or null; asked before the
    // classes' own tables.
    int (*(*member)(const char* member, const char* cls))();
    // Shows a topic (the rest of a view statement or a Help button's view text) in a viewer;
    // 0 when it was run.
    int (*view)(const char* text);
};
extern dlgseamdf dlgseam;

// Joins up to four texts (null or empty ones left out, one blank between two), splits the
// result at the first sentence end ("." "!" or "?" followed by a blank) into message and
// informative text, and shows the alert; returns its answer (kinds above).
int bigalert(int kind, const char* t1, const char* t2 = nullptr, const char* t3 = nullptr,
             const char* t4 = nullptr);

// Reads from the tokenizer a kind word ("stop", "note" or "cont", "rusure", "again", "abort",
// minimum abbreviations) and up to four texts (each at most 501 characters, quoted or not) and
// shows them with bigalert: stop and abort critical, note informational, rusure and again
// questions. Returns the answer, 198 with no kind word, 101 for another word, 8002 in batch
// mode (no keyboard takes part). window is the dialog's window (unused by the alerts of this build).
int kv_dialog_stopbox(void* window, int flag);

// The seam's services with their defaults for unset hooks.
void write_to_cwindow(const char* text);
void execute_dorir_command();
void kv_setBusyCursor(int on);
void disablecmdbtns();
void enablecmdbtns();

}  // namespace dorir
