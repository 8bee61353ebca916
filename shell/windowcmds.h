// The commands of DorirWX's window system: window (stopbox, fopen, fsave, menu, manage, push),
// wmenu, subwin and the built-in dialog words. The engine's dispatcher reaches them through
// its wxhooks record (engine/kernel/wxhooks.h), which install_windowcmds fills.
#pragma once
#include <string>

namespace dorir::shell {

int window_cmd();
int stcreatemenu();
int subwin();
int dbcmd(const char* word);
// 1 for a word that names no built-in dialog (the caller then opens a dialog file of that
// name), else the dialog's code (windowactions.cpp).
int dbcmd_wrk(const char* word);
// The message box of window stopbox (fromcommand) and of the dialog language: the kind word
// and up to four texts from the tokenizer.
int stopbox_wrk(bool fromcommand);
int wfopen(bool save);
// window menu add_recentfiles FILE [, rlevel(#)].
int add_recentfiles_cmd();

// What the window words ask of windows that other parts of DorirWX own (viewers, the do-file
// editor, the dialogs, printing); filled by them, null: nothing happens (code 0).
struct windowactionsdf {
    int (*close_viewer)(const std::string& name);
    int (*forward_viewer)(const std::string& name);
    void (*close_doeditor)();
    void (*forward_doeditor)();
    void (*print)(const std::string& what);           // graph, viewer, results or log
    void (*do_file)();                                // do_dlg: choose and run do-files
    void (*search)();                                 // search_dlg
    void (*log_popup)();                              // log_dlg: the log button's menu
    int (*labeldefine)(int);                          // labeldefine_dlg
    int (*notes)();                                   // notes_dlg
};
extern windowactionsdf windowactions;

}  // namespace dorir::shell

namespace dorir {

// Fills the kernel's wxhooks with the window words (windowcmd.cpp); DorirWX calls it when it
// installs the shell.
void install_windowcmds();

}  // namespace dorir
