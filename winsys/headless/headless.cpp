// The headless backend's installation into the engine's front-end hooks, and the queue of
// answers for questions.
#include "winsys/headless/headless.h"

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/output/spout.h"

namespace dorir::winsys {

void headless_queue_answer(int answer) {
    if (HeadlessApp* a = headless_app()) a->queueAnswer(answer == 0 ? "yes" : "no");
}

int headless_answers_waiting() {
    HeadlessApp* a = headless_app();
    return a ? static_cast<int>(a->answersWaiting()) : 0;
}

// Until a higher floor installs the shell's pump, the engine's polls run the pending events.
static void pump_events() {
    if (App* a = app()) a->pump(0);
}
static void beep() {
    if (App* a = app()) a->beep();
}

void install_headless() {
    // The application lives as long as the program.
    static HeadlessApp the_app;
    set_app(&the_app);
    the_app.print = [](const std::string& line) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(line.c_str());
        newline();
    };
    frontend.pump_events = pump_events;
    frontend.beep = beep;
}

}  // namespace dorir::winsys
