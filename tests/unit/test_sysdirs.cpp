// System directories and file search along the ado path, and the sysdir command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/files/sysdirs.h"
#include "engine/kernel/adopath.h"
#include "engine/parse/macro.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// Sets the search path macro S_ADO for the length of a scope and puts the old one back at its end,
// also when an ASSERT leaves the test early. A macro that was undefined comes back as empty text.
struct adopath {
    std::string saved;
    explicit adopath(const std::string& path) {
        const char* old = macptr("S_ADO");
        // The text is copied before S_ADO is overwritten, since macptr() hands out a pointer and
        // not a copy.
        saved = old ? old : "";
        macresave("S_ADO", path.c_str());
    }
    ~adopath() { macresave("S_ADO", saved.c_str()); }
};

// The path of the n-th copy of name.ext along the search path, counted from 1, or "(none)" when
// there are fewer.
std::string found(const char* name, const char* ext, int n = 1) {
    std::string out;
    return srchado(name, ext, n, &out) ? out : std::string("(none)");
}

TEST(SrchAdo, ElementsLetterDirectoriesAndCopies) {
    testkit::boot();
    const std::string d = testkit::scratchdir() + "/adopath";
    testkit::writefile("adopath/one/foo.ado", "");
    testkit::writefile("adopath/two/f/foo.ado", "");
    testkit::writefile("adopath/two/theme.style", "");
    testkit::writefile("adopath/two/style/theme.style", "");
    testkit::writefile("adopath/my dir;x/bar.ado", "");
    // Elements are separated by semicolons; the quotes keep "my dir;x" together as one element.
    // The last element is a web address, and the searches that run through the whole path find
    // nothing there.
    adopath path(d + "/one;" + d + "/two;\"" + d + "/my dir;x\";http://example.com/ado");
    EXPECT_EQ(found("foo", "ado"), d + "/one/foo.ado");
    // The second copy lies in a subdirectory named by the file's first letter, two/f/foo.ado. The
    // count runs on across elements, so a third copy does not exist.
    EXPECT_EQ(found("foo", "ado", 2), d + "/two/f/foo.ado");
    EXPECT_EQ(found("foo", "ado", 3), "(none)");
    EXPECT_EQ(found("bar", "ado"), d + "/my dir;x/bar.ado");
    // One element can supply two copies: two/theme.style is the first, and the one in the
    // directory named after the extension, two/style, is the second.
    EXPECT_EQ(found("theme", "style", 2), d + "/two/style/theme.style");
    EXPECT_EQ(found("nosuch", "ado"), "(none)");
    std::string help;
    // Two extensions are given; no foo.kvhlp exists, so the search falls back to foo.ado.
    EXPECT_TRUE(srchado2("foo", "kvhlp", "ado", 1, &help));
    EXPECT_EQ(help, d + "/one/foo.ado");
}

TEST(SrchAdo, EmptyPathFindsNothing) {
    testkit::boot();
    adopath path("");
    EXPECT_EQ(found("foo", "ado"), "(none)");
}

TEST(SrchAdo, CurrentDirectoryElement) {
    testkit::boot();
    testkit::writefile("cwd/c/cwdfile.ado", "");
    char old[1024];
    // The working directory belongs to the whole process, so it is kept here and restored at the
    // end. The checks in between are EXPECTs, which go on after a failure and let the restoring
    // line run.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir((testkit::scratchdir() + "/cwd").c_str()), 0);
    adopath path(".");
    EXPECT_EQ(found("cwdfile", "ado"), "./c/cwdfile.ado");
    // Plug-ins are never taken from the working directory.
    testkit::writefile("cwd/here.plugin", "");
    std::string out;
    EXPECT_FALSE(srchplugin("here", "plugin", &out));
    // ... but from the system directories.
    testkit::writefile("plusdir/h/here.plugin", "");
    std::string saved = sysdir_plus;
    std::snprintf(sysdir_plus, sizeof sysdir_plus, "%s/plusdir/", testkit::scratchdir().c_str());
    {
        // "." comes first and holds a here.plugin too, yet the copy under PLUS is the one
        // returned. The inner object restores the outer path "." when the block closes.
        adopath plus(".;PLUS");
        EXPECT_TRUE(srchplugin("here", "plugin", &out));
        EXPECT_EQ(out, testkit::scratchdir() + "/plusdir/h/here.plugin");
    }
    // sysdir_plus is a global buffer that other tests read, so its old text goes back.
    std::snprintf(sysdir_plus, sizeof sysdir_plus, "%s", saved.c_str());
    ASSERT_EQ(chdir(old), 0);
}

