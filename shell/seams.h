// The hooks of DorirWX's shell (shell): what it asks of the parts of the program above it (the
// dialogs' windows, the do-file editor, the viewers, the toolbar, the program itself), with the
// programs that need each filled (engine/base/seams.h). Only DorirWX has the shell, so none is
// required in dorir-wx. install_shell_floor() fills the hooks and tables of lower floors that
// its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// appactions (shell/usermenu.h: About, Open, Save and Save As, Help's contents (the menus, the
//   viewers)): required in DorirWX.
// windowactions (shell/windowcmds.h: what the window words ask of the viewers, the do-file
//   editor, the dialogs and printing): required in DorirWX.
// should_terminate_after_last_window (shell/appglue.h: the end of the program when its last
//   main window closes): optional.
// save_dataset_hook (shell/appglue.h: the File menu's Save of the dataset (the menus)): required
//   in DorirWX.
// open_in_viewer (shell/cmdview.h: where a help file, log or zazi file is shown (the Viewer)):
//   required in DorirWX.
// headless_dialog_words (shell/hlwords.h: the `_headless` words of the dialog windows (the
//   dialogs)): required in DorirWX.
// on_end_of_input (shell/hlwords.h: the end of standard input of a headless session (the
//   program)): optional.
// doedit_open_file (shell/menuactions.h: a file handed to the do-file editor (the editor)):
//   required in DorirWX.
// show_edit (shell/menuactions.h: the open data editor brought forward (while one is open)):
//   optional.
// each_viewer, front_viewer (shell/prefswin.h, shell/printwin.h: the open viewers (the
//   viewers)): required in DorirWX.
// reset_doedit_tab_widths (shell/prefswin.h: the do-file editors' tab width (the editor)):
//   required in DorirWX.
// review_to_dofile_editor (shell/review.h: the Review's lines sent to the do-file editor (the
//   editor)): required in DorirWX.
// notes_dlg_wrk (shell/variables.h: the notes dialog (the dialogs' owner)): required in DorirWX.
// desktop_open (shell/viewer.h: the desktop's opener; a stand-in prints the target): optional.
// wi_morekeywait (shell/wininfo.h: the key wait of the more prompt; the key ring's by default):
//   optional.
// wi_more_controls (shell/wininfo.h: the more button (the toolbar, when it has one)): optional.
// wi_donewtopic (shell/wininfo.h: where released links go; a stand-in prints them until the
//   viewers are there): optional.
#define DORIR_SHELL_SEAMS(X) \
    X(appactions, SEAM_WX, appactions.about && appactions.open && appactions.save && appactions.save_as) \
    X(windowactions, SEAM_WX, windowactions.close_viewer && windowactions.close_doeditor && windowactions.print && windowactions.labeldefine) \
    X(should_terminate_after_last_window, SEAM_OPTIONAL, should_terminate_after_last_window) \
    X(save_dataset_hook, SEAM_WX, save_dataset_hook) \
    X(open_in_viewer, SEAM_WX, open_in_viewer) \
    X(headless_dialog_words, SEAM_WX, headless_dialog_words) \
    X(on_end_of_input, SEAM_OPTIONAL, on_end_of_input) \
    X(doedit_open_file, SEAM_WX, doedit_open_file) \
    X(show_edit, SEAM_OPTIONAL, show_edit) \
    X(each_viewer, SEAM_WX, each_viewer) \
    X(front_viewer, SEAM_WX, front_viewer) \
    X(reset_doedit_tab_widths, SEAM_WX, reset_doedit_tab_widths) \
    X(review_to_dofile_editor, SEAM_WX, review_to_dofile_editor) \
    X(notes_dlg_wrk, SEAM_WX, notes_dlg_wrk) \
    X(desktop_open, SEAM_OPTIONAL, desktop_open) \
    X(wi_morekeywait, SEAM_OPTIONAL, wi_morekeywait) \
    X(wi_more_controls, SEAM_OPTIONAL, wi_more_controls) \
    X(wi_donewtopic, SEAM_OPTIONAL, wi_donewtopic)

std::span<const seamdf> seams_shell();

// Fills, once however often it is called:
//   shell/cmdview.cpp: the Command window's fixed table (the input buffer)
//   shell/dataedwin.cpp: stedit_hook (the data editor)
//   shell/gedithl.cpp: the graph editor's `_headless` words
//   shell/hlwords.cpp: headless_words of the headless backend
//   shell/panelwin.cpp, shell/printwin.cpp: their windows' `_headless` words
//   shell/resultswin.cpp: linegap_hooks and the Results window's `_headless` words
// DorirWX, the test mains and the benchmarks that have the shell call it before the other
// install functions (after install_dialogs when they have the dialogs).
void install_shell_floor();

}  // namespace dorir
