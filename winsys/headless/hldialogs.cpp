// The headless window system's side of dialogs: dialog windows are records in memory (the
// newest shown, or the one brought forward, is the key window), the Command window is a line
// that runs, echoed, before the next line of standard input, and alerts go to the headless
// application object. Installed into the dialog language's seam by install_headless.
#include <list>
#include <string>

#include "engine/base/reset.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgseam.h"
#include "engine/kernel/kernel.h"
#include "winsys/headless/headless.h"

namespace dorir::winsys {

namespace {
// A dialog's window: the object it shows.
struct hlwindowdf {
    clskey dialog;
};
}  // namespace

static std::list<hlwindowdf> windows;  // open dialog windows, oldest first
static hlwindowdf* keywin = nullptr;   // the key window
static std::string cwindow;            // the Command window's text

static void release() {
    windows.clear();
    cwindow.clear();
}
static const resetter reset_here({keywin}, release);

static int alert(int kind, const char* message, const char* informative) {
    const AlertKind k = kind == ALERT_ASK ? AlertKind::question : kind == ALERT_NOTE ? AlertKind::informational : AlertKind::critical;
    return app() ? app()->alert(k, message, informative) : (kind == ALERT_ASK ? 1 : 0);
}

// The window of a dialog object; it lists the dialog's tabs in "_dlg_tablist".
static void* create_window(clskey dialog, void*, int) {
    cls_declare_array(dialog, "_dlg_tablist");
    clskey tabs = cls_keyofnm_inclass(dialog, "_dlg_tablist");
    cls_ptr_drill(&tabs, nullptr, nullptr, nullptr);
    each_object_member(dialog, [&](const std::string& name, clskey m) {
        if (tabs && classnameof(m) == "d_dialog") cls_arr_push_str(tabs, name.c_str());
        return true;
    });
    windows.push_back({dialog});
    keywin = &windows.back();
    return keywin;
}

static void destroy_window(void* w) {
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (&*it == w) {
            windows.erase(it);
            break;
        }
    if (keywin == w) keywin = windows.empty() ? nullptr : &windows.back();
}

static void front_window(void* w) { keywin = static_cast<hlwindowdf*>(w); }
static int is_key_window(void* w) { return w && w == keywin; }

static void write_to_cwindow(const char* text) { cwindow = text; }

// The Command window's text runs as typed: echoed and kept in the review, after the command
// that runs now.
static void execute_dorir_command() {
    kv_exec_cmd(cwindow.c_str(), 1);
    cwindow.clear();
}

void install_headless_dialogs() {
    dlgseam.alert = alert;
    dlgseam.write_to_cwindow = write_to_cwindow;
    dlgseam.execute_dorir_command = execute_dorir_command;
    dlgseam.create_window = create_window;
    dlgseam.destroy_window = destroy_window;
    dlgseam.front_window = front_window;
    dlgseam.is_key_window = is_key_window;
}

}  // namespace dorir::winsys
