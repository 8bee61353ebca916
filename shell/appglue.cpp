// The application's side of DorirWX that faces the engine (see appglue.h).
#include "shell/appglue.h"

#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/graphics/gedi.h"
#include "engine/files/paths.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/startup.h"
#include "engine/parse/macro.h"
#include "shell/alerts.h"
#include "shell/cmdview.h"
#include "shell/doedit.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/panelwin.h"
#include "shell/toolbarwin.h"
#include "vuro/compiler/vm.h"

namespace dorir::shell {

using winsys::App;
using winsys::Window;

int sstate = 0;
u8 bInBackground = 0;
bool (*should_terminate_after_last_window)() = nullptr;
bool (*save_dataset_hook)(bool as) = nullptr;
int break_after_pumps = 0;
static std::vector<std::string> startup_files;
// The exit command that the Quit request typed once its questions were answered, while it
// waits in the key ring: it does not ask them again. "" when there is none.
static std::string quit_exit_line;
// The Quit request asks its questions for a termination signal; it typed its exit command for
// one (the signal stays noted until that command runs or is forgotten).
static bool answering_signal = false;
static bool signal_quit = false;

static void release() { startup_files.clear(); }
static const resetter reset_here({sstate, bInBackground, break_after_pumps, quit_exit_line, answering_signal, signal_quit}, release);

int is_dorir_modal() { return sstate != 0 && ge_level == 0 ? 1 : 0; }

// ---- the pump --------------------------------------------------------------------------------

// One pass: at most one event; a Dorir-modal session then runs once.
static bool single_pass(App* a, int wait_ms) {
    bool got = a->pumpOnce(wait_ms);
    if (got && a->modalWindow() && a->runModalOnce() != -1002) make_dorir_modal_window(nullptr);
    return got;
}

// A termination signal that the program answers (termrequest): with nothing the Quit request
// would ask about, the session ends in order as the signal asks (Break, then the exit sequence
// with the signal's status); else the Quit request asks its questions, and a cancelled one
// keeps the program (the next signal asks again). Looked at once no modal window waits.
static void answer_termination(App* a) {
    if (!termrequest || termsignal || signal_quit || answering_signal || a->waitsForModal()) return;
    bool asks = sstate != 0 || updata != 0;
    for (doeditdocdf* d : doedit_documents()) asks = asks || doedit_dirty(d);
    if (!asks) {
        termsignal = termrequest;
        pressbreak();
        return;
    }
    keep busy(answering_signal, true);
    if (quit_dorir())
        signal_quit = true;
    else
        termrequest = 0;
}

// A termination request that comes while a window waits for its answer ends the program
// whatever window that is: no one is there to answer it, so it goes unanswered, as its Cancel,
// the running command breaks and the session ends in order, as it does at a request with
// nothing to ask. The Quit request's questions that answer a request wait for their answer (or
// a second signal). True while the program ends so.
static bool termination_ends_waits() {
    if (termsignal) return true;
    if (!termrequest || answering_signal || signal_quit) return false;
    termsignal = termrequest;
    pressbreak();
    return true;
}

void EventLoop() {
    App* a = winsys::app();
    if (!a) return;
    answer_termination(a);
    // A running command offers the pump very often; the backend takes the offers it needs.
    if (dorir_busy && !dorir_waiting && !a->busyPumpDue()) return;
    // Only the pumps of a running command count (not the waits for a line or a key).
    if (break_after_pumps > 0 && !hardwait && --break_after_pumps == 0) stopflag = 1;
    for (;;) {
        int wait = dorir_busy && !dorir_waiting ? 0 : 10;
        if (!single_pass(a, wait)) break;
    }
}

void run_application() {
    App* a = winsys::app();
    if (!a) return;
    a->running = true;
    a->windowWillClose = window_will_close;
    a->closeBoxPressed = close_box_pressed;
    a->modalMustEnd = termination_ends_waits;
    // Files dropped on the program's windows open as files handed to it.
    a->openFiles = application_open_files;
    a->activeChanged = [](bool active) {
        bInBackground = active ? 0 : 1;
        // Coming forward, all the program's windows come with it when asked; the key window
        // stays key.
        App* x = winsys::app();
        if (!active || !gPrefs.bringToFront || !x) return;
        for (Window* w : x->windows())
            if (w->visible()) w->raiseAndFocus();
        if (Window* k = x->keyWindow()) x->makeKeyAndFront(k);
    };
    // The alert sound of the playsnd setting is the system beep.
    if (!frontend.playsound)
        frontend.playsound = [] {
            if (App* x = winsys::app()) x->beep();
            return 0;
        };
    EventLoop();
}

void make_dorir_modal_window(Window* w) {
    App* a = winsys::app();
    if (!a) return;
    if (w && w == a->modalWindow()) return;
    if (a->modalWindow()) a->endModal();
    if (w) a->beginModal(w);
}

void window_will_close(Window* w) {
    App* a = winsys::app();
    if (!a) return;
    std::vector<Window*> cand;
    for (Window* x : a->windows())
        if (x != w && x->canBecomeMain() && x->visible()) cand.push_back(x);
    bool was_key = a->keyWindow() == w, was_main = a->mainWindow() == w;
    if (was_main) {
        // A quit under way (its exit command waits in the key ring) asks nothing again.
        if (cand.empty() && a->running && quit_exit_line.empty() && should_terminate_after_last_window &&
            should_terminate_after_last_window()) {
            quit_dorir();
        }
        a->resignMain(w);
    }
    if (was_key) a->resignKey(w);
    if (!a->running) return;
    if (!was_key || a->keyWindow()) {
        if (a->mainWindow()) return;
        Window* k = a->keyWindow();
        if (!k || !k->canBecomeMain()) k = cand.empty() ? nullptr : cand[0];
        if (k) a->makeMain(k);
        return;
    }
    Window* m = a->mainWindow();
    auto first = [&](bool key, bool main) -> Window* {
        for (Window* x : cand)
            if ((!key || x->canBecomeKey()) && (!main || x->canBecomeMain())) return x;
        return nullptr;
    };
    if (m) {
        a->makeKeyAndFront(m->canBecomeKey() ? m : first(true, false));
        return;
    }
    if (Window* both = first(true, true)) {
        a->makeMain(both);
        a->makeKeyAndFront(both);
        return;
    }
    if (Window* mm = first(false, true)) a->makeMain(mm);
    if (Window* kk = first(true, false)) a->makeKeyAndFront(kk);
}

// Whether a window stays on the screen for the user once w has gone: shown, not w or a sheet
// standing on w, and not the passing status overlay.
static bool stays_after(const Window* x, const Window* w) {
    if (x == w || !x->visible() || x == status_window()) return false;
    for (const Window* p = x; p; p = p->sheetParent())
        if (p == w) return false;
    return true;
}

bool close_box_pressed(Window* w) {
    App* a = winsys::app();
    if (!a || !w || !a->running || !should_terminate_after_last_window || !should_terminate_after_last_window())
        return true;
    const ResultsWindowController* r = results_controller();
    bool last = r && r->window() == w;
    if (!last) {
        last = true;
        for (const Window* x : a->windows())
            if (stays_after(x, w)) last = false;
    }
    if (!last) return true;
    // The Quit request with its questions: answered, the exit command ends the program (the
    // windows stay until then); cancelled, everything stays as it was.
    if (quit_exit_line.empty()) quit_dorir();
    return false;
}

// ---- files handed over -----------------------------------------------------------------------

bool open_file(const std::string& path) {
    if (sstate == 1) {
        show_alert(0, "Unable to open file!", "You must exit the data editor first.");
        return false;
    }
    // A relative path would lose its folder once the working directory follows the file.
    std::string p = path;
    if (!p.empty() && p[0] != '/' && p.find('/') != std::string::npos) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
    }
    if (!output_filename(p, nullptr, nullptr)) return true;
    size_t slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string dir = p.substr(0, slash);
        if (dir.size() <= 498) stchdir_wrk(dir.c_str(), 1);
    }
    if (frontend.drawstatus) frontend.drawstatus(nullptr);
    return true;
}

