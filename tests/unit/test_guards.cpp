// Scope guards: keep<T> puts a global back, fdguard closes a descriptor (0 included), tmpguard
// removes a file; each on a return and on an exception alike, and not when told otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "engine/base/guards.h"
#include "files.h"

using dorir::fdguard;
using dorir::keep;
using dorir::tmpguard;

namespace {

// Shared by the two keep tests. Each sets it to 7 before its first guard and leaves it at 7, so
// they pass in either order.
int global = 7;

// F_GETFD reads the descriptor's flags without changing them and fails on a number that is not
// open. The kernel hands out the lowest free number, so ask before the next open can reuse it.
bool isopen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Runs f and swallows the exception it throws, as a caller further up would.
template <class F>
void throwing(F f) {
    try {
        f();
        // FAIL() returns from this helper alone, so the test that called it goes on to its later
        // checks.
        FAIL() << "did not throw";
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

TEST(Guards, KeepRestoresOnEveryExit) {
    global = 7;
    {
        keep k(global);
        global = 1;
        EXPECT_EQ(k.old(), 7);
    }
    EXPECT_EQ(global, 7);
    {
        keep k(global, 3);
        EXPECT_EQ(global, 3);
        {
            // Saves the 3 that k put in place, not the original 7, so leaving the two scopes steps
            // back 4, 3, 7.
            keep inner(global, 4);
            EXPECT_EQ(global, 4);
        }
        EXPECT_EQ(global, 3) << "nested guards restore in order";
    }
    EXPECT_EQ(global, 7);
    throwing([] {
        keep k(global, 9);
        throw std::runtime_error("out");
    });
    EXPECT_EQ(global, 7) << "an exception restores too";
    std::string text = "before";
    {
        keep k(text, "during");
        EXPECT_EQ(text, "during");
    }
    EXPECT_EQ(text, "before");
}

// restore() puts the value back at once, and only once: what the scope sets after it stays, on
// a return and on an exception alike.
TEST(Guards, KeepRestoredEarlyLeavesLaterValues) {
    global = 7;
    {
        keep k(global, 3);
        k.restore();
        EXPECT_EQ(global, 7);
        global = 5;
        // The guard still knows the old 7 here while global is 5, so a repeated write would show
        // up as 7.
        k.restore();
        EXPECT_EQ(global, 5) << "a second restore() does nothing";
    }
    EXPECT_EQ(global, 5) << "the scope's end does not undo what followed restore()";
    global = 7;
    throwing([] {
        keep k(global, 9);
        k.restore();
        // 2 differs from both the saved 7 and the guarded 9, so the check after the throw can tell
        // which write came last.
        global = 2;
        throw std::runtime_error("out");
    });
    EXPECT_EQ(global, 2);
    global = 7;
}

TEST(Guards, FdguardClosesUnlessReleased) {
    std::string path = testkit::writefile("guards/fd.txt", "x");
    auto openone = [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); };
    int fd = openone();
    ASSERT_GE(fd, 0);
    { fdguard g(fd); }
    EXPECT_FALSE(isopen(fd)) << "closed at scope exit";

    fd = openone();
    throwing([&] {
        fdguard g(fd);
        throw std::runtime_error("out");
    });
    EXPECT_FALSE(isopen(fd)) << "closed when an exception leaves the scope";

    fd = openone();
    {
        fdguard g(fd);
        EXPECT_EQ(g.release(), fd);
        EXPECT_FALSE(g.open());
    }
    EXPECT_TRUE(isopen(fd)) << "a released descriptor stays open";

    // fd is still open from the released guard, so this open gets a different number and the two
    // can be told apart below.
    int other = openone();
    {
        fdguard a(fd);
        fdguard b(std::move(a));
        // -1 marks a guard that holds nothing: at scope end a must not close the descriptor it
        // handed to b.
        EXPECT_EQ(a.get(), -1);
        EXPECT_EQ(b.get(), fd);
        b.reset(other);
        EXPECT_FALSE(isopen(fd)) << "reset closes the descriptor held";
        fdguard c;
        c = std::move(b);
        EXPECT_EQ(c.get(), other);
        EXPECT_EQ(c.close(), 0);
        EXPECT_EQ(c.get(), -1);
        EXPECT_EQ(c.close(), 0) << "closing none is no failure";
    }
    EXPECT_FALSE(isopen(other));
}

TEST(Guards, FdguardTakesDescriptorZeroAsOpen) {
    std::string path = testkit::writefile("guards/zero.txt", "x");
    // Keeps standard input reachable while 0 is borrowed. If 0 is not open to begin with, the test
    // stops here before changing it.
    int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // dup2 makes 0 a second descriptor for the file, so closing fd afterwards leaves 0 open.
    ASSERT_EQ(::dup2(fd, 0), 0);
    ::close(fd);
    {
        fdguard g(0);
        EXPECT_TRUE(g.open());
    }
    EXPECT_FALSE(isopen(0)) << "descriptor 0 is a descriptor like any other";
    // The guard has closed 0, so it is pointed back at the saved input before the spare copy is
    // closed.
    ASSERT_EQ(::dup2(saved, 0), 0);
    ::close(saved);
    { fdguard none; }  // -1: nothing to close
}

TEST(Guards, TmpguardRemovesUnlessCommitted) {
    std::string a = testkit::writefile("guards/a.tmp", "x");
    { tmpguard g(a); }
    EXPECT_FALSE(exists(a));

    a = testkit::writefile("guards/a.tmp", "x");
    throwing([&] {
        tmpguard g(a);
        throw std::runtime_error("out");
    });
    EXPECT_FALSE(exists(a)) << "removed when an exception leaves the scope";

    a = testkit::writefile("guards/a.tmp", "x");
    {
        tmpguard g(a);
        g.commit();
    }
    EXPECT_TRUE(exists(a)) << "a committed file stays";

    std::string b = testkit::writefile("guards/b.tmp", "x");
    {
        // a is still on disk because the guard before this one was committed; the new guard takes
        // it over, and reset swaps it for b.
        tmpguard g(a);
        g.reset(b);
        EXPECT_FALSE(exists(a)) << "reset removes the file guarded so far";
        EXPECT_EQ(g.path(), b);
    }
    EXPECT_FALSE(exists(b));
    { tmpguard none; }  // no file: nothing to remove
}
