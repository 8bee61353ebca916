// Object-name lists, default file names and byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"

using namespace dorir;
using Lines = std::vector<std::string>;

// Exercises name-list checking, default file names and a few byte and string helpers, mostly
// through global state. chkdvlist reads the tokens that settok loaded and moves or restores the
// position in them, so each row looks at the next token right after the call. The file-name calls
// read the prefix from filepf, and dflttype edits filesp in place. Labels, path buffers and
// dorir_console are put back at the end so later tests start from known values.
TEST(ObjectNameLists, Chkdvlist) {
    testkit::boot();
    dmzap(DM_VLABEL);
    dmsave("lab1", DM_VLABEL, 0, "", 1);
    dmsave("lab2", DM_VLABEL, 0, "", 1);
    // Each call returns the lines printed since the previous one, so this drops any setup output
    // before the first row is compared.
    testkit::printed();
    struct Case {
        const char* rest;
        int allowempty, keeppos;
        int result;
        const char* next;  // the next token afterwards
        const char* msg;
    };
    // The result is 0 when all the names exist, -1 when _all is given, -2 for an allowed empty
    // list, and otherwise an error code. With keeppos set, the position stays after the names, so
    // "if" comes next. Without it the position returns to lab1, and a trailing "if" is an error.
    const Case cases[] = {
        {"lab1 _all", 0, 0, -1, "lab1", nullptr},
        {"lab1 lab2", 0, 0, 0, "lab1", nullptr},
        {"lab1 lab2 if x", 0, 1, 0, "if", nullptr},
        {"lab1 if x", 0, 0, 198, nullptr, "invalid syntax"},
        {"", 0, 0, 100, nullptr, "name or _all required"},
        {"", 1, 0, -2, "", nullptr},
        {"lab9", 0, 0, 111, nullptr, "value label lab9 not found"},
        {"lab1 1x", 0, 0, 198, nullptr, "1x invalid name"},
    };
    for (const Case& c : cases) {
        settok(c.rest);
        EXPECT_EQ(chkdvlist(DM_VLABEL, c.allowempty, c.keeppos, "value label"), c.result) << c.rest;
        if (c.next) {
            EXPECT_STREQ(gettok(prsestd), c.next) << c.rest;
        }
        Lines out = testkit::printed();
        if (c.msg)
            EXPECT_EQ(out, Lines{c.msg}) << c.rest;
        else
            EXPECT_EQ(out, Lines{}) << c.rest;
    }
    dmzap(DM_VLABEL);
}

TEST(DefaultFileNames, PrefixAndExtension) {
    testkit::boot();
    struct Case {
        const char* prefix;
        const char* name;
        const char* withprefix;
        const char* withext;
    };
    // A slash is added only when the prefix lacks one, and a name starting with a slash ignores
    // the prefix. Only a dot after the last slash counts as an extension, so my.dir/auto still
    // gets .dta. An empty name stays empty.
    const Case cases[] = {
        {"data", "auto", "data/auto", "data/auto.dta"},
        {"data/", "auto", "data/auto", "data/auto.dta"},
        {"data", "/tmp/auto", "/tmp/auto", "/tmp/auto.dta"},
        {"", "auto", "auto", "auto.dta"},
        {"", "auto.old", "auto.old", "auto.old"},
        {"", "my.dir/auto", "my.dir/auto", "my.dir/auto.dta"},
        {"", "http://x.y/auto", "http://x.y/auto", "http://x.y/auto.dta"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        std::strcpy(filepf, c.prefix);
        char name[500];
        std::strcpy(name, c.name);
        dfltprfx(name);
        EXPECT_STREQ(name, c.withprefix) << c.prefix << " " << c.name;
        // filesp receives the name without its prefix, yet the first row expects data/auto.dta, so
        // dflttype must apply the prefix itself.
        std::strcpy(filesp, c.name);
        dflttype("dta");
        EXPECT_STREQ(filesp, c.withext) << c.prefix << " " << c.name;
    }
    // The window build also treats ':' as a separator.
    dorir_console = 0;
    std::strcpy(filepf, "");
    // With ':' as a separator nothing follows it here, so there is no file name to extend.
    std::strcpy(filesp, "disk:");
    dflttype("dta");
    EXPECT_STREQ(filesp, "disk:");
    std::strcpy(filesp, "http://x.y/auto");
    dflttype("dta");
    EXPECT_STREQ(filesp, "http://x.y/auto.dta");
    dorir_console = 1;
    filepf[0] = filesp[0] = 0;
    // A long prefix is cut at 498 characters.
    std::string longp(600, 'p');
    std::strncpy(filepf, longp.c_str(), sizeof filepf - 1);
    // strncpy adds no terminator when the source fills the count, so the last byte is set by hand.
    filepf[sizeof filepf - 1] = 0;
    char name[500] = "auto";
    dfltprfx(name);
    EXPECT_EQ(std::strlen(name), 498u);
    filepf[0] = 0;
}

TEST(SmallServices, PathsBytesAndCharacterSets) {
    EXPECT_EQ(isrel("./x"), 0);
    EXPECT_EQ(isrel("c:x"), 0);
    EXPECT_EQ(isrel("/x"), 0);
    EXPECT_EQ(isrel("x/y"), 1);
    EXPECT_EQ(isrel(""), 1);
    unsigned char b[] = {1, 2, 3, 4};
    revbytes(b, 4);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
    // Reversing one byte changes nothing, so b[0] is still the 4 left by the first call. With
    // three bytes the middle one stays in place.
    revbytes(b, 1);
    EXPECT_EQ(b[0], 4);
    unsigned char c[] = {1, 2, 3};
    revbytes(c, 3);
    EXPECT_EQ(c[0], 3);
    EXPECT_EQ(c[1], 2);
    // Positions count from zero, and -1 means not found, also for an empty string.
    EXPECT_EQ(indexc("a,b", ","), 1);
    EXPECT_EQ(indexc("ab", ","), -1);
    EXPECT_EQ(indexc("", ","), -1);
}
