// The real-display suite's main: DorirWX's session starts once, the tests act on it in order,
// each leaving the session as it found it (windows closed, data cleared), and the session ends
// as a user ends it, with the exit command, whose orderly end of the program is the last check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "console/console.h"
#include "wxsession.h"

namespace {

// A test that waits for what never comes (a line the engine waits for, a window that never
// shows) ends the run with its name instead of hanging it: the watchdog fires from the events
// the waiting engine runs, after 90 seconds (DORIR_XVFB_TEST_SECONDS: a suite whose tests run
// longer on purpose).
class Watchdog : public testing::EmptyTestEventListener {
    QTimer* timer_ = nullptr;
    void OnTestStart(const testing::TestInfo& info) override {
        delete timer_;
        timer_ = new QTimer;
        timer_->setSingleShot(true);
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        const char* limit = std::getenv("DORIR_XVFB_TEST_SECONDS");
        const int seconds = limit && std::atoi(limit) > 0 ? std::atoi(limit) : 90;
        QObject::connect(timer_, &QTimer::timeout, [name, seconds] {
            std::fprintf(stderr, "%s: still running after %d seconds; windows shown:\n", name.c_str(), seconds);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    std::fprintf(stderr, "  %s \"%s\" %s\n", w->metaObject()->className(), w->windowTitle().toUtf8().constData(),
                                 qobject_cast<QMessageBox*>(w) ? static_cast<QMessageBox*>(w)->text().toUtf8().constData() : "");
            std::fflush(stderr);
            _exit(3);
        });
        timer_->start(seconds * 1000);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (timer_) timer_->stop();
        wxt::cancel_pending();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxt::start(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    const int failed = RUN_ALL_TESTS();
    // A failed run ends at once, with its status: the exit command always ends with 0.
    if (failed) _exit(failed);
    wxt::type_line("exit, clear");
    wxt::run_line();
    if (wxt::session_ended()) dorir::console_sexit(0);
    return 1;   // the exit command did not end the session
}