void application_open_files(const std::vector<std::string>& paths) {
    if (sinit_state < 19) {
        startup_files.insert(startup_files.end(), paths.begin(), paths.end());
        return;
    }
    for (const std::string& p : paths) open_file(p);
}

void open_startup_files() {
    std::vector<std::string> files;
    files.swap(startup_files);
    for (const std::string& p : files) open_file(p);
}

// ---- quitting --------------------------------------------------------------------------------

// Without a File menu the dataset is saved under its own name, when it has one.
static bool save_under_own_name(bool) {
    const char* fn = macptr("S_FN");
    if (!fn || !*fn) return false;
    std::string f = fn;
    if (f.find('"') != std::string::npos || f.find('`') != std::string::npos || f.find('$') != std::string::npos)
        return false;
    if (CommandView* v = command_view()) v->submitCommand("save \"" + f + "\", replace");
    return true;
}

bool save_dataset(bool as) { return save_dataset_hook ? save_dataset_hook(as) : save_under_own_name(as); }

bool quit_dorir() {
    if (sstate == 1 || sstate == 3) {
        char info[96];
        std::snprintf(info, sizeof info, "You must close the %s Editor before exiting Dorir.", sstate == 1 ? "Data" : "Graph");
        show_alert(0, "Unable to exit Dorir.", info);
        return false;
    }
    // Every do-file editor with unsaved text is asked about first; Cancel keeps the session.
    if (!doedit_ask_all_unsaved()) return false;
    int answer = -2;
    if (updata) {
        answer = ask_save_changes("Do you want to save the changes you made to your data?");
        if (answer == 0) return false;
    }
    // The running command is broken only once the quit is sure: after a successful save, or
    // when the changes are to be dropped.
    if (answer == 1 && !save_dataset(true)) return false;
    altstopflag = 1;
    stopflag = 1;
    CommandView* v = command_view();
    if (!v) return false;
    if (vuro_state > 0) v->submitCommand("end");
    // After Save the exit keeps the data unless the save has run: one that fails (a full disk)
    // leaves them in memory, and the exit says why it did not end the program.
    quit_exit_line = updata && answer != 1 ? "exit, clear" : "exit";
    v->submitCommand(quit_exit_line);
    return true;
}

