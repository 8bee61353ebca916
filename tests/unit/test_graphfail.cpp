// Failures of the files behind graphs, made on purpose with a file-size limit: a translation or
// a saved graph whose writes fail is erased and reported (699), a display list that cannot be
// written cannot be saved or translated, a serset whose temporary file cannot be written is
// reported and abandoned, and a serset whose file is gone is dropped on its next use.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "datakit.h"
#include "engine/base/tmpnames.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/serset.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using datakit::joined;

namespace {

std::string path(const std::string& name) { return testkit::scratchdir() + "/" + name; }

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

// A serset of n observations (its file written before any limit).
void data(int n) {
    testkit::run("drop _all");
    testkit::run("set obs " + std::to_string(n));
    testkit::run("generate x = _n");
    testkit::run("serset create x x");
}

// A finished graph of markers at the points of the current serset.
void drawn() {
    testkit::run("gdi init 6 4 255 255 255");
    testkit::run("gdi xbeta = 10");
    testkit::run("gdi ybeta = 10");
    testkit::run("gdi symbol = circle");
    testkit::run("gdi scatter `:serset id' 1 1");
    testkit::run("gdi end");
}

}  // namespace

TEST(GraphFailures, FailedWritesEraseTheOutput) {
    testkit::boot();
    // The files this test writes at its end stay in the scratch folder; a repeated run starts
    // without them, since a failed write over a file keeps the file.
    for (const char* name : {"big.eps", "big.gph"}) ::unlink(path(name).c_str());
    serset_discard();
    data(101);
    drawn();
    std::vector<std::string> out;
    {
        testkit::sizelimit lim(4096);
        out = testkit::run("translate @Graph " + path("big.eps") + ", replace");
    }
    EXPECT_TRUE(testkit::contains(out, "insufficient disk space")) << joined(out);
    EXPECT_EQ(out.back(), "r(699);");
    EXPECT_FALSE(exists(path("big.eps")));
    {
        testkit::sizelimit lim(256);
        out = testkit::run("_asis save " + path("big.gph") + ", replace");
    }
    EXPECT_TRUE(testkit::contains(out, "insufficient disk space")) << joined(out);
    EXPECT_EQ(out.back(), "r(699);");
    EXPECT_FALSE(exists(path("big.gph")));
    // Without the limit both are written.
    EXPECT_EQ(testkit::run("translate @Graph " + path("big.eps") + ", replace").back(),
              "(file " + path("big.eps") + " written in EPS format)");
    EXPECT_EQ(testkit::run("_asis save " + path("big.gph") + ", replace").back(), "file " + path("big.gph") + " saved");
    serset_discard();
}

TEST(GraphFailures, ADisplayListThatCannotBeWritten) {
    testkit::boot();
    serset_discard();
    data(5000);
    {
        // Markers beyond one 16 KB window of the display list: the window cannot be written.
        testkit::sizelimit lim(8192);
        drawn();
    }
    EXPECT_EQ(joined(testkit::run("_asis save " + path("lost.gph"))),
              "could not access current graph to save|r(601);");
    EXPECT_EQ(joined(testkit::run("translate @Graph " + path("lost.eps"))),
              "could not read from Graph window|r(692);");
    EXPECT_FALSE(exists(path("lost.eps")));
    serset_discard();
}

TEST(GraphFailures, SersetFilesThatFail) {
    testkit::boot();
    serset_discard();
    testkit::run("drop _all");
    testkit::run("set obs 60000");
    testkit::run("generate double x = _n");
    std::vector<std::string> out;
    {
        // 480000 bytes of records: the first full window cannot be written.
        testkit::sizelimit lim(100000);
        out = testkit::run("serset create x");
    }
    EXPECT_EQ(joined(out), "serset temporary file could not be written or read|r(692);");
    EXPECT_EQ(serset_current(), -1) << "the serset is abandoned";
    int seq, created;
    serset_slot(0, &seq, &created);
    EXPECT_EQ(seq, 0) << "its slot is free";
    // A serset whose file has gone is dropped when it is next made current.
    testkit::run("serset create x in 1/10");
    testkit::run("serset create x in 1/5");
    serset_slot(0, &seq, &created);
    char fn[TMPFN_LEN];
    gettmpfn(fn, 'J', seq);
    ASSERT_TRUE(exists(fn));
    ::unlink(fn);
    EXPECT_EQ(serset_set(0), 1);
    serset_slot(0, &seq, &created);
    EXPECT_EQ(seq, 0);
    EXPECT_EQ(serset_current(), -1);
    serset_discard();
}
