// Home-directory expansion of typed paths and the user's login name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "engine/files/paths.h"

using namespace dorir;

namespace {

// Sets HOME (or unsets it for null) for the life of the object.
struct Home {
    // Meaningful only while had is true; otherwise HOME was unset and this stays empty.
    std::string kept;
    // Kept apart from the text so that a HOME set to an empty string is restored as empty, not
    // removed.
    bool had;
    explicit Home(const char* value) {
        const char* h = std::getenv("HOME");
        had = h != nullptr;
        // Copied before the setenv or unsetenv below, which may invalidate the pointer getenv
        // returned.
        if (h) kept = h;
        if (value)
            ::setenv("HOME", value, 1);
        else
            ::unsetenv("HOME");
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests see the old HOME.
    ~Home() {
        if (had)
            ::setenv("HOME", kept.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
};

}  // namespace

TEST(Paths, HomeExpansion) {
    Home h("/home/u1");
    const struct passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    // Copied at once, since getpwuid's record may be overwritten by a later password lookup.
    const std::string user = me->pw_name, dir = me->pw_dir;
    const std::string longname(600, 'n');
    struct Case {
        std::string path;
        bool keepdot;
        std::string out;
    };
    // A bare ~ follows HOME, while ~user takes the directory from the password database. With
    // keepdot false one final dot goes, so "dir/." gives "dir/" and "." gives "".
    const Case cases[] = {
        {"~/data/survey.dta", true, "/home/u1/data/survey.dta"},
        {"~", true, "/home/u1"},
        {"~/", true, "/home/u1/"},
        {"~" + user, true, dir},
        {"~" + user + "/x", true, dir + "/x"},
        {"~nosuchuser/x", true, "~nosuchuser/x"},
        {"a~b", true, "a~b"},
        {"", true, ""},
        {"", false, ""},
        {"file.", false, "file"},
        {"dir/.", false, "dir/"},
        {".", false, ""},
        {"file.", true, "file."},
        {"dir/.", true, "dir/."},
        {"~/results.", false, "/home/u1/results"},
        // Nothing is cut, however long the head or the rest.
        {"~/" + longname, true, "/home/u1/" + longname},
        {"~" + longname + "/x", true, "~" + longname + "/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(prochome(c.path, c.keepdot), c.out) << c.path;
    EXPECT_EQ(lclexpand("~"), "/home/u1");
    EXPECT_EQ(lclexpand("~nosuchuser"), "~nosuchuser");
}

TEST(Paths, HomeUnset) {
    Home h(nullptr);
    EXPECT_EQ(prochome("~", true), "~");
    EXPECT_EQ(prochome("~/x", true), "~/x");
}

TEST(Paths, UserName) {
    char buf[32] = "junk";
    const struct passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    // The 32-byte buffer holds 31 characters and the terminator, so a 40-character login is
    // compared by its first 31.
    EXPECT_EQ(std::string(getusername(buf)), std::string(me->pw_name).substr(0, 31));
}