bool confirm_exit() {
    if (!quit_exit_line.empty()) {
        quit_exit_line.clear();
        return true;
    }
    return doedit_ask_all_unsaved();
}

// The first line waiting in the key ring, without its end ("" when no whole line waits).
static std::string next_ring_line() {
    std::string line;
    for (int i = kbtail; i != kbhead; i = (i + 1) % lenkeybuf) {
        const int c = keybuf[i] & 0xff;
        if (c == 13 || c == 10) return line;
        line += static_cast<char>(c);
    }
    return "";
}

void forget_quit_answers() {
    if (quit_exit_line.empty()) return;
    // The Quit request types Vuro's end before its exit command.
    const std::string next = next_ring_line();
    if (next == quit_exit_line || next == "end") return;
    quit_exit_line.clear();
    // The program goes on: a termination signal it answered so is forgotten with the answers.
    if (signal_quit) {
        signal_quit = false;
        termrequest = 0;
    }
}

void clear_data() {
    if (updata) {
        const int answer = ask_save_changes("Do you want to save the changes you made to your data?");
        if (answer == 0) return;
        if (answer == 1) {
            save_dataset(false);
            return;
        }
    }
    CommandView* v = command_view();
    if (!v) return;
    v->submitCommand("drop _all");
    v->submitCommand("label drop _all");
}

// ---- exit and notices ------------------------------------------------------------------------

void apple_exit() {
    if (sinit_state >= 19 && !nokbrd && !gprefs_saving_set()) gprefs_save();
}

void NotifyUser() {
    if (!bInBackground || sstate == 3 || !notifyuser_flg) return;
    if (playsnd_flg && frontend.playsound) frontend.playsound();
    if (App* a = winsys::app()) {
        a->requestAttention(false);
        if (!gPrefs.multiBounce) a->requestAttention(true);
    }
}

int cocoa_update_prompt_dialog() {
    // A termination signal (the desktop session ends, a kill) answers the question as "Check
    // next time Dorir is launched": nothing is checked nor stored, and the program ends as the
    // signal asks, as it does when no question is open (the panel ends as every window that
    // waits does, termination_ends_waits).
    constexpr int next_time = 1;
    auto signalled = [] { return termrequest != 0 || termsignal != 0; };
    if (signalled()) return next_time;
    char message[120];
    std::snprintf(message, sizeof message, "It has been at least %d days since you last checked for updates.",
                  update_interval);
    PanelWindow p("updateprompt", "Dorir", 420, 236);
    if (!p.root()) return 1;
    p.add(nullptr, ControlKind::statictext, {16, 12, 390, 32}, "message", message);
    p.add(nullptr, ControlKind::statictext, {16, 46, 390, 16}, "info", "Would you like to check now?");
    char later[64];
    std::snprintf(later, sizeof later, "Check in %d days", update_interval);
    const std::string rows[4] = {"Check for updates now", "Check next time Dorir is launched", later,
                                 "Disable automatic update checking"};
    Control* radio[4];
    for (int i = 0; i < 4; i++) {
        radio[i] = p.add(nullptr, ControlKind::radio, {16, 72 + 26.0 * i, 390, 20}, "row" + std::to_string(i), rows[i]);
        radio[i]->onAction = [&radio, i] {
            for (int k = 0; k < 4; k++) radio[k]->setChecked(k == i);
        };
    }
    radio[0]->setChecked(true);
    Control* box = p.add(nullptr, ControlKind::checkbox, {16, 178, 390, 20}, "prompt",
                         "Always prompt before checking for updates");
    box->setChecked(update_prompt != 0);
    p.button({326, 204, 80, 26}, "ok", "OK", [&p] { p.stop(1); }, winsys::Key::ret);
    p.runModal(1);
    update_prompt = box->checked() ? 1 : 0;
    prefsavenint("set_w", "update_prompt", update_prompt);
    if (signalled()) return next_time;
    int row = 0;
    for (int k = 0; k < 4; k++)
        if (radio[k]->checked()) row = k;
    return row;
}

int apple_sysver() {
    utsname u;
    if (uname(&u) != 0) return 0;
    int major = 0, minor = 0;
    std::sscanf(u.release, "%d.%d", &major, &minor);
    return major * 100 + minor;
}

void get_username(char* buf, size_t size) {
    if (!buf || size == 0) return;
    buf[0] = 0;
    const passwd* pw = getpwuid(getuid());
    if (!pw) return;
    std::string name = pw->pw_gecos ? pw->pw_gecos : "";
    name = name.substr(0, name.find(','));
    if (name.empty() && pw->pw_name) name = pw->pw_name;
    std::snprintf(buf, std::min<size_t>(size, 256), "%s", name.c_str());
}

}  // namespace dorir::shell
