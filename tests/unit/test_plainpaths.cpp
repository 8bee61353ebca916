// The switch of the checking build that turns fast paths off: the names it reads.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/plainpaths.h"

using namespace dorir;

// Feeds specification strings to plainbits and compares the result, the bit set and the reported
// bad word with a table, then walks the list from plainnames to tie each name to its bit. The
// table covers blanks and commas as separators, a trailing comma, and names that must match whole
// and in lower case.
TEST(PlainPaths, NamesAndLists) {
    struct row {
        const char* spec;
        bool ok;
        unsigned bits;
        const char* bad;
    };
    const row rows[] = {
        {"", true, 0, ""},
        {"all", true, ~0u, ""},
        {"columns", true, PLAIN_COLUMNS, ""},
        {"radix,pack", true, PLAIN_RADIX | PLAIN_PACK, ""},
        {" lift , blocks ,", true, PLAIN_LIFT | PLAIN_BLOCKS, ""},
        {"keeplist bygroups order rowio", true, PLAIN_KEEPLIST | PLAIN_BYGROUPS | PLAIN_ORDER | PLAIN_ROWIO, ""},
        {"pack,radixes", false, 0, "radixes"},
        {"ALL", false, 0, "ALL"},
    };
    for (const row& r : rows) {
        // Starts at a value no row expects, so "" passes only if plainbits itself writes 0.
        unsigned bits = 12345;
        std::string bad;
        EXPECT_EQ(plainbits(r.spec, &bits, &bad), r.ok) << r.spec;
        if (r.ok) {
            EXPECT_EQ(bits, r.bits) << r.spec;
        }
        EXPECT_EQ(bad, r.bad) << r.spec;
    }
    // Every name reads as its own bit, in order.
    unsigned k = 0;
    for (const char* const* n = plainnames(); *n; n++, k++) {
        unsigned bits = 0;
        std::string bad;
        EXPECT_TRUE(plainbits(*n, &bits, &bad));
        EXPECT_EQ(bits, 1u << k) << *n;
    }
    EXPECT_EQ(k, 9u);
}
