// On-event messages of dialogs ("action", "gaction", "script", "program", "view" and a bare
// class command) and the program call that dialog programs make of each other.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;

// Where a message runs: the control (cck), its dialog (rck) and the dialog's window.
struct ctrlinfodf {
    clskey cck = nullptr;
    clskey rck = nullptr;
    void* window = nullptr;
};
void ci_init(ctrlinfodf* ci);
// Completes the record from its dialog: the window of rck's "_dlg_hwnd".
void ci_resolve_wrk(ctrlinfodf* ci, int flag);

// Scripts and programs running through messages and program calls (at most 21 nest).
extern int scriptdepth;

// Interprets one message; 1 when it was carried out, 0 otherwise.
int handle_message(ctrlinfodf* ci, const char* text);
// Runs a class command with key as the active object; true when it failed.
bool exec_cls_routine(const char* command, clskey key);
// Runs the dialog's PROGRAM name for a program call: its code (9996 nested too deeply, 9016 no
// such program); command receives the command it built, errobj the object it blamed.
int run_program(clskey dialog, const char* name, std::string* command, std::string* errobj);

}  // namespace dorir