TEST(SrchFile, RelativeNameInWorkingDirectory) {
    testkit::boot();
    testkit::writefile("sf/data.txt", "");
    char old[1024];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir((testkit::scratchdir() + "/sf").c_str()), 0);
    // The name is both input and output: on success srchfile() replaces it with the full path.
    std::string name = "data.txt";
    EXPECT_TRUE(srchfile(&name, 0));
    // Only the last 12 characters, the length of "/sf/data.txt", are compared, so the spelling of
    // the directories before them does not matter.
    EXPECT_EQ(name.substr(name.size() - 12), "/sf/data.txt");
    EXPECT_EQ(name[0], '/');
    name = "nosuch.txt";
    EXPECT_FALSE(srchfile(&name, 0));
    ASSERT_EQ(chdir(old), 0);
}

TEST(Paths, MapDirNameAndWorkingDirectory) {
    testkit::boot();
    std::strcpy(sysdir_base, "/base/");
    EXPECT_EQ(mapdirname("BASE"), "/base/");
    // Directory code words are matched in capitals only: "base" is taken as an ordinary directory
    // name and just gains its closing slash.
    EXPECT_EQ(mapdirname("base"), "base/");
    EXPECT_EQ(mapdirname("/a/"), "/a/");
    EXPECT_EQ(mapdirname(""), "");
    EXPECT_EQ(pfilewcd("/abs/x"), "/abs/x");
    EXPECT_EQ(pfilewcd("~/x"), "~/x");
    // kv_getcd() ends in a slash, so the name is appended directly; a leading "./" and a trailing
    // "/." are dropped.
    EXPECT_EQ(pfilewcd("./x"), kv_getcd() + "x");
    EXPECT_EQ(pfilewcd("dir/."), kv_getcd() + "dir");
    EXPECT_TRUE(isourrelfn("a/b"));
    EXPECT_FALSE(isourrelfn("./a"));
    // Each call takes the next element and moves the cursor past it. The blank before /p2/ is
    // skipped, and a slash is added only where missing: /p1 gives /p1/f, /p2/ gives /p2/f.
    const char* cursor = "/p1: /p2/::";
    std::string cand;
    ASSERT_TRUE(pfilewpd(&cand, "f", &cursor));
    EXPECT_EQ(cand, "/p1/f");
    ASSERT_TRUE(pfilewpd(&cand, "f", &cursor));
    EXPECT_EQ(cand, "/p2/f");
}

TEST(SysdirCommand, SetAndList) {
    testkit::boot();
    std::string saved = sysdir_plus;
    EXPECT_EQ(testkit::run("sysdir set PLUS \"/my plus\""), std::vector<std::string>{});
    // The quotes allow the blank in the name, and the closing slash is added by the command.
    EXPECT_STREQ(sysdir_plus, "/my plus/");
    std::vector<std::string> out = testkit::run("sysdir");
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[4], "    PLUS:  /my plus/");
    EXPECT_EQ(out[0].substr(0, 11), "   DORIR:  ");
    EXPECT_EQ(testkit::run("sysdir l"), out);
    struct errcase {
        std::string line;
        std::vector<std::string> out;
    };
    // Code words are case-sensitive here too, so "plus" gives 111. The last name has 501
    // characters with its slash and is refused as too long.
    const errcase cases[] = {
        {"sysdir set plus /x", {"plus not found", "r(111);"}},
        {"sysdir set DORIR /x", {"may not reset DORIR directory", "r(198);"}},
        {"sysdir set PLUS", {"invalid syntax", "r(198);"}},
        {"sysdir set PLUS /x y", {"invalid syntax", "r(198);"}},
        {"sysdir list x", {"invalid syntax", "r(198);"}},
        {"sysdir foo", {"invalid syntax", "r(198);"}},
        {"sysdir set PLUS /" + std::string(500, 'x'), {"directory name too long", "r(198);"}},
    };
    for (const errcase& c : cases) EXPECT_EQ(testkit::run(c.line), c.out) << c.line;
    std::snprintf(sysdir_plus, sizeof sysdir_plus, "%s", saved.c_str());
}

}  // namespace
