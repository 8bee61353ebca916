// The open-dialog table and the roads of a dialog: parse and build (dialog_create), open its
// window (dialog_run), both for the window system (dialog_cr_and_run), and close it.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;
struct dlgctxdf;

constexpr int DLG_TABLESIZE = 500;  // names the table can hold (dorir_maxdb of them are used)
constexpr int DLG_DBNAMELEN = 28;   // characters of a dialog name ("_dlg" makes it 32)

// Appends "_dlg" to name; 198 with "Dialog name too long" when name has more than 28
// characters.
int formdbname(std::string* name);

void init_dialog_system();
bool find_dialog(const std::string& name);
// Records the name. A full table first reclaims names whose objects are gone, then drops the
// first dialog that has no window; when none can go, 1000 and the table is as it was.
int track_dialog(const std::string& name);
void untrack_dialog(const std::string& name);
int ndialogs_up();
int ndialogs_exist();
// Closes every window of the table and empties it (the objects are the caller's).
void zap_dialogs();
// The names in the table, in order (for the tests).
int dialog_table(std::string* names, int max);

// Closes the window of a dialog object (its "_dlg_hwnd" goes, and the backup copy made when
// it opened); nothing when it has none.
void rsrc_onwm_destroy(clskey dialog);

// The dialog names that belong to the last estimation: predict, estat and mfx.
bool dbpredict(std::string* name);
bool dbestat(std::string* name);
bool dbmfx(std::string* name);

int dialog_create(dlgctxdf* ctx, int dump, int from_window_system, int child, const char* message);
int dialog_run(const std::string& name, int reset, void* parent, int attach);
int dialog_cr_and_run(const std::string& name, const std::string& base, int dump, const char* message, void* parent,
                      int attach);

}  // namespace dorir
