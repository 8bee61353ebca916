// Alternate stream and viewer routing: what asopen saves and asclose restores, requests of a
// viewer by link kind, and the inviewer command of the terminal program.
#include <gtest/gtest.h>

#include "engine/kernel/kernel.h"
#include "engine/output/viewroute.h"
#include "engine/parse/parse.h"
#include "harness.h"
#include "render.h"

using Lines = std::vector<std::string>;
using namespace dorir;

namespace {

// Stands in for a viewer window: its address is passed as the window pointer, and the lines
// rendered for that window are gathered in it. The tests share it, so each one that uses it starts
// by assigning an empty Collector.
testkit::Collector page;

// Checks that the window pointer given to the request reaches the renderer unchanged, then hands
// the line to the collector.
int pagerenderer(void* win, const tpldf* line, int code) {
    EXPECT_EQ(win, reinterpret_cast<void*>(&page));
    return testkit::collector_rtn(&page, line, code);
}

// The result 7 is distinctive, so the caller can tell a handler's own result from a fixed 1 or 0.
// The topic goes out through spoutkdm, so its markup is interpreted and not printed.
int helprequest(const char* text, int) {
    spout21("help for ");
    spoutkdm(text);
    newline();
    return 7;
}

// Negative on purpose, to show that the result is replaced by 1 and not passed on.
int netrequest(const char*, int) { return -3; }

wininfodf* pagewin() { return reinterpret_cast<wininfodf*>(&page); }

}  // namespace

TEST(ViewerRouting, AlternateStreamSavesAndRestores) {
    testkit::boot();
    page = testkit::Collector{};
    viewerhooks.wi_renderer = pagerenderer;
    kdmdf* before = kdm_cur;
    u8 slev = s_outlev, clev = c_outlev;
    // These levels differ from the SHOW_ALL and LEV_TEXT expected once the stream is open, so the
    // checks after asopen can see the change.
    s_outlev = SHOW_ERRORS;  // as under quietly
    c_outlev = LEV_RESULT;
    // setbreak hands back the previous setting, which is put back at the end of the test.
    int armed = setbreak(1);
    stopflag = 1;  // a Break pending before the request
    std::snprintf(filesp, sizeof filesp, "caller.dta");
    EXPECT_EQ(isasterm(), 1);
    ASSERT_EQ(asopen(pagewin(), 60, nullptr), 0);
    EXPECT_EQ(asopen(pagewin(), 60, nullptr), 1);  // requests do not nest
    EXPECT_EQ(isasterm(), 0);
    EXPECT_EQ(s_outlev, SHOW_ALL);
    EXPECT_EQ(c_outlev, LEV_TEXT);
    EXPECT_EQ(stopflag, 0);
    EXPECT_EQ(stopflag_val, 0);
    EXPECT_EQ(kdm_cur->llen, 60);
    EXPECT_EQ(kdm_cur->ulok, 1);
    c_outlev = LEV_RESULT;
    spout21("shown in the page\n");
    // Overwrites the global file name while the stream is open, as a nested request could; asclose
    // must bring back "caller.dta".
    std::snprintf(filesp, sizeof filesp, "nested.dta");
    asclose();
    EXPECT_STREQ(filesp, "caller.dta");
    EXPECT_EQ(kdm_cur, before);
    EXPECT_EQ(s_outlev, SHOW_ERRORS);
    EXPECT_EQ(c_outlev, LEV_RESULT);
    EXPECT_EQ(stopflag, 1);
    EXPECT_EQ(stopflag_val, 1);
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(page.lines[0].text, "shown in the page");
    EXPECT_EQ(page.lines[0].pieces[0].attr, 1);
    // The pending Break came back with asclose, so it is cleared here before the old break setting
    // returns and later tests run.
    stopflag = 0;
    setbreak(armed);
    s_outlev = slev;
    c_outlev = clev;
    asclose();  // nothing open: nothing happens
    EXPECT_EQ(kdm_cur, before);
}

TEST(ViewerRouting, RequestsByKind) {
    testkit::boot();
    page = testkit::Collector{};
    viewerhooks.wi_renderer = pagerenderer;
    viewerhooks.request[12] = helprequest;
    viewerhooks.request[15] = netrequest;
    viewerhooks.request[19] = netrequest;
    // The handler's 7 comes back unchanged for help, unlike the net kinds below, and {bf:regress}
    // arrives on the page as plain "regress".
    EXPECT_EQ(winluh(pagewin(), 12, "{bf:regress}", 0), 7);
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(page.lines[0].text, "help for regress");
    EXPECT_EQ(winluh(pagewin(), 15, "x", 0), 1);   // net gives its result when positive, else 1
    EXPECT_EQ(winluh(pagewin(), 20, "x", 0), 1);   // news is a net request
    EXPECT_EQ(winluh(pagewin(), 19, "x", 0), 1);
    // No handler is installed for kind 3 in this test, and the result is 0.
    EXPECT_EQ(winluh(pagewin(), 3, "x", 0), 0);
    EXPECT_EQ(kdm_cur, kdm_reswin);
    EXPECT_EQ(glasp, nullptr);
    // The hooks are global, so they are emptied to keep these handlers out of later tests.
    viewerhooks = viewerhooksdf{};
}

TEST(ViewerRouting, InviewerRunsTheCommandPlainlyInTheTerminalProgram) {
    // The message of the failed command is printed, yet globalrc stays 0; the form with a colon
    // below behaves the same way.
    EXPECT_EQ(testkit::run("inviewer nosuchcmd"), Lines{"unrecognized command:  nosuchcmd"});
    EXPECT_EQ(globalrc, 0);
    EXPECT_EQ(testkit::run("inviewer: error 198"), Lines{"invalid syntax"});
    EXPECT_EQ(globalrc, 0);
}
