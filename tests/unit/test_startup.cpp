// dorir-wx's start-up and terminal: the places searched for the system directory, and the page
// size and line width taken from the terminal, also after its window changed size.
#include <gtest/gtest.h>

#include <csignal>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/kernel/settings.h"
#include "engine/base/version.h"
#include "harness.h"

using namespace dorir;

TEST(SystemDirectory, FixedPlacesInOrder) {
    ::unsetenv("SYSDIR_DORIR");
    std::vector<std::string> c = sysdir_candidates();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0], DORIR_SYSDIR_DEFAULT);
    char v[64];
    std::snprintf(v, sizeof v, "/usr/local/dorir%d.%d/", vernum / 100, (vernum / 10) % 10);
    EXPECT_EQ(c[1], v);
    std::snprintf(v, sizeof v, "/usr/local/dorir%d.0/", vernum / 100);
    EXPECT_EQ(c[2], v);
    std::snprintf(v, sizeof v, "/usr/local/dorir%d/", vernum / 100);
    EXPECT_EQ(c[3], v);
    EXPECT_EQ(c[4], "/Applications/Dorir/");
    EXPECT_EQ(c[5], "/usr/local/dorir/");
    ::setenv("SYSDIR_DORIR", "/opt/somewhere", 1);
    c = sysdir_candidates();
    ::unsetenv("SYSDIR_DORIR");
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0], "/opt/somewhere");
}

TEST(TerminalSize, PageSizeAndWidthFollowTheWindow) {
    testkit::boot();
    int master, slave;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int page = dorir_pagesize, width = dorir_linewidth, plen = kdm_reswin->plen, llen = kdm_reswin->llen;
    auto setsize = [&](int rows, int cols) {
        struct winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ::ioctl(slave, TIOCSWINSZ, &ws);
    };
    setsize(30, 100);
    EXPECT_EQ(termsize(slave), 1);
    EXPECT_EQ(dorir_pagesize, 28);
    EXPECT_EQ(dorir_linewidth, 99);
    EXPECT_EQ(kdm_reswin->plen, 28);
    EXPECT_EQ(kdm_reswin->llen, 99);
    // A window-size signal: the new size is taken when the reader looks, and only then.
    struct sigaction old_int, old_winch;
    ::sigaction(SIGINT, nullptr, &old_int);
    ::sigaction(SIGWINCH, nullptr, &old_winch);
    tinit();
    setsize(20, 70);
    EXPECT_EQ(apply_resize(slave), 0);
    EXPECT_EQ(dorir_linewidth, 99);
    ::raise(SIGWINCH);
    EXPECT_EQ(apply_resize(slave), 1);
    EXPECT_EQ(dorir_pagesize, 18);
    EXPECT_EQ(dorir_linewidth, 69);
    EXPECT_EQ(kdm_reswin->llen, 69);
    EXPECT_EQ(apply_resize(slave), 0);
    // A window of four lines or fewer keeps the page size; no terminal, nothing changes.
    setsize(3, 60);
    EXPECT_EQ(termsize(slave), 1);
    EXPECT_EQ(dorir_pagesize, 18);
    EXPECT_EQ(dorir_linewidth, 59);
    EXPECT_EQ(termsize(-1), 0);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGWINCH, &old_winch, nullptr);
    ::close(master);
    ::close(slave);
    dorir_pagesize = page;
    dorir_linewidth = width;
    kdm_reswin->plen = plen;
    kdm_reswin->llen = llen;
}
