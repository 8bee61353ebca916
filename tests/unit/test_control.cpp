// Trace of programs and the control-flow commands below version 8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/kernel.h"
#include "engine/kernel/settings.h"
#include "engine/base/version.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

using lines = std::vector<std::string>;

// Runs the text as a do-file, so the programs it defines are there for the caller's later
// commands.
void define(const std::string& name, const std::string& text) { testkit::run("run " + testkit::writefile(name, text)); }

TEST(Trace, LinesAndDividersOfPrograms) {
    testkit::boot();
    // The drops stand under capture, so the file runs whether or not tinner and touter already
    // exist.
    define("tr.do",
           "capture program drop tinner\ncapture program drop touter\n"
           "program define tinner\n    capture error 101\nend\n"
           "program define touter\n    tinner\n    if 0 {\n        exit\n    }\nend\n");
    // Tracing starts only after the definitions have run, which keeps the do-file's own lines out
    // of the expected output.
    dorir_trace_flg = 1;
    lines out = testkit::run("quietly touter");
    dorir_trace_flg = 0;
    const lines want = {
        "-------------------------------------------------------------- begin touter ---",
        "- tinner",
        "  ------------------------------------------------------------ begin tinner ---",
        "  - capture error 101",
        "  -------------------------------------------------------------- end tinner ---",
        "- if 0 {",
        "  exit",
        "  }",
        "---------------------------------------------------------------- end touter ---",
    };
    // "- " marks the lines that were executed; the skipped body of "if 0" is listed with blanks in
    // its place. The called program's lines sit two columns further in, and quietly does not
    // silence the trace.
    EXPECT_EQ(out, want);

    // tracedepth 1: only the outermost program.
    dorir_trace_flg = 1;
    dorir_trace_l1 = 1;
    out = testkit::run("touter");
    dorir_trace_flg = 0;
    // The limit is a global that outlasts this test, so it goes back to a depth the other tests
    // will not reach.
    dorir_trace_l1 = 32000;
    // Entries 2 to 4 are tinner's and drop out; the call "- tinner" is a line of touter and stays.
    EXPECT_EQ(out, (lines{want[0], want[1], want[5], want[6], want[7], want[8]}));
}

// Below version 8 a body may begin on the line of its brace and a closing brace may end a
// line of commands.
TEST(Version7, BlocksOnOneLine) {
    testkit::boot();
    std::string path = testkit::writefile("v7.do",
                                          "if 1 { capture noisily error 101 }\n"
                                          "if 0 { capture noisily error 102 }\n"
                                          "else { capture noisily error 103\n"
                                          "}\n");
    // The old rules must hold while the file runs, not while it is written; vernum is global and
    // is set back right after.
    vernum = 700;
    lines out = testkit::run("run " + path);
    vernum = 1010;
    // These are the messages of codes 101 and 103; 102 is absent because its block is skipped.
    EXPECT_EQ(out, (lines{"invalid syntax", "too many variables specified"}));
}

TEST(Blocks, MissingCloseBrace) {
    testkit::boot();
    std::string path = testkit::writefile("open.do", "if 1 {\n    capture error 101\n");
    lines out = testkit::run("run " + path);
    // capture hides error 101, so this output does not tell whether the body ran before the brace
    // was missed.
    EXPECT_EQ(out, (lines{"program error:  matching close brace not found", "r(198);"}));
}

TEST(Blocks, ExitInsideALoopEndsTheDoFile) {
    testkit::boot();
    std::string path = testkit::writefile("exitloop.do", "forvalues i = 1/2 {\n    exit\n}\nerror 101\n");
    // No output means that exit left the whole file, not just the loop: otherwise the message of
    // error 101 would appear.
    EXPECT_EQ(testkit::run("run " + path), lines{});
}

}  // namespace
