// What the engine hands to the window-system program's shell: the commands that exist only
// there (window, wmenu, subwin and the built-in dialog words), the lines recorded in the
// command history (for the Review window), the Review window's capacity and the questions
// about unsaved documents before the exit command ends the program. The shell fills
// the record when DorirWX starts; unset, the commands are unrecognized and the notices go
// nowhere (dorir-wx never sets it).
#pragma once

namespace dorir {

struct wxhooksdf {
    int (*window_cmd)();              // the window command (rest of the line in the tokenizer)
    int (*wmenu)();                   // the wmenu command
    int (*subwin)();                  // the subwin command
    int (*dbcmd)(const char* word);   // a built-in dialog word (about_dlg, do_dlg ...)
    int (*doedit)();                  // the doedit command (rest of the line in the tokenizer)
    // A line has entered the command history: expectrc 1 for a typed line about to run (its
    // return code follows), 0 for a line only recorded (window push).
    void (*rollin_review)(const char* line, int expectrc);
    // The Review window keeps at most n lines (set reventries).
    void (*set_maxreview)(int n);
    // The engine is about to read a line from the keyboard (the windows catch up with the
    // last command: its return code, the variables, the dataset's name).
    void (*before_line)();
    // The reminder before the start-up update check: the row chosen, 0 check now, 1 next time
    // Dorir starts, 2 in update_interval days, 3 never again (update_prompt follows its box).
    int (*update_prompt_dialog)();
    // The exit command is about to end the program (typed at the keyboard, or with its DORIR
    // option): the questions about the documents with unsaved changes (Save, Cancel, Don't
    // Save); false when the user cancelled, and the session goes on.
    bool (*confirm_exit)();
};
extern wxhooksdf wxhooks;

}  // namespace dorir
