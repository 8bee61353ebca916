// The real-display suite's main: DorirWX's session starts once, the tests act on it in order,
// each leaving the session as it found it (windows closed, data cleared), and the session ends
// as a user ends it, with the exit command, whose orderly end of the program is the last check.
#include <gtest/gtest.h>

#include <unistd.h>

#include "console/console.h"
#include "wxsession.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxt::start(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // A failed run ends at once, with its status: the exit command always ends with 0.
    if (failed) _exit(failed);
    wxt::type_line("exit, clear");
    wxt::run_line();
    if (wxt::session_ended()) dorir::console_sexit(0);
    return 1;   // the exit command did not end the session
}
