// The headless backend: the application object without a display, its queue of answers for
// questions, and its installation into the engine's front-end hooks.
#include "winsys/headless/headless.h"

#include <deque>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/output/spout.h"

namespace dorir::winsys {

static std::deque<int> answers;  // answers of the next questions, oldest first
static HeadlessApp the_app;

static void release() { answers.clear(); }
static const resetter reset_here({}, release);

void HeadlessApp::pump(int) {}

void HeadlessApp::beep() {}

// An alert is one line at error level: "alert: ", the message and the informative text. A
// question takes the oldest queued answer; none queued counts as No, and says so, so that a
// test that forgot its answer fails instead of hanging.
int HeadlessApp::alert(AlertKind kind, const std::string& message, const std::string& informative) {
    keep lev(c_outlev, u8{3});
    std::string line = "alert: " + message;
    if (!informative.empty()) line += (message.empty() ? "" : " ") + informative;
    spout21(line.c_str());
    newline();
    if (kind != AlertKind::question) return 0;
    if (answers.empty()) {
        spout21("alert: no answer queued");
        newline();
        return 1;
    }
    int a = answers.front();
    answers.pop_front();
    return a;
}

void headless_queue_answer(int answer) { answers.push_back(answer); }
int headless_answers_waiting() { return static_cast<int>(answers.size()); }

static void pump_events() { the_app.pump(0); }
static void beep() { the_app.beep(); }

void install_headless() {
    set_app(&the_app);
    frontend.pump_events = pump_events;
    frontend.beep = beep;
    frontend.command = headless_command;
    install_headless_dialogs();
}

}  // namespace dorir::winsys
