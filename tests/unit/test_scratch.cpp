// The scratch directory of the tests (files.h) goes however the process that made it ends: each
// case runs this test program again as a child that makes its scratch directory, says where, and
// ends the case's way; the directory must be gone once the child has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"

namespace {

const char* const CHILD = "DORIR_SCRATCH_END";

// In the child: the scratch directory made, its path printed, then the end the case names.
[[noreturn]] void end_as(const std::string& how) {
    std::printf("scratch: %s\n", testkit::scratchdir().c_str());
    std::fflush(stdout);
    if (how == "abort") std::abort();
    if (how == "report") {
        // A read past the end of a block: the address sanitizer reports it and ends the program.
        char* volatile block = new char[4];
        std::printf("%d\n", block[8]);
    }
    std::exit(3);
}

struct endcase {
    const char* how;
    const char* asan;  // ASAN_OPTIONS of the child, or null to leave them
    int status;
};

TEST(Scratch, TheDirectoryGoesHoweverTheProcessEnds) {
    if (const char* how = std::getenv(CHILD)) end_as(how);
    std::vector<endcase> cases = {{"exit", nullptr, 3}, {"abort", nullptr, 128 + SIGABRT}};
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's report ends the program with its exit status, or aborts it.
    cases.push_back({"report", "abort_on_error=0:exitcode=9", 9});
    cases.push_back({"report", "abort_on_error=1", 128 + SIGABRT});
#endif
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const char* had = std::getenv("ASAN_OPTIONS");
    const std::string asan_before = had ? had : "";
    for (const endcase& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.asan ? std::string(", ASAN_OPTIONS=") + c.asan : std::string()));
        ::setenv(CHILD, c.how, 1);
        if (c.asan) ::setenv("ASAN_OPTIONS", c.asan, 1);
        const testkit::ran r =
            testkit::run_program({self, "--gtest_filter=Scratch.TheDirectoryGoesHoweverTheProcessEnds"}, true);
        ::unsetenv(CHILD);
        if (had) ::setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
        else ::unsetenv("ASAN_OPTIONS");
        EXPECT_EQ(r.status, c.status) << r.out;
        const size_t at = r.out.find("scratch: ");
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string dir = r.out.substr(at + 9, r.out.find('\n', at) - at - 9);
        ASSERT_TRUE(dir.starts_with("/tmp/dorirtest")) << dir;
        EXPECT_FALSE(testkit::pathexists(dir)) << dir << " was left behind";
    }
}

}  // namespace
